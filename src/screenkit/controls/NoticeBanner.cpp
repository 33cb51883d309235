/*
 * Builds and lays out a notice strip whose height follows its description text. The constructor
 * stacks the subviews and wires the two buttons to the stored callbacks; the label texts come from
 * outside. Measuring and layout both restyle the labels first and use the same constants, so the
 * height reported for a width is the one layout gives the frame.
 */
#include "screenkit/controls/NoticeBanner.h"

#include "foundation/Config.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphClose = 0xF00D;
constexpr double kTextX = 26;
constexpr double kTitleY = 17;
constexpr double kTitleHeight = 19;
// Room the picture and the close control keep at the right.
constexpr double kRightRoom = 155;
// Text starting at x 26 with width w - 155 ends at w - 129, exactly where the picture begins, so
// the three numbers have to change together.
constexpr double kPictureWidth = 129;
constexpr double kCloseSide = 44;
constexpr double kBelowDescription = 16;
}  // namespace

// An unknown or empty icon name falls through to 2, which imageName turns into the general
// picture.
int NoticeBanner::typeOfIcon(const std::string& icon) {
    if (icon == "server_check_noti") return 0;
    if (icon == "server_checking") return 1;
    return 2;
}

std::string NoticeBanner::imageName(int type) {
    if (type == 0) return "server_check_noti.png";
    if (type == 1) return "server_checking.png";
    return "common_notice.png";
}

NoticeBanner::NoticeBanner(int bannerType, std::function<void()> tapAction)
    : noticeBannerType(bannerType),
      lblTitle(std::make_shared<ui::Label>()),
      lblDescription(std::make_shared<ui::Label>()),
      rightImageView(std::make_shared<ui::ImageView>(ui::Image::named(imageName(bannerType)))),
      tapButton(std::make_shared<CommonButton>()),
      btnClose(std::make_shared<CommonButton>()),
      bottomLine(std::make_shared<ui::View>()),
      tapAction_(std::move(tapAction)) {
    setFrame({0, 0, 320, 60});
    // The tap button goes in first and so lies under the rest. The picture and labels have touches
    // switched off, so a tap on them reaches it, while the close button takes its own.
    addSubview(tapButton);
    addSubview(rightImageView);
    addSubview(lblTitle);
    addSubview(lblDescription);
    addSubview(btnClose);
    addSubview(bottomLine);
    rightImageView->setUserInteractionEnabled(false);
    lblTitle->setUserInteractionEnabled(false);
    lblDescription->setUserInteractionEnabled(false);
    btnClose->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    btnClose->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    btnClose->setAlpha(0.5);
    tapButton->setCustomHighliteBgColor(ui::Color::clear());
    tapButton->handleControlEvent(ui::ControlEvents::TouchUpInside, [this] { didTabSelf(); });
    btnClose->handleControlEvent(ui::ControlEvents::TouchUpInside, [this] { didTabBtnClose(); });
    styleLabels();
}

void NoticeBanner::styleLabels() const {
    lblTitle->setAdjustsFontSizeToFitWidth(true);
    lblTitle->setMinimumScaleFactor(0.5);
    lblTitle->setTextColor(AppTheme::textBanner1());
    lblTitle->setFont(AppTheme::fontM(15));
    lblDescription->setLineBreakMode(ui::LineBreakMode::CharWrapping);
    lblDescription->setNumberOfLines(2);
    lblDescription->setTextColor(AppTheme::textBanner2());
    lblDescription->setFont(Config::IS_IPHONE_5() ? AppTheme::fontL(10) : AppTheme::fontR(13));
}

void NoticeBanner::didTabBtnClose() {
    setHidden(true);
    // Leaving the superview may drop the last reference to the banner, and closeHandler_ is read
    // after that, so one is held until the end. The banner has to be owned by a shared_ptr for
    // this.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (closeHandler_) closeHandler_();
}

void NoticeBanner::didTabSelf() {
    if (tapAction_) tapAction_();
}

ui::Size NoticeBanner::sizeThatFits(ui::Size size) const {
    styleLabels();
    const double textWidth = std::max(0.0, size.width - kRightRoom);
    const double descriptionHeight = lblDescription->sizeThatFits({textWidth, 1000}).height;
    // The fixed parts add up to 17 + 19 + 2 + 16 = 54, so a 30-point description gives a height of
    // 84.
    return {size.width, kTitleY + kTitleHeight + 2 + descriptionHeight + kBelowDescription};
}

void NoticeBanner::layoutSubviews() {
    const double w = frame().width();
    styleLabels();
    setBackgroundColor(AppTheme::noticeBannerBg());
    btnClose->setTitleColor(AppTheme::textBanner1());
    btnClose->setBackgroundColor(ui::Color::clear());
    const double textWidth = std::max(0.0, w - kRightRoom);
    lblTitle->setFrame({kTextX, kTitleY, textWidth, kTitleHeight});
    const double descriptionHeight = lblDescription->sizeThatFits({textWidth, 1000}).height;
    lblDescription->setFrame({kTextX, lblTitle->frame().maxY() + 2, textWidth, descriptionHeight});
    const double h = lblDescription->frame().maxY() + kBelowDescription;
    // Layout corrects the view's own height. Once the height fits, the comparison leaves the frame
    // alone, so a repeated pass doesn't resize it again.
    if (frame().height() != h) setFrame({frame().origin.x, frame().origin.y, w, h});
    btnClose->setFrame({w - kCloseSide, (h - kCloseSide) / 2, kCloseSide, kCloseSide});
    rightImageView->setFrame({w - kPictureWidth, 0, kPictureWidth, h});
    // Stops at the close button's left edge, so the two touch areas don't overlap.
    tapButton->setFrame({0, 0, w - kCloseSide, h});
    bottomLine->setFrame({0, h - 0.5, w, 0.5});
    bottomLine->setBackgroundColor(AppTheme::BorderSub());
}
