#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
class TextField;
}  // namespace ui

// The passcode screen as the app shell uses it: laid over the window, it
// tells the shell (ShellServices::passwordPassed) when the right passcode was
// given. The settings subsystem makes it (Navigator::makePasswordViewCon).
class PasscodeScreen {
  public:
    // Biometric state: 0 reset, 1 passed, 2 cancelled or typing chosen,
    // 3 unavailable.
    static constexpr int kTouchIdReset = 0;
    static constexpr int kTypeUnlockApp = 5;

    virtual ~PasscodeScreen() = default;
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
    virtual void startTouchIdAction() = 0;
    virtual int getTouchIDType() const = 0;
    virtual void setDefalultPassword() = 0;
};
