/*
 * Builds a strip that announces a service stop and holds the rule for when it is due. The
 * constructor sets the texts, then styles a phrase in each label; positions, theme colours and the
 * close control's visibility are applied in layoutSubviews, which also sets the strip's own
 * height. Taps leave through two callbacks, and the strip neither removes itself nor stores a
 * close. isDue and recordClose meet in two user defaults, a count and a date, so both must keep
 * using the same keys.
 */
#include "ads/ServiceStopBanner.h"

#include "ads/ServiceStopViewController.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphClose = 0xF00D;
constexpr double kKern = -0.36;

std::string text(const char* key) { return fnd::Bundle::mainBundle().localizedString(key, ""); }

// An attributed copy with the kerning over the whole text and the phrase's
// first occurrence in the highlight colour.
ui::AttributedString highlighted(const std::string& value, const std::string& phrase) {
    ui::AttributedString out(value);
    ui::TextAttributes kern;
    kern.kern = kKern;
    out.addAttributes({0, out.length()}, kern);
    // An empty phrase would be found at position 0 and colour an empty range, so it stops here
    // with the kerning alone.
    if (phrase.empty()) return out;
    const auto at = value.find(phrase);
    if (at == std::string::npos) return out;
    ui::TextAttributes colour;
    colour.foregroundColor = AppTheme::active1();
    // find gives a byte offset, while attribute ranges count in the units of fnd::text::length.
    // Measuring the text before the match converts it; in Korean or Japanese UTF-8 text the raw
    // byte offset would land too far along.
    out.addAttributes({fnd::text::length(value.substr(0, at)), fnd::text::length(phrase)}, colour);
    return out;
}
}  // namespace

ServiceStopBanner::ServiceStopBanner(std::function<void()> tapAction)
    : title(std::make_shared<ui::Label>()),
      subTitle(std::make_shared<ui::Label>()),
      rightImageView(std::make_shared<ui::ImageView>(ui::Image::named("appIcon.png"))),
      tapButton(std::make_shared<CommonButton>()),
      btnClose(std::make_shared<CommonButton>()),
      tapAction_(std::move(tapAction)) {
    setFrame({0, 0, 320, 72});
    // Added first so that it lies beneath the rest. The icon and the labels refuse touches, so a
    // tap on them falls through to this button, while btnClose, added last, stays on top.
    addSubview(tapButton);
    addSubview(rightImageView);
    addSubview(title);
    addSubview(subTitle);
    addSubview(btnClose);
    rightImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    rightImageView->setUserInteractionEnabled(false);
    btnClose->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    btnClose->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
    btnClose->setAlpha(0.5);
    btnClose->setAccessibilityLabel(text("Close"));
    const bool small = Config::IS_IPHONE_5();
    title->setText(text("serviceStopBannerTitle"));
    title->setNumberOfLines(Config::IsKorean() ? 1 : Config::IsJapanese() ? 3 : 2);
    title->setFont(AppTheme::fontB(small ? 10 : 12));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.1);
    subTitle->setText(text("serviceStopBannerText"));
    subTitle->setAdjustsFontSizeToFitWidth(true);
    subTitle->setMinimumScaleFactor(0.4);
    subTitle->setNumberOfLines(Config::IsKorean() ? 1 : 3);
    subTitle->setFont(AppTheme::fontL(small ? 9 : 11));
    for (const auto& label : {title, subTitle}) label->setUserInteractionEnabled(false);
    tapButton->setCustomHighliteBgColor(ui::Color::clear());
    // Both handlers capture this without a guard, so the buttons must not outlive the banner that
    // owns them.
    tapButton->handleControlEvent(ui::ControlEvents::TouchUpInside, [this] { didTabSelf(); });
    btnClose->handleControlEvent(ui::ControlEvents::TouchUpInside, [this] { didTabBtnClose(); });
    // These read the labels' current text back, so they must follow the setText calls above.
    dddd1();
    dddd2();
}

bool ServiceStopBanner::isDue() {
    if (!Config::isAppFree()) return false;
    if (RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kShowOlvaneNotSupport).numberValue() != 1) return false;
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // Counts 0, 1 and 2 pass, so the banner can still come up after the second close; the third
    // close stores 3 and ends it for good.
    if (defaults.integerForKey(kCountKey) > kMaxCloses) return false;
    const auto last = Util::getUserDefaultStandard(kLastCloseKey).asDate();
    // Without a stored date the gap counts as the full seven days, so a banner not yet closed is
    // due at once. A close six days ago gives 6 and keeps it hidden.
    const int days = last ? DateHelper::newDiffDayOfDaysBetween(*last, fnd::Date::now()) : kDaysBetween;
    return days >= kDaysBetween;
}

// didTabBtnClose does not call this, so a close is counted only if the installed handler does so.
void ServiceStopBanner::recordClose() {
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    Util::setUserDefaultStandard(kLastCloseKey, fnd::Date::now());
    defaults.setInteger(defaults.integerForKey(kCountKey) + 1, kCountKey);
}

std::shared_ptr<ui::ViewController> ServiceStopBanner::makeServiceStopPage() {
    return std::static_pointer_cast<ui::ViewController>(
        BaseViewController::getModalNavi(std::make_shared<ServiceStopViewController>()));
}

std::string ServiceStopBanner::titlePhrase() {
    // An empty phrase leaves the Japanese title with kerning and no highlight.
    if (Config::IsJapanese()) return {};
    return text("serviceStopBannerTitleHighlight");
}

// Each literal must occur exactly in that language's serviceStopBannerText, down to the full-width
// sign in the Japanese one; otherwise the subtitle simply stays without a highlight.
std::string ServiceStopBanner::subtitlePhrase() {
    if (Config::IsKorean()) return "이용방법 보기 >";
    if (Config::IsJapanese()) return "詳細はこちら＞";
    return "See More >";
}

void ServiceStopBanner::setIsHideClose(bool hide) {
    isHideClose = hide;
    // The flag takes effect in layoutSubviews, so writing the public field directly changes
    // nothing until another layout pass.
    setNeedsLayout();
}

void ServiceStopBanner::didTabBtnClose() {
    if (closeHandler_) closeHandler_();
}

void ServiceStopBanner::didTabSelf() {
    if (tapAction_) tapAction_();
}

void ServiceStopBanner::dddd1() { title->setAttributedText(highlighted(title->text(), titlePhrase())); }

void ServiceStopBanner::dddd2() {
    subTitle->setAttributedText(highlighted(subTitle->text(), subtitlePhrase()));
}

void ServiceStopBanner::layoutSubviews() {
    const double w = frame().width();
    const double h = Config::IsKorean()     ? 50
                     : Config::IsJapanese() ? (Config::IS_IPHONE_5() ? 81 : 90)
                                            : 72;
    // The width comes from the host and the height from the language. The frame is set only when
    // the height differs, so a settled strip does not change its own frame on each pass.
    if (frame().height() != h) setFrame({frame().origin.x, frame().origin.y, w, h});
    btnClose->setHidden(isHideClose);
    rightImageView->setFrame({15, 10, 30, 30});
    rightImageView->layer().cornerRadius = 5;
    rightImageView->setClipsToBounds(true);
    title->setTextColor(AppTheme::textStrong());
    subTitle->setTextColor(AppTheme::textMedium());
    btnClose->setTitleColor(AppTheme::textLight());
    btnClose->setBackgroundColor(ui::Color::clear());
    if (!isHideClose) btnClose->setFrame({w - 25, 12, 15, 15});
    setBackgroundColor(AppTheme::backgroundSelected());
    const double titleWidth = w - (isHideClose ? 45 : 90);
    title->setFrame({55, 11.5, titleWidth, title->sizeThatFits({titleWidth, 1000}).height});
    // Placed from the title's measured bottom, so the title must be laid out first.
    subTitle->setFrame({55, title->frame().maxY() + 1.5, w - 90,
                        subTitle->sizeThatFits({w - 90, 1000}).height});
    // With the close control shown, the tap area stops 35 short of the right edge: at width 320 it
    // ends at 285, and the control spans 295 to 310.
    tapButton->setFrame({0, 0, isHideClose ? w : w - 35, h});
}
