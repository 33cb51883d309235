#include <algorithm>
#include <filesystem>
#include <string>

#include "AppTestKit.h"
#include "app/AppWiring.h"
#include "app/DeveloperMenu.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/GestureRecognizer.h"
#include "app/MyTabBarController.h"
#include "app/harness/DeveloperHarness.h"
#include "app/harness/TestCode.h"
#include "foundation/PathUtil.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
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
    DeveloperHarnessTest() { wireApp(); }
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
    EXPECT_EQ(TestCode().checkRows(), 0) << "a fresh book has no wrong data";

    for (const char* uid : {"RULE1", "RULE2", "RULE3"}) insert<RepeatTransaction>("RepeatTransaction", uid);
    insert<CategoryMO>("Category", "MAIN")->setStatus(0);
    insert<Budget>("Budget", "OLD")->setIsDel(1);
    ASSERT_TRUE(context().save());
    TestCode clean;
    EXPECT_EQ(clean.checkRows(), 0);
    clean.checkCurrencies();
    EXPECT_EQ(clean.lines().back(), "화폐 오류 없음");

    insert<Memo>("Memo", "0");
    insert<TxTag>("TxTag", "");
    auto sub = insert<CategoryMO>("Category", "SUB");
    sub->setStatus(2);
    insert<RepeatTransaction>("RepeatTransaction", "0");
    ASSERT_TRUE(context().save());
    TestCode check;
    EXPECT_EQ(check.checkRows(), 4);
    const auto& lines = check.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "countWrongData 4 문제데이터 존재"), lines.end());
    for (const char* start : {"CheckData Memo 0", "CheckData TxTag", "CheckData Category SUB",
                              "CheckData RepeatTransaction 0"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(start, 0) == 0; }))
            << start;
    for (const auto& l : lines) EXPECT_EQ(l.find("CheckData Etc"), std::string::npos) << l;
}

// The menu's rows in their order, and what the rows outside the harness
// do: the PC-manager pop-up flags and the stored ad consent are reset, the
// backup runs now. Driven in every build.
TEST_F(DeveloperHarnessTest, TheDeveloperMenuRowsDoWhatTheySay) {
    launchAndActivate();
    const auto& rows = DeveloperMenu::rows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front(), "Check Data");
    EXPECT_EQ(rows[1], "Test SMS");
    EXPECT_EQ(rows[6], "icloud 자동 백업 실행");
    EXPECT_EQ(rows[7], "새로운 PC가계부 팝업창 초기화");
    EXPECT_EQ(rows.back(), "GDPR 리셋");

    auto defaults = fnd::UserDefaults::standardUserDefaults();
    ASSERT_TRUE(defaults.setObject(fnd::DefaultsValue(std::string("CPXXXX")), "IABTCF_TCString"));
    ASSERT_TRUE(defaults.setObject(fnd::DefaultsValue(std::string("2~1.35")), "IABTCF_AddtlConsent"));
    ASSERT_TRUE(defaults.setObject(fnd::DefaultsValue(std::string("kept")), "IABTCFish"));
    DeveloperMenu::run("GDPR 리셋");
    EXPECT_TRUE(defaults.objectForKey("IABTCF_TCString").isNull());
    EXPECT_TRUE(defaults.objectForKey("IABTCF_AddtlConsent").isNull());
    EXPECT_EQ(defaults.stringForKey("IABTCFish"), "kept");

    Util::setUserDefaultStandard("lastDateShowNewPCPop2.8.25", fnd::DefaultsValue(std::string("20260101")));
    Util::setUserDefaultStandard("IsReadNewPCEditBanner2.8.25", fnd::DefaultsValue(true));
    DeveloperMenu::run("새로운 PC가계부 팝업창 초기화");
    EXPECT_TRUE(Util::getUserDefaultStandard("lastDateShowNewPCPop2.8.25").isNull());
    EXPECT_TRUE(Util::getUserDefaultStandard("IsReadNewPCEditBanner2.8.25").isNull());

    int backedUp = 0;
    mbtest::BackupStandIn wiredBackups;  // over the wired program's backups
    wiredBackups.autoBackupNow = [&] { ++backedUp; };
    DeveloperMenu::run("icloud 자동 백업 실행");
    EXPECT_EQ(backedUp, 1);

    // The sheet lists the rows with none marked, and a picked row runs.
    DeveloperMenu::present(*app->tabBarViewController());
    mbtest::pump(1);
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(app->tabBarViewController()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->arrayNames, rows);
    EXPECT_EQ(sheet->selectedIndex(), -1);
    sheet->selectRow(13);
    mbtest::pump(1);
    EXPECT_TRUE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(false));
}

// Builds without the developer menu: neither its notification nor a long
// press on the tab bar shows anything.
TEST_F(DeveloperHarnessTest, OutsideTheDevelopersBuildsTheDeveloperMenuDoesNothing) {
#ifdef MB_DEVELOPER_MENU
    GTEST_SKIP() << "this build carries the developer menu";
#endif
    launchAndActivate();
    fnd::NotificationCenter::defaultCenter().post("TestCode");
    mbtest::pump(1);
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
    auto tabBar = app->tabBarViewController()->tabBar();
    auto touch = ui::Touch::begin(*tabBar, {20, 20});
    mbtest::pump(1);
    if (touch) touch->end();
    mbtest::pump(1);
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
}

// In the developers' builds (Debug, and Check, which CI tests) a long
// press on the tab bar opens the menu as the standard sheet over the tabs,
// and a row picked there runs its operation.
TEST_F(DeveloperHarnessTest, ALongPressOnTheTabBarOpensTheDeveloperMenu) {
#ifndef MB_DEVELOPER_MENU
    GTEST_SKIP() << "only the developers' builds carry the developer menu";
#endif
    launchAndActivate();
    auto tabBar = app->tabBarViewController()->tabBar();
    auto touch = ui::Touch::begin(*tabBar, {tabBar->bounds().width() / 2, 10});
    ASSERT_TRUE(touch);
    mbtest::pump(0.3);
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController()) << "not before the press is long";
    mbtest::pump(0.5);
    touch->end();
    mbtest::pump(1);
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(
        app->tabBarViewController()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->hActionSheetType, HActionSheet::kTypeStandard);
    const auto& rows = sheet->arrayNames;
    const auto row = std::find(rows.begin(), rows.end(), "하단 빨간줄 보이기 / 안보이기");
    ASSERT_NE(row, rows.end());
    sheet->selectRow(static_cast<int>(row - rows.begin()));
    mbtest::pump(1);
    EXPECT_TRUE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(false));
}

// The date checks find nothing wrong in the program's own period and
// payment-day arithmetic: only their framing lines are logged.
TEST_F(DeveloperHarnessTest, TheDateChecksFindNoWrongPeriodOrPaymentDay) {
    launch();
    TestCode months;
    months.monthStartTest();
    EXPECT_EQ(months.lines(), (std::vector<std::string>{"월시작일 테스트", "월시작일 테스트 끝"}));
    TestCode payments;
    payments.autoPaymentTest();
    EXPECT_TRUE(payments.lines().empty()) << payments.lines().front();
}

// The translation tools read and write files in Documents: a header line
// and lines without a tab are skipped, quotes are dropped from the TSV and
// escaped once in the strings files.
TEST_F(DeveloperHarnessTest, TheTranslationToolsTurnTheirFilesIntoStringTables) {
    launch();
    const auto docs = PathUtil::document();
    std::filesystem::create_directories(docs);
    ASSERT_TRUE(Util::createFileAtPath(docs / "bbbbb.tsv", "key\ttext\nhello\t\"Hi\"\r\nbroken line\n\n"));
    TestCode().translationMacro2();
    EXPECT_EQ(fnd::FileUtil::readAll(docs / "vvvv.string"), "\"hello\" = \"Hi\";\n");

    ASSERT_TRUE(Util::createFileAtPath(docs / "aaaa.tsv", "k\tv\nplain\tText\nmarked\t<b>bold</b>\n"));
    TestCode().translationMacro5();
    EXPECT_EQ(fnd::FileUtil::readAll(docs / "id.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
              "  <string name=\"plain\">Text</string>\n"
              "  <string name=\"marked\"><![CDATA[<b>bold</b>]]></string>\n\n</resources>");

    const auto folder = docs / "andorid" / "values-de";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Util::createFileAtPath(folder / "strings.xml",
                                       "<resources><string name=\"q\">say \\\"hi\\\" or \"bye\"</string></resources>"));
    TestCode().translationMacro3();
    EXPECT_EQ(fnd::FileUtil::readAll(docs / "ios" / "de.strings"), "\"q\" = \"say \\\"hi\\\" or \\\"bye\\\"\";\n");
    EXPECT_FALSE(std::filesystem::exists(docs / "ios" / "fr.strings")) << "no table, no file";
}

// The sync-file snapshot copies only store and delta files, and empties
// the device folder first.
TEST_F(DeveloperHarnessTest, TheSyncSnapshotCopiesStoreAndDeltaFiles) {
    launch();
    const auto device = PathUtil::deviceDeltaDirectoryPath();
    std::filesystem::create_directories(device);
    ASSERT_TRUE(Util::createFileAtPath(device / "a.delta", "d"));
    ASSERT_TRUE(Util::createFileAtPath(device / "b.sqlite", "s"));
    ASSERT_TRUE(Util::createFileAtPath(device / "c.txt", "t"));
    const auto target = PathUtil::document() / "cloudTempDevice";
    std::filesystem::create_directories(target);
    ASSERT_TRUE(Util::createFileAtPath(target / "old.delta", "o"));
    TestCode().testSyncData();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(target)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.delta", "b.sqlite"}));
    EXPECT_EQ(std::filesystem::status(target / "b.sqlite").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "copies of the book are the owner's only";
}

TEST_F(DeveloperHarnessTest, AHarnessRowRunsItsOperation) {
    launch();
    DeveloperHarness::run("하단 빨간줄 보이기 / 안보이기");
    EXPECT_TRUE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(false));
    DeveloperHarness::run("하단 빨간줄 보이기 / 안보이기");
    EXPECT_FALSE(Util::getUserDefaultStandard("removeBottomDebugView").asBool().value_or(true));
}

}  // namespace
}  // namespace apptest
