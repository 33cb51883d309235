/*
 * Makes the wait between wrong passcodes grow. The number of failures and the time of the next
 * allowed try live in the user defaults, so a restart does not clear them. failed() writes both,
 * secondsToWait() reads them and passed() removes them.
 */
#include "settings/PasscodeRetryRule.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace mb::settings {

namespace {

constexpr const char* kFailedKey = "passcodeFailedTries";
constexpr const char* kRetryAtKey = "passcodeRetryAtMillis";

fnd::UserDefaults defaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

int64_t nowMillis() {
    return fnd::Clock::current().wallMillis();
}

}  // namespace

// Reaching kFreeTries gives kFirstWaitSeconds, one failure more gives twice that, the next four
// times, up to kLongestWaitSeconds.
double PasscodeRetryRule::waitAfter(int failures) {
    if (failures < kFreeTries) return 0;
    const double wait = kFirstWaitSeconds * std::pow(2.0, failures - kFreeTries);
    return std::min(wait, kLongestWaitSeconds);
}

int PasscodeRetryRule::failedTries() {
    return static_cast<int>(defaults().integerForKey(kFailedKey));
}

double PasscodeRetryRule::secondsToWait() {
    const int failures = failedTries();
    if (failures < kFreeTries) return 0;
    const int64_t retryAt = defaults().integerForKey(kRetryAtKey);
    double left = static_cast<double>(retryAt - nowMillis()) / 1000.0;
    // A clock turned back cannot stretch the wait past its length: the wait
    // starts again from now.
    const double longest = waitAfter(failures);
    if (left > longest) {
        defaults().setInteger(nowMillis() + static_cast<int64_t>(longest * 1000), kRetryAtKey);
        left = longest;
    }
    // Rounds up, so 0.2 seconds left still reads as 1; a time already past gives 0.
    return std::max(0.0, std::ceil(left));
}

void PasscodeRetryRule::failed() {
    const int failures = failedTries() + 1;
    defaults().setInteger(failures, kFailedKey);
    const double wait = waitAfter(failures);
    // Failures below kFreeTries raise the count but set no time.
    if (wait > 0) defaults().setInteger(nowMillis() + static_cast<int64_t>(wait * 1000), kRetryAtKey);
}

void PasscodeRetryRule::passed() {
    if (failedTries() == 0) return;
    defaults().removeObjectForKey(kFailedKey);
    defaults().removeObjectForKey(kRetryAtKey);
}

}  // namespace mb::settings
