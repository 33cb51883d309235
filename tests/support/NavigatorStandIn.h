#pragma once

// A navigator for tests: the tab roots and the passcode screen come from
// the functions a test sets (null when unset), every other screen is none.
// It is the current navigator while it lives.

#include <functional>
#include <memory>

#include "platform/foundation/Installed.h"
#include "screenkit/base/Navigator.h"
#include "support/QuietServices.h"

namespace mbtest {

class NavigatorStandIn final : public QuietNavigator {
  public:
    NavigatorStandIn() : scope_(*this) {}

    std::function<std::shared_ptr<BaseViewController>(int tab)> tabRoot;
    std::function<std::shared_ptr<PasscodeScreen>(int type)> passcodeScreen;

    std::shared_ptr<BaseViewController> makeTabRoot(int tab) override {
        return tabRoot ? tabRoot(tab) : nullptr;
    }
    std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) override {
        return passcodeScreen ? passcodeScreen(type) : nullptr;
    }

  private:
    fnd::Installed<Navigator>::Scope scope_;
};

}  // namespace mbtest
