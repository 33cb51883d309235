/*
 * Shows a card over a dimmed background while a sync runs, then fills it with an ad and the
 * result. Appearing starts the ad and either the sync or, in ad-only mode, an immediate completion
 * notice. That notice sets status_ and starts a repeating timer, whose loopShowAd waits for a
 * final status, a loaded ad or a time limit before it shows the ad and the close button. The texts
 * follow from status_ in viewDidLayoutSubviews, which the code also calls by hand after a change.
 * A stop notice closes the screen at once.
 */
#include "ads/SyncAdOrgViewController.h"

#include <algorithm>

#include "ads/AdUnits.h"
#include "ads/NativeViewController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Log.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "screenkit/theme/UIViewEasy.h"

namespace {

constexpr std::string_view kSyncAdTag = "SyncAdOrgViewController";
constexpr const char* kCompleteSyncAd = "CompleteSyncAd";
constexpr const char* kStopSyncAd = "StopSyncAd";
constexpr const char* kShowCloudSyncButton = "ShowCloudSyncButton";
// The ad container's answers that show an ad: received, or its fallback.
constexpr int kAdReceived = 1;
constexpr int kAdFallback = 2;
// The timer gives up after this long, whatever the status, so the close button appears even if no
// ad arrives.
constexpr double kFinalAfterSeconds = 8;
// A loaded ad ends the wait only after this long, which keeps the waiting text from flashing by.
constexpr double kAdWaitSeconds = 2;

std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }

// A label sized to its text at the given width.
void fitLabel(ui::Label& label, double x, double y, double width) {
    const double height = label.sizeThatFits({width, 1000}).height;
    label.setFrame({x, y, width, height});
}

double bottomOf(const ui::View& view) { return view.frame().origin.y + view.frame().size.height; }

}  // namespace

std::shared_ptr<SyncAdOrgViewController> SyncAdOrgViewController::make(bool onlyAd) {
    auto screen = std::make_shared<SyncAdOrgViewController>();
    // Must be set before the screen appears, since startCloudSyncAdNative reads it to choose
    // between a sync and the ad alone.
    screen->setIsShowOnlyAd(onlyAd);
    return screen;
}

void SyncAdOrgViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    std::weak_ptr<SyncAdOrgViewController> weak =
        std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this());
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Registered before viewWillAppear schedules the start, because ad-only mode posts this very
    // notice to itself and would miss it otherwise. The weak capture keeps the notification center
    // from holding the screen alive.
    observers_.push_back(center.addObserver(kCompleteSyncAd, [weak](const fnd::Notification& n) {
        if (auto s = weak.lock()) s->completeSyncAd(n);
    }));
    observers_.push_back(center.addObserver(kStopSyncAd, [weak](const fnd::Notification&) {
        if (auto s = weak.lock()) s->stopSyncAd();
    }));
    isShowCloseBtn_ = false;
    ui::View& root = *view();
    clearBgView = std::make_shared<ui::View>();
    firstBgView = std::make_shared<ui::View>();
    firstBgView->setClipsToBounds(true);
    adBgView = std::make_shared<ui::View>();
    root.addSubview(clearBgView);
    // Added after the dimmed view so that the card lies above it. The ad area is a child of the
    // card, so its frame is in card coordinates.
    root.addSubview(firstBgView);
    firstBgView->addSubview(adBgView);
    btnClose = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    btnClose->setTitle(NSStringAwesome::awesomeIcon(kCloseGlyph));
    btnClose->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    btnClose->addTarget(std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this()),
                        &SyncAdOrgViewController::didTabBtnClose, ui::ControlEvents::TouchUpInside);
    // Stays hidden until loopShowAd has finished; showCloseButton reveals it.
    btnClose->setHidden(true);
    firstBgView->addSubview(btnClose);
    lblDes1 = std::make_shared<ui::Label>();
    lblDes2 = std::make_shared<ui::Label>();
    lblDes3 = std::make_shared<ui::Label>();
    for (const auto& label : {lblDes1, lblDes2, lblDes3}) firstBgView->addSubview(label);
}

void SyncAdOrgViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<SyncAdOrgViewController> weak =
        std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this());
    // Deferred to a later turn of the main loop, so the ad and the sync start after viewWillAppear
    // has returned. If the screen is gone by then, nothing starts.
    fnd::RunLoop::main().after(0.001, [weak] {
        if (auto s = weak.lock()) s->startCloudSyncAdNative();
    });
}

void SyncAdOrgViewController::startCloudSyncAdNative() {
    showLoadingView();
    // Loaded before the sync is asked for or the completion posted, so that the ad controller
    // exists when the timer begins to look at it.
    loadNativeAd();
    // This screen asked for the sync: the engine does not ask for it again.
    CurrentUser::setSyncScreen("syncAd");
    if (isShowOnlyAd_) {
        // Posted without a number, so completeSyncAd leaves the status at kWaiting and the timer
        // then waits for the ad.
        fnd::NotificationCenter::defaultCenter().post(kCompleteSyncAd);
    } else {
        CloudService::current().syncAll();
    }
}

void SyncAdOrgViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    CurrentUser::setIsShowedSyncAd(false);
    // Dropped before the timer is stopped in viewDidDisappear, so a late completion notice cannot
    // start a new timer on a screen that is leaving.
    for (const auto& token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
    observers_.clear();
}

void SyncAdOrgViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    stopLoop();
}

// Does nothing when no timer runs, so it can be called more than once, as happens when the loop
// ends first and the screen disappears later.
void SyncAdOrgViewController::stopLoop() {
    if (timerLoopShowAd_) timerLoopShowAd_->invalidate();
    timerLoopShowAd_.reset();
}

void SyncAdOrgViewController::completeSyncAd(const fnd::Notification& notification) {
    fnd::Log::info(kSyncAdTag, "completeSyncAd");
    status_ = kWaiting;
    // The cast matches a plain int and nothing else; an absent object or another number type gives
    // null and leaves the status waiting.
    if (const int* number = std::any_cast<int>(&notification.object)) status_ = *number;
    fnd::Notification hide;
    hide.name = kShowCloudSyncButton;
    hide.object = false;
    fnd::NotificationCenter::defaultCenter().postNotification(std::move(hide));
    // Time counts from the completion notice, not from the start of the sync. In ad-only mode the
    // start is set 2 seconds back, so the first tick at 0.1 s already reads about 2.1 and may
    // accept a loaded ad; the limit of 8 then comes after about 6 real seconds.
    startDate_ = fnd::Date::now().dateByAddingTimeInterval(isShowOnlyAd_ ? -kAdWaitSeconds : 0);
    // A second completion notice replaces the running timer; otherwise two loops would both finish
    // the screen.
    stopLoop();
    std::weak_ptr<SyncAdOrgViewController> weak =
        std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this());
    timerLoopShowAd_ = fnd::RunLoop::main().scheduleTimer(isShowOnlyAd_ ? 0.1 : 0.5, true,
                                                          [weak](fnd::Timer&) {
                                                              if (auto s = weak.lock()) s->loopShowAd();
                                                          });
    CommonView::ShowToastView(xml("cloud_ad_for_sync_done_desc_default"));
}

void SyncAdOrgViewController::loopShowAd() {
    fnd::Log::debug(kSyncAdTag, "loopShowAd");
    const double t = fnd::Date::now().timeIntervalSinceDate(startDate_);
    // With no result number given, a loaded ad stands for success: one that loads 3 seconds in
    // turns the status to kDone on the next tick.
    if (t > kAdWaitSeconds && status_ == kWaiting && nativeViewController &&
        nativeViewController->isLoaded)
        status_ = kDone;
    // Relies on the recognised results lying between kNoNetwork and kDone. A status outside that
    // range waits for the time limit, like kWaiting, and then ends without an ad.
    const bool known = status_ >= kNoNetwork && status_ <= kDone;
    if (t <= kFinalAfterSeconds && (status_ == kWaiting || !known)) return;
    stopLoop();
    hideLoadingView();
    if (status_ == kServerStopped || status_ == kFailed) {
        if (nativeViewController) {
            // The old content goes first, so the placeholder is not stacked on top of it. After
            // these two failures the ad area shows the placeholder, while a missing network leaves
            // it without one.
            UIViewEasy::mySubViewRemoveAll(*nativeViewController->view());
            nativeViewController->showNoAd();
        }
        showAd();
    } else if (status_ == kDone) {
        showAd();
    }
    // Applies the texts for the final status and brings the card's width up to date before
    // showCloseButton reads it. After a timeout the status is still kWaiting, so the waiting texts
    // remain.
    viewDidLayoutSubviews();
    std::weak_ptr<SyncAdOrgViewController> weak =
        std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this());
    fnd::RunLoop::main().after(0.1, [weak] {
        if (auto s = weak.lock()) s->showCloseButton();
    });
}

void SyncAdOrgViewController::showAd() {
    // Anything but these two answers leaves the ad area empty, even after a successful sync.
    if (!nativeViewController) return;
    if (nativeViewController->status == kAdReceived || nativeViewController->status == kAdFallback)
        showNativeAd();
}

void SyncAdOrgViewController::showNativeAd() {
    auto& native = *nativeViewController;
    // The card draws its own rounded border, so the ad's separator lines are hidden where they
    // exist.
    if (native.lineTop) native.lineTop->setHidden(true);
    if (native.lineBottom) native.lineBottom->setHidden(true);
    ui::View& adView = *native.view();
    adView.layer().borderWidth = 1;
    adView.layer().borderColor = AppTheme::BorderSub();
    adView.layer().cornerRadius = 10;
    adBgView->addSubview(native.view());
    // Fits the newly attached ad view to the ad area.
    viewDidLayoutSubviews();
}

void SyncAdOrgViewController::loadNativeAd() {
    if (!nativeViewController) {
        nativeViewController = NativeViewController::init();
        // A weak back reference: this screen owns the ad controller, and a strong one would keep
        // both alive.
        nativeViewController->rootViewController = shared_from_this();
        std::weak_ptr<SyncAdOrgViewController> weak =
            std::static_pointer_cast<SyncAdOrgViewController>(shared_from_this());
        nativeViewController->setNoAdTabGoogleNativeAdHandler([weak] {
            auto s = weak.lock();
            if (!s) return;
            // The link opens after the dismissal has completed, one loop turn later, so it is not
            // presented from a screen still on its way out. The inner closures capture nothing, so
            // they work even if this screen has been destroyed.
            s->dismissViewControllerAnimated(true, [] {
                fnd::RunLoop::main().async([] { PopUpUrlUtil::presentSafariWithUrl(AdUnits::AffiliateLink()); });
            });
        });
        nativeViewController->nativeAdStyle = NativeViewController::kStyleSync;
        // Called by hand, because the ad controller is not attached as a child here and gets no
        // appearance calls from this screen. Host, tap handler and style are set first so that
        // they are in place for it.
        nativeViewController->viewWillAppear(false);
    }
    nativeViewController->view()->setFrame(adBgView->bounds());
}

void SyncAdOrgViewController::showCloseButton() {
    btnClose->setHidden(false);
    btnClose->setTitleColor(AppTheme::reversal());
    // Measured from the card's current width: at 300 the button spans 252 to 292, leaving 8 to the
    // edge.
    btnClose->setFrame({firstBgView->frame().size.width - 48, 4, 40, 40});
}

void SyncAdOrgViewController::showLoadingView() {
    if (!spinner) {
        spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Large);
        spinner->setColor(AppTheme::textPlaceholder());
    }
    if (!staticViewLabel) {
        staticViewLabel = std::make_shared<ui::Label>();
        staticViewLabel->setFont(AppTheme::fontR(13));
        staticViewLabel->setAdjustsFontSizeToFitWidth(true);
        staticViewLabel->setMinimumScaleFactor(0.5);
        staticViewLabel->setBackgroundColor(ui::Color::clear());
        staticViewLabel->setTextAlignment(ui::TextAlignment::Center);
        staticViewLabel->setNumberOfLines(1);
        staticViewLabel->setText(xml("loading"));
        staticViewLabel->setTextColor(AppTheme::textPlaceholder());
    }
    const ui::Size area = adBgView->bounds().size;
    // In an area 200 high the spinner spans 59 to 93 and the label 101 to 117. The label's width
    // is held at 0 or more, as the area may still be narrower than its margins.
    spinner->setFrame({area.width / 2 - 17, area.height / 2 - 41, 34, 34});
    staticViewLabel->setFrame({15, bottomOf(*spinner) + 8, std::max(0.0, area.width - 30), 16});
    adBgView->addSubview(spinner);
    adBgView->addSubview(staticViewLabel);
    spinner->startAnimating();
}

void SyncAdOrgViewController::hideLoadingView() {
    if (spinner) {
        spinner->stopAnimating();
        // Both views are detached but kept, so showLoadingView can put them back without building
        // them again.
        spinner->removeFromSuperview();
    }
    if (staticViewLabel) staticViewLabel->removeFromSuperview();
}

void SyncAdOrgViewController::viewDidLayoutSubviews() {
    // Touching view() would load it, and the subviews used below exist only after viewDidLoad.
    if (!isViewLoaded()) return;
    ui::View& root = *view();
    const double W = root.bounds().size.width, H = root.bounds().size.height;
    const bool small = Config::IS_IPHONE_5();
    std::string title, description;
    switch (status_) {
        case kWaiting:
            title = xml("cloud_ad_for_sync_title");
            description = xml("cloud_ad_for_sync_description");
            break;
        case kDone:
            title = xml("cloud_ad_for_sync_complete_title");
            description = xml(isShowOnlyAd_ ? "cloud_ad_for_sync_done_desc_no_change"
                                            : "cloud_ad_for_sync_done_desc_default");
            // This flag governs the note in lblDes3, not the close button itself, and no later
            // pass clears it.
            isShowCloseBtn_ = true;
            break;
        case kFailed:
        case kServerStopped:
        case kNoNetwork:
            title = xml("cloud_ad_for_sync_fail_title");
            description = xml(status_ == kFailed          ? "cloud_ad_for_sync_fail_description"
                              : status_ == kServerStopped ? "cloud_server_stop"
                                                          : "cloud_network_not_connected");
            isShowCloseBtn_ = true;
            break;
        default:
            break;
    }
    root.setBackgroundColor(ui::Color::clear());
    clearBgView->setFrame(root.bounds());
    clearBgView->setBackgroundColor(AppTheme::black().withAlpha(0.5));

    // With a height of 800 the card is at most 640 high, and on the small screen a height of 568
    // allows 478; kCardHeight caps both.
    const double h = std::min(kCardHeight, H - (small ? 90 : 160));
    const double w = std::min(kCardWidth, W - 30);
    // Fixed on the first pass: a height of 800 and a card of 500 give 150, and later passes keep
    // that top edge even if the sizes change.
    if (!firstBgOrgMinY_) firstBgOrgMinY_ = H / 2 - h / 2;
    firstBgView->layer().cornerRadius = 7;
    firstBgView->setBackgroundColor(AppTheme::base());
    firstBgView->setFrame({W / 2 - w / 2, *firstBgOrgMinY_, w, h});

    lblDes1->setText(title);
    lblDes1->setTextColor(AppTheme::reversal());
    lblDes1->setTextAlignment(ui::TextAlignment::Center);
    lblDes1->setFont(AppTheme::fontB(small ? 20 : 24));
    lblDes1->setMinimumScaleFactor(0.5);
    lblDes1->setAdjustsFontSizeToFitWidth(true);
    // The labels are placed from top to bottom, each from the measured bottom of the one before,
    // so this order has to stay.
    fitLabel(*lblDes1, 15, small ? 20 : 38, w - 30);

    lblDes2->setText(description);
    lblDes2->setTextColor(AppTheme::textStrong());
    lblDes2->setNumberOfLines(2);
    lblDes2->setTextAlignment(ui::TextAlignment::Center);
    lblDes2->setFont(AppTheme::fontR(small ? 12 : 15));
    lblDes2->setMinimumScaleFactor(0.5);
    lblDes2->setAdjustsFontSizeToFitWidth(true);
    fitLabel(*lblDes2, 15, bottomOf(*lblDes1) + 14, w - 30);

    lblDes3->setText(xml("cloud_ad_for_sync_popup_description"));
    lblDes3->setHidden(!isShowCloseBtn_);
    lblDes3->setTextColor(AppTheme::textPlaceholder());
    lblDes3->setTextAlignment(ui::TextAlignment::Center);
    lblDes3->setFont(AppTheme::fontR(small ? 11 : 13));
    lblDes3->setNumberOfLines(2);
    // Keeps its 34 points even while hidden, so revealing the note does not by itself push the ad
    // area down.
    lblDes3->setFrame({15, bottomOf(*lblDes2) + 4, w - 30, 34});

    adBgView->setBackgroundColor(AppTheme::nativeBgColor());
    adBgView->layer().cornerRadius = 10;
    const double adY = bottomOf(*lblDes3) + 15;
    // Takes what is left of the card above a margin of 20: with a card of 500 and adY at 190 it is
    // 290 high. Long texts on a short card could make this negative, hence the floor of 0.
    adBgView->setFrame({15, adY, w - 30, std::max(0.0, h - adY - 20)});
    // The check avoids loading the ad's view merely to size it.
    if (nativeViewController && nativeViewController->isViewLoaded())
        nativeViewController->view()->setFrame(adBgView->bounds());
}

void SyncAdOrgViewController::stopSyncAd() {
    fnd::Log::info(kSyncAdTag, "stopSyncAd");
    // A stopped sync leaves by the same path as the close button, without waiting for the timer or
    // an ad.
    didTabBtnClose();
}

void SyncAdOrgViewController::didTabBtnClose() {
    // The other screens reload after the dismissal, on a later loop turn. The closures hold no
    // reference to this screen, so the reload runs even once it is gone.
    dismissViewControllerAnimated(false, [] {
        fnd::RunLoop::main().after(0.001, [] {
            ShellServices::current().reloadViewControllerAll();
        });
    });
}
