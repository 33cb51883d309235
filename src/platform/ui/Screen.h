#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"

namespace ui {

enum class UserInterfaceIdiom { Phone, Pad };
enum class UserInterfaceStyle { Light, Dark };

// The simulated device's screen, as device.json describes it. The values are
// read again whenever the device settings change. Main thread only.
class Screen {
  public:
    static Screen& mainScreen();

    // (0, 0, width, height) in points.
    Rect bounds() const;
    // Pixels per point.
    double scale() const;
    // Top and bottom safe-area insets (status bar and notch, home indicator).
    EdgeInsets safeAreaInsets() const;
    UserInterfaceIdiom idiom() const;
    UserInterfaceStyle userInterfaceStyle() const;

  private:
    Screen() = default;
    void refresh() const;

    mutable uint64_t generation_ = 0;
    mutable Rect bounds_;
    mutable double scale_ = 1;
    mutable EdgeInsets safeArea_;
    mutable UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    mutable UserInterfaceStyle style_ = UserInterfaceStyle::Light;
};

}  // namespace ui
