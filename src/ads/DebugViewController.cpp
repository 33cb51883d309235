/*
 * Builds a plain screen of three buttons with a text label beneath them. viewDidLoad() creates the
 * controls and wires the taps to testAdMode(), appLovinDebug() and dismiss(); viewDidAppear()
 * fills the label from consentListing(), and the layout pass then measures it. The test switch is
 * kept in the standard user defaults, so it outlasts the screen.
 */
#include "ads/DebugViewController.h"

#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"

namespace {
constexpr const char* kTestAdMode = "testAdMode";
constexpr const char* kDebugViewControllerTag = "DebugViewController";
// The screen is for the developers of the ad placements; its alert texts
// are theirs.
constexpr const char* kTestAdsOn = "테스트 광고로 적용";
// The two texts say that test ads are now applied and that they are switched off.
constexpr const char* kTestAdsOff = "테스트 광고 해제";
}  // namespace

std::shared_ptr<DebugViewController> DebugViewController::init() {
    return std::make_shared<DebugViewController>();
}

// Matches the marker anywhere in the key and logs the key without its value. A value that
// stringForKey() does not return as text shows as empty, so its line is just "key:".
std::string DebugViewController::consentListing() {
    std::string text;
    const auto& defaults = fnd::UserDefaults::standardUserDefaults();
    for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
        if (key.find("IABTCF") == std::string::npos) continue;
        fnd::Log::debug(kDebugViewControllerTag, key);
        text += key + ":" + defaults.stringForKey(key).value_or("") + "\n";
    }
    return text;
}

void DebugViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    lblDebug = std::make_shared<ui::Label>();
    lblDebug->setNumberOfLines(0);
    view()->addSubview(lblDebug);
    auto make = [this](const char* key) {
        auto button = std::make_shared<HButton>();
        button->setTitle(fnd::Bundle::mainBundle().localizedString(key, ""));
        view()->addSubview(button);
        return button;
    };
    btnTestAd = make("debugTestAds");
    btnAppLovin = make("debugMediation");
    btnDismiss = make("Close");
    // The controller owns the buttons and they hold their handlers; a strong pointer in a handler
    // would close a cycle and keep the screen alive.
    std::weak_ptr<DebugViewController> weak =
        std::static_pointer_cast<DebugViewController>(shared_from_this());
    btnTestAd->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->testAdMode();
    });
    btnAppLovin->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->appLovinDebug();
    });
    btnDismiss->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->dismiss();
    });
}

void DebugViewController::viewWillAppear(bool animated) {
    // Cleared before the base call, so the base class's viewWillAppear() already finds it false.
    isShowAd = false;
    BaseViewController::viewWillAppear(animated);
}

void DebugViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Read anew at each appearance; the label's height depends on the text, hence the layout
    // request that follows.
    lblDebug->setText(consentListing());
    view()->setNeedsLayout();
}

void DebugViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().size.width;
    double y = 60;
    for (const auto& button : {btnTestAd, btnAppLovin, btnDismiss}) {
        button->setBackgroundColor(AppTheme::activeFill());
        button->setTitleColor(ui::Color::white());
        button->titleLabel()->setFont(AppTheme::fontR(15));
        button->layer().cornerRadius = 8;
        button->setFrame({20, y, w - 40, 44});
        // Buttons of 44 points with gaps of 10: their tops are at 60, 114 and 168, which leaves y
        // at 222 and puts the label at 232.
        y += 54;
    }
    lblDebug->setFont(AppTheme::fontR(12));
    lblDebug->setTextColor(ui::Color::black());
    // The font must be set before this measurement, because the height depends on it.
    lblDebug->setFrame({20, y + 10, w - 40, lblDebug->sizeThatFits({w - 40, 10000}).height});
}

void DebugViewController::testAdMode() {
    const auto current = fnd::UserDefaults::standardUserDefaults().stringForKey(kTestAdMode).value_or("");
    // A missing value, an empty one and "0" all count as off, so a first tap stores "1" and the
    // next one "0"; any other text counts as on.
    const bool turnOn = current.empty() || current == "0";
    Util::setUserDefaultStandard(kTestAdMode, std::string(turnOn ? "1" : "0"));
    auto alert = ui::AlertController::alertControllerWithTitle(turnOn ? kTestAdsOn : kTestAdsOff, "",
                                                              ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(NSStringLocalized::localizedXml("yes_text"),
                                                      ui::AlertActionStyle::Default, nullptr));
    Util::presentViewControllerActionSheet(*this, nullptr, alert);
}

void DebugViewController::appLovinDebug() { ads::AdNetworks::shared().showMediationDebugger(); }

void DebugViewController::dismiss() { dismissViewControllerAnimated(false); }
