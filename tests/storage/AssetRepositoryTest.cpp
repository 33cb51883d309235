/*
 * Runs AssetRepository against the test store and checks what it lists, looks up, seeds, saves and
 * migrates. A typical test inserts groups and accounts through the fixture's helpers, saves the
 * context, calls the repository, then compares the outcome both through entity objects and through
 * raw SQL, which shows what really reached the tables. The first tests cover seeding, lists,
 * lookups, start days and saves; the later ones feed legacy column values to the migrations and
 * repairs, often running them twice to show that a repeat changes nothing. Localized tables, the
 * bundle path, Config, UserDefaults and PeriodSettings are reached through static calls, so tests
 * that change them have to mind what they leave behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "CommonDataFakes.h"
#include "StorageFixture.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PeriodSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/AssetRepository.h"
#include "storage/StoreCodes.h"
#include "support/CloudSyncStandIn.h"
#include "support/ManualClock.h"

namespace storagetest {

namespace {

// The localized tables and the main bundle path live outside the fixture object, so TearDown
// resets both; otherwise a bundle set by one test would still be in force for the next. SetUp then
// parses the tables afresh before each test.
class AssetRepositoryTest : public StorageTest {
  protected:
    void SetUp() override { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    void TearDown() override {
        LocalizableXmlUtil::setTables({}, {});
        fnd::Bundle::setMainBundlePath({});
    }

    // Leaving isDel out stores null rather than 0, a difference many tests rely on. An empty name
    // falls back to the uid. The row is pending until save() or a repository call writes it.
    std::shared_ptr<AssetGroup> group(const std::string& uid, int order,
                                      std::optional<int> isDel = std::nullopt, int status = 0,
                                      const std::string& name = "") {
        auto g = mb::entity::as<AssetGroup>(context().insertObject(AssetGroup::kEntityName, uid));
        g->setOrder(order);
        g->setIsDel(isDel);
        g->setStatus(status);
        g->setAssetGroupName(name.empty() ? uid : name);
        return g;
    }
    // groupUid is stored as plain text and no group has to exist for it, which lets tests build
    // accounts that point at a missing group.
    std::shared_ptr<Asset> account(const std::string& uid, const std::string& groupUid, int order,
                                   std::optional<int> isDel = std::nullopt) {
        auto a = mb::entity::as<Asset>(context().insertObject(Asset::kEntityName, uid));
        a->setGroupUid(groupUid);
        a->setOrder(order);
        a->setIsDel(isDel);
        return a;
    }
    // A failed ASSERT leaves just this helper: the test is marked as failed, but its remaining
    // lines still run.
    void save() { ASSERT_TRUE(context().save()); }

    // Keeps the order of the list, so comparing the result checks sorting as well as membership.
    template <typename List>
    static std::vector<std::string> uids(const List& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(o->uid());
        return out;
    }

    mbtest::ManualClock clock;
    // The fakes and the repository work on the same stack as context(), so rows written through
    // one are seen by the others.
    CommonDataFakes fakes{stack};
    AssetRepository repo{stack};
};

using Uids = std::vector<std::string>;

// Gives one string per row. In SQL, joining text with a null yields null for the whole string,
// hence the ifnull around zisdel; the other columns must hold a value in the rows read here.
const char* kGroupRows =
    "select zuid||';'||zaid||';'||zstatus||';'||zorder||';'||zassetgroupname||';'||"
    "ifnull(zisdel,'null') from zassetgroup order by zorder";
// A null currency or card day prints as an empty field, so null and empty text look alike there.
// The hurdle amount prints "null" instead, which keeps a missing amount apart from 0.
const char* kAccountRows =
    "select zuid||';'||znicname||';'||zgroupuid||';'||zorder||';'||ifnull(zcurrencyuid,'')||';'||"
    "ifnull(zcard_dayfin,'')||';'||ifnull(zcard_daypay,'')||';'||"
    "ifnull(zcard_usage_hurdle_amount,'null') from zasset order by zorder";

}  // namespace

TEST_F(AssetRepositoryTest, FirstRunRowsAreWrittenOnceAndAreLive) {
    fakes.setMainCurrency("USD");
    repo.saveBasicAssetGroup();
    repo.saveBasicAsset();
    // The snapshots are taken between the two rounds of seeding, so equality afterwards means the
    // second round neither added nor altered a row.
    const auto groups = texts(kGroupRows);
    const auto accounts = texts(kAccountRows);
    repo.saveBasicAssetGroup();
    repo.saveBasicAsset();
    EXPECT_EQ(texts(kGroupRows), groups);
    EXPECT_EQ(texts(kAccountRows), accounts);

    ASSERT_EQ(groups.size(), 9u);
    // The fields are uid, aId, status, order, name and isDel. The first three carry the same
    // number in the rows checked here.
    EXPECT_EQ(groups[0], "11;11;11;101;Cash;null");
    EXPECT_EQ(groups[2], "3;3;3;103;Debit Cards;null");
    EXPECT_EQ(groups[3], "2;2;2;104;Credit Cards;null");
    EXPECT_EQ(accounts, (Uids{"1;Cash;11;1;USD_USD;;;null", "2;Bank Accounts;1;2;USD_USD;;;null",
                              "3;Credit Card;2;3;USD_USD;1;1;null"}));
    // Seeded accounts have neither a change time nor a sync state, so first-run data is not marked
    // for upload.
    EXPECT_EQ(
        scalar("select count(*) from zasset where zutime is not null or zissynced is not null"), 0);

    // First-run groups carry no isDel, and they are live.
    EXPECT_EQ(repo.assetGroupList(false).size(), 9u);
    EXPECT_EQ(uids(repo.assetListNotDelete()), (Uids{"1", "2", "3"}));
    // Account 3 counts as a card because its group, uid 2, has the credit card status; nothing on
    // the account itself is asked for here.
    EXPECT_EQ(uids(repo.cardAssetList()), Uids{"3"});
}

TEST_F(AssetRepositoryTest, ResetWritesTheFirstRunAccountsAgainInTheAppLanguage) {
    account("1", "11", 1);
    account("9", "11", 2);
    save();
    // The count is read by SQL with no save() in between, so deleteAssetAll has to write the
    // deletion itself.
    repo.deleteAssetAll();
    EXPECT_EQ(scalar("select count(*) from zasset"), 0);

    // The steps build on each other: the device language is set, Config is initialised again, the
    // tables are parsed again, and then the accounts are seeded with names from those tables.
    auto d = home.device();
    d.preferredLanguages = {"ko-KR"};
    home.setDevice(d);
    Config::initSelf();
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    repo.saveBasicAsset();
    // Config is shared by the whole process, so English is put back before the checks. The rows
    // are already stored and keep their Korean names.
    d.preferredLanguages = {"en"};
    home.setDevice(d);
    Config::initSelf();

    // Account 9 does not return, since seeding writes just the first-run accounts. No main
    // currency was set, so the currency field is empty. The card also gets a hurdle amount here,
    // unlike in the USD run above.
    EXPECT_EQ(texts(kAccountRows), (Uids{"1;현금;11;1;;;;null", "2;은행 계좌;1;2;;;;null",
                                         "3;신용카드;2;3;;1;1;300000.0"}));
}

TEST_F(AssetRepositoryTest, GroupListResourceItemsAreReadFieldByField) {
    auto bundle = home.path() / "bundle";
    std::filesystem::create_directories(bundle / "Base.lproj");
    // The first field is the id and must be a number other than 0, so "0;Zero" and "x;Text" are
    // dropped. The fifth is added to 100 to give the order: 2 makes 102 for Checks, and the
    // missing one in "7;Short" counts as 0 and makes 100. The two 9s leave no trace in the stored
    // row.
    std::ofstream(bundle / "Base.lproj" / "assets_group.xml")
        << "<resources><item>0;Zero;0;0;1</item><item>x;Text;0;0;1</item>"
           "<item>3;Checks;9;9;2</item><item>7;Short</item></resources>";
    fnd::Bundle::setMainBundlePath(bundle);
    repo.saveBasicAssetGroup();
    EXPECT_EQ(texts(kGroupRows), (Uids{"7;7;7;100;Short;null", "3;3;3;102;Checks;null"}));

    // Without the resource nothing is written.
    std::filesystem::remove(bundle / "Base.lproj" / "assets_group.xml");
    fnd::Bundle::setMainBundlePath(bundle);
    // The earlier rows must go first, or the count below could not show that the call wrote
    // nothing.
    exec("delete from zassetgroup");
    repo.saveBasicAssetGroup();
    EXPECT_EQ(scalar("select count(*) from zassetgroup"), 0);
}

TEST_F(AssetRepositoryTest, AccountListsLeaveOutDeletedAndRemovedAccounts) {
    group("g", 1);
    // The accounts cover isDel 0, 1, 2, 3 and null. The values 1 and 2 take an account out of the
    // normal lists, while 3 and null leave it in.
    account("shown", "g", 1, 0)->setTransferExpense(1);
    account("deleted", "g", 2, 1)->setTransferExpense(1);
    account("removed", "g", 3, 2);
    account("hidden", "g", 4, 3);
    account("null", "g", 5)->setTransferExpense(1);
    account("other", "h", 6, 0);
    save();

    // "other" is listed although group "h" does not exist: this list looks at the account alone,
    // unlike assetListNotDelete, which goes through the groups.
    EXPECT_EQ(uids(repo.getAssetList(false)), (Uids{"shown", "hidden", "null", "other"}));
    EXPECT_EQ(repo.getAssetList(true).size(), 6u);
    EXPECT_EQ(uids(repo.assetListByGroupUid("g", false)), (Uids{"shown", "hidden", "null"}));
    EXPECT_EQ(uids(repo.assetListByGroupUid("g", true)),
              (Uids{"shown", "deleted", "removed", "hidden", "null"}));
    // An empty or "0" group uid means no group and gives an empty list, even when deleted accounts
    // are asked for.
    EXPECT_TRUE(repo.assetListByGroupUid("", true).empty());
    EXPECT_TRUE(repo.assetListByGroupUid("0", true).empty());
    EXPECT_EQ(uids(repo.getAssetTransferExpenseList()), (Uids{"shown", "null"}));
    EXPECT_EQ(uids(repo.getAssetTransferExpenseList(true)), (Uids{"shown", "deleted", "null"}));

    // The lookup by uid has to follow the same isDel rule as the lists, so each value is tried
    // once more.
    for (const auto& [uid, live] : std::vector<std::pair<std::string, bool>>{{"shown", true},
                                                                             {"deleted", false},
                                                                             {"removed", false},
                                                                             {"hidden", true},
                                                                             {"null", true}})
        EXPECT_EQ(repo.assetByUidNotDelete(uid) != nullptr, live) << uid;
}

TEST_F(AssetRepositoryTest, GroupListsKeepNullIsDelGroupsAndOrderByOrderThenUidDescending) {
    group("null", 1);
    group("live", 2, 0);
    group("deleted", 3, 1);
    group("removed", 4, 2);
    group("retired", 5, 4);
    // A and B share order 6, so the uid decides between them, and descending order puts B first.
    group("A", 6, 0, mb::AssetGroupStatus::CreditCard);
    group("B", 6, std::nullopt, mb::AssetGroupStatus::CreditCard);
    group("debit", 7, std::nullopt, mb::AssetGroupStatus::DebitCard);
    save();
    EXPECT_EQ(uids(repo.assetGroupList(false)), (Uids{"null", "live", "B", "A", "debit"}));
    EXPECT_EQ(uids(repo.assetGroupList(true)),
              (Uids{"null", "live", "deleted", "removed", "retired", "B", "A", "debit"}));

    // Accounts come group by group, whatever their own Order.
    account("a-live", "live", 1);
    // These have orders 3 and 2 yet come before "a-live" with order 1, because their group has
    // order 1 and the live group order 2. The account's own order sorts within a group.
    account("a-null-2", "null", 3);
    account("a-null-1", "null", 2);
    // This account and the next two have the lowest order but appear in no result: their groups
    // are retired, deleted or missing, which hides an account even if its own isDel is null.
    account("a-retired", "retired", 0);
    account("a-deleted-group", "deleted", 0);
    account("a-nowhere", "missing", 0);
    account("card-B", "B", 4, 3);
    account("card-A", "A", 5);
    account("card-A-gone", "A", 6, 1);
    account("debit", "debit", 7);
    save();
    EXPECT_EQ(uids(repo.assetListNotDelete()),
              (Uids{"a-null-1", "a-null-2", "a-live", "card-B", "card-A", "debit"}));
    EXPECT_EQ(uids(repo.cardAssetList()), (Uids{"card-B", "card-A"}));
    // The result follows the group order, not the order of the types passed in: debit is named
    // first, yet the credit cards with group order 6 come before the debit card with order 7.
    EXPECT_EQ(uids(repo.assetListWithAssetGroupType({mb::AssetGroupStatus::DebitCard, 2})),
              (Uids{"card-B", "card-A", "debit"}));
    EXPECT_TRUE(repo.assetListWithAssetGroupType({}).empty());
}

TEST_F(AssetRepositoryTest, LookupsTreatZeroAndEmptyAsNoUid) {
    // A row really stored under uid "0" shows that assetByUid refuses the value itself, while
    // assetByUidNotDelete and the lookup by aId still find that row.
    account("0", "g", 1)->setAId(7);
    account("x", "g", 2, 1);
    group("0", 1)->setAId(7);
    group("g", 2, 1)->setAId(8);
    save();
    EXPECT_EQ(repo.assetByUid("0"), nullptr);
    EXPECT_EQ(repo.assetByUid(""), nullptr);
    ASSERT_NE(repo.assetByUidNotDelete("0"), nullptr);
    EXPECT_EQ(repo.assetByUid("x")->uid(), "x");  // deleted ones too
    EXPECT_EQ(repo.getAssetByAid(7)->uid(), "0");
    EXPECT_EQ(repo.getAssetByAid(9), nullptr);
    EXPECT_EQ(repo.assetGroupByUid("0"), nullptr);
    EXPECT_EQ(repo.getAsseGrouptByUid(""), nullptr);
    // The group is deleted, yet the lookup by uid returns it, just as assetByUid does for
    // accounts.
    EXPECT_EQ(repo.getAsseGrouptByUid("g")->aId(), 8);
    EXPECT_EQ(repo.getAsseGrouptByAid(7)->uid(), "0");
}

TEST_F(AssetRepositoryTest, StartDayOfAnAccount) {
    group("card", 1, std::nullopt, mb::AssetGroupStatus::CreditCard);
    group("bank", 2);
    save();
    // 10 differs from the card fallback of 1, so each result tells which rule was used: the
    // account's own day for a credit card group, the app's start day otherwise.
    mb::PeriodSettings::shared().appStartDay = 10;
    struct Case {
        std::string group;
        std::optional<std::string> dayFin;
        int expected;
    };
    // For a card, "0", null and "abc" all fall back to 1, while "25" is taken as it is. An account
    // in a bank group or a missing group ignores its "25" and gets 10.
    for (const Case& c : std::vector<Case>{{"card", "0", 1},
                                           {"card", "1", 1},
                                           {"card", std::nullopt, 1},
                                           {"card", "abc", 1},
                                           {"card", "25", 25},
                                           {"bank", "25", 10},
                                           {"missing", "25", 10}}) {
        auto a = account("a", c.group, 1);
        a->setCard_DayFin(c.dayFin);
        EXPECT_EQ(AssetRepository::getStartDayByAsset(a), c.expected)
            << c.group << " " << c.dayFin.value_or("null");
        // Each round inserts uid "a" again, so the previous one has to go first.
        context().deleteObject(a);
    }
    EXPECT_EQ(AssetRepository::getStartDayByAsset(nullptr), 10);
    // PeriodSettings is shared, so the start day must not stay at 10 for later tests.
    mb::PeriodSettings::shared().appStartDay = 1;
}

TEST_F(AssetRepositoryTest, SavesMarkForUploadOnlyWhenAsked) {
    auto a = account("a", "g", 1);
    // With false, the pending insert is written but the change time and sync state stay null.
    // Leaving the argument out, as further down, stamps both.
    EXPECT_TRUE(repo.updateAsset(a, false));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(a->value("utime").isNull());
    EXPECT_TRUE(a->value("isSynced").isNull());
    a->setNicName("Wallet");
    EXPECT_TRUE(repo.updateAsset(a));
    EXPECT_EQ(scalar("select zutime from zasset where zuid = 'a'"), clock.wallMillis());
    EXPECT_EQ(scalar("select zissynced from zasset where zuid = 'a'"), mb::SyncState::Pending);
    // A null account is reported as failure, whereas an empty list counts as success because there
    // is nothing to save.
    EXPECT_FALSE(repo.updateAsset(nullptr));
    EXPECT_TRUE(repo.updateAssetList({}, true));

    auto g = group("g", 1, 1);
    repo.updateAssetGroup(g, false);
    EXPECT_EQ(g->isDel(), 1);
    // Marking a group for upload also makes it live again: isDel goes from 1 to 0. The call with
    // false just above leaves it at 1.
    repo.updateAssetGroup(g, true);
    EXPECT_EQ(scalar("select zisdel from zassetgroup where zuid = 'g'"), 0);
    EXPECT_EQ(scalar("select zissynced from zassetgroup where zuid = 'g'"), 1);
}

TEST_F(AssetRepositoryTest, ReorderMakesRoomAtAPosition) {
    group("a", 1);
    group("b", 2);
    group("c", 3, 1);
    group("d", 5);
    save();
    // Each group at order 2 or above moves up by one, the deleted "c" included. The gap is kept
    // rather than closed: 3 becomes 4 and 5 becomes 6, while "a" stays at 1 and position 2 is
    // free.
    repo.reOrderAssetGroupWithTargetOrder(2);
    EXPECT_EQ(texts("select zuid||zorder from zassetgroup order by zuid"),
              (Uids{"a1", "b3", "c4", "d6"}));
    EXPECT_FALSE(context().hasChanges());
}

// ---- migrations and repairs

TEST_F(AssetRepositoryTest, CurrencyMigrationGivesEveryAccountAnIdAndACurrency) {
    fakes.setMainCurrency("USD");
    auto euroAccount = account("b", "g", 1);
    // 5 is the highest id in use, so the accounts without one get 6, 7, 8 and 9 in their order. An
    // aId of 0 counts as having none.
    euroAccount->setAId(5);
    euroAccount->setCard_Account_Name(std::string("€"));
    account("a", "g", 2, 1)->setAId(0);  // deleted ones too
    account("c", "g", 3)->setCard_Account_Name(std::string("€"));
    // Currencies are found by the symbol in this field. "€" leads to id 2 and "원" to id 3, while
    // an unknown text, like a missing one, leads to the main currency with id 1.
    account("d", "g", 4)->setCard_Account_Name(std::string("zz"));
    account("e", "g", 5)->setCard_Account_Name(std::string("원"));
    save();
    repo.migrationAssetCurrency();

    EXPECT_EQ(texts("select zuid||':'||zaid||':'||zcurrencyid from zasset order by zorder"),
              (Uids{"b:5:2", "a:6:1", "c:7:2", "d:8:1", "e:9:3"}));
    // EUR is added once, KRW too; nothing for the unknown "zz".
    EXPECT_EQ(texts("select zuid||':'||zrate||':'||zisshow from zcurrency order by zaid"),
              (Uids{"USD_USD:1.0:1", "USD_EUR:1.0:1", "USD_KRW:1.0:1"}));
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(AssetRepositoryTest, Migration2192FillsUidsFromLegacyColumnsAndMergesNotesOnce) {
    auto main = fakes.setMainCurrency("KRW");
    // USD becomes the second currency after the main KRW, which is why the legacy CurrencyId 2
    // below ends up as "KRW_USD".
    CurrencyRepository(stack).addCurrencyRateOld("KRW", "USD", 1300, true);
    auto g = group("", 1);
    g->setUid(std::nullopt);
    g->setAId(4);
    group("0", 2)->setAId(0);
    group("keep", 3)->setAId(9);

    // This account has legacy numbers but no uids, so each number is turned into its text
    // counterpart: 12 becomes the uid, 4 the group uid, matching the uid the group itself
    // receives, and 30 the linked account. ZData supplies isDel and ZData2 isReflect.
    auto legacy = account("", "", 1);
    legacy->setAId(12);
    legacy->setGroup_ID(4);
    legacy->setCurrencyId(2);
    legacy->setCard_Account_ID(30);
    legacy->setZData(std::string("3"));
    legacy->setZData2(std::string("1"));
    legacy->setMemoTitle(std::string("old note"));
    legacy->setMemo(std::string("new note"));
    // This account already has a uid, group and link, and these must win over the legacy numbers:
    // "y" stays although Card_Account_ID is 30. A currency uid of "0" still counts as missing.
    auto current = account("x", "keep", 2);
    current->setCurrencyUid(std::string("0"));
    current->setCurrencyId(99);  // no such currency: the main one
    current->setCardAssetUid(std::string("y"));
    current->setCard_Account_ID(30);
    current->setMemoTitle(std::string("title"));
    save();

    repo.migration2192();
    // The second run must not put the title in front of the note again. The stored "NO" checked at
    // the end records that the merge is done.
    repo.migration2192();  // repeated for some stores
    EXPECT_EQ(g->uid(), "4");
    EXPECT_EQ(texts("select zuid from zassetgroup order by zorder"), (Uids{"4", "0", "keep"}));
    EXPECT_EQ(legacy->uid(), "12");
    EXPECT_EQ(legacy->groupUid(), "4");
    EXPECT_EQ(legacy->currencyUid(), "KRW_USD");
    EXPECT_EQ(legacy->cardAssetUid(), "30");
    EXPECT_EQ(legacy->isDel(), 3);
    EXPECT_EQ(legacy->isReflect(), 1);
    EXPECT_EQ(legacy->memo(), "old note\n\nnew note");
    EXPECT_EQ(current->uid(), "x");
    EXPECT_EQ(current->currencyUid(), main->uid());
    EXPECT_EQ(current->cardAssetUid(), "y");
    EXPECT_TRUE(current->value("isDel").isNull());
    EXPECT_EQ(current->memo(), "title\n\n");  // an empty note still follows the separator
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("assetMemoFix2192.01"), "NO");
}

TEST_F(AssetRepositoryTest, Migration2192FixTouchesOnlyRowsWithoutUid) {
    fakes.setMainCurrency("KRW");
    group("0", 1)->setAId(5);
    // Two groups now share uid "0", and the aId decides their fate: 5 becomes the new uid, while 0
    // offers nothing to build one from, so the second group keeps "0".
    auto noAid = group("", 2);
    noAid->setUid(std::string("0"));
    noAid->setAId(0);
    auto blank = account("0", "", 1);
    blank->setAId(8);
    blank->setGroup_ID(5);
    // Its uid is valid, so the whole row is passed over and the group uid stays empty despite the
    // Group_ID of 5.
    auto fine = account("ok", "", 2);
    fine->setGroup_ID(5);
    save();
    repo.migration2192Fix();
    EXPECT_EQ(texts("select zuid from zassetgroup order by zorder"), (Uids{"5", "0"}));
    EXPECT_EQ(blank->uid(), "8");
    EXPECT_EQ(blank->groupUid(), "5");
    EXPECT_EQ(fine->groupUid(), "");
    // This repair does not touch the notes, so it must not set the mark that would stop the note
    // merge from running.
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().stringForKey("assetMemoFix2192.01"));
}

TEST_F(AssetRepositoryTest, LegacyDeletedAndTotalsFlagsApplyToOldAccountsOnly) {
    const std::int64_t cutoff =
        DateHelper::timeIntervalMillisecond(DateHelper::makeDateByInt(2019, 11, 19));
    struct Case {
        std::string uid;
        std::optional<std::int64_t> utime;
        std::optional<int> isDel;
        std::string zData, zData2;
        int expectedIsDel, expectedIsReflect;
    };
    // An account is old if its change time lies before the cutoff or is null, so cutoff - 1
    // qualifies and the cutoff itself does not. An isDel that is already 3 is not replaced by the
    // "1" in ZData, and text such as "x" or an empty string in ZData2 gives 0.
    const std::vector<Case> cases = {
        {"old", cutoff - 1, 0, "1", "1", 1, 1},
        {"no-utime", std::nullopt, std::nullopt, "2", "0", 2, 0},
        {"at-cutoff", cutoff, 0, "1", "1", 0, 0},
        {"already-hidden", 5, 3, "1", "", 3, 0},
        {"zero-text", 5, 0, "0", "x", 0, 0},
    };
    for (const auto& c : cases) {
        auto a = account(c.uid, "g", 1, c.isDel);
        a->setUtime(c.utime);
        a->setZData(c.zData);
        a->setZData2(c.zData2);
    }
    save();
    repo.assetIsDelIsReflectFix();
    for (const auto& c : cases) {
        // assetByUid also returns deleted accounts, which is needed here because "old" ends with
        // isDel 1.
        auto a = repo.assetByUid(c.uid);
        EXPECT_EQ(a->isDel(), c.expectedIsDel) << c.uid;
        EXPECT_EQ(a->isReflect(), c.expectedIsReflect) << c.uid;
    }
}

TEST_F(AssetRepositoryTest, AccountsWithoutGroupOrIdAreRepaired) {
    const std::int64_t cutoff =
        DateHelper::timeIntervalMillisecond(DateHelper::makeDateByInt(2019, 11, 19));
    group("gone", 1, 1);
    group("first", 2);  // first-run groups have a null isDel
    group("second", 3, 0);
    // It has neither a group uid nor a Group_ID, so it goes to the first live group. "gone" has
    // the lowest order but is deleted, which leaves "first". The next account has a Group_ID of 5
    // and is therefore left alone.
    auto homeless = account("h", "", 1);
    auto legacyGroup = account("l", "", 2);
    legacyGroup->setGroup_ID(5);
    auto noId = account("", "second", 3);
    auto oldNoId = account("0", "second", 4);
    oldNoId->setUtime(cutoff);
    auto legacyId = account("0", "second", 5);
    legacyId->setAId(3);
    save();

    repo.assetUidGroupUidFix();
    EXPECT_EQ(homeless->groupUid(), "first");
    EXPECT_EQ(legacyGroup->groupUid(), "");
    // 36 characters is the length of a UUID in text form. The accounts with a change time at the
    // cutoff or with an aId of 3 keep their "0" instead.
    EXPECT_EQ(noId->uid().size(), 36u);
    EXPECT_EQ(oldNoId->uid(), "0");
    EXPECT_EQ(legacyId->uid(), "0");
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(AssetRepositoryTest, NoteRepairRunsOncePerInstall) {
    auto both = account("both", "g", 1);
    both->setMemoTitle(std::string("title"));
    both->setMemo(std::string("memo"));
    auto onlyTitle = account("only", "g", 2);
    onlyTitle->setMemoTitle(std::string("title"));
    auto merged = account("merged", "g", 3);
    merged->setMemoTitle(std::string("title"));
    // This note already begins with its title and separator, so it must not be given the title
    // twice.
    merged->setMemo(std::string("title\n\nmemo"));
    save();
    repo.assetMemoFix();
    EXPECT_EQ(both->memo(), "title\n\nmemo");
    // With no note, the title stands alone, without the trailing separator that migration2192
    // leaves.
    EXPECT_EQ(onlyTitle->memo(), "title");
    EXPECT_EQ(merged->memo(), "title\n\nmemo");

    // An empty note beside a title would qualify for the repair again, so its staying empty shows
    // that the second call did nothing.
    onlyTitle->setMemo(std::string(""));
    save();
    repo.assetMemoFix();  // done once: the mark is set
    EXPECT_EQ(onlyTitle->memo(), "");
}

TEST_F(AssetRepositoryTest, DebitCardsPaidFromNoAccountMoveToANewGroup) {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSendLog = [&](const std::string& action, const nlohmann::json& data) {
        events.emplace_back(action, data);
    };
    group("bank", 1, 0, 1, "Bank");
    auto checks = group("checks", 2, std::nullopt, mb::AssetGroupStatus::DebitCard, "Checks");
    auto mixed = group("mixed", 3, 0, mb::AssetGroupStatus::DebitCard, "Mixed");
    group("cards", 4, 0, mb::AssetGroupStatus::CreditCard, "Cards");
    account("b", "bank", 1);
    auto unlinked = account("u", "checks", 3);
    // A card linked to itself counts as not linked, so this one moves along with "u". It is also
    // deleted, which shows that deleted accounts are moved too.
    auto selfLinked = account("s", "checks", 2, 1);
    selfLinked->setCardAssetUid(std::string("s"));
    auto linked = account("l", "mixed", 4);
    linked->setCardAssetUid(std::string("b"));
    auto lone = account("n", "mixed", 5);
    lone->setCardAssetUid(std::string(""));
    save();

    repo.checkCardNormalMigration2194();

    // Both groups got a new group just before them.
    auto groups = repo.assetGroupList(true);
    // Each new group takes the place of its debit group and pushes the rest up by one. Checks goes
    // from 2 to 3, Mixed from 3 to 5 and Cards from 4 to 6, with the new groups at 2 and 4.
    ASSERT_EQ(groups.size(), 6u);
    auto forChecks = groups[1];
    auto forMixed = groups[3];
    EXPECT_EQ(groups[0]->uid(), "bank");
    EXPECT_EQ(groups[2], checks);
    EXPECT_EQ(groups[4], mixed);
    EXPECT_EQ(texts("select zorder from zassetgroup order by zorder"),
              (Uids{"1", "2", "3", "4", "5", "6"}));

    // The emptied group retires and hands its name to the new one.
    EXPECT_EQ(checks->isDel(), mb::IsDel::GroupRetired);
    EXPECT_EQ(forChecks->AssetGroupName(), "Checks");
    // Moved accounts keep their own order: "s" has 2 and "u" has 3.
    EXPECT_EQ(uids(repo.assetListByGroupUid(forChecks->uid(), true)), (Uids{"s", "u"}));
    EXPECT_TRUE(unlinked->value("cardAssetUid").isNull());
    EXPECT_TRUE(selfLinked->value("cardAssetUid").isNull());

    // The group that keeps a linked card stays; the new one is noted.
    EXPECT_TRUE(mixed->value("isDel").asInt64() == 0);
    EXPECT_EQ(forMixed->AssetGroupName(), "Mixed (Bank Accounts)");
    EXPECT_EQ(uids(repo.assetListByGroupUid("mixed", true)), Uids{"l"});
    EXPECT_EQ(uids(repo.assetListByGroupUid(forMixed->uid(), true)), Uids{"n"});
    // Just the group split off from Mixed is noted. The one that replaced Checks is not, since no
    // original group remains beside it.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringArrayForKey("OrgCheckCardAssetGroup"),
              Uids{forMixed->uid()});

    // Only the new groups are marked for upload.
    EXPECT_EQ(texts("select zuid from zassetgroup where zissynced = 1 order by zorder"),
              (Uids{forChecks->uid(), forMixed->uid()}));
    EXPECT_EQ(scalar("select count(*) from zasset where zissynced is not null"), 0);
    EXPECT_FALSE(context().hasChanges());

    // There is one event for the whole run, and it counts the split group alone: one group, the
    // card that stayed and the card that moved. The two cards from Checks are left out, or the
    // number moved would be 3.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "CheckCard");
    EXPECT_EQ(events[0].second,
              (nlohmann::json{{"assetGroup", 1}, {"asset", 1}, {"moveAsset", 1}}));

    // Nothing is left to move.
    repo.checkCardNormalMigration2194();
    // Checks is retired and Mixed holds nothing but a linked card, so a second run finds no reason
    // to add a group or send an event.
    EXPECT_EQ(repo.assetGroupList(true).size(), 6u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AssetRepositoryTest, DebitCardGroupEmptiedByTheSplitSendsNoEvent) {
    bool sent = false;
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSendLog = [&](const std::string&, const nlohmann::json&) {
        sent = true;
    };
    auto checks = group("checks", 1, 0, mb::AssetGroupStatus::DebitCard, "Checks");
    account("a", "checks", 1);
    // Linked to itself, so it counts as unlinked. No card is left to hold the group, which makes
    // this a replacement rather than a split.
    account("b", "checks", 2)->setCardAssetUid(std::string("b"));
    save();
    repo.checkCardNormalMigration2194();
    auto live = repo.assetGroupList(false);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->AssetGroupName(), "Checks");
    // The new group has no status, so it is no longer a debit card group and a later run will not
    // pick it up.
    EXPECT_TRUE(live[0]->value("Status").isNull());
    EXPECT_EQ(uids(repo.assetListByGroupUid(live[0]->uid(), false)), (Uids{"a", "b"}));
    EXPECT_EQ(checks->isDel(), mb::IsDel::GroupRetired);
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringArrayForKey("OrgCheckCardAssetGroup"),
              Uids{});
    EXPECT_FALSE(sent);
}

}  // namespace storagetest
