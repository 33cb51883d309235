/*
 * Runs a program to its end and turns the way it ended into one int. run() uses the replacement
 * runner if one is set, otherwise spawnAndWait(), which feeds the child's standard input over a
 * socket pair, gathers its standard output from a pipe when asked, and reaps it last. The parent
 * closes its copies of the child's ends right after the spawn, because an open copy would hide the
 * other side's going away.
 */
#include "platform/host/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/foundation/Log.h"

extern char** environ;

namespace host {
namespace {

constexpr std::string_view kCommandRunnerTag = "CommandRunner";

// A function-local static is made on first use, so the lock and the runner below also work when
// called during static initialisation.
std::mutex& runnerMutex() {
    static std::mutex m;
    return m;
}

CommandRunner::Runner& installed() {
    static CommandRunner::Runner r;
    return r;
}

// Writes everything unless the reader goes away; MSG_NOSIGNAL keeps a child
// that exits without reading from killing us with SIGPIPE.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads the child's output to its end, keeping the first `limit` bytes.
void readAll(int fd, std::string& into, std::size_t limit) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // Once `into` holds `limit` bytes the room is 0, but reading goes on so that the child
        // does not block on a full pipe. With a limit of 65536 and 65000 bytes held, a read of
        // 4096 adds 536.
        const std::size_t room = limit - std::min(limit, into.size());
        into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
}

}  // namespace

int CommandRunner::run(const Command& command) {
    Runner runner;
    {
        // The runner is copied under the lock and called after its release, so a runner that
        // itself calls run() does not deadlock.
        std::lock_guard lock(runnerMutex());
        runner = installed();
    }
    return runner ? runner(command) : spawnAndWait(command);
}

void CommandRunner::setRunner(Runner runner) {
    std::lock_guard lock(runnerMutex());
    installed() = std::move(runner);
}

int CommandRunner::spawnAndWait(const Command& command, std::string* output) {
    if (command.program.empty()) return -1;
    // A socket pair rather than a pipe, so that writing can refuse SIGPIPE
    // per call; both ends close on exec, the child gets its end as fd 0.
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
        fnd::Log::error(kCommandRunnerTag,
                        std::string("cannot make the input channel: ") + std::strerror(errno));
        return -1;
    }
    ::shutdown(channel[0], SHUT_WR);

    int out[2] = {-1, -1};
    if (output && ::pipe2(out, O_CLOEXEC) != 0) {
        fnd::Log::error(kCommandRunnerTag,
                        std::string("cannot make the output channel: ") + std::strerror(errno));
        ::close(channel[0]);
        ::close(channel[1]);
        return -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so they outlive the exec while the
    // originals close.
    posix_spawn_file_actions_adddup2(&actions, channel[0], STDIN_FILENO);
    if (output) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<std::string> args;
    args.reserve(command.arguments.size() + 1);
    args.push_back(command.program);
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not change from here until the
    // spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(rc) below.
    const int rc =
        ::posix_spawn(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[0]);
    if (output) ::close(out[1]);
    if (rc != 0) {
        ::close(channel[1]);
        if (output) ::close(out[0]);
        fnd::Log::error(kCommandRunnerTag, "cannot start " + command.program + ": " + std::strerror(rc));
        return -1;
    }
    sendAll(channel[1], command.standardInput);
    ::close(channel[1]);
    if (output) {
        output->clear();
        readAll(out[0], *output, kMaxOutputBytes);
        ::close(out[0]);
    }

    int status = 0;
    pid_t done;
    do done = ::waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace host
