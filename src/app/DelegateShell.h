/*
 * Joins two service interfaces in one adapter, so that screens can reach the application delegate
 * without knowing its class, which is only forward-declared here. The overrides pass calls on
 * through the stored reference, and the two scope members bind the registration to the object's
 * lifetime.
 */
#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"

class quentaAppDelegate;

// The application delegate as the screens see it: its shell services and
// its sync triggers, installed as the current ones while it lives. Owned by
// the delegate.
class DelegateShell final : public ShellServices, public SyncService {
  public:
    // Only a reference is kept, so the delegate must outlive this object.
    explicit DelegateShell(quentaAppDelegate& app);
    // The scopes were given this very object, so a copy would carry registrations meant for the
    // original. Deleting the copy rules out moves as well.
    DelegateShell(const DelegateShell&) = delete;
    DelegateShell& operator=(const DelegateShell&) = delete;

    // ShellServices
    void tabBarViewHidden(bool hidden) override;
    std::string lastAppTheme() const override;
    void appChangeTheme() override;
    void initNavigationViewController() override;
    void tabChosen(ui::ViewController& tabController) override;
    void setFrontTab(int index) override;
    std::shared_ptr<ui::ViewController> appVisibleViewController() override;
    void setCashbookDate(const std::string& yyyyMMdd) override;
    std::string cashbookDate() const override;
    std::optional<std::string> takeHandedOverText() override;
    void checkNotification() override;
    bool isDataRestore() const override;
    int appLaunchType() const override;
    bool passwordPassed() override;
    void fireLocalNotification() override;
    void setRestartStr(const std::string& value) override;
    void reloadViewControllerAll() override;
    void inputOutputNaviButton() override;
    bool resetDataAllNotCategory() override;
    void writeReview() override;
    void layoutTabBarBadge() override;
    std::shared_ptr<ui::ViewController> tabBarController() override;

    // SyncService
    void cloudSync(ui::ViewController* screen) override;
    void cloudSyncTabSelect(bool respectGap) override;
    void cloudStart() override;
    void cloudStartReload() override;
    void syncCompleted() override;
    void funcAutoPaymentCompletion(std::function<void(bool booked)> done) override;
    void repeatDataInputCompletion(bool isSync, std::function<void()> done) override;

  private:
    quentaAppDelegate& app_;
    // Members are built in declaration order, so app_ is bound before the scopes make the object
    // reachable. On destruction the scopes end first.
    fnd::Installed<ShellServices>::Scope shellScope_;
    fnd::Installed<SyncService>::Scope syncScope_;
};
