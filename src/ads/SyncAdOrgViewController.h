#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class NativeViewController;

// The card over the current screen while a sync runs and right after it:
// the state of the sync in a title and a description, a spinner while the
// result is awaited, a native ad below, and a close button once there is a
// result. In ad-only mode the sync was handled elsewhere and the card only
// shows the ad with the "done" texts.
class SyncAdOrgViewController : public ui::ViewController {
  public:
    // Sync states.
    static constexpr int kWaiting = 0;
    static constexpr int kDone = 1;
    static constexpr int kFailed = -1;
    static constexpr int kServerStopped = -2;
    static constexpr int kNoNetwork = -3;
    static constexpr double kCardHeight = 540;
    static constexpr double kCardWidth = 345;
    static constexpr char32_t kCloseGlyph = 0xF00D;

    static std::shared_ptr<SyncAdOrgViewController> make(bool onlyAd);

    bool isShowOnlyAd() const { return isShowOnlyAd_; }
    void setIsShowOnlyAd(bool onlyAd) { isShowOnlyAd_ = onlyAd; }
    int syncAdViewControllerStatus() const { return status_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void completeSyncAd(const fnd::Notification& notification);
    void stopSyncAd();
    void loopShowAd();
    void didTabBtnClose();

    // What the card shows, for tests.
    std::shared_ptr<ui::View> firstBgView, adBgView, clearBgView;
    std::shared_ptr<ui::Button> btnClose;
    std::shared_ptr<ui::Label> lblDes1, lblDes2, lblDes3, staticViewLabel;
    std::shared_ptr<ui::ActivityIndicatorView> spinner;
    std::shared_ptr<NativeViewController> nativeViewController;

  private:
    void startCloudSyncAdNative();
    void loadNativeAd();
    void showAd();
    void showNativeAd();
    void showCloseButton();
    void showLoadingView();
    void hideLoadingView();
    void stopLoop();

    bool isShowOnlyAd_ = false;
    bool isShowCloseBtn_ = false;
    int status_ = kWaiting;
    fnd::Date startDate_;
    std::shared_ptr<fnd::Timer> timerLoopShowAd_;
    std::optional<double> firstBgOrgMinY_;
    std::vector<fnd::ObserverToken> observers_;
};
