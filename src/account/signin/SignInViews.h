#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

class CommonButton;
class HTextField;
namespace ui {
class ViewController;
}

// The looks the sign-in and sign-up screens share.
namespace SignInViews {

// The text of a key of the XML string table.
std::string xml(const char* key);
// The main button of a form: the active look when it can be pressed, the
// quiet look otherwise (radius 8, 14 points).
void styleMainButton(CommonButton& button, bool active);
// The three bars of the sign-up steps, `step` (0-2) in the active colour,
// 17 × 3 points and 7 apart, from (x, y).
std::shared_ptr<ui::View> makeStepBars(int step, double x, double y);
// A form field with a bottom line.
std::shared_ptr<HTextField> makeField(int tag, const std::string& placeholder);
// A one-button alert ("ok_text") over the screen; `tapped` runs once it is gone.
void alertOk(ui::ViewController& screen, const std::string& message,
             std::function<void()> tapped = {});

}  // namespace SignInViews
