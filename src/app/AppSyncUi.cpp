/*
 * Carries requests from the cloud and sync code to the screens. Toasts and the loading overlay go
 * straight to CommonView, while work on data and tabs goes to the shared delegate and is skipped
 * when there is none. The photo progress sheet is the one piece of state: presentProgress sets it,
 * the progress calls feed it and dismissProgress clears it, so progress reported outside that span
 * does nothing.
 */
#include "app/AppSyncUi.h"

#include <utility>

#include "app/MyTabBarController.h"
#include "app/quentaAppDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "screenkit/base/ProgressViewController.h"
#include "screenkit/controls/CommonView.h"
#include "storage/CommonData.h"

void AppSyncUi::showToast(const std::string& text) {
    CommonView::ShowToastView(text);
}

void AppSyncUi::showLoading() {
    CommonView::ShowLoadingWaiting();
}

void AppSyncUi::hideLoading() {
    CommonView::HideLoadingWaiting();
}

void AppSyncUi::showAlertOverTabs(const std::string& message, const std::string& button,
                                  Tapped tapped) {
    quentaAppDelegate* app = quentaAppDelegate::shared();
    std::shared_ptr<ui::ViewController> over;
    if (app && app->tabBarViewController()) {
        auto& tabs = *app->tabBarViewController();
        // Presented sheets are cleared in two steps: first one over the tab bar itself, then one
        // over the selected tab or, if that is a navigation controller presenting nothing, over
        // its visible screen.
        if (tabs.presentedViewController()) tabs.dismissViewControllerAnimated(false);
        over = tabs.selectedViewController();
        if (over && over->presentedViewController()) {
            over->dismissViewControllerAnimated(false);
        } else if (auto navi = std::dynamic_pointer_cast<ui::NavigationController>(over)) {
            if (auto visible = navi->visibleViewController();
                visible && visible->presentedViewController())
                visible->dismissViewControllerAnimated(false);
        }
    }
    // Without a delegate, tab bar or selected tab, over is still null here and the alert is
    // requested all the same.
    CommonView::ShowNewAlert(over, message, "", button, [tapped = std::move(tapped)](int) {
        if (tapped) tapped();
    });
}

void AppSyncUi::settingDefaultData() {
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->settingDefaultData();
}

void AppSyncUi::rebuildScreens() {
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) {
        app->initNavigationViewController();
        app->reloadViewControllerAll();
    }
}

void AppSyncUi::showLoadingQuiet() {
    CommonView::ShowLoadingWaiting("", false, false);
}

void AppSyncUi::reloadAfterSync() {
    // The shared data comes first, so that screens reading it while they reload find the synced
    // state.
    CommonData::ReloadTheData();
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->reloadViewControllersAfterSync();
}

void AppSyncUi::syncCompleted() {
    if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->syncCompleted();
}

void AppSyncUi::presentProgress() {
    quentaAppDelegate* app = quentaAppDelegate::shared();
    if (!app || !app->tabBarViewController()) return;
    auto sheet = std::make_shared<ProgressViewController>();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    progressSheet_ = sheet;
    app->tabBarViewController()->presentViewController(sheet, false);
}

void AppSyncUi::progressValue(int total, int done) {
    if (progressSheet_) progressSheet_->setProgressValue(total, done);
}

void AppSyncUi::progressComplete() {
    if (progressSheet_) progressSheet_->progressComplete();
}

void AppSyncUi::dismissProgress() {
    // The member is emptied before the dismissal, so a repeated call finds no sheet and does
    // nothing. A sheet that is no longer presented is only let go.
    auto sheet = std::exchange(progressSheet_, nullptr);
    if (sheet && sheet->presentingViewController()) sheet->dismissViewControllerAnimated(false);
}
