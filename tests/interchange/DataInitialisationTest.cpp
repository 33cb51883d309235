// First-run data and the data-version chain, on real store files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "InterchangeFixture.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/EtcRepository.h"
#include "support/ErrorLogCheck.h"
#include "support/TempHome.h"
#include "support/book/OldBook.h"

namespace interchangetest {

namespace {

constexpr const char* kFirstRunTables[] = {"ZETC",   "ZCATEGORY",      "ZASSETGROUP",
                                           "ZASSET", "ZMESSAGEMACRO2", "ZTAG",
                                           "ZCURRENCY"};

void wipe(store::Context& ctx, std::initializer_list<const char*> entities) {
    for (const char* e : entities) {
        auto rows = ctx.fetch(store::FetchRequest(e));
        ASSERT_TRUE(rows);
        for (const auto& o : *rows) ctx.deleteObject(o);
    }
    ASSERT_TRUE(ctx.save());
}

class FirstRunTest : public InterchangeTest {
  protected:
    std::map<std::string, std::int64_t> counts() {
        std::map<std::string, std::int64_t> out;
        for (const char* t : kFirstRunTables)
            out[t] = scalar(std::string("SELECT COUNT(*) FROM ") + t);
        return out;
    }
};

TEST_F(FirstRunTest, WritesEveryFirstRunRowOnceAndASecondRunAddsNothing) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(3));
    const auto first = counts();
    for (const char* t : kFirstRunTables) EXPECT_GT(first.at(t), 0) << t;
    EXPECT_EQ(first.at("ZTAG"), 2);
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZETC WHERE ZDATATYPE = 273"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZETC WHERE ZDATATYPE = 20181211"), 1);
    // One main currency, the device's, and the delegate holds that row.
    EXPECT_EQ(text("SELECT ZISO FROM ZCURRENCY WHERE ZISMAINCURRENCY = 1"), "USD");
    ASSERT_TRUE(mb::CurrencySettings::shared().mainCurrency);
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->iso(), "USD");
    EXPECT_EQ(Util::getUserDefaultStandard(UserSettings::kAppThemeMode).stringValue(), "SYNC");
    EXPECT_EQ(Util::getUserDefaultStandard(UserSettings::kAppThemeColor).stringValue(), "WHITE");

    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(7));
    EXPECT_EQ(counts(), first);
}

TEST_F(FirstRunTest, MainCurrencyFollowsTheDeviceAndFallsBackToDollars) {
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR", "KRW"}, {"ja_JP", "JPY"}, {"de_DE", "EUR"}, {"en_AQ", "USD"}};
    for (const auto& [locale, iso] : cases) {
        home.setDevice(mbtest::pinnedDevice(locale, "UTC"));
        auto& ctx = context();
        wipe(ctx, {"Currency", "Etc"});
        ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
        EXPECT_EQ(text("SELECT ZISO FROM ZCURRENCY WHERE ZISMAINCURRENCY = 1"), iso) << locale;
    }
}

// A start that ends before the first-run data is written leaves no part of
// it: the store still counts as new, and the next start writes all of it.
TEST_F(FirstRunTest, AFailedFirstRunLeavesNothingAndTheNextStartCompletesIt) {
    context();  // the store's tables exist
    ASSERT_TRUE(stack.myDB().exec("CREATE TRIGGER refuse BEFORE INSERT ON ZASSET "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    mbtest::ExpectedErrorLog saveFailed("store", "refused");
    mbtest::ExpectedErrorLog notWritten("MigrationTransaction", "refused");
    EXPECT_FALSE(EasyInitDataMake::shared().makeFirstRunData(1));
    for (const char* t : kFirstRunTables)
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + t), 0) << t;
    EXPECT_TRUE(EasyInitDataMake::shared().getListEtc().empty());

    ASSERT_TRUE(stack.myDB().exec("DROP TRIGGER refuse"));
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(1));
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZASSET"), 0);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 0);
    EXPECT_EQ(dataVersion(), "2194");
}

// The first-run book of a device and a variant, as the rows it has always
// been: every table but the file's own identity, row by row in key order,
// each value typed; uids named by their first appearance, so the same book
// made with other random uids reads the same. The defaults it writes follow.
struct FirstRunCase {
    const char* locale;
    int variant;
};

class FirstRunRowsTest : public InterchangeTest,
                         public ::testing::WithParamInterface<FirstRunCase> {
};

TEST_P(FirstRunRowsTest, WritesTheRowsAndDefaultsItHasAlwaysWritten) {
    const FirstRunCase c = GetParam();
    home.setDevice(mbtest::pinnedDevice(c.locale, "UTC"));
    Config::initSelf();
    context();
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(c.variant));
    const std::string path = std::string(MB_INTERCHANGE_GOLDEN_DIR) + "/first-run-" + c.locale +
                             "-" + std::to_string(c.variant) + ".rows";
    if (std::getenv("MB_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << rows();
    const auto golden = fnd::FileUtil::readAll(path);
    ASSERT_TRUE(golden) << path;
    EXPECT_EQ(rows(), *golden);
}

// 7 shows the memo button, 8 the emoji categories, 9 the plain ones.
INSTANTIATE_TEST_SUITE_P(Variants, FirstRunRowsTest,
                         ::testing::Values(FirstRunCase{"en_US", 0}, FirstRunCase{"en_US", 7},
                                           FirstRunCase{"en_US", 8}, FirstRunCase{"en_US", 9},
                                           FirstRunCase{"ko_KR", 3}, FirstRunCase{"ja_JP", 8}),
                         [](const auto& info) {
                             return std::string(info.param.locale) + "_" +
                                    std::to_string(info.param.variant);
                         });

class MigrationTest : public InterchangeTest, public ::testing::WithParamInterface<int> {
  protected:
    // Every row of the book that the chain may touch, as text.
    std::string snapshot() {
        std::string out;
        for (const char* sql :
             {"SELECT group_concat(ZUID || '/' || IFNULL(ZASSETUID,'') || '/' || "
              "IFNULL(ZCATEGORYUID,'') || '/' || IFNULL(ZCURRENCYUID,''), ';') FROM "
              "(SELECT * FROM ZINOUTCOME ORDER BY Z_PK)",
              "SELECT group_concat(ZUID || '/' || IFNULL(ZGROUPUID,''), ';') FROM ZASSET",
              "SELECT group_concat(ZUID, ';') FROM ZASSETGROUP",
              "SELECT group_concat(ZUID || '/' || IFNULL(ZPUID,''), ';') FROM ZCATEGORY",
              "SELECT COUNT(*) FROM ZCURRENCY", "SELECT COUNT(*) FROM ZBUDGET",
              "SELECT COUNT(*) FROM ZBUDGETAMOUNT", "SELECT COUNT(*) FROM ZMEMO",
              "SELECT COUNT(*) FROM ZETC"})
            out += text(sql) + "\n";
        return out;
    }
};

TEST_P(MigrationTest, OlderBooksReachTheCurrentVersionWithTheirRowsLinkedByUid) {
    const int version = GetParam();
    mbtest::OldBook::write(context(), version);
    auto& init = EasyInitDataMake::shared();
    ASSERT_TRUE(init._doMigration());

    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZETC WHERE ZDATATYPE = 273"), 1);
    EXPECT_EQ(init.checkData2192(), 0);
    // Every record names its account and its category by uid.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME r WHERE NOT EXISTS "
                     "(SELECT 1 FROM ZASSET a WHERE a.ZUID = r.ZASSETUID)"),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME r WHERE NOT EXISTS "
                     "(SELECT 1 FROM ZCATEGORY c WHERE c.ZUID = r.ZCATEGORYUID)"),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET a WHERE NOT EXISTS "
                     "(SELECT 1 FROM ZASSETGROUP g WHERE g.ZUID = a.ZGROUPUID)"),
              0);
    EXPECT_EQ(text("SELECT ZISO FROM ZCURRENCY WHERE ZISMAINCURRENCY = 1"), "USD");

    // The old-form budget became a budget with its amounts (kept in
    // hundredths before): from the beginning and from January 2024.
    if (version <= 2189) {
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGET WHERE ZUID IS NOT NULL AND ZUID <> ''"), 1);
        EXPECT_EQ(text("SELECT group_concat(ZBUDGETPERIOD || '=' || ZAMOUNT, ',') FROM "
                       "(SELECT * FROM ZBUDGETAMOUNT ORDER BY ZBUDGETPERIOD)"),
                  "0=500.0,202401=500.0");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT a WHERE NOT EXISTS "
                         "(SELECT 1 FROM ZBUDGET b WHERE b.ZUID = a.ZBUDGETUID)"),
                  0);
    }
    // The old note became a memo.
    EXPECT_EQ(text("SELECT ZCONTENT FROM ZMEMO"), version <= 2190 ? "Paid the rent" : "<none>");

    // Running the chain again changes nothing.
    const std::string migrated = snapshot();
    ASSERT_TRUE(init._doMigration());
    EXPECT_EQ(snapshot(), migrated);
}

INSTANTIATE_TEST_SUITE_P(Versions, MigrationTest,
                         ::testing::Values(2189, 2190, 2191, 2192, 2193));

class ChainTest : public InterchangeTest {};

// A step that cannot be written leaves the book at the last version reached,
// with none of that step's changes; the next start goes on from there.
TEST_F(ChainTest, AFailedStepLeavesTheBookAtTheLastVersionReached) {
    mbtest::OldBook::write(context(), 2190);
    ASSERT_TRUE(stack.myDB().exec("CREATE TRIGGER refuse BEFORE UPDATE OF ZUID ON ZINOUTCOME "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    mbtest::ExpectedErrorLog saveFailed("store", "refused");
    mbtest::ExpectedErrorLog notWritten("MigrationTransaction", "refused");
    mbtest::ExpectedErrorLog stopped("EasyInitDataMake", "stopped");
    EXPECT_FALSE(EasyInitDataMake::shared()._doMigration());
    EXPECT_EQ(dataVersion(), "2191");
    EXPECT_EQ(text("SELECT ZCONTENT FROM ZMEMO"), "Paid the rent");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NOT NULL"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZUID IS NOT NULL"), 0);

    ASSERT_TRUE(stack.myDB().exec("DROP TRIGGER refuse"));
    ASSERT_TRUE(EasyInitDataMake::shared()._doMigration());
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZMEMO"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NULL"), 0);
}

// A migration that stops is not announced as done: no closing step (which
// would upload the store for a signed-in user), back to the start routine,
// and after a restore the restore-failed notice.
TEST_F(ChainTest, AStoppedMigrationIsNeverAnnouncedAsReady) {
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    for (bool afterRestore : {false, true}) {
        SCOPED_TRACE(afterRestore);
        std::vector<std::string>& calls = shell.calls;
        calls.clear();
        shell.asked.clear();
        auto& ctx = context();
        wipe(ctx, {"InOutCome", "Asset", "AssetGroup", "Category", "Etc", "Budget", "Property",
                   "Currency", "Memo"});
        mbtest::OldBook::write(ctx, 2192);
        ASSERT_TRUE(stack.myDB().exec("CREATE TRIGGER refuse BEFORE UPDATE ON ZETC "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        {
            mbtest::ExpectedErrorLog saveFailed("store", "refused");
            mbtest::ExpectedErrorLog notWritten("MigrationTransaction", "refused");
            mbtest::ExpectedErrorLog stopped("EasyInitDataMake", "stopped");
            EasyInitDataMake::shared().versionCheckForMigration(afterRestore);
            mbtest::pump(1);
        }
        std::vector<std::string> expected = {"show", "hide"};
        if (afterRestore) expected.push_back("ask");
        expected.push_back("startApp");
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(shell.asked, afterRestore ? std::vector<std::string>{"The file could not be restored."}
                                            : std::vector<std::string>{});
        EXPECT_EQ(dataVersion(), "2192");
        ASSERT_TRUE(stack.myDB().exec("DROP TRIGGER refuse"));
    }
}

// At start-up an older book is copied aside, migrated behind the overlay
// and ends in the closing notice; a current one goes straight back to the
// start routine.
TEST_F(ChainTest, StartUpCheckCopiesMigratesAndCloses) {
    std::vector<std::string>& calls = shell.calls;
    mbtest::OldBook::write(context(), 2192);

    EasyInitDataMake::shared().versionCheckForMigration(false);
    EXPECT_EQ(calls, std::vector<std::string>{"show"});
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(PathUtil::documentInternalDataFolder()))
        copies.push_back(e.path().filename().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind("2194_2192_", 0), 0u) << copies[0];
    EXPECT_EQ(copies[0].substr(copies[0].size() - 6), ".ztbak");
    mbtest::pump(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide", "closing"}));
    EXPECT_EQ(dataVersion(), "2194");

    calls.clear();
    EasyInitDataMake::shared().versionCheckForMigration(false);
    EXPECT_EQ(calls, std::vector<std::string>{"startApp"});
    EasyInitDataMake::shared().versionCheckForMigration(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"startApp", "closing"}));
}

}  // namespace

namespace {

// The fix-ups run once for books first installed before 2.7.40: a category
// of an unknown status becomes a main category, the markers are set, and
// a book installed later gets only the photo-name repair.
TEST_F(ChainTest, FixUpsRunOnceForBooksOfOldVersions) {
    const std::pair<const char*, const char*> cases[] = {{"2.5.0", "0"}, {"2.8.0", "5"}};
    for (const auto& [installed, statusAfter] : cases) {
        SCOPED_TRACE(installed);
        for (const char* key : {"fixCategoryStatus2_8_6", "migrationOrFixBefore2_7_40",
                                "EtcScreenTypeFix2.7.13", "AutoComplete2.7.40", "UpdateDate2.7.0"})
            Util::setUserDefaultStandard(key, fnd::DefaultsValue());
        mb::DelegateSettings::shared().firstInstallVersion = installed;
        auto odd = context().insertObject("Category", std::string("odd-") + installed);
        (void)odd->setValue("Status", 5);
        ASSERT_TRUE(context().save());
        int done = 0;
        EasyInitDataMake::shared().fixDataBefore([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(text(std::string("SELECT ZSTATUS FROM ZCATEGORY WHERE ZUID = 'odd-") + installed +
                       "'"),
                  statusAfter);
        const bool old = std::string(installed) == "2.5.0";
        EXPECT_EQ(Util::getUserDefaultStandard("migrationOrFixBefore2_7_40").isNull(), !old);
        EXPECT_EQ(Util::getUserDefaultStandard("fixCategoryStatus2_8_6").isNull(), !old);
    }
}


// The book's version stamp decides: a book this program made (stamped now,
// or with its bare version before stamps were mapped) gets no old-book fix;
// a book stamped by an old version, or with no stamp, gets them.
TEST_F(ChainTest, OldBookFixesFollowTheStampInTheBook) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(3));
    const std::string madeHere = text("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 20181211");
    EXPECT_EQ(madeHere, Config::bookVersion());
    const struct {
        const char* stamp;
        bool fixed;
    } cases[] = {{"", false}, {"0.1.0", false}, {"0.9.3", false}, {"2.7.39", true}, {"2.5.0", true}, {"-", true}};
    for (const auto& c : cases) {
        const std::string stamp = std::string(c.stamp).empty() ? madeHere : std::string(c.stamp);
        SCOPED_TRACE(stamp);
        for (const char* key : {"fixCategoryStatus2_8_6", "migrationOrFixBefore2_7_40"})
            Util::setUserDefaultStandard(key, fnd::DefaultsValue());
        EtcRepository().updateOnlyOneEtc(UserSettings::kEtcTypeFirstInstallVersion,
                                         stamp == "-" ? std::nullopt : std::optional<std::string>(stamp));
        CommonData::ReloadTheData();
        auto odd = context().insertObject("Category", "odd-" + stamp);
        (void)odd->setValue("Status", 5);
        ASSERT_TRUE(context().save());
        int done = 0;
        EasyInitDataMake::shared().fixDataBefore([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(text("SELECT ZSTATUS FROM ZCATEGORY WHERE ZUID = 'odd-" + stamp + "'"), c.fixed ? "0" : "5");
        EXPECT_EQ(Util::getUserDefaultStandard("migrationOrFixBefore2_7_40").isNull(), !c.fixed);
    }
}

}  // namespace

namespace {

// The macro feed is refreshed at start-up only in Korean and only once per
// program version; the headless updater is held for a second.
TEST_F(ChainTest, MacroFeedRefreshRunsOncePerVersionInKorean) {
    auto& init = EasyInitDataMake::shared();
    int& started = shell.feedUpdatesStarted;
    const std::weak_ptr<void>& held = shell.feedUpdater;
    shell.startsFeedUpdates = true;
    const std::string current = Config::appShortVersion();
    const struct {
        const char* locale;
        const char* lastVersion;  // nullptr: never updated
        int starts;
    } cases[] = {{"ko_KR", nullptr, 1}, {"ko_KR", "0.9", 1}, {"ko_KR", "", 0}, {"en_US", nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + (c.lastVersion ? c.lastVersion : "never"));
        home.setDevice(mbtest::pinnedDevice(c.locale, "UTC"));
        Config::initSelf();  // the language follows the device
        const std::string last = c.lastVersion == nullptr        ? std::string()
                                 : std::string(c.lastVersion).empty() ? current
                                                                     : c.lastVersion;
        if (c.lastVersion)
            Util::setUserDefaultStandard(EasyInitDataMake::kLastUpdateMacroVersion, last);
        else
            Util::setUserDefaultStandard(EasyInitDataMake::kLastUpdateMacroVersion,
                                         fnd::DefaultsValue());
        started = 0;
        init.autoUpdateMacro();
        init.autoUpdateMacro();  // while one runs, no second
        EXPECT_EQ(started, c.starts);
        mbtest::pump(1.1);
        EXPECT_TRUE(held.expired());
    }
}

// A maker that ends while its updater is held (each program context has its
// own) leaves no hold behind to run on it (the sanitizer run sees a stray one).
TEST_F(ChainTest, AMakerThatEndsCancelsItsUpdaterHold) {
    home.setDevice(mbtest::pinnedDevice("ko_KR", "UTC"));
    Config::initSelf();
    Util::setUserDefaultStandard(EasyInitDataMake::kLastUpdateMacroVersion, fnd::DefaultsValue());
    const std::weak_ptr<void>& held = shell.feedUpdater;
    shell.startsFeedUpdates = true;
    {
        EasyInitDataMake maker;
        maker.autoUpdateMacro();
        ASSERT_FALSE(held.expired());
    }
    EXPECT_TRUE(held.expired());
    mbtest::pump(1.1);
}

}  // namespace

}  // namespace interchangetest
