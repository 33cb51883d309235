/*
 * Builds the labels and hairlines once in the constructor and leaves fonts, colours and frames to
 * layoutSubviews, which takes them from AppTheme again on each pass. Texts, hidden flags and
 * iconFirstName are set from outside through the accessors. Hiding the first icon or the account
 * name gives its room to the main text at the next layout.
 */
#include "messagescreens/keywords/MacroByAssetCell.h"

#include <algorithm>

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphEdit = 0xF304;
constexpr double kTextX = 50;
constexpr double kSubWidth = 70;
}  // namespace

MacroByAssetCell::MacroByAssetCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    lblText_ = std::make_shared<ui::Label>();
    lblText_->setNumberOfLines(2);
    lblSubText_ = std::make_shared<ui::Label>();
    lblSubText_->setNumberOfLines(2);
    lblSubText_->setTextAlignment(ui::TextAlignment::Right);
    lblSubText_->setAdjustsFontSizeToFitWidth(true);
    lblSubText_->setMinimumScaleFactor(0.5);
    lblIconFirst_ = std::make_shared<ui::Label>();
    lblIconFirst_->setTextAlignment(ui::TextAlignment::Center);
    lblIconSecond_ = std::make_shared<ui::Label>();
    lblIconSecond_->setTextAlignment(ui::TextAlignment::Center);
    lblIconSecond_->setText(NSStringAwesome::awesomeIcon(kGlyphEdit));
    for (const auto& label : {lblText_, lblSubText_, lblIconFirst_, lblIconSecond_}) contentView()->addSubview(label);
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    // The lines go on the cell itself, not on the content view, so they can span the whole cell
    // width.
    addSubview(lineTop_);
    addSubview(lineBottom_);
}

void MacroByAssetCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double W = contentView()->bounds().width();
    const double H = bounds().height();
    setBackgroundColor(AppTheme::base());
    lblText_->setFont(AppTheme::fontR(14));
    lblText_->setTextColor(AppTheme::reversal());
    lblSubText_->setFont(AppTheme::fontM(14));
    lblSubText_->setTextColor(AppTheme::textMedium());
    // iconFirstName is read only here, so a changed value shows after the next layout pass.
    lblIconFirst_->setText(NSStringAwesome::awesomeIcon(iconFirstName));
    lblIconFirst_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    lblIconFirst_->setTextColor(AppTheme::textMedium());
    lblIconFirst_->setFrame({20, 14, 18, 18});
    lblIconSecond_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 19));
    lblIconSecond_->setTextColor(AppTheme::textMedium());
    lblIconSecond_->setFrame({W - 40, (H - 20) / 2, 20, 20});
    // The name sits 20 points before the edit icon; the text takes the rest.
    const double subX = W - 40 - 20 - kSubWidth;
    lblSubText_->setFrame({subX, 0, kSubWidth, H});
    const double textRight = lblSubText_->isHidden() ? W - 40 - 10 : subX - 10;
    const double textX = lblIconFirst_->isHidden() ? 20 : kTextX;
    // With W = 320 the name starts at 190 and the text runs from 50 to 180, 130 points wide. With
    // name and icon hidden it runs from 20 to 270. The max keeps a very narrow cell from giving a
    // negative width.
    lblText_->setFrame({textX, 0, std::max(0.0, textRight - textX), H});
    ControlLines::hairLine(*lineTop_, {0, 0, bounds().width(), 0.5});
    ControlLines::hairLine(*lineBottom_, {0, H - 0.5, bounds().width(), 0.5});
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
