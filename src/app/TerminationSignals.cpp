/*
 * Carries a signal to ordinary code: the handler sets a flag and writes a byte to a pipe, the main
 * loop's watch wakes, and drain calls the registered function. The flag is not reset.
 */
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace TerminationSignals {

namespace {

volatile std::sig_atomic_t gRequested = 0;
int gPipe[2] = {-1, -1};
std::function<void()> gHandler;
std::shared_ptr<fnd::DescriptorWatch> gWatch;

// Only async-signal-safe calls here.
void noteSignal(int) {
    gRequested = 1;
    if (gPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    }
}

void drain(short) {
    char buffer[64];
    // The pipe is non-blocking, so the loop ends once it is empty. Bytes from several signals may
    // be read together and give one call.
    while (::read(gPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (gHandler) gHandler();
}

}  // namespace

void install() {
    // A second call keeps the existing pipe and watch.
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        fnd::Log::warning("program", "no wake-up pipe; a termination signal waits for input");
        gPipe[0] = gPipe[1] = -1;
    }
    if (gPipe[0] >= 0 && !gWatch) gWatch = fnd::RunLoop::main().watch(gPipe[0], POLLIN, drain);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool requested() {
    return gRequested != 0;
}

void onRequest(std::function<void()> handler) {
    gHandler = std::move(handler);
}

}  // namespace TerminationSignals
