#pragma once

// A data home of the test's own with an app context on it: the store stack,
// the shared cache, the seams, the settings mirrors and the shell's hooks
// are this test's, made fresh, and the ones before come back when it goes.
// Nothing of another test needs resetting. For test programs that link the
// app shell.

#include <string>

#include "app/AppContext.h"
#include "support/TempHome.h"

namespace mbtest {

class ContextHome : public TempHome {
  public:
    explicit ContextHome(const std::string& locale = "en_US", const std::string& timeZone = "UTC")
        : TempHome(locale, timeZone) {}

    AppContext& context() { return context_; }

  private:
    AppContext context_;
};

}  // namespace mbtest
