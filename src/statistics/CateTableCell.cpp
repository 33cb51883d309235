/*
 * Lays out a table row with a percent badge, a name and an amount. The constructor creates the
 * views once, and layoutSubviews applies theme colours, fonts and frames on each pass, so code
 * that fills the cell sets texts, badge colour and hidden flags and then requests a layout. The
 * amount column is placed first from the right edge, and the name gets the space left beside it.
 */
#include "statistics/CateTableCell.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"

namespace {

// Centred in a row of kRowHeight: 12 above, 22 for the badge and 12 below make 46.
const ui::Rect kBadgeFrame{15, 12, 38, 22};
constexpr double kBadgeRadius = 4;
constexpr double kHairline = 0.5;
constexpr double kPadMoneyWidth = 200;
constexpr double kPhoneMoneyWidth = 115;
constexpr double kMoneyRightMargin = 20;
constexpr double kNameXWithoutBadge = 19;
constexpr double kNameWidthLessWithoutBadge = 32;
constexpr double kNameGapAfterBadge = 8;
constexpr double kNameGapBeforeMoney = 4;

}  // namespace

CateTableCell::CateTableCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {
    lblPercent = std::make_shared<ui::Label>(kBadgeFrame);
    lblPercent->layer().cornerRadius = kBadgeRadius;
    lblPercent->setClipsToBounds(true);
    lblPercent->setTextAlignment(ui::TextAlignment::Center);
    lblPercent->setAdjustsFontSizeToFitWidth(true);
    lblPercent->setMinimumScaleFactor(0.5);
    lblPercent->setText("100%");
    tLabel = std::make_shared<ui::Label>();
    tLabel->setTextAlignment(ui::TextAlignment::Left);
    tLabel->setBackgroundColor(ui::Color::clear());
    moneyLabel = std::make_shared<ui::Label>();
    moneyLabel->setTextAlignment(ui::TextAlignment::Right);
    moneyLabel->setBackgroundColor(ui::Color::clear());
    // A large sum shrinks before it is cut.
    moneyLabel->setAdjustsFontSizeToFitWidth(true);
    moneyLabel->setMinimumScaleFactor(0.5);
    lineTop = std::make_shared<ui::View>();
    // Both hairlines start hidden, so whoever fills the cell has to show the ones it wants.
    lineTop->setHidden(true);
    lineBottom = std::make_shared<ui::View>();
    lineBottom->setHidden(true);
    for (const auto& v : {std::static_pointer_cast<ui::View>(lblPercent),
                          std::static_pointer_cast<ui::View>(tLabel),
                          std::static_pointer_cast<ui::View>(moneyLabel), lineTop, lineBottom})
        contentView()->addSubview(v);
    setSelectedBackgroundView(std::make_shared<ui::View>());
}

void CateTableCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(AppTheme::base());
    if (auto selected = selectedBackgroundView()) {
        selected->setBackgroundColor(AppTheme::highlightWhite());
        selected->setFrame(bounds());
    }
    // The name's colour is set on each pass and overrides one set from outside. The amount's
    // colour is not touched here, so callers choose it.
    tLabel->setTextColor(AppTheme::textStrong());
    tLabel->setFont(AppTheme::fontM(14));
    moneyLabel->setFont(AppTheme::fontM(14));
    lblPercent->setTextColor(AppTheme::base());
    lblPercent->setFont(AppTheme::fontM(12));
    // A new badge colour becomes visible here, not when the field is assigned.
    lblPercent->setBackgroundColor(colorBgLblPercent);
    lineBottom->setFrame({0, h - kHairline, w, kHairline});
    lineTop->setFrame({0, 0, w, kHairline});
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
    lineTop->setBackgroundColor(AppTheme::BorderMain());

    const double moneyWidth = Config::IS_IPAD() ? kPadMoneyWidth : kPhoneMoneyWidth;
    moneyLabel->setFrame({w - moneyWidth - kMoneyRightMargin, 0, moneyWidth, h});
    const double moneyX = moneyLabel->frame().x();
    // On a phone with a width of 375 the amount starts at 375 - 115 - 20 = 240. Without a badge
    // the name runs from 19 to 227; with one it starts at 15 + 38 + 8 = 61 and ends at 236.
    if (lblPercent->isHidden()) {
        tLabel->setFrame({kNameXWithoutBadge, 0, moneyX - kNameWidthLessWithoutBadge, h});
    } else {
        const double x = lblPercent->frame().maxX() + kNameGapAfterBadge;
        tLabel->setFrame({x, 0, moneyX - kNameGapBeforeMoney - x, h});
    }
}
