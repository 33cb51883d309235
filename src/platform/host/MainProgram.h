#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The main program as the plug-in programs reach it: the widget opens its
// deep links and the Intents program hands it a user activity. Both start
// `mirabook` on the same data home; when one is already running it forwards
// the request to the running one.
//
// Where `mirabook` is looked up, first match wins:
//   1. $MIRABOOK_PROGRAM, when it names an executable file;
//   2. `mirabook` beside the calling program's own executable (the build
//      puts all four programs in one folder, and installs them together);
//   3. `../app/mirabook` and `../../app/mirabook` from that folder (a build
//      tree whose programs stayed in their source folders' output folders);
//   4. the folders of $PATH.
class MainProgram {
  public:
    static constexpr std::string_view kProgramName = "mirabook";
    static constexpr std::string_view kProgramVariable = "MIRABOOK_PROGRAM";

    // The path of the main program, or nothing when none is found.
    static std::optional<std::filesystem::path> locate();
    // The same search from a given folder (tests).
    static std::optional<std::filesystem::path> locateFrom(const std::filesystem::path& ownFolder);

    // Runs `mirabook --home <home> --open <url>`. The exit status, or -1
    // when the main program is not found or cannot be started.
    static int openURL(std::string_view url);
    // Runs `mirabook --home <home> --activity <type>` and writes the text to
    // its standard input only, never on the command line, where any user
    // of the machine could read it. The exit status, or -1 as above.
    static int continueUserActivity(std::string_view activityType, std::string_view text);

  private:
    MainProgram() = delete;
};

}  // namespace host
