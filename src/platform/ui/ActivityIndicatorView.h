#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { Medium, Large };

// A spinner. It does not move (nothing here draws frames over time); it
// shows while animating and, with hidesWhenStopped, hides when stopped.
class ActivityIndicatorView : public View {
  public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& color) {
        color_ = color;
        setNeedsDisplay();
    }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // 20 points for the medium style, 37 for the large.
    Size sizeThatFits(Size size) const override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    ActivityIndicatorStyle style_;
    Color color_ = Color::white(0.55);
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace ui
