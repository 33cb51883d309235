#pragma once

#include <memory>
#include <string>

class BaseViewController;
namespace ui {
class ViewController;
}

// The accounts subsystem's screens for the shell (installed by the app's
// wiring at start), and the screens others open: the plain account list, a new account (its name
// field starting with `name`) and the accounts tab's root.
namespace AccountsServices {
void install();
std::shared_ptr<ui::ViewController> makeAccountSettingList();
std::shared_ptr<ui::ViewController> makeAccountAdd();
std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name);
std::shared_ptr<BaseViewController> makeTabRoot();
}  // namespace AccountsServices
