/*
 * Turns a current value and a total into an arc and a percent label. share() feeds both:
 * strokeChart writes it into the label and asks for a redraw, and draw reads it again for the
 * length of the arc. New values therefore go through updateChartByCurrent, while a change of
 * colour or width needs the redraw alone.
 */
#include "searchscreens/filters/RingChartView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Graphics.h"

RingChartView::RingChartView(const ui::Rect& frame, double total, double current, bool clockwise,
                             bool shadow, const ui::Color& shadowColor)
    : ui::View(frame),
      total_(total),
      current_(current),
      clockwise_(clockwise),
      shadow_(shadow),
      shadowColor_(shadowColor),
      strokeColor_(shadowColor) {
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    countingLabel_ = std::make_shared<ui::Label>();
    countingLabel_->setTextAlignment(ui::TextAlignment::Center);
    countingLabel_->setFont(AppTheme::fontM(17));
    countingLabel_->setTextColor(AppTheme::textStrong());
    addSubview(countingLabel_);
    strokeChart();
}

void RingChartView::setStrokeColor(const ui::Color& color) {
    strokeColor_ = color;
    setNeedsDisplay();
}

void RingChartView::setLineWidth(double width) {
    lineWidth_ = width;
    setNeedsDisplay();
}

double RingChartView::share() const {
    // A total of zero or less gives 0 instead of a division; 150 of 100 is held at 1, so the arc
    // never passes one full turn.
    if (total_ <= 0) return 0;
    return std::clamp(current_ / total_, 0.0, 1.0);
}

void RingChartView::strokeChart() {
    // Rounds to the nearest whole percent: 2 of 3 shows 67%.
    countingLabel_->setText(fnd::format("%d%%", static_cast<int>(std::lround(share() * 100))));
    setNeedsDisplay();
}

void RingChartView::updateChartByCurrent(double current) {
    current_ = current;
    strokeChart();
}

void RingChartView::updateChartByCurrent(double current, double total) {
    // Stored first, because the call below works out the label from both values.
    total_ = total;
    updateChartByCurrent(current);
}

void RingChartView::layoutSubviews() {
    countingLabel_->setFrame(bounds());
}

void RingChartView::draw(ui::Graphics& g) {
    const ui::Rect b = bounds();
    // A stroke lies half on each side of its path, so half the width comes off: 100 by 80 with
    // width 8 gives 40 - 4 = 36.
    const double radius = std::min(b.width(), b.height()) / 2 - lineWidth_ / 2;
    if (radius <= 0) return;
    const ui::Point centre{b.width() / 2, b.height() / 2};
    constexpr double top = -std::numbers::pi / 2;
    if (shadow_) {
        ui::Path ring;
        ring.arc(centre, radius, 0, 2 * std::numbers::pi);
        g.strokePath(ring, shadowColor_.withAlpha(0.5 * shadowColor_.alpha), lineWidth_);
    }
    const double sweep = share() * 2 * std::numbers::pi;
    if (sweep <= 0) return;
    ui::Path arc;
    arc.arc(centre, radius, top, clockwise_ ? top + sweep : top - sweep, !clockwise_);
    g.strokePath(arc, strokeColor_, lineWidth_);
}
