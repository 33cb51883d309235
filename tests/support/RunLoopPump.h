#pragma once

#include <functional>

namespace mbtest {

// Moves the installed ManualClock forward by `seconds`, stopping at each timer
// of the main loop that falls due on the way and running what is due there,
// then runs the main loop until idle. So a repeating timer fires once per
// interval, as it would in real time. Without a ManualClock the test fails.
void pump(double seconds = 0);

// Runs the main loop until `done` answers true, waiting for work that other
// threads post to it; gives up after `timeoutSeconds` of real time and returns
// false. For results that arrive from other threads; never a timing test.
bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 30);

// Pumps the main loop in steps of `stepSeconds` on the ManualClock, letting
// work of other threads arrive between the steps, until `done` answers true;
// false after `timeoutSeconds` of real time. For a flow that mixes timers of
// the main loop with work off it.
bool pumpUntil(const std::function<bool()>& done, double stepSeconds = 0.1,
               double timeoutSeconds = 30);

}  // namespace mbtest
