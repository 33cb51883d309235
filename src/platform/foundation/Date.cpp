/*
 * Turns the current clock's wall milliseconds into a date, keeping the fraction of a second.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

namespace fnd {

Date Date::now() {
    return from1970Seconds(static_cast<double>(Clock::current().wallMillis()) / 1000.0);
}

}  // namespace fnd
