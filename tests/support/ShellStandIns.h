#pragma once

// Stand-ins for the shell's interfaces, for tests: a shell that answers with
// the screen a test puts in front (and as no shell otherwise), a shell that
// answers the launch type a test sets and passes every other call to the
// shell that was current when it was made, and a spy that counts the sync
// triggers on the way to the sync service that was current. Each is the
// current one while it lives.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Installed.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "support/QuietServices.h"

namespace mbtest {

class FrontScreenShell final : public QuietShell {
  public:
    FrontScreenShell() : scope_(*this) {}

    // The screen appVisibleViewController answers.
    std::shared_ptr<ui::ViewController> visible;

    std::shared_ptr<ui::ViewController> appVisibleViewController() override { return visible; }

  private:
    fnd::Installed<ShellServices>::Scope scope_;
};

class LaunchTypeShell final : public ShellServices {
  public:
    explicit LaunchTypeShell(int launchType)
        : launchType(launchType), next_(installedOr<ShellServices, NoShellServices>(quiet_)), scope_(*this) {}

    int launchType;

    int appLaunchType() const override { return launchType; }

    void tabBarViewHidden(bool hidden) override { next_.tabBarViewHidden(hidden); }
    std::string lastAppTheme() const override { return next_.lastAppTheme(); }
    void appChangeTheme() override { next_.appChangeTheme(); }
    void initNavigationViewController() override { next_.initNavigationViewController(); }
    void tabChosen(ui::ViewController& tab) override { next_.tabChosen(tab); }
    void setFrontTab(int index) override { next_.setFrontTab(index); }
    std::shared_ptr<ui::ViewController> appVisibleViewController() override {
        return next_.appVisibleViewController();
    }
    void setCashbookDate(const std::string& day) override { next_.setCashbookDate(day); }
    std::string cashbookDate() const override { return next_.cashbookDate(); }
    std::optional<std::string> takeHandedOverText() override { return next_.takeHandedOverText(); }
    void checkNotification() override { next_.checkNotification(); }
    bool isDataRestore() const override { return next_.isDataRestore(); }
    bool passwordPassed() override { return next_.passwordPassed(); }
    void fireLocalNotification() override { next_.fireLocalNotification(); }
    void setRestartStr(const std::string& value) override { next_.setRestartStr(value); }
    void reloadViewControllerAll() override { next_.reloadViewControllerAll(); }
    void inputOutputNaviButton() override { next_.inputOutputNaviButton(); }
    bool resetDataAllNotCategory() override { return next_.resetDataAllNotCategory(); }
    void writeReview() override { next_.writeReview(); }
    void layoutTabBarBadge() override { next_.layoutTabBarBadge(); }
    std::shared_ptr<ui::ViewController> tabBarController() override { return next_.tabBarController(); }

  private:
    QuietShell quiet_;
    ShellServices& next_;
    fnd::Installed<ShellServices>::Scope scope_;
};

class SyncSpy final : public SyncService {
  public:
    SyncSpy() : next_(installedOr<SyncService, NoSync>(quiet_)), scope_(*this) {}

    int cloudSyncs = 0;

    void cloudSync(ui::ViewController* screen) override {
        ++cloudSyncs;
        next_.cloudSync(screen);
    }
    void cloudSyncTabSelect(bool respectGap) override { next_.cloudSyncTabSelect(respectGap); }
    void cloudStart() override { next_.cloudStart(); }
    void cloudStartReload() override { next_.cloudStartReload(); }
    void syncCompleted() override { next_.syncCompleted(); }
    void funcAutoPaymentCompletion(std::function<void(bool)> done) override {
        next_.funcAutoPaymentCompletion(std::move(done));
    }
    void repeatDataInputCompletion(bool isSync, std::function<void()> done) override {
        next_.repeatDataInputCompletion(isSync, std::move(done));
    }

  private:
    QuietSync quiet_;
    SyncService& next_;
    fnd::Installed<SyncService>::Scope scope_;
};

}  // namespace mbtest
