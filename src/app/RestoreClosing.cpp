/*
 * Closes a restore in a chain: the theme and, for a signed-in user, an upload of the store, then a
 * notice, then the rebuilding of the screens. restoreCompletePopup starts it, restoreFinish shows
 * the notice, and the notice's button handler calls finishRestore. A failed upload ends the chain
 * with a toast, so neither notice nor rebuild follows.
 */
#include "app/RestoreClosing.h"

#include "app/MyTabBarController.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/CloudService.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace RestoreClosing {

namespace {
constexpr const char* kRestoreClosingTag = "RestoreClosing";
constexpr const char* kRestart = "restart";

std::string text(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}
}  // namespace

void restoreCompletePopup() {
    quentaAppDelegate* app = quentaAppDelegate::shared();
    if (app) app->appChangeTheme();
    if (!CurrentUser::isLogin()) {
        restoreFinish();
        return;
    }
    CloudService& cloud = CloudService::current();
    if (!cloud.canUploadSqliteRestoreFile()) {
        fnd::Log::warning(kRestoreClosingTag, "no cloud client: the migrated store stays local");
        restoreFinish();
        return;
    }
    // The indicator stays up until the upload's callback, which hides it on failure and success
    // alike.
    CommonView::ShowLoadingWaiting();
    cloud.uploadSqliteRestoreFile(PathUtil::dbFilePath().string(), [](const std::string& error) {
        CommonView::HideLoadingWaiting();
        if (!error.empty()) {
            CommonView::ShowToastView(error);
            return;
        }
        fnd::Log::info(kRestoreClosingTag, "uploadSqlite success");
        restoreFinish();
        // Reached only after a successful upload; on an error the delta file is kept.
        CloudService::current().removeDeltaFile();
    });
}

void restoreFinish() {
    CommonView::HideLoadingWaiting();
    quentaAppDelegate* app = quentaAppDelegate::shared();
    if (!app) return;
    app->setRestartStr(kRestart);
    // The stacks are rebuilt below, so no restart is needed (the language
    // menu's restart notice does not belong here).
    const std::string message = text("popup_message31") + "\n" + text("restore_finished");
    auto tabBar = app->tabBarViewController();
    if (app->passObject() && app->passViewCon() && tabBar) tabBar->setSelectedIndex(0);
    CommonView::ShowNewAlert(tabBar, message, "", text("ok_text"), [](int) {
        // Looked up again because the button is pressed later, when the earlier pointer may no
        // longer hold. The data is reloaded before the stacks are rebuilt, so the new screens
        // start from the restored store.
        quentaAppDelegate* app = quentaAppDelegate::shared();
        DataService::current().reloadTheData();
        finishRestore();
        if (!app) return;
        app->initNavigationViewController();
        app->reloadViewControllerAll();
    });
}

void finishRestore() {
    // Repeated here because finishRestore can also be called on its own.
    CommonView::HideLoadingWaiting();
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->startApp();
}

}  // namespace RestoreClosing
