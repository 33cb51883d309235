// The sync, backup and data-reset triggers.
#include <cmath>

#include "app/MyTabBarController.h"
#include "backupscreens/BackupRestore.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/BackupService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/BaseViewController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr const char* kquentaAppDelegateSyncTag = "sync";
// A tab switch starts no full sync within this many seconds of the last.
constexpr double kTabSyncGapSeconds = 60;

void reloadScreen(const std::weak_ptr<ui::ViewController>& weak) {
    if (auto s = std::dynamic_pointer_cast<BaseViewController>(weak.lock()))
        s->reloadViewController();
}

}  // namespace

void quentaAppDelegate::cloudSync(ui::ViewController* screen) {
    cloudSyncCompletion(screen, nullptr);
}

void quentaAppDelegate::cloudSyncCompletion(ui::ViewController* screen, Completion completion) {
    // The cache takes what the screen's write changed (a record's save
    // changes none of its tables).
    DataService::current().reloadChangedData();
    std::weak_ptr<ui::ViewController> weakScreen;
    if (screen) weakScreen = screen->shared_from_this();
    if (CurrentUser::isLogin()) {
        auto done = [weakScreen, completion](bool) {
            reloadScreen(weakScreen);
            CloudService::current().syncPhoto();
            if (completion) completion();
        };
        CloudService::current().syncDetal(done);
        return;
    }
    funcRepeatDataInputCompletion(false, [weakScreen, completion] {
        reloadScreen(weakScreen);
        if (completion) completion();
    });
}

void quentaAppDelegate::funcRepeatDataInputCompletion(bool isSync, Completion completion) {
    fnd::Log::debug(kquentaAppDelegateSyncTag, "funcRepeatDataInputCompletion");
    const int made = DataService::current().repeatDataInputAll();
    if (made > 0 && isSync) {
        cloudSyncCompletion(nullptr, [completion] {
            if (completion) completion();
        });
        return;
    }
    if (completion) completion();
}

void quentaAppDelegate::funcAutoPaymentCompletion(std::function<void(bool)> completion) {
    fnd::Log::debug(kquentaAppDelegateSyncTag, "funcAutoPaymentCompletion");
    const bool booked = DataService::current().funcAutoPayment();
    if (CurrentUser::isLogin()) {
        cloudSyncCompletion(nullptr, [completion, booked] {
            if (completion) completion(booked);
        });
        return;
    }
    if (completion) completion(booked);
}

void quentaAppDelegate::syncCompleted() {
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    // The records these make reach the screens through the store change
    // their writes post.
    funcRepeatDataInputCompletion(false, [weak] {
        if (auto self = weak.lock()) self->funcAutoPaymentCompletion(nullptr);
    });
}

void quentaAppDelegate::autoPaymentAtStart() {
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    funcAutoPaymentCompletion([weak](bool booked) {
        auto self = weak.lock();
        if (!self || !booked) return;
        // New transfers: the widget and the screen in front see them (the
        // payment refreshed the figures of the accounts it moved); the
        // records tab learns of them through the store change.
        DataService::current().calcTodayAndYesterdayForWidget();
        self->appVisibleViewControllerReload();
    });
}

void quentaAppDelegate::cloudSyncAllWithOverlay(double delay) {
    CommonView::ShowLoadingWaiting();
    fnd::RunLoop::main().after(delay, [] {
        BackupRestore::retryPendingUpload([] {
            CloudService::current().syncAll();
        });
    });
}

void quentaAppDelegate::cloudSyncTabSelect(bool respectGap) {
    if (!CurrentUser::isLogin()) return;
    if (respectGap) {
        if (auto last = CurrentUser::lastDateSyncAll()) {
            const double gap = fnd::Date::now().timeIntervalSinceDate(*last);
            fnd::Log::debug(kquentaAppDelegateSyncTag, "seconds since the last full sync: " +
                                      std::to_string(static_cast<long>(std::floor(gap))));
            // A clock set back makes the gap negative: that is no reason to wait.
            if (gap >= 0 && gap < kTabSyncGapSeconds) return;
        }
    }
    cloudSyncAllWithOverlay(0.01);
}

void quentaAppDelegate::cloudStart() {
    layoutTabBarBadge();
    if (!CurrentUser::isLogin()) {
        fnd::Log::debug(kquentaAppDelegateSyncTag, "not signed in; no sync");
        CommonView::HideLoadingWaiting();
        return;
    }
    if (CurrentUser::status().value_or("") == "SLEEP") {
        CommonView::HideLoadingWaiting();
        fnd::NotificationCenter::defaultCenter().post("SleepUserViewController");
        return;
    }
    if (!CurrentUser::isVerifiedEmail()) {
        CommonView::HideLoadingWaiting();
        fnd::NotificationCenter::defaultCenter().post("UserNotVerifiedEmail");
        return;
    }
    cloudSyncAllWithOverlay(0.001);
}

void quentaAppDelegate::cloudStartReload() {
    DataService::current().reloadTheData();
    reloadViewControllerAll();
}

void quentaAppDelegate::autoBackupProcess() {
    BackupService& backups = BackupService::current();
    if (CurrentUser::isLogin()) {
        backups.checkBackupCloudAuto([](const std::string& error) {
            fnd::Log::info(kquentaAppDelegateSyncTag, "checkBackupCloudAuto " + (error.empty() ? "success" : error));
            // Recorded whatever the answer, so the server is asked once a day.
            CurrentUser::setLastAutoCloudBackupDate(fnd::Date::now());
        });
    }
    backups.iCloudAutoBackup();
}

bool quentaAppDelegate::reSetDataAllNotCategory() {
    if (!DataService::current().deleteAllButCategories()) return false;
    DataService::current().reloadTheData();
    restartStr_ = "restart";
    return true;
}

void quentaAppDelegate::presentOverTabBar(std::shared_ptr<ui::ViewController> screen,
                                          bool formSheetOnPad) {
    if (!screen || !tabBar_) return;
    auto nav = CustomNavigationController::withRoot(std::move(screen));
    nav->setModalPresentationStyle(formSheetOnPad && Config::IS_IPAD()
                                       ? ui::ModalPresentationStyle::FormSheet
                                       : ui::ModalPresentationStyle::OverFullScreen);
    tabBar_->presentViewController(nav, true);
}

void quentaAppDelegate::welComeViewController() {
    if (auto screen = Navigator::current().makeWelComeViewController()) presentOverTabBar(screen, true);
}

void quentaAppDelegate::sleepUserViewController() {
    if (auto screen = Navigator::current().makeSleepUserViewController()) presentOverTabBar(screen, false);
}
