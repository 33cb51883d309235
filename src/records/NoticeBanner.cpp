/*
 * Lays out a notice strip with two buttons side by side, a wide one beneath the labels and a
 * narrow close button at the right. The constructor builds and wires the subviews, while
 * layoutSubviews sets their frames, fonts and colours from the current width and theme. Either
 * callback may be empty, and its button then does nothing.
 */
#include "records/NoticeBanner.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphClose = 0xF00D;
}

NoticeBanner::NoticeBanner(int bannerType, std::function<void()> tapAction)
    : type(bannerType),
      lblTitle(std::make_shared<ui::Label>()),
      lblDescription(std::make_shared<ui::Label>()),
      tapButton(std::make_shared<CommonButton>()),
      closeButton(std::make_shared<CommonButton>()),
      tapAction_(std::move(tapAction)) {
    setFrame({0, 0, 320, kHeight});
    addSubview(tapButton);
    addSubview(lblTitle);
    addSubview(lblDescription);
    addSubview(closeButton);
    // The labels lie above tapButton, so with interaction on they could take the touches meant for
    // it.
    lblTitle->setUserInteractionEnabled(false);
    lblDescription->setUserInteractionEnabled(false);
    closeButton->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    closeButton->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    tapButton->addAction([this](ui::Control&) {
        if (tapAction_) tapAction_();
    }, ui::ControlEvents::TouchUpInside);
    closeButton->addAction([this](ui::Control&) {
        if (closeHandler_) closeHandler_();
    }, ui::ControlEvents::TouchUpInside);
}

void NoticeBanner::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    setBackgroundColor(type == 2 ? AppTheme::base() : AppTheme::Label());
    tapButton->setFrame({0, 0, w - 44, h});
    closeButton->setFrame({w - 44, 0, 44, h});
    closeButton->setTitleColor(AppTheme::textMedium());
    // The 74 is the left margin of 15, the close button's 44 and a gap of 15: at width 320 the
    // label ends at 261 and the button starts at 276.
    lblTitle->setFrame({15, 8, w - 74, 20});
    lblTitle->setFont(AppTheme::fontM(14));
    lblTitle->setTextColor(AppTheme::textStrong());
    lblDescription->setFrame({15, 28, w - 74, 18});
    lblDescription->setFont(AppTheme::fontR(12));
    lblDescription->setTextColor(AppTheme::textMedium());
}
