/*
 * Checks the replies of the browser pages (record list, start data, period summary) by calling the
 * code that builds them directly, with no server or socket between. A query string is parsed into
 * a form, handed to the one connection object of the fixture, and the returned XML or script text
 * is compared with an exact expectation. The data comes from the prepared book of the base
 * fixture, which a test changes before it asks. Replies also depend on shared state (currency,
 * period settings, clock, text tables), so that has to be set before the call that reads it. The
 * category sums are tested one layer lower, by feeding the reader's rows straight to the
 * calculator.
 */
#include "../platform/http/HttpClient.h"
#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "pcmanager/CategoryCalculator.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcBookReader.h"
#include "pcmanager/PcManagerAccess.h"
#include "platform/foundation/Format.h"
#include "storage/BudgetTest.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

using mbtest::RecordBook;

class PcRoutesTest : public BudgetTest {
  protected:
    // This body runs after the members below are built, so the text tables are filled only once
    // the connection exists, but before any test asks for a reply.
    PcRoutesTest() { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    // The tables are static state of the process; emptying them keeps the loaded texts from
    // reaching tests that run later.
    ~PcRoutesTest() override { LocalizableXmlUtil::setTables({}, {}); }

    std::string list(const std::string& query) {
        return connection.getDataByPeriod(WebRequestText::byName(httptest::formOf(query)));
    }
    // Unlike the list, the summary takes no argument: it reads the form from dataDic, which
    // therefore has to be set first. The connection keeps that form until the next call replaces
    // it.
    std::string summary(const std::string& query) {
        connection.dataDic = WebRequestText::byName(httptest::formOf(query));
        return connection.getSummaryDataByPeriod();
    }
    // The ids of the list's rows, in order.
    std::string ids(const std::string& query) {
        const std::string xml = list(query);
        std::string out;
        // The loop has no step of its own; the body moves the position on. Searching with the
        // opening bracket keeps <mcid> and <assetId> from matching.
        for (size_t at = 0; (at = xml.find("<id>", at)) != std::string::npos;) {
            const size_t end = xml.find("</id>", at);
            // The 4 is the length of "<id>". For "<id>R20</id>" at position 0 the end tag is at 7,
            // so 7 - 0 - 4 = 3 characters are taken from position 4: "R20".
            out += (out.empty() ? "" : " ") + xml.substr(at + 4, end - at - 4);
            at = end;
        }
        // A list without rows gives an empty string, which is what the cases for an unknown
        // account expect.
        return out;
    }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    // Changes the shared main currency and not the connection, so it shows in replies built after
    // the call.
    void setMainPoint(int point) { mb::CurrencySettings::shared().mainCurrency->setPoint(point); }

    // Declaration order matters: the connection is built from the access and host objects, so both
    // must come before it, and they are then destroyed after it.
    PcManagerAccess access;
    mbtest::PcManagerHostStandIn host{stack};
    MyHTTPConnection connection{{access, stack, host, {}}};
};

// A month of the book as the list page reads it, with the texts a book may
// hold that must not break the XML: an apostrophe, markup, "]]>", a
// backspace from a pasted message, a line break, an instalment label.
TEST_F(PcRoutesTest, RecordListOfAMonth) {
    auto r =
        book.add("R20", "1", RecordBook::CASH, 999.5, RecordBook::at(3, 3, 9), RecordBook::FOOD);
    // "]]>" would close the CDATA section early, so the reply splits it: "]]" ends one section and
    // ">" starts the next. The backspace is a character XML 1.0 does not allow, and the expected
    // text has dropped it.
    r->setContent("Kid's <b>]]></b>\b");
    // The label has no element of its own; the reply appends it to the content after a space.
    r->setCardDivideMonthStr("(1/3)");
    r->setMemo("line\nnext");
    ASSERT_TRUE(context().save());
    const std::string expense = Config::appTextExpenses(), out = text("dotype_3");
    // Rows come newest first. R19 has no category and gets the "none" text with a bare subCategory
    // element, while the transfer T4-out leaves its category empty and alone carries toAssetId.
    // Amounts have six decimals whatever the currency, and the outgoing transfer shows as
    // negative.
    EXPECT_EQ(
        list("startDate=2024-3-1&endDate=2024-3-31"),
        "<?xml version='1.0' encoding='UTF-8'?><dataset><results>4</results>"
        "<row><id>R20</id><mbDate>2024-03-03</mbDate><inOutCode>1</inOutCode><assetId>A-CASH</"
        "assetId>"
        "<payType><![CDATA[Wallet]]></payType><inOutType>" +
            expense +
            "</inOutType>"
            "<mcid>C-FOOD</mcid><mbCategory><![CDATA[Food]]></mbCategory><mcscid>C-FOOD</mcscid>"
            "<subCategory><![CDATA[]]></subCategory>"
            "<mbContent><![CDATA[Kid's <b>]]]]><![CDATA[></b> (1/3)]]></mbContent>"
            "<mbDetailContent><![CDATA[line\nnext]]></mbDetailContent><mbCash>999.500000</mbCash></"
            "row>"
            "<row><id>R19</id><mbDate>2024-03-03</mbDate><inOutCode>1</inOutCode><assetId>A-CASH</"
            "assetId>"
            "<payType><![CDATA[Wallet]]></payType><inOutType>" +
            expense +
            "</inOutType>"
            "<mcid></mcid><mbCategory><![CDATA[" +
            text("none_category") +
            "]]></mbCategory>"
            "<mcscid></mcscid><subCategory></subCategory>"
            "<mbContent><![CDATA[]]></mbContent><mbDetailContent><![CDATA[]]></mbDetailContent>"
            "<mbCash>3.000000</mbCash></row>"
            "<row><id>R18</id><mbDate>2024-03-02</mbDate><inOutCode>1</inOutCode><assetId>A-CASH</"
            "assetId>"
            "<payType><![CDATA[Wallet]]></payType><inOutType>" +
            expense +
            "</inOutType>"
            "<mcid>C-FOOD</mcid><mbCategory><![CDATA[Food]]></mbCategory><mcscid>C-FOOD</mcscid>"
            "<subCategory><![CDATA[]]></subCategory>"
            "<mbContent><![CDATA[]]></mbContent><mbDetailContent><![CDATA[]]></mbDetailContent>"
            "<mbCash>7.000000</mbCash></row>"
            "<row><id>T4-out</id><mbDate>2024-03-01</mbDate><inOutCode>3</"
            "inOutCode><assetId>A-SAVE</assetId>"
            "<payType><![CDATA[Savings]]></payType><inOutType>" +
            out +
            "</inOutType>"
            "<toAssetId>A-BANK</toAssetId><mcid></mcid><mbCategory><![CDATA[]]></mbCategory>"
            "<mcscid></mcscid><subCategory><![CDATA[]]></subCategory>"
            "<mbContent><![CDATA[]]></mbContent><mbDetailContent><![CDATA[]]></mbDetailContent>"
            "<mbCash>-25.000000</mbCash></row></dataset>");
}

// Which records a query lists: the period's fallbacks and roll-over, the
// end day's last minute, and the account filter with the account's linked
// card and its incoming transfer legs (left out without a filter).
TEST_F(PcRoutesTest, RecordListPeriodsAndAccounts) {
    // Dated on the day an empty query falls back to; without this record the first cases would
    // have nothing to find.
    book.add("R0", "1", RecordBook::CASH, 1, fnd::Date(DateHelper::makeDate(2011, 2, 1, 10, 0, 0)),
             RecordBook::FOOD);
    // The ids are expected newest first. An empty assetId counts as no filter, as T1-out is then
    // listed without T1-in, while an unknown account gives no rows at all.
    struct Case {
        const char* query;
        const char* ids;
    } cases[] = {
        {"", "R0"},                         // 1 February 2011, that day only
        {"endDate=2024-1-4", "R0"},         // from 2011 through 4 January
        {"startDate=2024-1-31", "T1-out"},  // the start day only, up to 23:59
        {"startDate=2024-1-31&endDate=2024-01-31", "T1-out"},
        {"startDate=2024-1-32&endDate=2024-2-1", "T3-out"},  // day 32 of January is 1 February
        {"startDate=2024-2&endDate=2024-1-5", "R1 R0"},      // a start not of three numbers
        {"startDate=x-y-z&endDate=2024-1-5", "R1 R0"},  // numbers read as 0: before every record
        {"startDate=2024-1-1&endDate=2024-3-31&assetId=A-BANK",
         "T4-in T2-out T3-out T1-out R4 R1"},  // with the debit card paid from it
        {"startDate=2024-1-1&endDate=2024-3-31&assetId=A-CARD", "R14 T2-in R3"},
        {"startDate=2024-1-1&endDate=2024-3-31&assetId=A-SAVE", "T4-out T1-in"},
        {"startDate=2024-1-1&endDate=2024-3-31&assetId=A-GONE", ""},
        {"startDate=2024-1-1&endDate=2024-1-31&assetId=", "T1-out R4 R3 R2 R1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.ids) << c.query;
}

TEST_F(PcRoutesTest, StartDataOfTheBook) {
    // The reply puts names in single-quoted script strings, so a name with both kinds of quote
    // shows that each gets a backslash.
    auto kids = CommonData::categoryByUid(RecordBook::SALARY);
    kids->setName("Kid's \"pocket\" money");
    ASSERT_TRUE(context().save());
    reload();
    EXPECT_EQ(
        connection.getInitData(),
        "{\tinitData: {initStartDate:'2024-03-01',initEndDate:'2024-03-31',mbid:'1', mbName:'" +
            NSStringEasy::localized("Zen Tally") + "'},\tmultiBooks: [{mbid:'1', mbname:'" +
            NSStringEasy::localized("Zen Tally") +
            "', baseDate:'1'}],"
            "category_1: [{mcid:'C-FOOD',mcname:'Food',mcsc:[{mcscid:'C-LUNCH', "
            "mcscname:'Lunch'}]}],"
            "category_0: [{mcid:'C-SALARY',mcname:'Kid\\'s \\\"pocket\\\" money',mcsc:[]}],"
            "payType:[{ptid:'A-CASH',ptname:'Wallet'},{ptid:'A-BANK',ptname:'Bank'},"
            "{ptid:'A-EURO',ptname:'Euro'},{ptid:'A-CARD',ptname:'Visa'},{ptid:'A-DEBIT',ptname:'"
            "Check'},"
            "{ptid:'A-SAVE',ptname:'Savings'}],"
            "inOutText:[['" +
            Config::appTextExpenses() + "'],['" + Config::appTextIncome() +
            "']],"
            "assetGroups:[{assetGroupId:'G-BANK', assetType:'group',assetName:'Bank'},"
            "{assetGroupId:'G-DEBIT', assetType:'group',assetName:'Debit'},"
            "{assetGroupId:'G-SAVINGS', assetType:'group',assetName:'Savings'}],"
            "assetNames:[{assetType:'item', assetId:'A-CASH',assetName:'Wallet'},"
            "{assetType:'item', assetId:'A-BANK',assetName:'Bank'},{assetType:'item', "
            "assetId:'A-EURO',assetName:'Euro'},"
            "{assetType:'item', assetId:'A-CARD',assetName:'Visa'},{assetType:'item', "
            "assetId:'A-DEBIT',assetName:'Check'},"
            "{assetType:'item', assetId:'A-SAVE',assetName:'Savings'}]}");
    // Without sub-categories no category lists any.
    settings().isUseSubCategory = false;
    // The same connection is asked again, so the setting has to be read at each call. Food is the
    // entry to look for because it listed Lunch above.
    EXPECT_NE(connection.getInitData().find("{mcid:'C-FOOD',mcname:'Food',mcsc:[]}"),
              std::string::npos);
}

// The start period is the app's month period of today: its start day
// clamped to short months, moved by the weekend rule.
TEST_F(PcRoutesTest, StartDataPeriodFollowsTheAppsPeriods) {
    // A period ends the day before the next start: with start day 25 and today 10 March it runs
    // from 25 February to 24 March. Start day 0 acts as 1. Weekend rule 2 moves a Sunday start on
    // to Monday the 26th, rule 1 back to Friday the 23rd; 25 March 2024 is a Monday, so the end
    // stays. The baseDate is the day as set, so 31 is not shortened to 29.
    struct Case {
        int startDay, weekendRule, year, month, day;
        const char* start;
        const char* end;
        const char* baseDate;
    } cases[] = {
        {25, 0, 2024, 3, 10, "2024-02-25", "2024-03-24", "25"},
        {1, 0, 2024, 2, 15, "2024-02-01", "2024-02-29", "1"},
        {1, 0, 2023, 2, 15, "2023-02-01", "2023-02-28", "1"},
        {0, 0, 2023, 2, 15, "2023-02-01", "2023-02-28", "1"},
        {31, 0, 2024, 3, 10, "2024-02-29", "2024-03-30", "31"},  // no "2024-02-31"
        {25, 2, 2024, 3, 10, "2024-02-26", "2024-03-24", "25"},  // 25 February is a Sunday
        {25, 1, 2024, 3, 10, "2024-02-23", "2024-03-24", "25"},
    };
    for (const auto& c : cases) {
        mb::PeriodSettings::shared().appStartDay = c.startDay;
        mb::PeriodSettings::shared().appStartDayType = c.weekendRule;
        // The period is worked out from the current time, so the clock is moved before the reply
        // is asked for.
        clock.setNow(DateHelper::makeDate(c.year, c.month, c.day, 12, 0, 0));
        const std::string data = connection.getInitData();
        // The period stands at the start of the reply, so a failure prints only its first 80
        // characters.
        EXPECT_NE(
            data.find(std::string("initStartDate:'") + c.start + "',initEndDate:'" + c.end + "'"),
            std::string::npos)
            << c.startDay << " " << c.weekendRule << " " << c.month << ": " << data.substr(0, 80);
        EXPECT_NE(data.find(std::string("baseDate:'") + c.baseDate + "'"), std::string::npos);
    }
}

// The summary of January: the card purchase apart from cash, the transfer
// into the transfer-expense account as spending of its group, the month's
// budgets (asked as expense budgets for both lists); in a main currency
// with and without decimals.
TEST_F(PcRoutesTest, SummaryOfAPeriodInBothCurrencyModes) {
    // The fraction is there to tell cutting from rounding: without decimals 987.6 is expected as
    // 987, not 988.
    rec("R1")->setAmount(987.6);
    ASSERT_TRUE(context().save());
    // The outcome is cash plus card, 60 + 30 = 90, and the sum is 987.60 - 90.00 = 897.60. The
    // 100.00 moved to savings is reported as etcExpense and listed as a group, but not taken off
    // the sum.
    EXPECT_EQ(
        summary("startDate=2024-1-1&endDate=2024-1-31"),
        "{summary:{startDate:'2024-1-1',endDate:'2024-1-31',income:'987.60',outcome:'90.00',"
        "         cash:'60.00',card:'30.00',etcExpenseOpt:true, etcExpense:'100.00', sum:'897.60'},"
        "income: [{mcname:'Salary',mcSum:'987.60', budget:'0.00'}],"
        "outcome: [{mcname:'Savings',mcSum:'100.00', budget:'0.00'},"
        "{mcname:'Food',mcSum:'90.00', budget:'100.00'}]}");
    setMainPoint(0);
    EXPECT_EQ(summary("startDate=2024-1-1&endDate=2024-1-31"),
              "{summary:{startDate:'2024-1-1',endDate:'2024-1-31',income:'987',outcome:'90',"
              "         cash:'60',card:'30',etcExpenseOpt:true, etcExpense:'100', sum:'897'},"
              "income: [{mcname:'Salary',mcSum:'987', budget:'0'}],"
              "outcome: [{mcname:'Savings',mcSum:'100', budget:'0'},"
              "{mcname:'Food',mcSum:'90', budget:'100'}]}");
}

TEST_F(PcRoutesTest, SummaryWritesTheTextsItWasGivenSafely) {
    // The dates are echoed as the form sent them, inside quoted strings. A bare apostrophe would
    // end the string and a bare "</script>" the script element around it, so the first gets a
    // backslash and "<" is written as \x3c.
    const std::string reply = summary("startDate=2024-2-1'});alert(1)//&endDate=</script>");
    // Finding the text at position 0 with rfind is a "starts with" test; the amounts that follow
    // are left unchecked.
    EXPECT_EQ(
        reply.rfind("{summary:{startDate:'2024-2-1\\'});alert(1)//',endDate:'\\x3c/script>',", 0),
        0u)
        << reply;
    // An empty book's period: zeros and empty lists.
    EXPECT_EQ(
        summary("startDate=2030-1-1&endDate=2030-1-31"),
        "{summary:{startDate:'2030-1-1',endDate:'2030-1-31',income:'0.00',outcome:'0.00',"
        "         cash:'0.00',card:'0.00',etcExpenseOpt:false, etcExpense:'0.00', sum:'0.00'},"
        "income: [],outcome: []}");
}

TEST_F(PcRoutesTest, CategorySumsRankMainCategoriesAndTransferExpenseGroups) {
    // Fetches a month, from its first day to the first of the next, for all accounts, and keeps
    // just the row of each record, which is what the calculator takes.
    auto rows = [&](int month) {
        std::vector<InOutComeRow> out;
        for (const auto& r :
             PcBookReader(stack).records(day(month, 1), day(month + 1, 1), std::nullopt, false))
            out.push_back(r.row);
        return out;
    };
    // Keeps the calculator's order, so comparing the string checks the ranking as well as the
    // sums.
    auto names = [](const std::vector<CategoryCalculator::Element>& list) {
        std::string out;
        for (const auto& e : list)
            out += (out.empty() ? "" : " ") + e.NAME + "=" + fnd::format("%@", e.MONEY);
        return out;
    };
    // An expense filed under the income category, a record of a category
    // that is gone.
    book.add("R30", "1", RecordBook::CASH, 7, RecordBook::at(1, 6), RecordBook::SALARY);
    // Neither this record nor the one before it gets a group among the expenses expected for
    // January.
    book.add("R31", "1", RecordBook::CASH, 5, RecordBook::at(1, 7), "C-GONE");
    // With sub-categories off, Food falls from 90 to 60 because the 30 filed under Lunch is no
    // longer added to its main category. In March the 25 leaving the savings account appears as
    // negative income, and R19, which has no category, is in neither list.
    struct Case {
        int month;
        bool subCategories;
        const char* income;
        const char* expense;
    } cases[] = {
        {1, true, "Salary=1000", "Savings=100 Food=90"},
        {1, false, "Salary=1000", "Savings=100 Food=60"},  // the lunch on the card not counted
        {3, true, "Savings=-25", "Food=7"},                // money out of the savings account
        {4, true, "", ""},
    };
    for (const auto& c : cases) {
        settings().isUseSubCategory = c.subCategories;
        // A new calculator for each case keeps sums of one month out of the next. Both lists are
        // read only after the calculation has run.
        CategoryCalculator calculator;
        calculator.categoryCalculator3(rows(c.month));
        EXPECT_EQ(names(calculator.dpInArray()), c.income) << c.month << c.subCategories;
        EXPECT_EQ(names(calculator.dpOutArray()), c.expense) << c.month << c.subCategories;
    }
}

// A form the context has not saved yet is what the browser reads too.
TEST_F(PcRoutesTest, UnsavedChangesAreRead) {
    rec("R18")->setIsDel(1);
    EXPECT_EQ(ids("startDate=2024-3-1&endDate=2024-3-31"), "R19 T4-out");
    // Drops the pending deletion, so the test ends with no unsaved change in the context.
    context().rollback();
}

}  // namespace
}  // namespace storagetest
