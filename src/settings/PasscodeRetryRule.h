#pragma once

#include <cstdint>

namespace mb::settings {

// Typed passcodes that fail in a row: after five, each further try waits,
// 30 s at first and twice as long after every further failure, at most an
// hour. The count and the time of the next try are kept in the standard user
// defaults, so quitting the program does not reset them; a right passcode
// (or biometrics) does.
class PasscodeRetryRule {
  public:
    static constexpr int kFreeTries = 5;
    static constexpr double kFirstWaitSeconds = 30;
    static constexpr double kLongestWaitSeconds = 3600;

    // Seconds before the next try is taken (0: now).
    static double secondsToWait();
    // A wrong passcode was typed.
    static void failed();
    // The right passcode was given.
    static void passed();
    static int failedTries();
    // The wait after `failures` wrong passcodes in a row.
    static double waitAfter(int failures);
};

}  // namespace mb::settings
