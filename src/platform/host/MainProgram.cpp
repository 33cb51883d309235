/*
 * Finds the main program's executable and starts it with a request, naming the data home so that
 * both work on the same data. The two public calls build the arguments; runMain() searches anew
 * each time and returns what CommandRunner::run() gives.
 */
#include "platform/host/MainProgram.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Log.h"
#include "platform/host/CommandRunner.h"

namespace fs = std::filesystem;

namespace host {
namespace {

constexpr std::string_view kMainProgramTag = "MainProgram";

// The file check is needed because X_OK also succeeds on a folder that may be searched.
bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The link names the running binary whatever the working folder is. An empty result makes
// locateFrom() skip the places beside it.
fs::path ownFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// An absolute path means the same folder whatever working folder it is read from; if that fails,
// the root goes as it is.
std::string homeArgument() {
    std::error_code ec;
    fs::path home = fs::absolute(fnd::DataHome::root(), ec);
    return (ec ? fnd::DataHome::root() : home).string();
}

int runMain(std::vector<std::string> arguments, std::string_view input) {
    std::optional<fs::path> program = MainProgram::locate();
    if (!program) {
        fnd::Log::error(kMainProgramTag, "the main program was not found");
        return -1;
    }
    Command command{program->string(), std::move(arguments), std::string(input)};
    return CommandRunner::run(command);
}

}  // namespace

std::optional<fs::path> MainProgram::locate() {
    return locateFrom(ownFolder());
}

std::optional<fs::path> MainProgram::locateFrom(const fs::path& folder) {
    // A value that is empty or names no executable file is passed over, and the search goes on.
    if (const char* chosen = std::getenv(std::string(kProgramVariable).c_str());
        chosen && *chosen && isExecutableFile(chosen))
        return fs::path(chosen);
    const std::string name(kProgramName);
    if (!folder.empty()) {
        for (const fs::path& candidate :
             {folder / name, folder / ".." / "app" / name, folder / ".." / ".." / "app" / name}) {
            if (isExecutableFile(candidate)) return candidate.lexically_normal();
        }
    }
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (true) {
            // Without a further colon, substr takes the rest as the last entry. For
            // "/usr/bin::bin" only /usr/bin is tried.
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            // An empty entry means the working folder, which is no place to
            // pick a program from.
            if (!dir.empty() && dir.front() == '/' && isExecutableFile(fs::path(dir) / name))
                return fs::path(dir) / name;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return std::nullopt;
}

int MainProgram::openURL(std::string_view url) {
    return runMain({"--home", homeArgument(), "--open", std::string(url)}, {});
}

int MainProgram::continueUserActivity(std::string_view activityType, std::string_view text) {
    return runMain({"--home", homeArgument(), "--activity", std::string(activityType)}, text);
}

}  // namespace host
