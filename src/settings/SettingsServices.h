#pragma once

#include <functional>
#include <memory>

class PasscodeScreen;
class BaseViewController;
namespace ui {
class NavigationController;
class ViewController;
}

// The settings subsystem's answers to the shell: the passcode screen (the
// app lock and the confirmation of destructive actions) and the settings
// screens the more tab opens.
namespace SettingsServices {
// The passcode screen of the given type, and the confirmation of a
// destructive action laid over `presenter` (`confirmed` runs once given).
std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type);
void confirmWithPasscode(ui::ViewController& presenter, int mode, std::function<void()> confirmed);
// The more tab's root: the settings menu.
std::shared_ptr<BaseViewController> makeTabRoot();

// The screens a person opens from the more tab.
// The passcode: with one set, the current one is asked over the tab and
// the passcode settings follow; without, a new one is created at once.
void openPasscodeSettings(const std::shared_ptr<ui::NavigationController>& nav);
std::shared_ptr<BaseViewController> makeTransactionSettings();
std::shared_ptr<BaseViewController> makeDailyReminder();
}  // namespace SettingsServices
