/*
 * Draws an icon and a caption with its own subviews instead of the button's title. setTitle and
 * initIconLabel store text and request a layout; layoutSubviews then chooses image or glyph,
 * measures the labels and places them by the two arrangement flags. Those flags, the sizes and the
 * font name are plain fields, so changing them after a layout needs another pass to show.
 */
#include "screenkit/controls/HIconButton.h"

#include <algorithm>

#include "screenkit/theme/AppTheme.h"

HIconButton::HIconButton(const ui::Rect& frame)
    : CommonButton(frame),
      lblIcon_(std::make_shared<ui::Label>()),
      lblText_(std::make_shared<ui::Label>()),
      imageViewIcon_(std::make_shared<ui::ImageView>()) {
    // Texts on the base colour unless the owner tints them.
    lblIcon_->setTextColor(AppTheme::reversal());
    lblText_->setTextColor(AppTheme::reversal());
    lblText_->setFont(AppTheme::fontR(11));
    lblText_->setTextAlignment(ui::TextAlignment::Center);
    // A caption wider than the room layoutSubviews grants it can shrink to half its font size.
    lblText_->setAdjustsFontSizeToFitWidth(true);
    lblText_->setMinimumScaleFactor(0.5);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{lblIcon_, lblText_, imageViewIcon_}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
}

std::shared_ptr<HIconButton> HIconButton::initAwseomIcon(const std::string& glyph) {
    auto button = std::make_shared<HIconButton>();
    button->initIconLabel(glyph);
    return button;
}

void HIconButton::initIconLabel(const std::string& glyph) {
    lblIcon_->setText(glyph);
    setNeedsLayout();
}

// Only the Normal title reaches the caption, and nullopt empties it. The base class gets nullopt
// for whatever state is passed, so no second title is drawn under lblText_.
void HIconButton::setTitle(std::optional<std::string> title, ui::ControlState state) {
    if (state == ui::ControlState::Normal) lblText_->setText(title.value_or(""));
    CommonButton::setTitle(std::nullopt, state);
    setNeedsLayout();
}

void HIconButton::layoutSubviews() {
    CommonButton::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    const bool hasImage = imageViewIcon_->image() != nullptr;
    imageViewIcon_->setHidden(!hasImage);
    lblIcon_->setHidden(hasImage);

    // The font must be set before sizeToFit, since the measured glyph size drives the positions
    // below.
    lblIcon_->setFont(ui::Font::fontWithName(iconFontAwesomeName, iconTextSize));
    lblIcon_->sizeToFit();
    const ui::Size glyph = lblIcon_->frame().size;
    lblText_->sizeToFit();
    // Caps the caption at what the glyph and 5 points leave, and not below 0: width 60 with a
    // glyph of 11 leaves 44.
    const double textW = std::min(lblText_->frame().width(), std::max(0.0, w - glyph.width - 5));
    const double glyphY = h / 2 - glyph.height / 2 + 0.5;

    if (!isLeftIcon) {
        // Centres text, gap and glyph as one group. With w 100, text 40, gap 5 and glyph 10, x is
        // 22.5 and the glyph ends at 77.5, leaving 22.5 on both sides.
        const double x = w / 2 - textW / 2 - (glyph.width + gabIconText) / 2;
        lblText_->setFrame({x, 0, textW, h});
        lblIcon_->setFrame({x + textW + gabIconText, glyphY, glyph.width, glyph.height});
        imageViewIcon_->setFrame({x + textW + gabIconText, h / 2 - 7.5 + 0.5, 15, 15});
    } else if (isLeftContent) {
        lblIcon_->setFrame({22, h / 2 - glyph.height / 2, glyph.width, glyph.height});
        imageViewIcon_->setFrame({22, h / 2 - 7.5, 15, 15});
        // The text starts after whichever icon is shown: with an image and the default gap, at 22
        // + 15 + 5 = 42.
        const double slot = hasImage ? 15 : glyph.width;
        lblText_->setFrame({22 + slot + gabIconText, h / 2 - 9, textW, 19});
    } else {
        const double slot = hasImage ? 15 : glyph.width;
        // Here x is the text's left edge, shifted right by half the icon and gap. With the same
        // numbers it is 37.5, and the glyph starts at 22.5.
        const double x = w / 2 - textW / 2 + (slot + gabIconText) / 2;
        lblText_->setFrame({x, h / 2 - 8, textW, 17});
        lblIcon_->setFrame({x - gabIconText - glyph.width, glyphY, glyph.width, glyph.height});
        imageViewIcon_->setFrame({x - gabIconText - 15, h / 2 - 7.5 + 0.5, 15, 15});
    }
}

// Both labels are left out of the dump because describe already gives their texts as the button's
// own fields.
bool HIconButton::dumpsSubview(const ui::View& subview) const {
    if (&subview == lblIcon_.get() || &subview == lblText_.get()) return false;
    return CommonButton::dumpsSubview(subview);
}

void HIconButton::describe(std::vector<std::string>& fields) const {
    if (!lblIcon_->text().empty()) {
        fields.push_back("icon=" + ui::quoteForDump(lblIcon_->text(), true));
    }
    if (!lblText_->text().empty()) fields.push_back("text=" + ui::quoteForDump(lblText_->text()));
    CommonButton::describe(fields);
}
