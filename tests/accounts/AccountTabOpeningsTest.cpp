// The accounts tab on a context of the test's own, with no app wiring: the
// one stand-in it installs is a navigator that hands out the tab's root and
// notes the account screens the tab asks for, so a row's tap is seen to go
// through the navigator with the account it names.
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "accounts/AccountMainView.h"
#include "accounts/AccountScreenCodes.h"
#include "accounts/AccountsServices.h"
#include "app/AppConsole.h"
#include "platform/foundation/Installed.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/Navigator.h"
#include "support/QuietServices.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"

namespace {

// The tab's root, and the account details asked for, each answered with a
// plain screen titled after what was asked.
class AccountOpenings final : public mbtest::QuietNavigator {
  public:
    AccountOpenings() : scope_(*this) {}

    std::shared_ptr<BaseViewController> makeTabRoot(int tab) override {
        return tab == mb::accounts::kAccountsTabIndex ? AccountsServices::makeTabRoot() : nullptr;
    }
    std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string& uid, int day, int type) override {
        return noted("detail " + uid + " " + std::to_string(day) + " " + std::to_string(type));
    }

    std::vector<std::string> asked;

  private:
    std::shared_ptr<ui::ViewController> noted(const std::string& what) {
        asked.push_back(what);
        auto screen = std::make_shared<ui::ViewController>();
        screen->setTitle(what);
        return screen;
    }
    fnd::Installed<Navigator>::Scope scope_;
};

class AccountTabOpeningsTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        launchAndActivate();
        // The shared cache the tab reads, which the wiring would fill.
        CommonData::ReloadTheData();
        console = std::make_unique<AppConsole>(*app, transcript);
        run("tab " + std::to_string(mb::accounts::kAccountsTabIndex));
    }
    void TearDown() override {
        console.reset();
        CommonData::Clean();
        AccountMainView::collapsedSections().clear();
    }
    AppConsole::Outcome run(const std::string& line) {
        auto outcome = console->execute(line);
        mbtest::pump(0.5);
        return outcome;
    }
    std::shared_ptr<ui::ViewController> top() { return app->assetNavi()->topViewController(); }
    // An account whose name is not also its group's (that row folds the group).
    static std::shared_ptr<Asset> plainAccount() {
        for (const auto& a : AssetRepository().getAssetList(false)) {
            auto group = CommonData::getAssetGroupPk(a->groupUid());
            if (!group || group->AssetGroupName() != a->NicName()) return a;
        }
        return nullptr;
    }

    AccountOpenings navigator;
    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
};

TEST_F(AccountTabOpeningsTest, ARowOpensThatAccountsDetailThroughTheNavigator) {
    const auto account = plainAccount();
    ASSERT_TRUE(account) << console->screen();
    ASSERT_TRUE(std::dynamic_pointer_cast<AccountMainView>(top())) << console->screen();
    const auto outcome = run("tap " + account->NicName());
    ASSERT_TRUE(outcome.ok) << outcome.error << "\n" << console->screen();
    ASSERT_EQ(navigator.asked, std::vector<std::string>{"detail " + account->uid() + " 0 0"}) << console->screen();
    EXPECT_EQ(top()->title(), navigator.asked.back()) << "the navigator's screen is pushed";
}

TEST_F(AccountTabOpeningsTest, WithoutADetailScreenTheTapLeavesTheListInFront) {
    struct NoDetail final : mbtest::QuietNavigator {
        NoDetail() : scope(*this) {}
        std::shared_ptr<BaseViewController> makeTabRoot(int) override { return nullptr; }
        fnd::Installed<Navigator>::Scope scope;
    } none;
    const auto account = plainAccount();
    ASSERT_TRUE(account);
    const auto outcome = run("tap " + account->NicName());
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_TRUE(std::dynamic_pointer_cast<AccountMainView>(top())) << console->screen();
    EXPECT_TRUE(navigator.asked.empty());
}

}  // namespace
