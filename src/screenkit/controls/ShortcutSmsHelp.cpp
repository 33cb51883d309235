/*
 * Builds a tip card once, in the constructor, and leaves every position and theme colour to
 * layoutSubviews, so a new theme or width only needs another layout pass. Taps on the link, the
 * box, its words and the close button run the didTab methods, which change the flags or call the
 * owner's handlers. Two flags drive the rest: isShowBtnNotShow_ decides whether the footer is
 * visible and how tall the card is, and isNotShow_ holds the tick until the tip is closed.
 */
#include "screenkit/controls/ShortcutSmsHelp.h"

#include "platform/ui/GestureRecognizer.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
constexpr uint32_t kGlyphLightbulb = 0xF0EB;
}  // namespace

ShortcutSmsHelp::ShortcutSmsHelp(const ui::Rect& frame, std::function<void(int)> shortcutSmsHelpTabHandler)
    : ui::View(frame), tabHandler_(std::move(shortcutSmsHelpTabHandler)) {
    setBackgroundColor(ui::Color::clear());
    contentView_ = std::make_shared<ui::View>();
    contentView_->layer().cornerRadius = 12;
    contentView_->layer().borderWidth = 0.5;
    tipImage_ = std::make_shared<ui::ImageView>();
    tipGlyph_ = std::make_shared<ui::Label>();
    tipGlyph_->setText(NSStringAwesome::awesomeIcon(kGlyphLightbulb));
    tipGlyph_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    tipGlyph_->setTextAlignment(ui::TextAlignment::Center);
    title_ = std::make_shared<ui::Label>();
    title_->setText(NSStringEasy::localized("Tip"));
    title_->setFont(AppTheme::fontM(14));
    subTitle1_ = std::make_shared<ui::Button>();
    subTitle1_->setTitle(NSStringEasy::localized("ShortcutTipTitle1"));
    subTitle1_->titleLabel()->setFont(AppTheme::fontM(14));
    // A long translation shrinks to as little as half size, from 14 down to 7 points.
    subTitle1_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    subTitle1_->titleLabel()->setMinimumScaleFactor(0.5);
    subTitle1_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    subTitleIcon1_ = std::make_shared<ui::Label>();
    subTitleIcon1_->setText(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
    subTitleIcon1_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
    line1_ = std::make_shared<ui::View>();
    btnNotShow_ = std::make_shared<ui::Button>();
    btnNotShow_->layer().borderWidth = 1;
    btnNotShow_->layer().cornerRadius = 2;
    btnNotShow_->setAccessibilityLabel(NSStringLocalized::localizedXml("alert_do_not_show_again"));
    notShow_ = std::make_shared<ui::Label>();
    notShow_->setText(NSStringLocalized::localizedXml("alert_do_not_show_again"));
    notShow_->setFont(AppTheme::fontR(12));
    btnClose_ = std::make_shared<ui::Button>();
    btnClose_->setTitle(NSStringEasy::localized("Close"));
    btnClose_->titleLabel()->setFont(AppTheme::fontR(12));
    // The buttons are this view's own children, so they never outlive it.
    ui::View* self = this;
    subTitle1_->addAction([self](ui::Control&) { static_cast<ShortcutSmsHelp*>(self)->didTabFirst(); },
                          ui::ControlEvents::TouchUpInside);
    btnNotShow_->addAction([self](ui::Control&) { static_cast<ShortcutSmsHelp*>(self)->didTabBtnNotShow(); },
                           ui::ControlEvents::TouchUpInside);
    btnClose_->addAction([self](ui::Control&) { static_cast<ShortcutSmsHelp*>(self)->didTabBtnClose(); },
                         ui::ControlEvents::TouchUpInside);
    // The words beside the box tick it too.
    notShow_->setUserInteractionEnabled(true);
    notShow_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [self](ui::GestureRecognizer&) { static_cast<ShortcutSmsHelp*>(self)->didTabBtnNotShow(); }));
    // All the parts go into the card, so their frames in layoutSubviews are relative to the card's
    // corner and not to this view's.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             tipImage_, tipGlyph_, title_, subTitle1_, subTitleIcon1_, line1_, btnNotShow_, notShow_, btnClose_})
        contentView_->addSubview(v);
    addSubview(contentView_);
    // This comes last because it hides four of the views made above; they must exist by now.
    setIsShowBtnNotShow(false);
}

// Shows or hides the footer as one unit: the dividing line, the box, its words and the close
// button. The new layout pass is needed because the height of the card follows the same flag.
void ShortcutSmsHelp::setIsShowBtnNotShow(bool show) {
    isShowBtnNotShow_ = show;
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{line1_, btnNotShow_, notShow_, btnClose_})
        v->setHidden(!show);
    setNeedsLayout();
}

// The handler gets 0, the index of the single link on the card; without a handler the tap does
// nothing.
void ShortcutSmsHelp::didTabFirst() {
    if (tabHandler_) tabHandler_(0);
}

// Flips the tick and shows it as a glyph on the box. Nothing is stored here: the choice takes
// effect only in didTabBtnClose, so ticking twice leaves no trace.
void ShortcutSmsHelp::didTabBtnNotShow() {
    isNotShow_ = !isNotShow_;
    btnNotShow_->setTitle(isNotShow_ ? NSStringAwesome::awesomeIcon(0xF00C) : std::string());
    setNeedsLayout();
}

void ShortcutSmsHelp::didTabBtnClose() {
    // Taken before the removal, since the flag and the handler are still read after it. The view
    // must already be owned by a shared_ptr for this call.
    auto keep = shared_from_this();  // the handler may drop the owner's reference
    removeFromSuperview();
    // The setting is written before the handler runs, so an owner that reads it there sees the new
    // value.
    if (isNotShow_) UserSettings::ReadInputShortcutTip();
    if (closeHandler_) closeHandler_();
}

// Places the parts from top to bottom, each row hanging on the one above, so the order of the
// steps matters. In a view 320 wide the card is 290 wide, the link starts at y 44 and ends at 81,
// and the line lies at 84, just inside the short card of 85.
void ShortcutSmsHelp::layoutSubviews() {
    const double w = bounds().width() - 30;
    contentView_->setFrame({15, 15, w, isShowBtnNotShow_ ? 120.0 : 85.0});
    contentView_->setBackgroundColor(AppTheme::base());
    contentView_->layer().borderColor = AppTheme::BorderMain();
    const bool dark = AppTheme::modeType() == 1;
    // The picture is chosen again on each pass, so it follows a change of theme mode.
    tipImage_->setImage(ui::Image::named(dark ? "iconLightbulbOnWhite.png" : "iconLightbulbOn.png"));
    tipImage_->setFrame({17, 11, 23, 23});
    // Without the picture the bulb is drawn from the icon font.
    tipGlyph_->setHidden(tipImage_->image() != nullptr);
    tipGlyph_->setFrame({14, 9, 29, 27});
    tipGlyph_->setTextColor(AppTheme::active());
    title_->setFrame({tipImage_->frame().maxX() + 7, 15, 100, 17});
    title_->setTextColor(AppTheme::reversal());
    // The width leaves 77 points for the left margin and the chevron: on a card of 290 the link
    // runs from 20 to 233 and the chevron starts at 258.
    subTitle1_->setFrame({20, tipImage_->frame().maxY() + 10, w - 77, 37});
    subTitle1_->setTitleColor(AppTheme::textStrong());
    // Room for the whole glyph, so it is never cut to an ellipsis.
    subTitleIcon1_->setFrame({w - 32, subTitle1_->frame().y() + 9, 20, 19});
    subTitleIcon1_->setTextColor(AppTheme::icon());
    const double lineY = subTitle1_->frame().maxY() + 3;
    line1_->setFrame({0, lineY, w, 0.5});
    line1_->setBackgroundColor(AppTheme::BorderMain());
    btnNotShow_->setFrame({20, lineY + 11, 17, 17});
    btnNotShow_->setBackgroundColor(AppTheme::base());
    btnNotShow_->layer().borderColor = AppTheme::BorderMain();
    btnNotShow_->setTitleColor(AppTheme::active());
    // The tick is a character of the icon font, so the box needs this font for it to appear.
    btnNotShow_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 11));
    notShow_->setFrame({btnNotShow_->frame().maxX() + 10, lineY + 12, 100, 15});
    notShow_->setTextColor(AppTheme::textMedium());
    // The button is as wide as its text plus 7 and keeps its right edge 17 from the card's. A text
    // 30 wide on a card of 290 gives a button 37 wide at x 236.
    const double closeWidth = btnClose_->titleLabel()->sizeThatFits({200, 38}).width + 7;
    btnClose_->setFrame({w - 17 - closeWidth, lineY, closeWidth, 38});
    btnClose_->setTitleColor(AppTheme::textMedium());
    // Run on each pass so the coloured words take the current theme's active colour.
    dddd1();
}

// Colours the key phrase inside the link text. The text is looked up again and searched for the
// phrase, and the range found is valid for the attributed copy because both hold the same string.
void ShortcutSmsHelp::dddd1() {
    const std::string text = NSStringEasy::localized("ShortcutTipTitle1");
    const fnd::Range at = fnd::text::rangeOf(text, kHighlightPhrase);
    if (!at.found()) {
        // A translation without the phrase drops any attributed title, leaving the plain one set
        // in the constructor.
        subTitle1_->setAttributedTitle(std::nullopt, ui::ControlState::Normal);
        return;
    }
    ui::AttributedString title(text);
    ui::TextAttributes active;
    active.foregroundColor = AppTheme::active();
    title.addAttributes({at.location, at.length}, active);
    subTitle1_->setAttributedTitle(title, ui::ControlState::Normal);
}
