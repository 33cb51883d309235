#include <filesystem>
#include <string>

#include "AppTestKit.h"
#include "app/AppWiring.h"
#include "app/MyTabBarController.h"
#include "app/harness/DeveloperHarness.h"
#include "app/harness/TestCode.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/store/Context.h"
#include "storage/Budget.h"
#include "storage/CategoryMO.h"
#include "storage/EntitySupport.h"
#include "storage/Memo.h"
#include "storage/RepeatTransaction.h"
#include "storage/StoreStack.h"
#include "storage/TxTag.h"

namespace apptest {
namespace {

class DeveloperHarnessTest : public AppTest {
  protected:
    DeveloperHarnessTest() { AppWiring::installServices(); }
    store::Context& context() { return *StoreStack::shared()->managedObjectContext(); }
    template <class T>
    std::shared_ptr<T> insert(const char* entity, const std::string& uid) {
        auto row = mb::entity::as<T>(context().insertObject(entity, uid));
        row->setUid(uid);
        return row;
    }
};

// Planted faults: only rows with a broken uid count; live recurring rules,
// a main category without a parent and a deleted budget without a target
// do not.
TEST_F(DeveloperHarnessTest, CheckDataCountsTheBrokenRowsOnly) {
    launch();
    EXPECT_EQ(TestCode().checkData(), 0) << "a fresh book has no wrong data";

    for (const char* uid : {"RULE1", "RULE2", "RULE3"}) insert<RepeatTransaction>("RepeatTransaction", uid);
    insert<CategoryMO>("Category", "MAIN")->setStatus(0);
    insert<Budget>("Budget", "OLD")->setIsDel(1);
    ASSERT_TRUE(context().save());
    TestCode clean;
    EXPECT_EQ(clean.checkData(), 0);
    EXPECT_EQ(clean.lines().back(), "화폐 오류 없음");

    insert<Memo>("Memo", "0");
    insert<TxTag>("TxTag", "");
    auto sub = insert<CategoryMO>("Category", "SUB");
    sub->setStatus(2);
    insert<RepeatTransaction>("RepeatTransaction", "0");
    ASSERT_TRUE(context().save());
    TestCode check;
    EXPECT_EQ(check.checkData(), 4);
    const auto& lines = check.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "countWrongData 4 문제데이터 존재"), lines.end());
    for (const char* start : {"CheckData Memo 0", "CheckData TxTag", "CheckData Category SUB",
                              "CheckData RepeatTransaction 0"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(start, 0) == 0; }))
            << start;
    for (const auto& l : lines) EXPECT_EQ(l.find("CheckData Etc"), std::string::npos) << l;
}

// Only debug builds carry the developer menu and the harness hook: here the
// menu's notification shows nothing and the hook stays empty.
TEST_F(DeveloperHarnessTest, OutsideDebugBuildsTheDeveloperMenuDoesNothing) {
#ifdef MB_DEVELOPER_MENU
    GTEST_SKIP() << "a debug build carries the developer menu";
#endif
    launchAndActivate();
    EXPECT_FALSE(AppServices::shared().runTestCode);
    fnd::NotificationCenter::defaultCenter().post("TestCode");
    mbtest::pump(1);
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
}

TEST_F(DeveloperHarnessTest, TheHarnessRowsRunThroughTheInstalledHook) {
    launch();
    DeveloperHarness::install(AppServices::shared());
    auto& run = AppServices::shared().runTestCode;
    ASSERT_TRUE(run);
    run("하단 빨간줄 보이기 / 안보이기");
    EXPECT_TRUE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(false));
    run("하단 빨간줄 보이기 / 안보이기");
    EXPECT_FALSE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(true));
}

}  // namespace
}  // namespace apptest
