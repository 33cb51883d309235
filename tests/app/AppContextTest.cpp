// The app context: what it owns is what shared() answers while it lives, a
// context made inside another starts empty and gives the outer one back, and
// a screen runs on a context the test made, with nothing reset by hand.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/Installed.h"
#include "screenkit/theme/LoadingOverlay.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"
#include "support/ContextHome.h"
#include "support/ErrorLogCheck.h"
#include "support/LifetimeStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace {

TEST(AppContextTest, AContextInsideAnotherStartsEmptyAndGivesTheOuterOneBack) {
    mbtest::ContextHome outer;
    mb::DelegateSettings::shared().isUseSubCategory = true;
    mb::PeriodSettings::shared().appStartDay = 25;
    struct CountingOverlay final : LoadingOverlay {
        int shown = 0;
        void show() override { ++shown; }
        void hide() override {}
    } counting;
    fnd::Installed<LoadingOverlay>::Scope countingScope(counting);
    CommonData::setTheAccMoneyDic({{"A1", AccountFigures{}}});
    EXPECT_EQ(&mb::DelegateSettings::shared(), &outer.context().delegateSettings());
    {
        AppContext inner;
        EXPECT_EQ(AppContext::current(), &inner);
        EXPECT_EQ(StoreStack::shared(), &inner.storeStack());
        EXPECT_FALSE(mb::DelegateSettings::shared().isUseSubCategory);
        EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 1);
        EXPECT_TRUE(dynamic_cast<NoLoadingOverlay*>(&LoadingOverlay::current()));
        EXPECT_TRUE(CommonData::theAccMoneyDic().empty());
        EXPECT_NE(inner.smsParsingMulti(), outer.context().smsParsingMulti());
    }
    EXPECT_EQ(AppContext::current(), &outer.context());
    EXPECT_EQ(StoreStack::shared(), &outer.context().storeStack());
    EXPECT_TRUE(mb::DelegateSettings::shared().isUseSubCategory);
    EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 25);
    LoadingOverlay::current().show();
    EXPECT_EQ(counting.shown, 1);
    EXPECT_EQ(CommonData::theAccMoneyDic().count("A1"), 1u);
}

// No reset of the hooks, the seams or the cache before or after: the
// context is the test's own.
TEST(AppContextTest, TheAccountsTabRunsOnAContextOfItsOwn) {
    mbtest::ManualClock clock;
    std::string accountName;
    {
        mbtest::ContextHome home;
        AppWiring::installServices();
        mbtest::LifetimeStandIn lifetime;
        lifetime.leaveOutLaunchAnimation();
        auto app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        mbtest::pump(0.5);
        EXPECT_EQ(app->storeStack(), &home.context().storeStack());
        EXPECT_EQ(app->smsParsingMulti(), home.context().smsParsingMulti());
        // The screens' shell is this delegate.
        ShellServices::current().setCashbookDate("20240210");
        EXPECT_EQ(app->cashbookDate(), "20240210");

        // The first-run book's accounts, read through this context's cache.
        ASSERT_FALSE(CommonData::assetList().empty());
        accountName = CommonData::assetList().front()->NicName();
        std::ostringstream out;
        AppConsole console(*app, out);
        const auto tab = console.execute("tab 2");
        ASSERT_TRUE(tab.ok) << tab.error;
        mbtest::pump(0.5);
        EXPECT_NE(console.screen().find(accountName), std::string::npos) << console.screen();
        app->leave();
        app.reset();
        mbtest::pump(0);
        // Without it the screens find no shell: nothing is kept or unlocked,
        // and each use says so.
        mbtest::ExpectedErrorLog noShell("services", "ShellServices was used");
        ShellServices::current().setCashbookDate("20240211");
        EXPECT_EQ(ShellServices::current().cashbookDate(), "");
        EXPECT_FALSE(ShellServices::current().passwordPassed());
    }
    // Gone with the context: the process's own cache never held the book.
    EXPECT_EQ(AppContext::current(), nullptr);
    EXPECT_EQ(StoreStack::shared(), nullptr);
    for (const auto& asset : CommonData::assetList()) EXPECT_NE(asset->NicName(), accountName);
}

}  // namespace
