/*
 * Runs a program as a child process and talks to it over one socket pair that serves as its input,
 * output and error stream. Commands go out through send, and what comes back is collected in
 * printed_ by readUntil, which the waiting methods call until they find their text, time runs out
 * or the output ends. To know when a command is done, runMarked adds a uniquely numbered wait and
 * looks for its heading. The ending methods share waitForTheEnd, which drains the output and
 * collects the exit status.
 */
#include "support/ConsoleProgram.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace mbtest {

using Clock = std::chrono::steady_clock;

ConsoleProgram::ConsoleProgram(const std::string& program, const std::vector<std::string>& args) {
    int ends[2];
    // On failure both the process id and the socket stay -1, which the destructor and the ending
    // methods check for.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--script", "-"});
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    // These pointers refer into the strings of `all`, which must not change until the child has
    // called execv.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        for (int fd : {0, 1, 2}) ::dup2(ends[1], fd);
        ::close(ends[0]);
        ::close(ends[1]);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    socket_ = ends[0];
}

ConsoleProgram::~ConsoleProgram() {
    if (socket_ >= 0) ::close(socket_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ConsoleProgram::send(const std::string& lines) const {
    // A partly sent text counts as a failure too.
    return ::send(socket_, lines.data(), lines.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(lines.size());
}

bool ConsoleProgram::inputTaken(std::chrono::milliseconds most) const {
    // Bytes the program has not read yet stay counted on this end.
    const auto end = Clock::now() + most;
    int unread = 0;
    while (::ioctl(socket_, SIOCOUTQ, &unread) == 0 && unread > 0) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return unread == 0;
}

std::size_t ConsoleProgram::runMarked(const std::string& lines, Clock::time_point end) {
    // A short wait after the lines marks where their output ends.
    const std::string mark = "== wait 0.0" + std::to_string(100 + ++marks_);
    // Taken before sending, so only output that arrives from now on is searched.
    const std::size_t from = printed_.size();
    // The lines must end with a newline, or the mark would join the last command. The first mark
    // is "== wait 0.0101": without its first three characters it is the command "wait 0.0101", and
    // the search expects the full heading with its newline, so a half-read one does not match.
    if (!send(lines + mark.substr(3) + "\n")) return std::string::npos;
    std::size_t marked;
    while ((marked = printed_.find(mark + "\n", from)) == std::string::npos)
        if (!readUntil(end)) return std::string::npos;
    return marked;
}

bool ConsoleProgram::run(const std::string& lines, std::chrono::milliseconds most) {
    return runMarked(lines, Clock::now() + most) != std::string::npos;
}

bool ConsoleProgram::showsWithin(const std::string& wanted, const std::string& gone,
                                 std::chrono::milliseconds most) {
    const auto end = Clock::now() + most;
    while (Clock::now() < end) {
        const std::size_t marked = runMarked("show\n", end);
        if (marked == std::string::npos) return false;
        const std::size_t shown = printed_.rfind("== show\n", marked);
        // Runs from the last show heading up to the mark, heading included, so `wanted` and `gone`
        // are compared with that line too.
        lastScreen_ = printed_.substr(shown, marked - shown);
        if ((wanted.empty() || lastScreen_.find(wanted) != std::string::npos) &&
            (gone.empty() || lastScreen_.find(gone) == std::string::npos))
            return true;
    }
    return false;
}

// Each step may use `most` twice, once for its screen and once for its commands: three steps at 30
// seconds can take up to 180.
bool ConsoleProgram::steps(const std::vector<Step>& steps, std::chrono::milliseconds most) {
    for (const Step& step : steps)
        if (!showsWithin(step.wanted, step.gone, most) ||
            (!step.then.empty() && !run(step.then + "\n", most)))
            return false;
    return true;
}

int ConsoleProgram::waitForTheEnd() {
    if (pid_ <= 0) return -1;
    const auto end = Clock::now() + std::chrono::seconds(60);
    // Reading on keeps the program from blocking on a full socket while it finishes.
    while (readUntil(end)) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Forgets the collected process, so the destructor does not signal an id the system may have
    // given to another one.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ConsoleProgram::quit() {
    // Closes only the sending side; the last output can still be read.
    if (send("quit\n")) ::shutdown(socket_, SHUT_WR);
    return waitForTheEnd();
}

int ConsoleProgram::endOfInput() {
    ::shutdown(socket_, SHUT_WR);
    return waitForTheEnd();
}

int ConsoleProgram::terminate() {
    if (pid_ <= 0 || ::kill(pid_, SIGTERM) != 0) return -1;
    return waitForTheEnd();
}

int ConsoleProgram::finish(bool stepped, bool plainEnd) {
    // The program is ended even after a failed step, so its remaining output comes before the note
    // added below.
    const int status = plainEnd ? endOfInput() : quit();
    if (stepped) return status;
    printed_ += "\n(the screen never showed what the step waited for)\n" + lastScreen_;
    return -1;
}

std::string ConsoleProgram::printedEnd() const {
    // With 5000 characters printed this starts at 2000; with 1200 it starts at 0 and gives
    // everything.
    return printed_.substr(printed_.size() - std::min<std::size_t>(printed_.size(), 3000));
}

bool ConsoleProgram::readUntil(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // Less than a whole millisecond left is cut to zero and counts as time up.
    if (left.count() <= 0) return false;
    pollfd p{socket_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(socket_, buffer, sizeof buffer);
    if (n <= 0) return false;
    printed_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace mbtest
