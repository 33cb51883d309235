#pragma once

#include <functional>

namespace ui {
class ViewController;
}

// The passcode confirmation of destructive actions until the settings
// subsystem's passcode screen takes the hook: presented over the screen, it
// asks for the passcode when one is set, else for a four-digit number it
// shows (so nobody confirms by a stray tap). The right entry dismisses it
// and then runs `confirmed`; the close button dismisses it and runs nothing.
void confirmWithPasscodeStandIn(ui::ViewController& presenter, int mode,
                                std::function<void()> confirmed);
