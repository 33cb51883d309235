/*
 * Keeps a completion ratio and draws it as a filled bar with a percentage, later replaced by a
 * check badge. viewDidLoad builds the views without frames, viewDidLayoutSubviews sizes and
 * colours them from the current bounds and theme, and layoutFill turns the ratio into the fill's
 * width after a layout or an update. Completion is one-way: nothing here clears the flag.
 */
#include "screenkit/base/ProgressViewController.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr double kDimAlpha = 0.35;
constexpr double kBoxAlpha = 0.45;
constexpr double kBadgeAlpha = 0.6;
constexpr double kBadgeSize = 22;

}  // namespace

void ProgressViewController::viewDidLoad() {
    ui::View& root = *view();
    clearBgView_ = std::make_shared<ui::View>();
    viewBox_ = std::make_shared<ui::View>();
    viewBox_->layer().cornerRadius = 10;
    progressBar_ = std::make_shared<ui::View>();
    progressBar_->setBackgroundColor(ui::Color::black());
    progressBar_->layer().cornerRadius = 4;
    // Clipping keeps the fill inside the rounded track, even when the ratio goes above 1.
    progressBar_->setClipsToBounds(true);
    progressValueBar_ = std::make_shared<ui::View>();
    progressValueBar_->setBackgroundColor(AppTheme::active());
    progressValueBar_->layer().cornerRadius = 4;
    progressValueBar_->setClipsToBounds(true);
    lblText_ = std::make_shared<ui::Label>();
    lblText_->setTextAlignment(ui::TextAlignment::Center);
    lblText_->setText("0%");
    root.addSubview(clearBgView_);
    clearBgView_->addSubview(viewBox_);
    viewBox_->addSubview(progressBar_);
    progressBar_->addSubview(progressValueBar_);
    viewBox_->addSubview(lblText_);
}

void ProgressViewController::viewDidLayoutSubviews() {
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    root.setBackgroundColor(ui::Color::clear());
    clearBgView_->setFrame(bounds);
    clearBgView_->setBackgroundColor(ui::Color::black().withAlpha(kDimAlpha));
    viewBox_->setBackgroundColor(AppTheme::keypadHeader().withAlpha(kBoxAlpha));
    // A 320 wide view gives a box 240 wide; below 80 the width stays at 0 instead of turning
    // negative.
    viewBox_->setFrame({kBoxMargin, (bounds.size.height - kBoxHeight) / 2,
                        std::max(0.0, bounds.size.width - 2 * kBoxMargin), kBoxHeight});
    const double boxWidth = viewBox_->frame().size.width;
    progressBar_->setFrame({kTrackInset, kBoxHeight - kTrackInset - kTrackHeight / 2,
                            std::max(0.0, boxWidth - 2 * kTrackInset), kTrackHeight});
    layoutFill();
    // This equals the track's top edge, 59 - 20 - 3.5 = 35.5, so the label fills the space above
    // the bar.
    const double labelHeight = kBoxHeight - kTrackInset - kTrackHeight / 2;
    if (!isComplete_) {
        lblText_->setFont(AppTheme::fontM(14));
        lblText_->setTextColor(ui::Color::white());
        lblText_->setBackgroundColor(ui::Color::clear());
        lblText_->layer().cornerRadius = 0;
        lblText_->setFrame({0, 0, boxWidth, labelHeight});
        return;
    }
    // Complete: a small round badge with the check mark.
    lblText_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
    lblText_->setText(NSStringAwesome::awesomeIcon(kCheckGlyph));
    lblText_->setTextColor(ui::Color::white());
    lblText_->setBackgroundColor(ui::Color::black().withAlpha(kBadgeAlpha));
    lblText_->layer().cornerRadius = kBadgeSize / 2;
    lblText_->setClipsToBounds(true);
    lblText_->setFrame({(boxWidth - kBadgeSize) / 2, (labelHeight - kBadgeSize) / 2, kBadgeSize,
                        kBadgeSize});
}

void ProgressViewController::layoutFill() {
    if (!progressBar_) return;
    const ui::Rect track = progressBar_->bounds();
    progressValueBar_->setFrame({0, 0, track.size.width * ratio_, track.size.height});
}

void ProgressViewController::setProgressValue(int total, int done) {
    if (isComplete_) return;
    // An empty run counts as 0 and avoids dividing by zero. For 3 of 8 the ratio is 0.375: the
    // label reads 37%, as the cast drops the fraction, and a 200 wide track is filled to 75. Only
    // the percentage is clamped, not the ratio.
    ratio_ = total == 0 ? 0 : static_cast<double>(done) / static_cast<double>(total);
    const int percent = std::clamp(static_cast<int>(ratio_ * 100), 0, 100);
    // The label and bars exist only once the view is loaded, and progress may arrive before it is
    // shown.
    loadViewIfNeeded();
    lblText_->setText(std::to_string(percent) + "%");
    layoutFill();
}

void ProgressViewController::progressComplete() {
    loadViewIfNeeded();
    isComplete_ = true;
    ratio_ = 1;
    lblText_->setText("100%");
    layoutFill();
    // The badge is drawn only in viewDidLayoutSubviews, so without this request the label would
    // keep showing 100% until some other layout.
    view()->setNeedsLayout();
}
