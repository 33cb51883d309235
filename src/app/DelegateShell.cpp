/*
 * Forwards the screens' shell and sync requests to the application delegate, mostly one call for
 * one call. A few translate on the way: tabChosen turns a controller into that tab's handler,
 * setFrontTab turns an index into a letter, and writeReview goes to the application instead of the
 * delegate. No answer is cached, so a getter returns what the delegate says at that moment.
 */
#include "app/DelegateShell.h"

#include <utility>

#include "app/MyTabBarController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

// Building the two scopes is what registers this object as the current ShellServices and
// SyncService; no further call is needed.
DelegateShell::DelegateShell(quentaAppDelegate& app)
    : app_(app), shellScope_(*this), syncScope_(*this) {}

void DelegateShell::tabBarViewHidden(bool hidden) {
    app_.tabBarViewHidden(hidden);
}

std::string DelegateShell::lastAppTheme() const {
    return app_.lastAppTheme();
}

void DelegateShell::appChangeTheme() {
    app_.appChangeTheme();
}

void DelegateShell::initNavigationViewController() {
    app_.initNavigationViewController();
}

void DelegateShell::tabChosen(ui::ViewController& controller) {
    // Compared by address, so the argument must be the tab's navigation controller itself and not
    // a screen inside it. Any other controller matches no branch and is ignored.
    if (&controller == app_.inputOutputNavi().get()) {
        app_.inputOutputNaviButton();
    } else if (&controller == app_.staticNavi().get()) {
        app_.staticNaviButton();
    } else if (&controller == app_.assetNavi().get()) {
        app_.assetNaviButton();
    } else if (&controller == app_.settingNavi().get()) {
        app_.settingNaviButton();
    }
}

void DelegateShell::setFrontTab(int index) {
    // The letters run backwards: index 0 gives "D" and index 3 gives "A". The range check comes
    // before the array is read, so -1 or 4 leaves the front tab as it is.
    static const char* kLetters[] = {"D", "C", "B", "A"};
    if (index >= 0 && index < 4) app_.setFrontView(kLetters[index]);
}

std::shared_ptr<ui::ViewController> DelegateShell::appVisibleViewController() {
    return app_.appVisibleViewController();
}

void DelegateShell::setCashbookDate(const std::string& yyyyMMdd) {
    app_.setCashbookDate(yyyyMMdd);
}

std::string DelegateShell::cashbookDate() const {
    return app_.cashbookDate();
}

std::optional<std::string> DelegateShell::takeHandedOverText() {
    return app_.takeHandedOverText();
}

void DelegateShell::checkNotification() {
    app_.checkNotification();
}

bool DelegateShell::isDataRestore() const {
    return app_.isDataRestore();
}

int DelegateShell::appLaunchType() const {
    return app_.appLaunchType();
}

// The result does not depend on the delegate: true says only that the call was passed on.
bool DelegateShell::passwordPassed() {
    app_.passwordPassed();
    return true;
}

void DelegateShell::fireLocalNotification() {
    app_.fireLocalNotification();
}

void DelegateShell::setRestartStr(const std::string& value) {
    app_.setRestartStr(value);
}

void DelegateShell::reloadViewControllerAll() {
    app_.reloadViewControllerAll();
}

void DelegateShell::inputOutputNaviButton() {
    app_.inputOutputNaviButton();
}

bool DelegateShell::resetDataAllNotCategory() {
    return app_.reSetDataAllNotCategory();
}

void DelegateShell::writeReview() {
    ui::Application::sharedApplication().openURL(Config::UrlForReview());
}

void DelegateShell::layoutTabBarBadge() {
    app_.layoutTabBarBadge();
}

std::shared_ptr<ui::ViewController> DelegateShell::tabBarController() {
    return app_.tabBarViewController();
}

void DelegateShell::cloudSync(ui::ViewController* screen) {
    app_.cloudSync(screen);
}

void DelegateShell::cloudSyncTabSelect(bool respectGap) {
    app_.cloudSyncTabSelect(respectGap);
}

void DelegateShell::cloudStart() {
    app_.cloudStart();
}

void DelegateShell::cloudStartReload() {
    app_.cloudStartReload();
}

void DelegateShell::syncCompleted() {
    app_.syncCompleted();
}

// The callback is moved to the delegate, which from then on decides when it runs and with which
// value; nothing here calls it.
void DelegateShell::funcAutoPaymentCompletion(std::function<void(bool booked)> done) {
    app_.funcAutoPaymentCompletion(std::move(done));
}

void DelegateShell::repeatDataInputCompletion(bool isSync, std::function<void()> done) {
    app_.funcRepeatDataInputCompletion(isSync, std::move(done));
}
