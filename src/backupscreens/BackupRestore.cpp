/*
 * Swaps the live store for a backup file and brings the running app in line with it: restore,
 * cache reload, migration, then an upload if a user is signed in. The functions share one piece of
 * state, the user default kRestoreUploadPending. uploadSqliteRestore sets it before trying, and it
 * is cleared here only when an upload reports no error, so an unfinished upload is still known
 * when retryPendingUpload runs ahead of a later sync.
 */
#include "backupscreens/BackupRestore.h"

#include "screenkit/base/DataService.h"
#include "screenkit/base/CloudService.h"
#include "backup/BackupUtil.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace BackupRestore {

namespace {

constexpr const char* kTag = "BackupRestore";
constexpr double kSuccessAlertDelay = 0.3;

// The alert's callback holds the screen weakly, so an open alert does not keep it alive. If the
// screen has gone by the time of the tap, only the loading overlay is taken down.
void restoreFailAlert(const std::shared_ptr<ui::ViewController>& screen) {
    std::weak_ptr<ui::ViewController> weak = screen;
    CommonView::ShowNewAlert(screen, NSStringLocalized::localizedXml("popup_message40"), "",
                             NSStringLocalized::localizedXml("ok_text"), [weak](int) {
                                 CommonView::HideLoadingWaiting();
                                 if (auto s = weak.lock())
                                     if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
                             });
}

void showRestoreSuccess(const std::shared_ptr<ui::ViewController>& screen) {
    // The stacks are rebuilt on OK: no restart is needed.
    const std::string message = fnd::format("%@\n%@", NSStringLocalized::localizedXml("popup_message31"),
                                            NSStringLocalized::localizedXml("restore_finished"));
    // Captures nothing of the screen, so OK works the same when `screen` is null.
    CommonView::ShowNewAlert(screen, message, "", NSStringLocalized::localizedXml("ok_text"), [](int) {
        auto& shell = ShellServices::current();
        shell.initNavigationViewController();
        shell.reloadViewControllerAll();
    });
}

}  // namespace

bool isRestoreUploadPending() {
    // A value that was never set, or is not a boolean, counts as not pending.
    return Util::getUserDefaultStandard(kRestoreUploadPending).asBool().value_or(false);
}

void uploadSqliteRestore() {
    CloudService& cloud = CloudService::current();
    // Set before the check and the upload, so the mark is already there if the upload cannot start
    // or the process ends midway.
    Util::setUserDefaultStandard(kRestoreUploadPending, true);
    if (!cloud.canUploadSqliteRestoreFile()) {
        CommonView::HideLoadingWaiting();
        return;
    }
    cloud.uploadSqliteRestoreFile(PathUtil::dbFilePath().string(), [](const std::string& error) {
        CommonView::HideLoadingWaiting();
        if (!error.empty()) {
            // The mark stays: the next sync sends the restored store again
            // instead of letting the server's older data come back.
            CommonView::ShowToastView(error);
            return;
        }
        Util::setUserDefaultStandard(kRestoreUploadPending, false);
        fnd::Log::info(kTag, "uploadSqlite success");
        CloudService::current().removeDeltaFile();
    });
}

void retryPendingUpload(std::function<void()> sync) {
    CloudService& cloud = CloudService::current();
    // `sync` may be empty, hence the test before each call.
    if (!isRestoreUploadPending() || !CurrentUser::isLogin() || !cloud.canUploadSqliteRestoreFile()) {
        if (sync) sync();
        return;
    }
    // `sync` is copied into the callback because it may run after this function has returned.
    // After an error it is not called at all, so a caller cannot count on it running.
    cloud.uploadSqliteRestoreFile(PathUtil::dbFilePath().string(), [sync](const std::string& error) {
        if (!error.empty()) {
            fnd::Log::warning(kTag, "the restored store is still not on the server; no sync this time");
            CommonView::HideLoadingWaiting();
            return;
        }
        Util::setUserDefaultStandard(kRestoreUploadPending, false);
        CloudService::current().removeDeltaFile();
        if (sync) sync();
    });
}

void restoreFilePath(const std::shared_ptr<ui::ViewController>& screen, const std::filesystem::path& path) {
    bool restored = false;
    // The callback writes to a local by reference, so this relies on restoreDB calling it before
    // returning.
    BackupUtil().restoreDB(path, [&](bool ok) { restored = ok; });
    if (!restored) {
        restoreFailAlert(screen);
        return;
    }
    // The first reload puts the restored data in the cache before the migration runs; the second
    // picks up what the migration changed. A failed migration is logged and the sequence goes on.
    DataService::current().reloadTheData();
    if (!EasyInitDataMake::shared()._doMigration()) fnd::Log::warning(kTag, "the restored data were not migrated");
    DataService::current().reloadTheData();
    ShellServices::current().setRestartStr("restart");
    if (CurrentUser::isLogin()) uploadSqliteRestore();
    else CommonView::HideLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = screen;
    // The alert is shown even if the screen has gone in the meantime, because its OK button is
    // what rebuilds the navigation.
    fnd::RunLoop::main().after(kSuccessAlertDelay, [weak] {
        if (auto s = weak.lock()) showRestoreSuccess(s);
        else showRestoreSuccess(nullptr);
    });
}

}  // namespace BackupRestore
