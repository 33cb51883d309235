#pragma once

#include <functional>

// SIGTERM and SIGINT ask mirabook to leave as a person leaves it. The signal
// handler only notes the request and wakes the main loop through a pipe; the
// program's loops see it and run the leaving steps on the main thread.
namespace TerminationSignals {

// Installs the handlers and the main loop's watch of the wake-up pipe.
void install();
// A termination signal arrived.
bool requested();
// Runs on the main loop when a signal arrives (the window's loop stops).
void onRequest(std::function<void()> handler);

}  // namespace TerminationSignals
