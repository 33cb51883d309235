#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch, always 51 × 31 points. A tap flips it and sends
// ValueChanged; setting it by code sends nothing.
class Switch : public Control {
  public:
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    // Track colour while on (green by default).
    Color onTintColor() const;
    void setOnTintColor(std::optional<Color> color) {
        onTintColor_ = color;
        setNeedsDisplay();
    }
    const Color& thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const Color& color) {
        thumbTintColor_ = color;
        setNeedsDisplay();
    }

    // Keeps the origin; the size stays fixed.
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    bool tap() override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
    Color thumbTintColor_ = Color::white();
};

}  // namespace ui
