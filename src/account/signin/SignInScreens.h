#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// Where the sign-in and sign-up stack starts, for the shell's wiring.
namespace SignInScreens {
// The sign-in screen, to be wrapped in a navigation controller and
// presented (the shell does it on "WelComeViewController").
std::shared_ptr<ui::ViewController> makeWelComeViewController();
// The e-mail verification of a signed-in person, presented the same way.
std::shared_ptr<ui::ViewController> makeVerifiedEmailViewController();
}  // namespace SignInScreens
