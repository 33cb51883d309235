#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace mbtest {

// A real program run with its console on a socket (`--script -`): the test
// sends command lines and goes on when the screen shows what it waits for,
// rather than after a fixed time.
class ConsoleProgram {
  public:
    // Starts `program` with `args`. One socket both ways: a write to a
    // program that ended fails instead of ending the test with SIGPIPE.
    ConsoleProgram(const std::string& program, const std::vector<std::string>& args);
    // A program still running is killed.
    ~ConsoleProgram();
    ConsoleProgram(const ConsoleProgram&) = delete;
    ConsoleProgram& operator=(const ConsoleProgram&) = delete;

    bool send(const std::string& lines) const;
    // Waits until the program has read all that was sent to it (it takes a
    // line and runs it at once); false when `most` passed first.
    bool inputTaken(std::chrono::milliseconds most = std::chrono::seconds(10)) const;

    // Sends the lines and waits until the program is through them; false
    // when it ended first or `most` passed.
    bool run(const std::string& lines, std::chrono::milliseconds most = std::chrono::seconds(60));

    // Shows the screen until it holds `wanted` and not `gone` (either may
    // be empty), or `most` has passed; whether it did.
    bool showsWithin(const std::string& wanted, const std::string& gone = {},
                     std::chrono::milliseconds most = std::chrono::seconds(30));

    // What a step waits for on the screen and then does.
    struct Step {
        std::string wanted;  // shown (empty: anything)
        std::string gone;    // not shown (empty: nothing)
        std::string then;    // command lines, run once the screen is so
    };
    // Goes through the steps; false at the first whose screen did not come
    // within `most` (lastScreen() holds the last one seen).
    bool steps(const std::vector<Step>& steps,
               std::chrono::milliseconds most = std::chrono::seconds(30));

    // Quits and waits for the end; the exit status, -1 when the program
    // did not exit by itself (one that ended before the quit shows in it).
    int quit();
    // Closes its input (the end of the script) and waits for the end.
    int endOfInput();
    // Sends a termination signal (as `kill` does) and waits for the end;
    // the exit status.
    int terminate();
    // Ends the run after steps: quits (or, with `plainEnd`, closes the
    // input). The exit status, or -1 when the steps did not go through
    // (`stepped` false), printed() then ending with the last screen seen.
    int finish(bool stepped, bool plainEnd = false);

    // Everything the program printed so far.
    const std::string& printed() const { return printed_; }
    // The end of it, for a failure's message.
    std::string printedEnd() const;
    // The screen the last `show` of showsWithin printed.
    const std::string& lastScreen() const { return lastScreen_; }

  private:
    // Reads on what the program printed; false at its end or when time is up.
    bool readUntil(std::chrono::steady_clock::time_point end);
    // Sends the lines and a mark after them; where the mark's heading
    // starts in printed(), or npos.
    std::size_t runMarked(const std::string& lines, std::chrono::steady_clock::time_point end);
    int waitForTheEnd();

    pid_t pid_ = -1;
    int socket_ = -1;
    int marks_ = 0;
    std::string printed_;
    std::string lastScreen_;
};

}  // namespace mbtest
