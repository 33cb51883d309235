/*
 * Gives the data initialisation its way to the screen and the app: loading overlays, questions,
 * restore steps and the start of the app. Calls go straight on to the view helpers, the backup
 * code or the delegate, and no state is kept here. The delegate is looked up at the call, so
 * startApp and clearRestorePending do nothing while there is none.
 */
#include "app/AppDataInitialisationShell.h"

#include <utility>

#include "app/MyTabBarController.h"
#include "app/RestoreClosing.h"
#include "app/quentaAppDelegate.h"
#include "backup/BackupUtil.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "screenkit/controls/CommonView.h"

void AppDataInitialisationShell::showLoading() {
    CommonView::ShowLoadingWaiting();
}

void AppDataInitialisationShell::showProgress(const std::string& text, std::function<void()> cancel) {
    CommonView::ShowLoadingWaitingWithCancel(text, std::move(cancel));
}

void AppDataInitialisationShell::hideLoading() {
    CommonView::HideLoadingWaiting();
}

void AppDataInitialisationShell::startApp() {
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->startApp();
}

void AppDataInitialisationShell::restoreCompletePopup() {
    RestoreClosing::restoreCompletePopup();
}

void AppDataInitialisationShell::confirm(const std::string& message, const std::string& no,
                                         const std::string& yes,
                                         std::function<void(int)> answered) {
    // Without a delegate `over` stays empty, yet the alert is still requested and `answered`
    // handed on with it.
    quentaAppDelegate* app = quentaAppDelegate::shared();
    std::shared_ptr<ui::ViewController> over;
    if (app) over = app->tabBarViewController();
    CommonView::ShowNewAlert(over, message, no, yes, std::move(answered));
}

void AppDataInitialisationShell::restoreBackupFile(const std::string& path,
                                                   std::function<void(bool)> done) {
    BackupUtil().restoreDB(path, std::move(done));
}

void AppDataInitialisationShell::clearRestorePending() {
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->setIsDataRestore(false);
}

// The result shares ownership of the updater without naming its type, so the caller can keep it
// alive while needing no messages header.
std::shared_ptr<void> AppDataInitialisationShell::startMacroFeedUpdate() {
    auto updater = SmsSettingViewCon::initWidthIsMainLoad(true);
    updater->loadData();
    return updater;
}
