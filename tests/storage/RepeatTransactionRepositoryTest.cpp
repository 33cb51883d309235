/*
 * Checks how a repeating rule finds its next date and how RepeatTransactionRepository turns due
 * rules into records. The first test feeds nextOccurrence a table of dates. The fixture then
 * stores one rule, answers account and category lookups from its own fields, and lets the
 * repository run; the tests compare the live objects with what SQL reads from the file. Further
 * tests cover taking back a refused change, the migrations of older rules and the names of the
 * repeat codes. Most dates are counted from today, and a manual clock is used where fixed days or
 * delays matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "RecordBookTest.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Bundle.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/Etc.h"
#include "storage/FavTransaction.h"
#include "storage/Repeat.h"
#include "storage/RepeatTransactionRepository.h"
#include "support/CachedLookupsStandIn.h"
#include "support/CloudSyncStandIn.h"
#include "support/ErrorLogCheck.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace {

using storagetest::StorageTest;

struct NextCase {
    const char* from;  // yyyy-MM-dd HH:mm:ss
    int code;
    const char* expected;  // "" for none
};

TEST(RepeatNextOccurrence, FollowsTheRecurrenceTable) {
    // Month steps are cut to the length of the target month: 31 January gives 28 February, or 29
    // in a leap year. The next step starts from the shortened date, so 28 February gives 28 March
    // and not the 31st. Codes 8, 16 and 17 also drop the time of day, and code 8 goes to the last
    // day of the following month. Code 15 adds 28 days.
    const NextCase cases[] = {
        {"2023-01-31 09:30:00", 1, "2023-02-28 09:30:00"},
        {"2024-01-31 09:30:00", 1, "2024-02-29 09:30:00"},
        {"2023-02-28 09:30:00", 1, "2023-03-28 09:30:00"},
        {"2023-11-30 08:00:00", 3, "2024-02-29 08:00:00"},
        {"2023-12-31 08:00:00", 4, "2024-04-30 08:00:00"},
        {"2024-02-28 10:00:00", 5, "2024-02-29 10:00:00"},
        {"2024-12-31 10:00:00", 6, "2025-01-07 10:00:00"},
        {"2024-03-10 10:00:00", 8, "2024-04-30 00:00:00"},
        {"2024-04-30 00:00:00", 8, "2024-05-31 00:00:00"},
        {"2023-12-05 00:00:00", 8, "2024-01-31 00:00:00"},
        {"2024-03-08 07:00:00", 9, "2024-03-11 07:00:00"},   // Friday → Monday
        {"2024-03-09 07:00:00", 9, "2024-03-11 07:00:00"},   // Saturday → Monday
        {"2024-03-06 07:00:00", 10, "2024-03-09 07:00:00"},  // Wednesday → Saturday
        {"2024-03-09 07:00:00", 10, "2024-03-10 07:00:00"},  // Saturday → Sunday
        {"2024-03-10 07:00:00", 10, "2024-03-16 07:00:00"},  // Sunday → Saturday
        {"2024-02-01 07:00:00", 15, "2024-02-29 07:00:00"},
        {"2023-08-31 12:00:00", 16, "2024-02-29 00:00:00"},
        {"2024-03-31 12:00:00", 16, "2024-09-30 00:00:00"},
        {"2024-02-29 12:00:00", 17, "2025-02-28 00:00:00"},
        {"2024-02-29 12:00:00", 0, ""},
        {"2024-02-29 12:00:00", 11, ""},
    };
    for (const auto& c : cases) {
        auto from = DateHelper::dateFromString(c.from, "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(from) << c.from;
        auto next = RepeatTransactionRepository::nextOccurrence(*from, c.code);
        // A code without a next date gives no value, which is turned into the empty text used in
        // the table's last two rows.
        std::string got = next ? DateHelper::stringWithFormat(*next, "yyyy-MM-dd HH:mm:ss") : "";
        EXPECT_EQ(got, c.expected) << c.from << " code " << c.code;
    }
}

class RepeatGeneratorTest : public StorageTest {
  protected:
    RepeatGeneratorTest() : repo(stack) {
        account = insert<Asset>("A1");
        account->setNicName("Wallet");
        other = insert<Asset>("A2");
        other->setNicName("Bank");
        category = insert<CategoryMO>("C1");
        category->setName("Food");
        // Uids other than A1 and A2 find no account. The test with the target "X" relies on this
        // to get a transfer whose account is missing.
        lookups.onAsset = [this](const std::string& uid) -> std::shared_ptr<Asset> {
            return uid == "A1" ? account : uid == "A2" ? other : nullptr;
        };
        lookups.onCategory = [this](const std::string& uid) -> std::shared_ptr<CategoryMO> {
            return uid == "C1" ? category : nullptr;
        };
        mb::DelegateSettings::shared().firstInstallVersion = "1.0.0";
    }

    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return mb::entity::as<T>(context().insertObject(T::kEntityName, uid));
    }

    std::shared_ptr<RepeatTransaction> rule(int code, int doType, std::int64_t nextDate) {
        // The uid is always R1, so a test that calls this in a loop has to delete the rule and
        // save before the next round.
        auto r = insert<RepeatTransaction>("R1");
        r->setRepeatType(code);
        r->setDoType(doType);
        r->setNextDate(nextDate);
        r->setAssetUid("A1");
        r->setToAssetUid("A2");
        r->setCategoryUid("C1");
        r->setAmountSub(12.5);
        r->setMemo("  lunch ");
        // Saved at once, so these values are the stored state that later unsaved changes can be
        // taken back to.
        EXPECT_TRUE(context().save());
        return r;
    }

    static std::int64_t daysFromToday(int days) {
        // Noon is far enough from midnight that a clock change does not push a date into the
        // neighbouring day. The fixed time also makes two calls on the same day return equal
        // values, which the exact comparisons of next dates need.
        fnd::Date noon = DateHelper::makeDate(DateHelper::year(fnd::Date::now()),
                                              DateHelper::month(fnd::Date::now()),
                                              DateHelper::day(fnd::Date::now()), 12, 0, 0);
        return DateHelper::timeIntervalMillisecond(DateHelper::addDay(noon, days));
    }

    storagetest::SharedCacheReset cacheReset;
    mbtest::CachedLookupsStandIn lookups;
    RepeatTransactionRepository repo;
    std::shared_ptr<Asset> account, other;
    std::shared_ptr<CategoryMO> category;
};

TEST_F(RepeatGeneratorTest, DailyRuleCatchesUpToTodayOnceAndKeepsUids) {
    auto r = rule(5, 1, daysFromToday(-10));
    // Both ends count: from ten days ago through today there are 11 days.
    EXPECT_EQ(repo.repeatDataInputAll(), 11);
    EXPECT_EQ(r->nextDate(), daysFromToday(1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 11);
    const std::string today =
        DateHelper::stringWithFormat(DateHelper::dateWithNumber(daysFromToday(0)), "yyyy-MM-dd");
    // The rule has no payee, so the category's name "Food" becomes the content. The memo is stored
    // trimmed, and the last value is the repeat code 5.
    EXPECT_EQ(texts("SELECT ZCONTENT || '|' || ZMEMO || '|' || ZCARDDIVIDEMONTH FROM ZINOUTCOME "
                    "WHERE ZUID = 'R1_" +
                    today + "_1'"),
              std::vector<std::string>{"Food|lunch|5"});
    // The first run moved the next date to tomorrow, so nothing is due and no day is written
    // twice.
    EXPECT_EQ(repo.repeatDataInputAll(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 11);
}

TEST_F(RepeatGeneratorTest, RulesThatMustNotRunWriteNothing) {
    mbtest::ExpectedErrorLog provoked("RepeatTransactionRepository", "without its target account");
    // Each case breaks one condition of a run. 3 * 366 = 1098 days is more than three calendar
    // years, however the leap years fall.
    struct Case {
        int code, doType;
        std::int64_t next;
        std::string toAsset;
    } cases[] = {
        {5, 1, daysFromToday(1), "A2"},         // at the limit's side: not due
        {5, 1, daysFromToday(-3 * 366), "A2"},  // three years behind
        {0, 1, daysFromToday(-1), "A2"},        // no recurrence
        {5, 3, daysFromToday(-1), "X"},         // transfer to a missing account
    };
    for (const auto& c : cases) {
        auto r = rule(c.code, c.doType, c.next);
        r->setToAssetUid(c.toAsset);
        EXPECT_EQ(repo.repeatDataInputAll(), 0) << c.code;
        // The rule must also stay where it is: moving the date without writing a record would lose
        // that day.
        EXPECT_EQ(r->nextDate(), c.next);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 0);
        context().deleteObject(r);
        ASSERT_TRUE(context().save());
    }
}

TEST_F(RepeatGeneratorTest, TransferWritesBothLegsSharingOnePair) {
    rule(6, 3, daysFromToday(0));
    // A transfer counts as one record although it writes two rows.
    EXPECT_EQ(repo.repeatDataInputAll(), 1);
    const std::string today =
        DateHelper::stringWithFormat(DateHelper::dateWithNumber(daysFromToday(0)), "yyyy-MM-dd");
    // Both legs carry the same text, source before target, while their accounts are swapped.
    EXPECT_EQ(texts("SELECT ZUID || '|' || ZASSETUID || '|' || ZTOASSETUID || '|' || ZCONTENT "
                    "FROM ZINOUTCOME ORDER BY ZUID"),
              (std::vector<std::string>{"R1_" + today + "_3|A1|A2|Wallet → Bank",
                                        "R1_" + today + "_4|A2|A1|Wallet → Bank"}));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME"), 1);
}

TEST_F(RepeatGeneratorTest, MonthPeriodSettingExtendsTheLimitToThePeriodEnd) {
    mbtest::ManualClock clock(DateHelper::makeDate(2024, 3, 2, 12, 0, 0));
    auto ms = [](int m, int d) {
        return DateHelper::timeIntervalMillisecond(DateHelper::makeDateByInt(2024, m, d));
    };
    // The limit is exclusive: on 2 March it is midnight at the start of 3 March, so the whole of
    // today is still due.
    EXPECT_EQ(repo.toDayIntRepeatDp_new_2_11_12(), ms(3, 3));
    auto setting = insert<Etc>("E1");
    setting->setDataType(10009);
    setting->setData("0");
    ASSERT_TRUE(context().save());
    // A stored setting of "0" acts like no setting at all; "1" moves the limit to the first
    // midnight after the month, 1 April.
    EXPECT_EQ(repo.toDayIntRepeatDp_new_2_11_12(), ms(3, 3));
    setting->setData("1");
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repo.toDayIntRepeatDp_new_2_11_12(), ms(4, 1));

    // A daily rule from today writes every day through 31 March.
    auto r =
        rule(5, 1, DateHelper::timeIntervalMillisecond(DateHelper::makeDate(2024, 3, 2, 9, 0, 0)));
    // From 2 March through 31 March there are 30 days. The next date keeps the rule's time of nine
    // o'clock and lands on 1 April, beyond the limit.
    EXPECT_EQ(repo.repeatDataInputAll(), 30);
    EXPECT_EQ(r->nextDate(),
              DateHelper::timeIntervalMillisecond(DateHelper::makeDate(2024, 4, 1, 9, 0, 0)));
    EXPECT_EQ(texts("SELECT MAX(ZTXDATESTR) FROM ZINOUTCOME"),
              std::vector<std::string>{"2024-03-31"});
}

TEST_F(RepeatGeneratorTest, UpdateRepeatKeepsOrTakesBackTheChange) {
    struct Case {
        const char* name;
        bool isAdd, isSync, granted, uploaded;
        bool expectAsked, expectResult;
        std::int64_t expectStored;
    } cases[] = {
        {"no sync", false, false, false, false, false, true, 0},
        {"new rule", true, true, false, false, false, true, 0},
        {"refused", false, true, false, false, true, false, 1000},
        {"accepted", false, true, true, true, true, true, 0},
    };
    for (auto& c : cases) {
        auto r = rule(5, 1, 1000);
        // Replaces the marker 0 with the date that the change below sets, so one comparison serves
        // kept and undone changes alike.
        if (c.expectStored == 0) c.expectStored = 2000;
        bool asked = false;
        mbtest::CloudSyncStandIn cloudSync;
        cloudSync.onSyncRequest = [&](auto done) {
            asked = true;
            done(c.granted);
        };
        cloudSync.onSyncDetal = [&](auto done) { done(c.uploaded); };
        // Both changes are still unsaved when updateRepeat is called, on top of the saved date
        // 1000. When permission is refused, the date and the deletion mark must go back together.
        r->setNextDate(2000);
        r->setIsDel(1);
        std::optional<bool> result;
        repo.updateRepeat(r, c.isAdd, c.isSync, [&](bool ok) { result = ok; });
        EXPECT_EQ(asked, c.expectAsked) << c.name;
        EXPECT_EQ(result, c.expectResult) << c.name;
        EXPECT_EQ(r->nextDate(), c.expectStored) << c.name;
        // Undo recording must be off again on each path, the refused one included, or later edits
        // in the shared context would be recorded too.
        EXPECT_FALSE(context().undoEnabled()) << c.name;
        EXPECT_FALSE(context().hasChanges()) << c.name;
        EXPECT_EQ(scalar("SELECT ZNEXTDATE FROM ZREPEATTRANSACTION"), c.expectStored) << c.name;
        EXPECT_EQ(scalar("SELECT COALESCE(ZISDEL, 0) FROM ZREPEATTRANSACTION"),
                  c.expectResult ? 1 : 0)
            << c.name;
        // Makes room for the next case, whose rule gets the same uid; the queries above also rely
        // on there being a single row.
        context().deleteObject(r);
        ASSERT_TRUE(context().save());
    }
}

TEST_F(RepeatGeneratorTest, FailedUploadTakesBackThenSendsTheRuleAgain) {
    // With a manual clock the delayed second upload waits until the test moves the time, so the
    // state after the first failure can be checked undisturbed.
    mbtest::ManualClock clock;
    auto r = rule(5, 1, 1000);
    int uploads = 0;
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSyncRequest = [](auto done) { done(true); };
    // The counter is raised before it is compared: the first upload gives 1 > 1 and fails, the
    // second gives 2 > 1 and succeeds.
    cloudSync.onSyncDetal = [&](auto done) { done(++uploads > 1); };
    r->setNextDate(2000);
    std::optional<bool> result;
    repo.updateRepeat(r, false, true, [&](bool ok) { result = ok; });
    // The caller hears of the failure at once, before the clock has moved; the later upload does
    // not delay the answer.
    EXPECT_EQ(result, false);
    EXPECT_EQ(scalar("SELECT ZNEXTDATE FROM ZREPEATTRANSACTION"), 1000);
    // Advancing the time makes the second upload due, and the pump lets the run loop carry it out.
    clock.advance(0.3);
    mbtest::pump();
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(scalar("SELECT ZISSYNCED FROM ZREPEATTRANSACTION"), 1);
}

TEST_F(RepeatGeneratorTest, Migration2192FixFillsOnlyRulesWithoutUid) {
    auto currency = insert<Currency>("CUR7");
    currency->setAId(7);
    auto make = [&](const std::string& uid) {
        auto r = insert<RepeatTransaction>(uid);
        r->setAId(41);
        r->setAccount_id(3);
        r->setCategoryId(0);
        r->setTo_account_id(8);
        r->setCurrencyId(7);
        // The amount is given twice, as old text and as a number, with different values, so the
        // result shows which one was taken: 15.5 for the migrated rule, 0.25 for the one left
        // alone.
        r->setAmount_sub("15.5");
        r->setAmountSub(0.25);
        return r;
    };
    auto legacy = make("0");
    auto current = make("R9");
    ASSERT_TRUE(context().save());
    repo.migration2192Fix();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(legacy->uid(), "41");
    // The old numbers become uids: aId 41 gives the rule's own, and 3 and 8 give the accounts. The
    // category number 0 means none and stays null, while the currency number 7 is looked up and
    // gives the uid CUR7.
    EXPECT_EQ(texts("SELECT ZUID || '|' || ZASSETUID || '|' || COALESCE(ZCATEGORYUID, '-') || '|' "
                    "|| ZTOASSETUID || '|' || ZCURRENCYUID || '|' || ZAMOUNTSUB FROM "
                    "ZREPEATTRANSACTION WHERE ZUID = '41'"),
              (std::vector<std::string>{"41|3|-|8|CUR7|15.5"}));
    EXPECT_EQ(texts("SELECT COALESCE(ZASSETUID, '-') || '|' || ZAMOUNTSUB FROM "
                    "ZREPEATTRANSACTION WHERE ZUID = 'R9'"),
              (std::vector<std::string>{"-|0.25"}));
}

TEST(RepeatNames, ListsTheCodesInDisplayOrderWithTheirNames) {
    fnd::Bundle::mainBundle().setPreferredLanguages({"en"});
    // The order is that of the display, not of the numbers. Codes 0 and 11 are not in the list,
    // yet 0 still has a name while 11 has none.
    EXPECT_EQ(Repeat::getRepeatTypes(),
              (std::vector<int>{5, 9, 10, 6, 7, 15, 1, 8, 2, 3, 4, 16, 17}));
    EXPECT_EQ(Repeat::getName(5), "Every day");
    EXPECT_EQ(Repeat::getName(17), "Every year");
    EXPECT_EQ(Repeat::getName(0), "No repeat");
    EXPECT_EQ(Repeat::getName(11), std::nullopt);
    auto names = Repeat::getRepeatTypesName();
    ASSERT_EQ(names.size(), 13u);
    // Names and codes share their positions: index 1 is code 9 and index 7 is code 8.
    EXPECT_EQ(names[1], "Weekdays");
    EXPECT_EQ(names[7], "End of every month");
    // A language chosen later names them in that language, and back again.
    fnd::Bundle::mainBundle().setPreferredLanguages({"ko"});
    EXPECT_EQ(Repeat::getName(15), "4주마다");
    fnd::Bundle::mainBundle().setPreferredLanguages({"en"});
    EXPECT_EQ(Repeat::getName(5), "Every day");
    // The language setting belongs to the shared bundle, so it is cleared for the tests that
    // follow.
    fnd::Bundle::mainBundle().setPreferredLanguages({});
}

TEST_F(RepeatGeneratorTest, CurrencyConversionNamesTheCurrencyAndScalesHundredths) {
    auto usd = insert<Currency>("USD_USD");
    usd->setAId(1);
    usd->setMainIso("USD");
    usd->setIso("USD");
    usd->setSymbol("$");  // the short symbol, as the store's rows hold it
    usd->setIsMainCurrency(1);
    auto jpy = insert<Currency>("USD_JPY");
    jpy->setAId(2);
    jpy->setMainIso("USD");
    jpy->setIso("JPY");
    jpy->setSymbol("JP￥");
    // The main currency is what a rule with an unknown symbol falls back to, so it must be set
    // before the migration runs.
    mb::CurrencySettings::shared().mainCurrency = usd;
    auto euroLess = rule(1, 1, daysFromToday(3));  // its symbol is not a stored currency
    euroLess->setCurrency_sub("€|Euro");
    euroLess->setAmountSub(1250);
    auto yen = insert<RepeatTransaction>("R2");
    yen->setCurrency_sub("JP￥");
    yen->setAmountSub(500);
    auto fav = insert<FavTransaction>("F1");
    fav->setCurrency_sub("US$|Dollar");
    fav->setAmountSub(999);
    ASSERT_TRUE(context().save());
    repo.migrationRepeatCurrency();
    EXPECT_EQ(euroLess->currencyId(), 1);
    // The old amount was in hundredths: 1250 / 100 = 12.5. The yen amount below stays at 500,
    // because it is not divided.
    EXPECT_DOUBLE_EQ(euroLess->amountSub(), 12.5);
    EXPECT_EQ(yen->currencyId(), 2);
    EXPECT_DOUBLE_EQ(yen->amountSub(), 500);
    // The same call also converts saved favourites, with the same division: 999 becomes 9.99.
    EXPECT_EQ(fav->currencyId(), 1);
    EXPECT_DOUBLE_EQ(fav->amountSub(), 9.99);
}

TEST_F(RepeatGeneratorTest, NextDatesInSecondsBecomeMillisecondsOnce) {
    auto seconds = rule(1, 1, 1700000000);
    auto millis = insert<RepeatTransaction>("R2");
    millis->setNextDate(1700000000000);
    ASSERT_TRUE(context().save());
    repo.migration2194();
    // The second run must leave the dates alone; multiplying by 1000 again would push them far
    // into the future.
    repo.migration2194();
    EXPECT_EQ(seconds->nextDate(), 1700000000000);
    EXPECT_EQ(millis->nextDate(), 1700000000000);
}

TEST_F(RepeatGeneratorTest, DeleteAllRemovesEveryRuleDeletedOnesToo) {
    rule(1, 1, daysFromToday(3));
    // A rule marked as deleted is still a row, and the count of 0 below requires that this row
    // goes as well.
    insert<RepeatTransaction>("R2")->setIsDel(1);
    ASSERT_TRUE(context().save());
    repo.deleteAll();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZREPEATTRANSACTION"), 0);
}

}  // namespace
