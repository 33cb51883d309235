#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace host {

// One program run: the program's path, its arguments (argv[1] on) and the
// bytes written to its standard input, which is closed afterwards. Nothing
// passes through a shell, so no argument is ever parsed as a command.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
    std::string standardInput;
};

// Runs commands and waits for them. The real runner starts the program
// directly (no shell, no PATH search: the program must be a path) with the
// caller's environment; its standard input is a private channel that only
// the child holds, so what is written there never shows in a process list.
// Tests replace the runner with one that records the commands.
class CommandRunner {
  public:
    using Runner = std::function<int(const Command&)>;

    // The exit status of the program (0–255), 128 + the signal number when
    // a signal ended it, or -1 when it could not be started.
    static int run(const Command& command);
    // Puts a runner in place of the real one for this process; an empty
    // function restores the real one. Not for use while commands run.
    static void setRunner(Runner runner);
    // The real runner, for callers that want it whatever is installed. With
    // `output`, the program's standard output is kept there (at most
    // kMaxOutputBytes; the rest is read and dropped).
    static int spawnAndWait(const Command& command, std::string* output = nullptr);
    static constexpr std::size_t kMaxOutputBytes = 64 * 1024;

  private:
    CommandRunner() = delete;
};

}  // namespace host
