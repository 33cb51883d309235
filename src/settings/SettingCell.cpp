/*
 * Builds the parts of a menu row once in the constructor and arranges them afresh on each layout
 * pass. The title is measured first; the subtitle and the badge hang from its right edge, and a
 * value text moves the title up from the middle. The background colours are also set during
 * layout, and hidden side views are detached there, so a change of text or visibility takes full
 * effect only after a layout pass.
 */
#include "settings/SettingCell.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/ControlLines.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kLine = 0.5;
constexpr double kBadge = 12;

// A hidden view is taken out; a shown one goes into the content view.
void placeOrRemove(const std::shared_ptr<ui::View>& view, ui::View& content) {
    if (view->isHidden()) {
        view->removeFromSuperview();
    } else if (view->superview().get() != &content) {
        content.addSubview(view);
    }
}
}  // namespace

SettingCell::SettingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectedBackgroundView(std::make_shared<ui::View>());
    leftView_ = std::make_shared<ui::View>();
    leftView_->setHidden(true);
    contentView()->addSubview(leftView_);
    lblSubTitle_ = std::make_shared<ui::Label>();
    contentView()->addSubview(lblSubTitle_);
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    // The badge view starts on the cell itself, like the lines; the first layout either drops it,
    // if still hidden, or moves it into the content view.
    rightView_ = std::make_shared<ui::View>();
    for (const auto& v : {lineTop_, lineBottom_, rightView_}) {
        v->setHidden(true);
        addSubview(v);
    }
    textLabel()->setAdjustsFontSizeToFitWidth(true);
    textLabel()->setMinimumScaleFactor(0.7);
}

void SettingCell::setLeftView(std::shared_ptr<ui::View> view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) contentView()->addSubview(leftView_);
    setNeedsLayout();
}

void SettingCell::setRightView(std::shared_ptr<ui::View> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    setNeedsLayout();
}

void SettingCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const double W = b.width();
    const double H = b.height();
    setBackgroundColor(AppTheme::base());
    if (auto selected = selectedBackgroundView()) selected->setBackgroundColor(AppTheme::highlightWhite());
    // The icon's right edge is the title's left edge. An icon box 44 wide at x 15 gives L = 59,
    // and in a row 375 wide the title is capped at 375 - 76 - 15 = 284.
    const double L = leftView_ ? leftView_->frame().maxX() : 0;

    auto title = textLabel();
    const double fitted = std::ceil(title->sizeThatFits({W, H}).width);
    const double width = std::max(0.0, std::min(fitted, W - (L + 17) - 15));
    title->setFrame({L, H / 2 - 9, width, 19});
    if (auto detail = detailTextLabel(); detail && !detail->text().empty()) {
        title->setFrame({L, 16, width, 19});
        detail->setFrame({L, title->frame().maxY() + 4, W - (L + 17) - 10, 15});
    }
    const double subWidth = std::ceil(lblSubTitle_->sizeThatFits({W, H}).width);
    lblSubTitle_->setFrame({title->frame().maxX() + 8, H / 2 - 7, subWidth, 15});
    ControlLines::hairLine(*lineTop_, {0, 0, W, kLine});
    ControlLines::hairLine(*lineBottom_, {0, H - kLine, W, kLine});
    if (leftView_) placeOrRemove(leftView_, *contentView());
    rightView_->setFrame({title->frame().maxX() + 5, H / 2 - 6, kBadge, kBadge});
    placeOrRemove(rightView_, *contentView());
    // The lines are siblings of the content view, so they are raised last to stay drawn above it.
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
