// The conversions of the oldest books (data versions up to 2189), step by
// step on small stores of old rows and through the whole chain.

#include <algorithm>
#include <map>

#include <sqlite3.h>

#include "InterchangeFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "interchange/MigrationForPro.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/Currency.h"
#include "support/ErrorLogCheck.h"
#include "support/book/LegacyBook.h"
#include "support/book/OldBook.h"

namespace interchangetest {

namespace {

// Unix milliseconds of local midnight of the day.
std::int64_t midnightMillis(int y, int m, int d) {
    // Goes through the same DateHelper as the store's dates, so the expected values follow the
    // time zone of the device the test has set.
    return DateHelper::timeIntervalMillisecond(DateHelper::makeDateByInt(y, m, d));
}

// Fixture for the conversions of old rows. The base class brings the store stack and an emptied
// shared state; this class adds a writer of old rows on the same context and fixes the currency
// the conversions fall back to. Tests write rows through book, save them, run a conversion and
// then read the tables by SQL.
class LegacyTest : public InterchangeTest {
  protected:
    // The base class is built first, so its stack is ready when context() is called here. Its
    // resetShared() has also just emptied CurrencySettings, so the values set below have to come
    // after it.
    LegacyTest() : book(context()) {
        mb::CurrencySettings::shared().countryMoney = "US$";
        mb::CurrencySettings::shared().pastStandCur = "US$";
        // resetShared() does not cover DelegateSettings, so this fixture clears it at both ends.
        // Otherwise a cashbook switch set by one test would steer the conversions of the next.
        mb::DelegateSettings::shared() = {};
    }
    ~LegacyTest() override { mb::DelegateSettings::shared() = {}; }

    // The rows of a query, one text per row ("a|b|c").
    std::vector<std::string> rows(const std::string& sql) {
        // This rows(sql) hides the base class's rows() without arguments, so a bare rows() does
        // not compile in these tests. Nulls are written as the word null, which keeps them apart
        // from an empty text: "4|null|" ends in an empty one.
        std::vector<std::string> out;
        store::Statement st = stack.myDB().prepare(sql);
        while (st.next()) {
            std::string row;
            for (int i = 0; i < st.columnCount(); ++i)
                row +=
                    (i ? "|" : "") + (st.columnIsNull(i) ? std::string("null") : st.columnText(i));
            out.push_back(row);
        }
        // A query that fails part way also ends the loop. Without this check it would look like a
        // table with fewer rows.
        EXPECT_TRUE(st.ok()) << sql << ": " << st.error().message;
        return out;
    }
    std::string recordText(int aId, const char* column) {
        return text("SELECT " + std::string(column) +
                    " FROM ZINOUTCOME WHERE ZAID = " + std::to_string(aId));
    }
    // Runs the repairs of data older than 2112 as a store of that version.
    void repairs(int version) {
        // Calls the repairs directly, past startMigrationForPro, so the version has to be set by
        // hand first. Nothing is saved here, although callers then count rows by SQL:
        // before2112DataMigration has to store its own results.
        MigrationForPro old;
        old.setMigrationForProVersionForTransInt(version);
        old.before2112DataMigration();
    }

    // Being a member of the derived class, it is destroyed before the base's stack, whose context
    // it was built on.
    mbtest::LegacyBook book;
};

// ---- the steps of versions up to 2101 --------------------------------------

TEST_F(LegacyTest, FarFutureRecordsGoUnlessTheyArePartsOrTemplates) {
    // One far-dated record per rule. The flag survives tells whether the record must still be in
    // the table after the migration.
    struct Case {
        const char* content;
        bool labelledMonth;  // cardDivideMonthStr set
        const char* cardDivideMonth;
        int isDel;
        // Fifteen months are about 456 days. 490 and 420 lie well to either side, so the outcome
        // does not hinge on the lengths of the months in between.
        int daysAhead;
        bool survives;
    } cases[] = {
        {"Loan (3/12)", false, nullptr, 0, 490, true},  // an instalment part
        {"Loan", false, nullptr, 0, 490, false},
        {"Loan", true, nullptr, 0, 490, true},
        {"Loan", false, "1903911", 0, 490, true},  // a recurring template
        {"Loan", false, "3", 0, 490, false},
        {"Loan", false, nullptr, 1, 490, true},  // already deleted
        {"Loan", false, nullptr, 0, 420, true},  // less than 15 months ahead
    };
    int aId = 0;
    for (const Case& c : cases) {
        auto r = book.record(++aId, "1", 1, 1, "100", 1, c.content);
        // Counted from the current time rather than written as a fixed date, because the limit
        // being tested moves with the clock.
        r->setValue("Date", DateHelper::addDay(fnd::Date::now(), c.daysAhead));
        // The two instalment fields are set only where the case asks for them, so that a plain
        // record shows what happens without either.
        if (c.labelledMonth) r->setValue("cardDivideMonthStr", std::string("1/3"));
        if (c.cardDivideMonth) r->setValue("cardDivideMonth", std::string(c.cardDivideMonth));
        r->setValue("isDel", c.isDel);
    }
    book.save();
    // A version whose repairs keep templates.
    MigrationForPro().startMigrationForPro(1500);
    // Record ids start at 1 and the cases at 0, hence i + 1. The same numbering is used in the
    // tests below that loop over cases.
    for (int i = 0; i < aId; ++i)
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZAID = " + std::to_string(i + 1)),
                  cases[i].survives ? 1 : 0)
            << "case " << i;
}

TEST_F(LegacyTest, TimeStampsLeaveThePayeeText) {
    // Payee text before, then payee and stored time after, in the form rows() gives. The stamp
    // goes together with the space behind it, wherever it occurs: "Taxi 23:05 home 23:05 again"
    // loses "23:05 " twice and becomes "Taxi home again". In "12:30" no space follows, so the text
    // stays while the time is still stored.
    const std::pair<const char*, const char*> cases[] = {
        {"09:30 Coffee", "Coffee|09:30"},
        {"9:30 Coffee", "9:30 Coffee|null"},  // one character before the colon
        {"Taxi 23:05 home 23:05 again", "Taxi home again|23:05"},
        {"7x:45 Bus", "7x:45 Bus|null"},
        {"Note: done", "Note: done|null"},
        {"12:30", "12:30|12:30"},  // no space follows the stamp
    };
    int aId = 0;
    for (const auto& c : cases) book.record(++aId, "1", 1, 1, "100", 1, c.first);
    book.category(1, "Food", 1);
    book.save();
    // 2101 is the last version for which these steps run; the chain test below shows a book at
    // 2111 keeping its stamp in the payee.
    MigrationForPro().startMigrationForPro(2101);
    for (int i = 0; i < aId; ++i)
        EXPECT_EQ(rows("SELECT ZCONTENT, ZCARDTIMESTAMPSTR FROM ZINOUTCOME WHERE ZAID = " +
                       std::to_string(i + 1)),
                  std::vector<std::string>{cases[i].second})
            << cases[i].first;
}

// A record filed under a sub-category moves to the main category and keeps
// the sub-category in zData2; a zData2 naming a category wins.
TEST_F(LegacyTest, RecordsReachTheirMainCategoryWithTheSubCategoryBeside) {
    // Food and Fun are main categories. The fourth argument makes Lunch a sub-category of category
    // 1.
    book.category(1, "Food", 1);
    book.category(2, "Lunch", 1, 1);
    book.category(3, "Fun", 1);
    struct Case {
        int category;
        const char* zData2;
        // In the fourth case zData2 is 2, which is Lunch, whose main category is 1. Category_ID
        // therefore moves from 3 to 1, while Category_Name takes the name of the sub-category,
        // Lunch, and not Food.
        const char* expected;  // Category_ID|Category_Name|zData2
    } cases[] = {
        {2, "0", "1|Old|2"},    // under the sub-category itself
        {1, "2", "1|Old|2"},    // the usual form stays
        {1, "3", "3|Fun|3"},    // zData2 naming a main category
        {3, "2", "1|Lunch|2"},  // a sub-category of another main category
        {1, "77", "1|Old|77"},  // a sub-category that is gone
    };
    int aId = 0;
    for (const Case& c : cases) {
        auto r = book.record(++aId, "1", 1, c.category, "100", 1);
        r->setValue("zData2", std::string(c.zData2));
        // A name that no category in the book has, so the expected rows show where the conversion
        // rewrote the name and where it left it alone.
        r->setValue("Category_Name", std::string("Old"));
    }
    book.save();
    MigrationForPro().startMigrationForPro(2101);
    for (int i = 0; i < aId; ++i)
        EXPECT_EQ(
            rows("SELECT ZCATEGORY_ID, ZCATEGORY_NAME, ZZDATA2 FROM ZINOUTCOME WHERE ZAID = " +
                 std::to_string(i + 1)),
            std::vector<std::string>{cases[i].expected})
            << "case " << i;
}

TEST_F(LegacyTest, TheDefaultPeriodIsWrittenForVersionsBefore2000) {
    const struct {
        const char* locale;
        int version;
        const char* row;
    } cases[] = {{"en_AU", 1500, "8"}, {"en_US", 1500, "6"}, {"en_AU", 2000, "<none>"}};
    for (const auto& c : cases) {
        // The device has to be set before the migration starts, because the region decides the
        // value written.
        home.setDevice(mbtest::pinnedDevice(c.locale, "UTC"));
        // The rows are deleted by SQL, behind the context's back. The reset that follows drops the
        // objects the context may still hold from the round before.
        ASSERT_TRUE(stack.myDB().exec("DELETE FROM ZETC"));
        context().reset();
        MigrationForPro().startMigrationForPro(c.version);
        EXPECT_EQ(text("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 2123"), c.row) << c.locale;
        if (std::string(c.row) != "<none>") {
            EXPECT_EQ(mb::PeriodSettings::shared().appPeriodType, std::stoi(c.row));
        }
    }
}

TEST_F(LegacyTest, BudgetRowsBecomeBudgetsOfTheirMonth) {
    // The only category in this book. The budget row further down that names category 5 therefore
    // refers to nothing, and no budget is expected from it.
    book.category(1, "Food", 1);
    book.setting(41, "1", std::nullopt, std::string("1200"), std::string("budget:2019.12"));
    // A year without a month; this row leaves no budget.
    book.setting(41, "1", std::nullopt, std::string("1300"), std::string("budget:2019"));
    // Without the "budget:" prefix the row is still kept, but under the fixed month 201101.
    book.setting(41, "1", std::nullopt, std::string("1400"), std::string("monthly"));
    book.setting(41, "5", std::nullopt, std::string("1500"), std::string("budget:2020.1"));
    book.save();
    MigrationForPro().startMigrationForPro(2101);
    // Two of the four rows survive. "budget:2019.12" is stored as 201912, the year followed by a
    // two-digit month.
    EXPECT_EQ(rows("SELECT ZCONIDSTR, ZMONEYSTR, ZDOTYPESTR, ZPERIODTYPEINT, ZDAYSTR FROM ZBUDGET "
                   "ORDER BY ZMONEYSTR"),
              (std::vector<std::string>{"1|1200|1|6|201912", "1|1400|1|6|201101"}));
}

TEST_F(LegacyTest, BudgetRowsOfNoCalendarMonthAreDroppedLikeMalformedOnes) {
    book.category(1, "Food", 1);
    // The bad rows differ from a good one only in the month text, and each has its own amount, so
    // the amount left in ZBUDGET tells which row passed.
    book.setting(41, "1", std::nullopt, std::string("1100"), std::string("budget:500002024.1"));
    book.setting(41, "1", std::nullopt, std::string("1200"), std::string("budget:2019.13"));
    // Months 0 and 13 are the nearest values outside the calendar on either side.
    book.setting(41, "1", std::nullopt, std::string("1300"), std::string("budget:2019.0"));
    book.setting(41, "1", std::nullopt, std::string("1400"), std::string("budget:-2019.3"));
    // This year does not fit in 32 bits, so it must be refused while the number is being read and
    // must not wrap round to some valid year.
    book.setting(41, "1", std::nullopt, std::string("1500"), std::string("budget:99999999999.12"));
    // The one row that is accepted: the last month of the last four-digit year, stored as 999912.
    // It shows that the limit does not cut off too early.
    book.setting(41, "1", std::nullopt, std::string("1600"), std::string("budget:9999.12"));
    book.save();
    MigrationForPro().startMigrationForPro(2101);
    EXPECT_EQ(rows("SELECT ZMONEYSTR, ZDAYSTR FROM ZBUDGET ORDER BY ZMONEYSTR"),
              (std::vector<std::string>{"1600|999912"}));
}

TEST_F(LegacyTest, AccountsGetTransferSpendingAndAKnownCurrency) {
    // The third argument is the account's group and the fourth its currency. Groups 4 and 10 are
    // expected to get the transfer-spending flag, group 1 is not.
    book.account(1, "Wallet", 1, "US$");
    // A currency the program does not know is replaced by the US$ set in the fixture. The € of
    // account 3 is known and stays, and the blank of account 4 stays blank.
    book.account(2, "Loan", 4, "Zorkmid");
    book.account(3, "Euro cash", 10, "€");
    book.account(4, "Blank", 1, "");
    book.save();
    // Has to be set before the migration starts. The expected flags hold for this value of the
    // switch.
    mb::DelegateSettings::shared().moveCashbookStr = "1";
    MigrationForPro().startMigrationForPro(2101);
    EXPECT_EQ(rows("SELECT ZAID, ZTRANSFEREXPENSE, ZCARD_ACCOUNT_NAME FROM ZASSET ORDER BY ZAID"),
              (std::vector<std::string>{"1|null|US$", "2|1|US$", "3|1|€", "4|null|"}));
}

TEST_F(LegacyTest, TheCardSettingIsResetOnlyBetween2001And2101) {
    for (int version : {2050, 1500}) {
        SCOPED_TRACE(version);
        // Both versions run in one test, so each round starts from an empty settings table and a
        // context that remembers nothing of the last round.
        ASSERT_TRUE(stack.myDB().exec("DELETE FROM ZETC"));
        context().reset();
        // A neighbouring setting with the same value, there to show that the reset touches
        // 11111111 alone. It is written first, so it also comes first in the order by Z_PK.
        book.setting(-30009, "1");
        book.setting(11111111, "1");
        book.save();
        // Set again in each round, so that the second round does not depend on what the first
        // migration left in the shared settings.
        mb::DelegateSettings::shared().cardCashbookStr = "1";
        MigrationForPro().startMigrationForPro(version);
        EXPECT_EQ(
            rows("SELECT ZDATA FROM ZETC WHERE ZDATATYPE IN (-30009, 11111111) ORDER BY Z_PK"),
            (std::vector<std::string>{"1", version == 2050 ? "0" : "1"}));
    }
}

TEST_F(LegacyTest, RecordsWithoutADateGetOneOnlyAtVersion2114) {
    // The versions on both sides of 2114 show that the repair is tied to that exact version and is
    // not a lower or an upper limit.
    for (int version : {2113, 2114, 2115}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(stack.myDB().exec("DELETE FROM ZINOUTCOME"));
        context().reset();
        // Day 0 makes the record undated.
        book.record(1, "1", 1, 1, "100", 0, "Undated");
        book.save();
        MigrationForPro old;
        old.startMigrationForNext(version);
        // The table is read by SQL below, which sees only what has been saved.
        ASSERT_TRUE(context().save());
        // The start of 2001 is the store's date 0 (UTC here).
        EXPECT_EQ(rows("SELECT ZDATE FROM ZINOUTCOME"),
                  std::vector<std::string>{version == 2114 ? "0" : "null"});
    }
}

// ---- the repairs of data older than 2112 -----------------------------------

TEST_F(LegacyTest, TemplatesBecomeRecurringRules) {
    book.category(1, "Food", 1);
    // Record 6 is an expense template. Both separators are dropped from its amount, so "1.234,50"
    // is expected as 123450 in the rule.
    auto gym = book.record(6, "1", 1, 1, "1.234,50", 5, "Gym");
    gym->setValue("cardDivideMonth", std::string("1903911"));
    // Comes back as the rule's ZSUBCATEGORY_ID, beside the record's own category 1.
    gym->setValue("zData2", std::string("2"));
    gym->setValue("memo", std::string("card"));
    gym->setValue("mark", 1);
    // A transfer template. The rule has type 4, takes its ZACCOUNT_ID from the record's category
    // field, 5, and its ZTO_ACCOUNT_ID from the record's account, 2.
    auto move = book.record(7, "3", 2, 5, "5000", 5, "Savings");
    move->setValue("cardDivideMonth", std::string("1903911"));
    // Without a currency name on the record, the rule falls back to pastStandCur, which this test
    // sets to ₩ further down.
    move->setValue("Asset_Name", store::Value());
    // A template that no -18540 row names. It yields no rule but is deleted with the others.
    auto orphanTemplate = book.record(8, "1", 1, 1, "100", 5, "Gone rule");
    orphanTemplate->setValue("cardDivideMonth", std::string("1903911"));
    // A rule row holds the template's record id, the next date and the repeat type, in that order.
    book.setting(-18540, "6", std::nullopt, std::string("2013-5-9"), std::string("1"));
    // This date cannot be read. The rule is made all the same, with midnight of 1 January 2024 as
    // its next date.
    book.setting(-18540, "7", std::nullopt, std::string("soon"), std::string("5"));
    book.setting(-18540, "99", std::nullopt, std::string("2013-5-9"), std::string("1"));
    book.save();
    // Differs from the fixture's US$ on purpose, so the ₩ in the expected row can only have come
    // from this setting.
    mb::CurrencySettings::shared().pastStandCur = "₩";
    MigrationForPro old;
    old.setMigrationForProVersionForTransInt(1200);
    // The order matters: the rules are built from the template records, which repeatDataDelete
    // then removes along with their rule rows.
    old.repeatDataMigration();
    old.repeatDataDelete();

    EXPECT_EQ(rows("SELECT ZREPEATTYPE, ZDOTYPE, ZACCOUNT_ID, ZTO_ACCOUNT_ID, ZCATEGORY_ID, "
                   "ZSUBCATEGORY_ID, ZCURRENCY_SUB, ZAMOUNT_SUB, ZAMOUNTSUB, ZPAYEE, ZMEMO, ZMARK, "
                   "ZISDEL, ZAID FROM ZREPEATTRANSACTION ORDER BY ZREPEATTYPE"),
              (std::vector<std::string>{"1|1|1|null|1|2|US$|123450|123450.0|Gym|card|1|0|9",
                                        "5|4|5|2|null|null|₩|5000|5000.0|Savings|null|null|0|9"}));
    EXPECT_EQ(rows("SELECT ZNEXTDATE FROM ZREPEATTRANSACTION ORDER BY ZREPEATTYPE"),
              (std::vector<std::string>{std::to_string(midnightMillis(2013, 5, 9)),
                                        std::to_string(midnightMillis(2024, 1, 1))}));
    // The uids are random, so only their form is checked: 36 characters, with no lower-case
    // letters.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZREPEATTRANSACTION WHERE length(ZUID) = 36 AND "
                     "ZUID = upper(ZUID)"),
              2);
    // Templates are gone, and so are their rule rows; a rule row without its
    // template stays.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 0);
    EXPECT_EQ(rows("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = -18540"),
              std::vector<std::string>{"99"});
}

TEST_F(LegacyTest, FavouriteMarksBecomeFavourites) {
    // Carries a favourite mark, yet no favourite is expected from a record of type 7.
    auto adjust = book.record(1, "7", 1, 1, "100", 1, "Adjust");
    adjust->setValue("zData1", std::string("1"));
    auto coffee = book.record(2, "1", 1, 1, "450", 1, "Coffee");
    // The number in zData1 is both the mark and the position: it returns as ZORDER, while "0" on
    // the plain record means no mark. ZAID is counted separately from 1, so Coffee has order 2 and
    // id 1.
    coffee->setValue("zData1", std::string("2"));
    coffee->setValue("zData2", std::string("0"));
    auto move = book.record(3, "3", 1, 2, "5000", 1, "Save");
    move->setValue("zData1", std::string("3"));
    // Here the record's currency name is not used: the favourite of this transfer is expected in
    // US$. As with the recurring rules, the two account fields change places, so 1 and 2 become 2
    // and 1.
    move->setValue("Asset_Name", std::string("€"));
    book.record(4, "1", 1, 1, "100", 1, "Plain")->setValue("zData1", std::string("0"));
    book.save();
    MigrationForPro().favoriteMigration();
    EXPECT_EQ(rows("SELECT ZORDER, ZDOTYPE, ZACCOUNT_ID, ZTO_ACCOUNT_ID, ZCATEGORY_ID, "
                   "ZSUBCATEGORY_ID, ZCURRENCY_SUB, ZAMOUNTSUB, ZPAYEE, ZAID, ZUID "
                   "FROM ZFAVTRANSACTION ORDER BY ZORDER"),
              (std::vector<std::string>{"2|1|1|null|1|0|US$|450.0|Coffee|1|null",
                                        "3|4|2|1|null|0|US$|5000.0|Save|2|null"}));
    // The marked records stay.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 4);
}

TEST_F(LegacyTest, BrokenTransferPairsAreLinkedOnlyWhenThePartnerIsClear) {
    // A leg whose partner is gone and its one candidate.
    book.record(1, "3", 1, 2, "5000", 3)->setValue("OppositeAid", 90);
    // The mirror image of record 1: type 4 against 3, accounts 1 and 2 swapped, same amount and
    // day. That makes the two a clear match, and each ends up naming the other.
    book.record(2, "4", 2, 1, "5000", 3)->setValue("OppositeAid", 91);
    // A leg with two candidates.
    book.record(3, "3", 1, 3, "700", 4)->setValue("OppositeAid", 92);
    book.record(4, "4", 3, 1, "700", 4)->setValue("OppositeAid", 93);
    // Equal to record 4 in every field that could tell the two apart. With no way to choose, all
    // three legs keep the numbers they had: 92, 93 and 94.
    book.record(5, "4", 3, 1, "700", 4)->setValue("OppositeAid", 94);
    // An intact pair.
    book.record(6, "3", 1, 2, "100", 5)->setValue("OppositeAid", 7);
    // Records 6 and 7 already name each other and must come through unchanged.
    book.record(7, "4", 2, 1, "100", 5)->setValue("OppositeAid", 6);
    book.save();
    MigrationForPro().moveDataMigration();
    EXPECT_EQ(rows("SELECT ZOPPOSITEAID FROM ZINOUTCOME ORDER BY ZAID"),
              (std::vector<std::string>{"2", "1", "92", "93", "94", "7", "6"}));
}

TEST_F(LegacyTest, RowsThatRecordsStillNameAreRecreatedAsDeleted) {
    book.account(1, "Wallet", 1);
    book.category(1, "Food", 1);
    // Category 9 is not in the book. Its name is recovered from the text before the slash, and the
    // part behind it names the sub-category given by zData2: 9 becomes Travel and 10 becomes
    // Hotel, with 9 as its parent.
    auto hotel = book.record(1, "1", 1, 9, "100", 1);
    hotel->setValue("Category_Name", std::string("Travel/Hotel"));
    hotel->setValue("zData2", std::string("10"));
    // Nothing stands before the slash, so the name is taken from behind it. The category becomes a
    // main one of the record's own type, 0.
    book.record(2, "0", 1, 11, "100", 1)->setValue("Category_Name", std::string("/Bonus"));
    book.record(3, "1", 1, 12, "100", 1);  // no Category_Name
    // Account 8 is gone, but the record still carries its name and group, and the recovered
    // account takes both.
    auto oldBank = book.record(4, "1", 8, 1, "100", 1);
    oldBank->setValue("Asset_Nic", std::string("Old Bank"));
    oldBank->setValue("Asset_Group", 1);
    book.record(5, "3", 1, 6, "100", 1);  // to an account that is gone, no name
    // A zData2 of "0" names no sub-category, so nothing is recreated for it.
    book.record(6, "1", 1, 1, "100", 1)->setValue("zData2", std::string("0"));
    book.save();
    MigrationForPro().recoveryDeletedAccCate();
    // The recovered rows are marked deleted and sorted to the end with order 1000. They have no
    // uid yet at this point.
    EXPECT_EQ(rows("SELECT ZAID, ZNAME, ZSTATUS, ZDOTYPE, ZZDATA, ZORDER, ZISDEL, ZUID FROM "
                   "ZCATEGORY WHERE ZAID <> 1 ORDER BY ZAID"),
              (std::vector<std::string>{
                  "9|Travel|0|1|null|1000|1|null", "10|Hotel|2|1|9|1000|1|null",
                  "11|Bonus|0|0|null|1000|1|null", "12|Deleted Category|0|1|null|1000|1|null"}));
    // Accounts carry their deleted mark in ZZDATA, as 2. Account 6 was known only as the target of
    // a transfer, so it gets the stand-by name and no group.
    EXPECT_EQ(rows("SELECT ZAID, ZNICNAME, ZGROUP_ID, ZORDER, ZCARD_ACCOUNT_NAME, ZZDATA, ZUID "
                   "FROM ZASSET WHERE ZAID <> 1 ORDER BY ZAID"),
              (std::vector<std::string>{"6|Deleted Account|null|1000|US$|2|null",
                                        "8|Old Bank|1|1000|US$|2|null"}));
}

TEST_F(LegacyTest, AccountsInVanishedGroupsGetDeletedGroupsAndPlainDays) {
    book.group(1, "Bank");
    // The third argument marks the group as deleted.
    book.group(2, "Gone", 1);
    auto a = book.account(1, "A", 7);
    // Card days may be written with words or signs round them, before or behind the number; only
    // the number is kept.
    a->setValue("Card_DayFin", std::string("15일"));
    a->setValue("Card_DayPay", std::string("Every 25"));
    book.account(2, "B", 7)->setValue("Card_DayPay", std::string("Jeder 3"));
    book.account(3, "C", 7);
    // This account's group exists, which shows that the days are cleaned whether or not the group
    // has to be recovered.
    book.account(4, "D", 1)->setValue("Card_DayFin", std::string("Chaque 1日"));
    book.account(5, "E", 2);
    // Group 0 does not count as vanished, and no group row is made for it. accountGroupZeroProblem
    // deals with such accounts, as the next test shows.
    book.account(6, "F", 0);
    book.save();
    MigrationForPro().recoveryDeletedAccGroup();
    // Three equal rows are expected because accounts A, B and C each lead to a group row of their
    // own; the step does not merge them by id.
    EXPECT_EQ(rows("SELECT ZAID, ZASSETGROUPNAME, ZSTATUS, ZORDER, ZISDEL, ZUID FROM ZASSETGROUP "
                   "WHERE ZAID NOT IN (1, 2) ORDER BY ZAID"),
              std::vector<std::string>(3, "7|Deleted Account Type|-1111|1000|1|null"));
    // A group that is there but deleted counts as vanished too.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSETGROUP WHERE ZAID = 2"), 2);
    EXPECT_EQ(rows("SELECT ZCARD_DAYFIN, ZCARD_DAYPAY FROM ZASSET ORDER BY ZAID"),
              (std::vector<std::string>{"15|25", "null|3", "null|null", "1|null", "null|null",
                                        "null|null"}));
}

TEST_F(LegacyTest, MissingIdsAreFilled) {
    // Records without a category, and the category without an id.
    book.category(4, "Food", 1);
    auto unnamed = book.category(0, "Misc", 1);
    // The id is removed after the row is made, so the category is in the book but nothing can
    // refer to it. It receives 7, one above the highest id in use, 6.
    unnamed->setValue("aId", store::Value());
    book.category(5, "Snacks", 1)->setValue("Status", 2);
    auto snack = book.category(6, "Orphan", 1);
    snack->setValue("Status", 2);
    // A sub-category whose parent is 0. It is put under the category that has just been given its
    // id, 7.
    snack->setValue("zData", std::string("0"));
    book.record(1, "1", 1, 0, "100", 1);
    // An id that is null has to be treated like the 0 of the record before it.
    book.record(2, "0", 1, 0, "100", 1)->setValue("Category_ID", store::Value());
    book.record(3, "3", 1, 0, "100", 1);  // a transfer keeps its account
    // Accounts without a group; budgets without an id.
    book.account(1, "A", 0);
    book.account(2, "B", 3)->setValue("Group_ID", store::Value());
    book.account(3, "C", 2);
    // Covers a valid id, a missing one and a zero. The valid one is kept, and the others continue
    // from the highest: 41 and 42.
    for (auto id : {store::Value(40), store::Value(), store::Value(0)}) {
        auto b = context().insertObject("Budget");
        b->setValue("aId", id);
    }
    // Notes of the old form.
    book.setting(9811, "20130115", std::string("Rent"));
    book.setting(9811, "201302", std::string("February"));
    book.save();

    MigrationForPro old;
    old.categoryMigration();
    old.memoMigration();
    old.accountGroupZeroProblem();
    old.budgetMigration();

    EXPECT_EQ(rows("SELECT ZCATEGORY_ID FROM ZINOUTCOME ORDER BY ZAID"),
              (std::vector<std::string>{"7", "7", "0"}));
    EXPECT_EQ(rows("SELECT ZNAME, ZAID, ZZDATA FROM ZCATEGORY WHERE ZNAME IN ('Misc', 'Orphan') "
                   "ORDER BY ZNAME"),
              (std::vector<std::string>{"Misc|7|null", "Orphan|6|7"}));
    EXPECT_EQ(rows("SELECT ZAID, ZTYPE, ZKEY, ZVALUE, ZDESC FROM ZPROPERTY ORDER BY ZAID"),
              (std::vector<std::string>{"1|MEMO|20130115|Rent|", "2|MEMO|201302|February|"}));
    // Both the zero and the missing group become 11, while the valid group 2 is left as it was.
    EXPECT_EQ(rows("SELECT ZGROUP_ID FROM ZASSET ORDER BY ZAID"),
              (std::vector<std::string>{"11", "11", "2"}));
    EXPECT_EQ(rows("SELECT ZAID FROM ZBUDGET ORDER BY ZAID"),
              (std::vector<std::string>{"40", "41", "42"}));
}

// Which conversions run depends on the version the store was at.
TEST_F(LegacyTest, TheRepairsFollowTheStoredVersion) {
    // The two flags are separate because the ranges differ. The repairs run for the listed
    // versions below 2112, but rules and favourites are converted only at 1200 and again at 2050
    // and 2111, not at 1280, 1800 or 2000.
    const struct {
        int version;
        bool rulesAndFavourites;
        bool repairs;
    } cases[] = {{1200, true, true}, {1280, false, true}, {1800, false, true}, {2000, false, true},
                 {2050, true, true}, {2111, true, true},  {2112, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The tables the conversions fill are emptied along with their sources, since the counts
        // below would otherwise include rows from an earlier round.
        for (const char* table : {"ZINOUTCOME", "ZETC", "ZREPEATTRANSACTION", "ZFAVTRANSACTION",
                                  "ZPROPERTY", "ZASSET", "ZCATEGORY"})
            ASSERT_TRUE(stack.myDB().exec(std::string("DELETE FROM ") + table));
        context().reset();
        book.category(1, "Food", 1);
        // The book holds one trigger for each conversion: a template with its rule row, a
        // favourite mark and an old note. Account 1 is never written although both records name
        // it, so its recovery shows that the repairs ran.
        auto t = book.record(1, "1", 1, 1, "100", 1, "Gym");
        t->setValue("cardDivideMonth", std::string("1903911"));
        book.record(2, "1", 1, 1, "100", 1, "Tea")->setValue("zData1", std::string("1"));
        book.setting(-18540, "1", std::nullopt, std::string("2013-5-9"), std::string("1"));
        book.setting(9811, "20130115", std::string("Rent"));
        book.save();
        repairs(c.version);
        const int converted = c.rulesAndFavourites ? 1 : 0, repaired = c.repairs ? 1 : 0;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZREPEATTRANSACTION"), converted);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZFAVTRANSACTION"), converted);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZPROPERTY"), repaired);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZAID = 1"), repaired);
    }
}

// ---- the whole chain ---------------------------------------------------------

class LegacyChainTest : public LegacyTest, public ::testing::WithParamInterface<int> {
  protected:
    // The text holds full rows in key order, uids included, so a second migration that only
    // replaced a uid or inserted a row again would show as a difference.
    std::string snapshot() {
        std::string out;
        for (const char* table : {"ZINOUTCOME", "ZASSET", "ZASSETGROUP", "ZCATEGORY", "ZCURRENCY",
                                  "ZBUDGET", "ZBUDGETAMOUNT", "ZMEMO", "ZETC", "ZREPEATTRANSACTION",
                                  "ZFAVTRANSACTION", "ZPROPERTY"})
            for (const auto& row : rows(std::string("SELECT * FROM ") + table + " ORDER BY Z_PK"))
                out += row + "\n";
        return out;
    }
};

TEST_P(LegacyChainTest, OldBooksReachTheCurrentVersionWhole) {
    const int version = GetParam();
    mbtest::LegacyBook::write(context(), version);
    // The cache has to hold the old rows before the chain starts, because the book was written
    // straight to the context.
    CommonData::ReloadTheData();
    auto& init = EasyInitDataMake::shared();
    ASSERT_TRUE(init._doMigration());

    EXPECT_EQ(dataVersion(), "2194");
    // The program's own check of the migrated data must find nothing to report, besides the direct
    // checks that follow.
    EXPECT_EQ(init.checkData2192(), 0);
    // Every record names an account that is there, every income and expense
    // a category that is there.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME r WHERE NOT EXISTS "
                     "(SELECT 1 FROM ZASSET a WHERE a.ZUID = r.ZASSETUID)"),
              0);
    // Limited to types 0 and 1, since the other side of a transfer is an account and not a
    // category.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME r WHERE ZDO_TYPE IN ('0','1') AND NOT "
                     "EXISTS (SELECT 1 FROM ZCATEGORY c WHERE c.ZUID = r.ZCATEGORYUID)"),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET a WHERE NOT EXISTS "
                     "(SELECT 1 FROM ZASSETGROUP g WHERE g.ZUID = a.ZGROUPUID)"),
              0);
    // The steps for versions up to 2101 do not run on a book at 2111. Its payee keeps the time,
    // and its far-dated record stays.
    const bool oldest = version <= 2101;
    // The lunch sits in its sub-category; its time left the payee.
    EXPECT_EQ(
        rows("SELECT ZCATEGORYUID, ZCONTENT, ZCARDTIMESTAMPSTR, ZAMOUNT FROM ZINOUTCOME "
             "WHERE ZAID = 1"),
        std::vector<std::string>{oldest ? "2|Coffee|09:30|12.5" : "2|09:30 Coffee|null|12.5"});
    // The transfer's legs are one pair again, each naming the other account.
    EXPECT_EQ(rows("SELECT ZASSETUID, ZTOASSETUID, ZAMOUNT FROM ZINOUTCOME WHERE ZAID IN (3, 4) "
                   "ORDER BY ZAID"),
              (std::vector<std::string>{"1|2|50.0", "2|1|50.0"}));
    // Blank ids are left out, because two legs without any id would otherwise count as one shared
    // value.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME WHERE ZAID IN (3, 4) "
                     "AND ZTXUIDTRANS <> ''"),
              1);
    // What records named but was gone is back, deleted.
    EXPECT_EQ(rows("SELECT ZUID, ZNAME, ZPUID, ZISDEL FROM ZCATEGORY WHERE ZAID IN (9, 10) "
                   "ORDER BY ZAID"),
              (std::vector<std::string>{"9|Travel|null|1", "10|Hotel|9|1"}));
    // The record was filed under Travel with Hotel beside it. After the chain it points straight
    // at the sub-category.
    EXPECT_EQ(recordText(5, "ZCATEGORYUID"), "10");
    // A deleted account is marked 2, while deleted categories and groups are marked 1.
    EXPECT_EQ(rows("SELECT ZNICNAME, ZISDEL FROM ZASSET WHERE ZUID = '8'"),
              std::vector<std::string>{"Old Bank|2"});
    EXPECT_EQ(rows("SELECT ZISDEL, ZASSETGROUPNAME FROM ZASSETGROUP WHERE ZUID = '7'"),
              std::vector<std::string>{"1|Deleted Account Type"});
    EXPECT_EQ(rows("SELECT ZCARD_DAYFIN, ZCARD_DAYPAY FROM ZASSET WHERE ZUID = '3'"),
              std::vector<std::string>{"15|25"});
    // The template is a monthly rule, the favourite mark a favourite.
    EXPECT_EQ(rows("SELECT ZREPEATTYPE, ZASSETUID, ZCATEGORYUID, ZAMOUNTSUB, ZNEXTDATE, ZPAYEE "
                   "FROM ZREPEATTRANSACTION"),
              std::vector<std::string>{"1|1|1|9.99|" + std::to_string(midnightMillis(2024, 2, 5)) +
                                       "|Gym"});
    // The template itself must be gone, or it would stay in the book as an ordinary record next to
    // its rule.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZAID = 6"), 0);
    EXPECT_EQ(rows("SELECT ZASSETUID, ZCATEGORYUID, ZAMOUNTSUB, ZPAYEE FROM ZFAVTRANSACTION"),
              std::vector<std::string>{"1|10|20.0|Hotel"});
    // The typing slip dated two years ahead is gone from the oldest books.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZAID = 8"), oldest ? 0 : 1);
    EXPECT_EQ(text("SELECT ZCONTENT FROM ZMEMO"), "Paid the rent");
    // The inner query sorts the rows before they are joined, so the text does not depend on the
    // order in which they were written.
    EXPECT_EQ(text("SELECT group_concat(ZBUDGETPERIOD || '=' || ZAMOUNT, ',') FROM "
                   "(SELECT * FROM ZBUDGETAMOUNT ORDER BY ZBUDGETPERIOD)"),
              "0=500.0,202401=500.0");

    // A second start on a book that is already current must succeed and change nothing.
    const std::string migrated = snapshot();
    ASSERT_TRUE(init._doMigration());
    EXPECT_EQ(snapshot(), migrated);
}

// Three starting points go through the steps up to 2101, the last of them at the limit itself;
// 2111 enters behind those steps but still before 2112.
INSTANTIATE_TEST_SUITE_P(Versions, LegacyChainTest, ::testing::Values(1200, 2050, 2101, 2111));

// Same fixture under its own name, for tests that drive the migration through EasyInitDataMake
// instead of calling single conversions.
class LegacyDriverTest : public LegacyTest {};

// Books from 2112 on need only the Date repair of 2114; they reach the
// current version with the numbered steps.
TEST_F(LegacyDriverTest, BooksFrom2112OnMigrateWithTheDateRepairAt2114) {
    for (int version : {2114, 2150}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(
            stack.myDB().exec("DELETE FROM ZINOUTCOME; DELETE FROM ZETC; DELETE FROM "
                              "ZASSET; DELETE FROM ZASSETGROUP; DELETE FROM ZCATEGORY; "
                              "DELETE FROM ZCURRENCY; DELETE FROM ZBUDGET; DELETE FROM "
                              "ZBUDGETAMOUNT; DELETE FROM ZPROPERTY; DELETE FROM ZMEMO"));
        context().reset();
        mbtest::OldBook::write(context(), version);
        // Added to the ready-made book so that there is a record without a date for the repair to
        // find.
        book.record(3, "1", 1, 1, "100", 0, "Undated");
        book.save();
        ASSERT_TRUE(EasyInitDataMake::shared()._doMigration());
        EXPECT_EQ(dataVersion(), "2194");
        // Compares two truth values: the date must be 2001-01-01 for version 2114, and must be
        // something else for 2150.
        EXPECT_EQ(text("SELECT ZTXDATESTR FROM ZINOUTCOME WHERE ZAID = 3") == "2001-01-01",
                  version == 2114);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NULL"), 0);
    }
}

// A step reads the book in one read transaction: no other program commits
// between its reads (one waits until the step is written), and the step's
// own writes and version reach the file.
TEST_F(LegacyDriverTest, AStepReadsOneStateOfTheBook) {
    mbtest::LegacyBook::write(context(), 2050);
    auto other = stack.persistentStoreCoordinator()->openConnection();
    ASSERT_TRUE(other);
    // With no waiting time a blocked write fails at once. The step and this write run on one
    // thread, so waiting could not help: the step cannot end before the write returns.
    sqlite3_busy_timeout(other->handle(), 0);
    // Sets a value to itself. That still needs the right to write, but changes nothing in the book
    // if it goes through.
    const auto otherWrites = [&] {
        return static_cast<bool>(
            other->exec("UPDATE ZETC SET ZDATA = ZDATA WHERE Z_PK = (SELECT MIN(Z_PK) FROM ZETC)"));
    };
    std::vector<std::size_t> read;
    // Starts as true, so the check below also fails if the probe never gets as far as trying the
    // write.
    bool wroteDuringStep = true;
    // The ASSERT inside leaves only the lambda, not the test. In that case read stays empty, which
    // the size check after the step catches before it is indexed.
    const EasyInitDataMake::MigrationStep probe{"probe", 2051, [&] {
        auto first = context().fetch(store::FetchRequest("Asset"));
        wroteDuringStep = otherWrites();
        auto second = context().fetch(store::FetchRequest("Asset"));
        ASSERT_TRUE(first && second);
        read = {first->size(), second->size()};
        // The probe does not save. Finding this row by SQL afterwards proves that runStep writes
        // what a step leaves in the context.
        context().insertObject("Asset")->setValue("NicName", std::string("Probe"));
    }};
    ASSERT_TRUE(EasyInitDataMake::shared().runStep(probe));
    EXPECT_FALSE(wroteDuringStep);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], read[1]);
    EXPECT_EQ(dataVersion(), "2051");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZNICNAME = 'Probe'"), 1);
    EXPECT_TRUE(otherWrites()) << "the book is free once the step is written";
}

// A conversion that cannot be written leaves the book as it was, at its
// version; the next start converts it.
TEST_F(LegacyDriverTest, AFailedConversionLeavesTheOldBookUntouched) {
    mbtest::LegacyBook::write(context(), 2050);
    // Makes the store refuse the rule that the book's template turns into, so the conversion fails
    // after it has already begun its work.
    ASSERT_TRUE(
        stack.myDB().exec("CREATE TRIGGER refuse BEFORE INSERT ON ZREPEATTRANSACTION "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto all = [&] {
        std::string out;
        for (const char* table : {"ZINOUTCOME", "ZASSET", "ZASSETGROUP", "ZCATEGORY", "ZETC",
                                  "ZBUDGET", "ZPROPERTY", "ZFAVTRANSACTION"})
            for (const auto& row : rows(std::string("SELECT * FROM ") + table + " ORDER BY Z_PK"))
                out += row + "\n";
        return out;
    };
    const std::string before = all();
    {
        // The expected errors are limited to this block, so they cover the refused run and not the
        // successful one after it.
        mbtest::ExpectedErrorLog saveFailed("store", "refused");
        mbtest::ExpectedErrorLog notWritten("MigrationTransaction", "refused");
        EXPECT_FALSE(EasyInitDataMake::shared()._doMigration());
    }
    EXPECT_EQ(dataVersion(), "2050");
    EXPECT_EQ(all(), before);

    // Once the refusal is lifted, the same call must carry the untouched book to the end, which
    // shows that nothing half-done was left in its way.
    ASSERT_TRUE(stack.myDB().exec("DROP TRIGGER refuse"));
    ASSERT_TRUE(EasyInitDataMake::shared()._doMigration());
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZREPEATTRANSACTION"), 1);
}

// The shared cache holds the store's rows after the chain: those the steps
// made (the recovered account, categories and group, the main currency) are
// in it; after a step that was rolled back, none of what that step made.
TEST_F(LegacyDriverTest, TheCacheHoldsWhatTheStoreHoldsAfterEachStep) {
    struct Case {
        const char* name;
        const char* refusal;  // a trigger that makes a step fail, or none
        const char* reached;
    };
    // In the second case the earlier steps succeed and are kept, so the book stops at 2189 instead
    // of going back to 2050.
    const Case cases[] = {
        {"whole chain", nullptr, "2194"},
        {"the currency step refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON ZCURRENCY BEGIN SELECT RAISE(ABORT, "
         "'refused'); END",
         "2189"},
    };
    // Generic because the cached lists hold different types. Sorting is needed since the cache's
    // order need not be that of the query it is compared with.
    auto sortedUids = [](const auto& cached) {
        std::vector<std::string> out;
        for (const auto& object : cached) out.push_back(object->uid());
        std::sort(out.begin(), out.end());
        return out;
    };
    auto storedUids = [&](const std::string& table) {
        // A missing uid is read as an empty text; otherwise rows() would turn it into the word
        // null, which no cached object would match.
        return rows("SELECT IFNULL(ZUID, '') FROM " + table + " ORDER BY 1");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger goes first, so that a refusal left from an earlier round cannot stop the new
        // book from being written.
        ASSERT_TRUE(stack.myDB().exec(
            "DROP TRIGGER IF EXISTS refuse; DELETE FROM ZINOUTCOME; DELETE FROM ZETC; DELETE "
            "FROM ZASSET; DELETE FROM ZASSETGROUP; DELETE FROM ZCATEGORY; DELETE FROM ZCURRENCY; "
            "DELETE FROM ZBUDGET; DELETE FROM ZBUDGETAMOUNT; DELETE FROM ZPROPERTY; DELETE FROM "
            "ZMEMO; DELETE FROM ZREPEATTRANSACTION; DELETE FROM ZFAVTRANSACTION"));
        context().reset();
        // The cache is emptied as well as the context, or it would go on holding objects of the
        // book just deleted.
        CommonData::Clean();
        mbtest::LegacyBook::write(context(), 2050);
        // Fills the cache with the old rows, so the comparisons below show whether the migration
        // keeps it in step with the store.
        CommonData::ReloadTheData();
        if (c.refusal) {
            ASSERT_TRUE(stack.myDB().exec(c.refusal));
            mbtest::ExpectedErrorLog saveFailed("store", "refused");
            mbtest::ExpectedErrorLog notWritten("MigrationTransaction", "refused");
            EXPECT_FALSE(EasyInitDataMake::shared()._doMigration());
        } else {
            ASSERT_TRUE(EasyInitDataMake::shared()._doMigration());
        }
        EXPECT_EQ(dataVersion(), c.reached);
        EXPECT_EQ(sortedUids(CommonData::assetList()), storedUids("ZASSET"));
        EXPECT_EQ(sortedUids(CommonData::categoryList()), storedUids("ZCATEGORY"));
        EXPECT_EQ(sortedUids(CommonData::assetGroupList()), storedUids("ZASSETGROUP"));
        EXPECT_EQ(sortedUids(CommonData::listCurrencyAll()), storedUids("ZCURRENCY"));
        const auto& main = mb::CurrencySettings::shared().mainCurrency;
        EXPECT_EQ(main ? main->uid() : std::string("<none>"),
                  text("SELECT ZUID FROM ZCURRENCY WHERE ZISMAINCURRENCY = 1"));
    }
    // The last case leaves its trigger in place, as the loop only drops it at the start of a
    // round.
    EXPECT_TRUE(stack.myDB().exec("DROP TRIGGER IF EXISTS refuse"));
}

}  // namespace

}  // namespace interchangetest
