/*
 * Builds and lays out a table row from a title, a check mark, a help button and a bottom line. The
 * constructor fixes glyphs and fonts and hides both marks. layoutSubviews reads the public colour,
 * font size and padding afresh, so a change to them shows only after the next pass. describe
 * reports each mark from its hidden flag.
 */
#include "screenkit/controls/HActionSheetCell.h"

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

HActionSheetCell::HActionSheetCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      selectedBackgroundColor(AppTheme::highlightWhite()),
      lineBottom_(ControlLines::makeLine()),
      btnLink_(std::make_shared<CommonButton>()),
      lblCheck_(std::make_shared<ui::Label>()) {
    btnLink_->setTitle(NSStringAwesome::awesomeIcon(kGlyphHelp));
    btnLink_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
    btnLink_->setTitleColor(AppTheme::icon());
    btnLink_->setHidden(true);
    lblCheck_->setText(NSStringAwesome::awesomeIcon(kGlyphCheck));
    lblCheck_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 24));
    lblCheck_->setTextAlignment(ui::TextAlignment::Center);
    lblCheck_->setHidden(true);
    contentView()->addSubview(lineBottom_);
    contentView()->addSubview(lblCheck_);
    contentView()->addSubview(btnLink_);
}

void HActionSheetCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto pressed = selectedBackgroundView();
    pressed->setBackgroundColor(selectedBackgroundColor);
    const double w = frame().width(), h = frame().height();
    textLabel()->setFont(AppTheme::fontR(fontSize));
    lblCheck_->setTextColor(AppTheme::active());
    // The title gives up 34 points, the 24-point mark and a gap of 10, while the check shows: at
    // width 320 and padding 25 it is 270 wide unchecked and 236 checked.
    const double checkRoom = lblCheck_->isHidden() ? 0 : 24 + 10;
    textLabel()->setFrame(
        {static_cast<double>(leftPadding), 0, w - 2.0 * leftPadding - checkRoom, h});
    lineBottom_->setFrame({0, h - 0.5, w, 0.5});
    btnLink_->setFrame({w - h, 0, h, h});
    // Subtracting 12 centres the 24-point mark: in a 50-point row it spans y 13 to 37.
    lblCheck_->setFrame({w - 24 - leftPadding, h / 2 - 12, 24, 24});
}

void HActionSheetCell::describe(std::vector<std::string>& fields) const {
    ui::TableViewCell::describe(fields);
    if (!lblCheck_->isHidden()) fields.push_back("checked");
    if (!btnLink_->isHidden()) fields.push_back("help");
}
