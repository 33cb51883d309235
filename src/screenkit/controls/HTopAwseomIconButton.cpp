/*
 * Stacks a glyph label and a title label inside a button and places both by hand at every layout,
 * from sizes measured just before.
 */
#include "screenkit/controls/HTopAwseomIconButton.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

HTopAwseomIconButton::HTopAwseomIconButton(uint32_t codePoint, const ui::Rect& frame)
    : CommonButton(frame),
      icon_(std::make_shared<HAwseomFontLabel>(codePoint)),
      label_(std::make_shared<ui::Label>()) {
    // Neither label takes touches, so a tap on the glyph or the title reaches the button.
    icon_->setUserInteractionEnabled(false);
    label_->setUserInteractionEnabled(false);
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setAdjustsFontSizeToFitWidth(true);
    label_->setMinimumScaleFactor(0.4);
    addSubview(icon_);
    addSubview(label_);
}

void HTopAwseomIconButton::initTopAwseomIconButton(uint32_t codePoint) {
    icon_->setText(NSStringAwesome::awesomeIcon(codePoint));
    setNeedsLayout();
}

void HTopAwseomIconButton::layoutSubviews() {
    CommonButton::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    icon_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, iconTextSize));
    icon_->sizeToFit();
    const double glyphW = icon_->frame().width();
    const double glyphH = iconTextSize + 2;
    label_->setFont(AppTheme::fontR(11));
    label_->sizeToFit();
    // The title gets at most w - glyphW - 5: a button 60 wide with a glyph of 11 leaves 44. The
    // inner max keeps a very narrow button from giving a negative width.
    const double textW = std::min(label_->frame().width(), std::max(0.0, w - glyphW - 5));
    const double textH = label_->frame().height();
    // Centres the stack: with h 50, a glyph row of 13, a gap of 7 and a title of 14 it is 34 high,
    // so top is 25 - 17 = 8.
    const double top = h / 2 - (glyphH + gabIconAndText + textH) / 2;
    icon_->setFrame({w / 2 - glyphW / 2, top, glyphW, glyphH});
    label_->setFrame({w / 2 - textW / 2, top + glyphH + gabIconAndText, textW, textH});
}

bool HTopAwseomIconButton::dumpsSubview(const ui::View& subview) const {
    // Both labels are left out as children because describe() already reports their texts as
    // fields.
    if (&subview == icon_.get() || &subview == label_.get()) return false;
    return CommonButton::dumpsSubview(subview);
}

void HTopAwseomIconButton::describe(std::vector<std::string>& fields) const {
    fields.push_back("icon=" + ui::quoteForDump(icon_->text(), true));
    if (!label_->text().empty()) fields.push_back("text=" + ui::quoteForDump(label_->text()));
    CommonButton::describe(fields);
}
