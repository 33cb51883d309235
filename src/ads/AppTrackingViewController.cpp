/*
 * Explains tracking to the user before the system prompt and then lets the start-up chain
 * continue. checkAppTracking decides whether the step is needed and talks to the rest of the app
 * through notifications, while appTrackingAuth presents the screen. The variant travels along as
 * abTestValue and decides whether the close button shows, what Continue does and what follows the
 * answer. Once the prompt is answered, the screen is dismissed and the next step is posted.
 */
#include "ads/AppTrackingViewController.h"

#include "ads/UMPUtil.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphClose = 0xF00D;
constexpr double kPresentDelay = 0.5;
constexpr double kLineSpacing = 4;
constexpr const char* kNextStep = "inOutRootCheckStart";
constexpr const char* kAppTrackingAuth = "AppTrackingAuth";
// Where the content sits (the phone's layout file holds no more than this).
constexpr double kSide = 30;
constexpr double kButtonHeight = 50;

std::string standardText(const char* key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

ui::AttributedString spaced(const std::string& text) {
    ui::AttributedString out(text);
    ui::TextAttributes spacing;
    spacing.lineSpacing = kLineSpacing;
    // The range covers the whole text, so wrapped lines all get the same spacing.
    out.addAttributes({0, out.length()}, spacing);
    return out;
}

// Does nothing when no screen is visible or the visible one is not a BaseViewController.
void reloadVisibleScreen() {
    if (auto visible = ShellServices::current().appVisibleViewController())
        if (auto base = std::dynamic_pointer_cast<BaseViewController>(visible))
            base->reloadViewController();
}
}  // namespace

std::shared_ptr<AppTrackingViewController> AppTrackingViewController::init() {
    return std::make_shared<AppTrackingViewController>();
}

void AppTrackingViewController::checkAppTracking() {
    const int variant = UserSettings::AppTrackingShowType();
    // All three conditions must hold for the explanation to show; otherwise the next step is
    // posted straight away. A user who has already answered the prompt therefore passes through
    // without seeing the screen.
    if (variant != kAfterSave && Config::isAppFree() && AppTrackingUtil::isCanNotDetermine()) {
        fnd::NotificationCenter::defaultCenter().postNotification({kAppTrackingAuth, std::any(variant), {}});
        return;
    }
    fnd::NotificationCenter::defaultCenter().post(kNextStep);
}

void AppTrackingViewController::appTrackingAuth(ui::ViewController& presenter, int variant) {
    CommonView::ShowLoadingWaiting();
    // The presenter may go away during the half second, so it is held weakly. The overlay is taken
    // down on both paths: here when it is gone, or once the presentation completes.
    std::weak_ptr<ui::ViewController> weak = presenter.shared_from_this();
    fnd::RunLoop::main().after(kPresentDelay, [weak, variant] {
        auto from = weak.lock();
        if (!from) {
            CommonView::HideLoadingWaiting();
            return;
        }
        auto screen = init();
        // Set before presenting, because layout reads it to show or hide the close button.
        screen->abTestValue = variant;
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        from->presentViewController(screen, true, [] { CommonView::HideLoadingWaiting(); });
    });
}

void AppTrackingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setAttributedText(spaced(standardText("appTrackingTitle")));
    lblTitle->setNumberOfLines(0);
    lblDescription = std::make_shared<ui::Label>();
    lblDescription->setAttributedText(spaced(standardText("appTrackingDesc")));
    lblDescription->setNumberOfLines(0);
    // The picture is chosen once, when the view loads, while colours and fonts are set again on
    // each layout pass.
    imageView = std::make_shared<ui::ImageView>(
        ui::Image::named(AppTheme::modeType() == 1 ? "trumpetDark" : "trumpet"));
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    line = std::make_shared<ui::View>();
    btnContinue = std::make_shared<HButton>();
    btnContinue->setTitle(NSStringLocalized::localizedXml("inout_add_continue"));
    btnClose = std::make_shared<CommonButton>();
    btnClose->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    // The list type is spelled out because the views have different pointer types, from which a
    // braced list could not be deduced.
    for (const std::shared_ptr<ui::View>& v :
         std::initializer_list<std::shared_ptr<ui::View>>{imageView, lblTitle, lblDescription, line,
                                                          btnContinue, btnClose})
        view()->addSubview(v);

    // The screen owns the buttons and the buttons own their handlers, so a strong capture would
    // keep the screen alive.
    std::weak_ptr<AppTrackingViewController> weak =
        std::static_pointer_cast<AppTrackingViewController>(shared_from_this());
    btnContinue->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTapContinue();
    });
    btnClose->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->dismissViewControllerAnimated(true);
    });
}

void AppTrackingViewController::didTapContinue() {
    // The system prompt can be asked only while the answer is undetermined. After that, a change
    // has to be made in the system settings, which is where the settings variant leads.
    if (AppTrackingUtil::isCanNotDetermine()) {
        requestAppTracking();
        return;
    }
    // Copied out so that the completion does not need the screen, which may be gone by then.
    const bool fromSettings = abTestValue == kFromSettings;
    dismissViewControllerAnimated(true, [fromSettings] {
        if (fromSettings)
            ui::Application::sharedApplication().openURL(ui::Application::kOpenSettingsURLString);
    });
}

void AppTrackingViewController::requestAppTracking() {
    std::weak_ptr<AppTrackingViewController> weak =
        std::static_pointer_cast<AppTrackingViewController>(shared_from_this());
    // Copied for the same reason: the answer may arrive after the screen has been released.
    const int variant = abTestValue;
    ads::AdNetworks::shared().requestTrackingAuthorization([weak, variant](ads::TrackingStatus status) {
        const std::string text = AppTrackingUtil::statusText(static_cast<int>(status));
        AppTrackingUtil::userDefalutSetFirstAppTrackingStatus();
        // The status text is the value and the second argument the property name. Other variants
        // record no property.
        if (variant == 3 || variant == 4) analytics::Analytics::setUserProperty(text, "IntroAppTracking");
        // Dismissal and the steps after it are queued on the main run loop, apart from the
        // callback that delivers the answer.
        fnd::RunLoop::main().async([weak, variant] {
            auto after = [variant] {
                if (variant == kFromSettings) reloadVisibleScreen();
                // Posted one turn later, so the dismissal's completion has returned before
                // listeners begin the next step.
                fnd::RunLoop::main().async([] { fnd::NotificationCenter::defaultCenter().post(kNextStep); });
            };
            // Both branches run the same closure, so the chain goes on even when the screen no
            // longer exists.
            if (auto s = weak.lock())
                s->dismissViewControllerAnimated(true, after);
            else
                after();
        });
    });
}

// Places everything by hand from the view's size. The button is fixed near the bottom, and the
// picture, title and description form a block centred in the space above the line. Text heights
// are measured after the fonts are set, since they depend on them.
void AppTrackingViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    const double w = view()->bounds().size.width;
    const double h = view()->bounds().size.height;
    const bool small = Config::IS_IPHONE_5();
    view()->setBackgroundColor(AppTheme::base());
    line->setBackgroundColor(AppTheme::BorderMain());
    line->layer().shadowColor = AppTheme::black().withAlpha(0.4);
    line->layer().shadowOpacity = 1;
    lblTitle->setLineBreakMode(ui::LineBreakMode::Clipping);
    lblTitle->setTextColor(AppTheme::reversal());
    lblTitle->setFont(AppTheme::fontB(small ? 20 : 22));
    lblDescription->setTextColor(AppTheme::textMedium());
    lblDescription->setFont(AppTheme::fontR(small ? 11 : 14));
    btnContinue->setBackgroundColor(AppTheme::activeFill());
    btnContinue->titleLabel()->setFont(AppTheme::fontR(14));
    btnContinue->setTitleColor(AppTheme::white());
    btnContinue->setCustomHighliteBgColor(AppTheme::highlightActive());
    btnContinue->layer().cornerRadius = 8;
    btnClose->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 28));
    btnClose->setBackgroundColor(ui::Color::clear());
    btnClose->setTitleColor(AppTheme::reversal());
    btnClose->setHidden(abTestValue != kFromSettings);

    const double textWidth = w - 2 * kSide;
    // The picture takes a quarter of the height up to 160: a height of 568 gives 142, and 800
    // gives 160. Without an image it takes no room.
    const double imageSide = imageView->image() ? std::min(160.0, h * 0.25) : 0;
    const double titleH = lblTitle->sizeThatFits({textWidth, 1000}).height;
    const double descH = lblDescription->sizeThatFits({textWidth, 1000}).height;
    const double buttonY = h - kButtonHeight - 40;
    const double blockH = imageSide + 30 + titleH + 16 + descH;
    // With height 800, title 30 and description 100, buttonY is 710 and blockH is 160 + 30 + 30 +
    // 16 + 100 = 336, so y is (690 - 336) / 2 = 177. Long text would push y up, and the floor of
    // 60 stops it there.
    double y = std::max(60.0, (buttonY - 20 - blockH) / 2);
    imageView->setFrame({(w - imageSide) / 2, y, imageSide, imageSide});
    y += imageSide + (imageSide > 0 ? 30 : 0);
    lblTitle->setFrame({kSide, y, textWidth, titleH});
    lblDescription->setFrame({kSide, lblTitle->frame().maxY() + 16, textWidth, descH});
    line->setFrame({0, buttonY - 20, w, 0.5});
    btnContinue->setFrame({kSide, buttonY, textWidth, kButtonHeight});
    btnClose->setFrame({w - 54, 40, 44, 44});
}
