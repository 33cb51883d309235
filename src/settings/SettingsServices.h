#pragma once

#include <memory>

struct AppServices;
class BaseViewController;
namespace ui {
class NavigationController;
}

// The settings subsystem's answers to the shell: the passcode screen (the
// app lock and the confirmation of destructive actions) and the settings
// screens the more tab opens. Installed by the app's wiring at start.
namespace SettingsServices {
void install(AppServices& services);

// The screens a person opens from the more tab.
// The passcode: with one set, the current one is asked over the tab and
// the passcode settings follow; without, a new one is created at once.
void openPasscodeSettings(const std::shared_ptr<ui::NavigationController>& nav);
std::shared_ptr<BaseViewController> makeTransactionSettings();
std::shared_ptr<BaseViewController> makeDailyReminder();
}  // namespace SettingsServices
