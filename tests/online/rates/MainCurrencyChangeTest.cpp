#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "online/MainCurrencyChange.h"
#include "foundation/DateHelper.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencyRepository.h"
#include "storage/RecordBookTest.h"
#include "storage/StoreCodes.h"
#include "support/ErrorLogCheck.h"

namespace {

using mbtest::RecordBook;
using Outcome = MainCurrencyChange::Outcome;

// The record book (USD main, EUR worth 1.5 USD) and a change of its main
// currency that always finds its safety copy made unless a test says so.
class MainCurrencyChangeTest : public storagetest::RecordBookTest {
  protected:
    MainCurrencyChangeTest() {
        // The book's rows are as the fixture wrote them: nothing pending.
        exec("UPDATE ZINOUTCOME SET ZISSYNCED = 2, ZUTIME = 5");
        exec("UPDATE ZASSET SET ZISSYNCED = 2, ZUTIME = 5");
        exec("UPDATE ZCURRENCY SET ZISSYNCED = 2, ZUTIME = 5");
        // The updates above went to the database directly, so the context's objects are refreshed
        // before the reload; otherwise they could still show the earlier values.
        context().refreshAll();
        reload();
    }

    Outcome change(const std::string& iso, std::optional<CurrencyRateReply> reply) {
        // The callback's result decides whether the change may go on: false ends it with
        // NoSafetyCopy. The counter lets a test see how often a copy was asked for.
        const Outcome outcome = MainCurrencyChange(stack).changeMainCurrency(iso, reply, [this] {
            ++copies;
            return copyWorks;
        });
        reload();
        return outcome;
    }

    std::shared_ptr<Currency> currency(const std::string& uid) {
        return CurrencyRepository(stack).getCurrencyByUid(uid);
    }
    double total(const std::string& sql) {
        store::Statement st = stack.myDB().prepare(sql);
        EXPECT_TRUE(st.next()) << sql;
        return st.columnDouble(0);
    }
    // Live expenses of January 2024 in the main currency, as the month's
    // total reads them.
    double januaryExpenses() {
        // TOTAL gives 0.0 when no row matches, where SUM would give NULL. The range takes in the
        // first of January and stops just before the first of February.
        return total(
            "SELECT TOTAL(ZAMOUNT) FROM ZINOUTCOME WHERE ZDO_TYPE = '1' AND ZISDEL = 0 AND "
            "ZDATE >= " +
            std::to_string(RecordBook::day(1, 1).timeIntervalSinceReferenceDate()) +
            " AND ZDATE < " + std::to_string(RecordBook::day(2, 1).timeIntervalSinceReferenceDate()));
    }
    std::vector<std::string> currencyRows() {
        // Builds one line per currency, such as "EUR_USD EUR/USD main=0 show=1". A NULL joined
        // with || makes the whole text NULL, hence the IFNULL around the main flag. Sorting by uid
        // keeps the expected lists stable.
        return texts(
            "SELECT ZUID || ' ' || ZMAINISO || '/' || ZISO || ' main=' || "
            "IFNULL(ZISMAINCURRENCY, 0) || ' show=' || ZISSHOW FROM ZCURRENCY ORDER BY ZUID");
    }

    int copies = 0;
    bool copyWorks = true;
};

TEST_F(MainCurrencyChangeTest, ToASubCurrencyWithRatesKeysEverythingAnewAndConvertsRecords) {
    const double before = januaryExpenses();
    EXPECT_DOUBLE_EQ(before, 90);

    // The reply also prices GBP, which the book does not keep; the row list below shows that no
    // currency row is made for it.
    ASSERT_EQ(change("EUR", CurrencyRateReply{{"USD", 0.8}, {"GBP", 0.9}}), Outcome::Changed);
    EXPECT_EQ(copies, 1);

    // Currencies: the former sub-currency is the main one, the former main
    // currency is a sub-currency worth the reply's rate.
    EXPECT_EQ(currencyRows(), (std::vector<std::string>{"EUR_EUR EUR/EUR main=1 show=1",
                                                        "EUR_USD EUR/USD main=0 show=1"}));
    auto eur = currency("EUR_EUR");
    auto usd = currency("EUR_USD");
    const AppCurrency* entry = CalcCurrency::getAppCurrencyFromIso("EUR");
    EXPECT_EQ(eur->symbol(), entry->simpleSymbol);
    EXPECT_EQ(eur->symbolPosition(), entry->locationSymbol);
    EXPECT_DOUBLE_EQ(eur->rate(), 1);
    EXPECT_DOUBLE_EQ(usd->rate(), 0.8);
    // The settings held in memory must move along with the stored rows, or the running program
    // would go on using dollars.
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->uid(), "EUR_EUR");
    EXPECT_EQ(mb::CurrencySettings::shared().countryMoney, entry->simpleSymbol);

    // Accounts and records follow their currency; amounts are worked out in
    // euros, each record keeping its own amount.
    EXPECT_EQ(asset(RecordBook::CASH)->currencyUid(), "EUR_USD");
    EXPECT_EQ(asset(RecordBook::EURO)->currencyUid(), "EUR_EUR");
    struct Row {
        const char* uid;
        const char* currencyUid;
        double amount;
        double amountSub;
    };
    // R1, R2 and R15 are in dollars, so 1000, 40 and 999 times 0.8 give 800, 32 and 799.2. R11 is
    // already in euros, so both its amounts are 10.
    for (const Row& r : {Row{"R1", "EUR_USD", 800, 1000}, Row{"R2", "EUR_USD", 32, 40},
                         Row{"R11", "EUR_EUR", 10, 10}, Row{"R15", "EUR_USD", 799.2, 999}}) {
        SCOPED_TRACE(r.uid);
        EXPECT_EQ(rec(r.uid)->currencyUid(), r.currencyUid);
        EXPECT_DOUBLE_EQ(rec(r.uid)->amount(), r.amount);
        EXPECT_DOUBLE_EQ(rec(r.uid)->amountSub(), r.amountSub);
    }
    // 90 dollars times 0.8.
    EXPECT_DOUBLE_EQ(januaryExpenses(), 72);

    // Every changed row is on its way to the other devices.
    const auto now = DateHelper::timeIntervalMillisecondNow();
    for (const char* table : {"ZINOUTCOME", "ZCURRENCY"}) {
        SCOPED_TRACE(table);
        // Counts the rows that were not marked, so 0 means every row was. The fixture had set 2
        // and 5 in these columns, so the values found must come from the change. The time must
        // match to the millisecond, which needs a clock that stands still between the change and
        // this check.
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table +
                         " WHERE ZISSYNCED != 1 OR ZUTIME != " + std::to_string(now)),
                  0);
    }
    // Only accounts whose currency moved: all of them, here.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZISSYNCED = 1"), 6);
}

TEST_F(MainCurrencyChangeTest, WithoutRatesTheBookPricesConvertThroughTheOldMainCurrency) {
    ASSERT_EQ(change("EUR", std::nullopt), Outcome::Changed);
    // With the euro at 1.5 dollars, a dollar is worth 1 / 1.5 euros. The rate stays unrounded and
    // only amounts are rounded: 40 / 1.5 gives 26.67, while a rate cut to 0.67 would give 26.80.
    EXPECT_DOUBLE_EQ(currency("EUR_USD")->rate(), 1 / 1.5);
    EXPECT_DOUBLE_EQ(rec("R2")->amount(), 26.67);
    EXPECT_DOUBLE_EQ(rec("R11")->amount(), 10);
    // The 90 dollars come to 60 euros, as a sum of amounts that were each rounded on their own.
    EXPECT_DOUBLE_EQ(januaryExpenses(), 26.67 + 20 + 13.33);
}

TEST_F(MainCurrencyChangeTest, ToACurrencyTheBookDidNotKeepMakesItsMainRow) {
    ASSERT_EQ(change("JPY", CurrencyRateReply{{"USD", 150}, {"EUR", 160.5}}), Outcome::Changed);
    EXPECT_EQ(currencyRows(), (std::vector<std::string>{"JPY_EUR JPY/EUR main=0 show=1",
                                                        "JPY_JPY JPY/JPY main=1 show=1",
                                                        "JPY_USD JPY/USD main=0 show=1"}));
    EXPECT_EQ(currency("JPY_JPY")->point(), 0);
    EXPECT_DOUBLE_EQ(currency("JPY_EUR")->rate(), 160.5);
    // Yen have no decimal places: amounts are whole, halves up.
    EXPECT_DOUBLE_EQ(rec("R2")->amount(), 6000);
    // Worked out from the record's own 10 euros at 160.5 yen, not by way of its former dollar
    // amount.
    EXPECT_DOUBLE_EQ(rec("R11")->amount(), 1605);
    EXPECT_EQ(rec("R11")->currencyUid(), "JPY_EUR");
}

TEST_F(MainCurrencyChangeTest, CurrenciesOfTheUsersOwnKeepTheirUidsAndTheirValue) {
    CurrencyRepository currencies(stack);
    currencies.addCurrencyCustom(nullptr, "USD", "pt", 2, "Points", true, 0);
    currencies.addCurrencyCustom(nullptr, "USD", "mi", 3, "Miles", false, 1);
    auto list = currencies.getListCurrencyByMainIso("USD");
    std::map<std::string, std::string> uids;
    for (const auto& c : list)
        if (c->insertType() == "C") uids[c->symbol()] = c->uid();
    // Also guards the lookups below: indexing the map with a missing symbol would add an empty uid
    // and hand it on.
    ASSERT_EQ(uids.size(), 2u);
    auto miles = book.add("M1", "1", RecordBook::CASH, 30, RecordBook::day(1, 12));
    miles->setCurrencyUid(uids["mi"]);
    // Ten miles at 3 dollars each agree with the 30 dollars the record was added with.
    miles->setAmountSub(10);
    ASSERT_TRUE(context().save());

    ASSERT_EQ(change("EUR", CurrencyRateReply{{"USD", 0.8}}), Outcome::Changed);
    auto points = currency(uids["pt"]);
    auto milesRow = currency(uids["mi"]);
    ASSERT_TRUE(points && milesRow);
    EXPECT_EQ(points->mainIso(), "EUR");
    // Two points were worth 2 dollars: 1.6 euros.
    EXPECT_DOUBLE_EQ(points->rate(), 1.6);
    // Three dollars at 0.8 make 2.4 euros, so the ten miles of M1 come to 24.
    EXPECT_DOUBLE_EQ(milesRow->rate(), 2.4);
    EXPECT_EQ(rec("M1")->currencyUid(), uids["mi"]);
    EXPECT_DOUBLE_EQ(rec("M1")->amount(), 24);
}

TEST_F(MainCurrencyChangeTest, NothingChangesWithoutASafetyCopyOrWhenTheSaveFails) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "changeMainCurrency failed");
    mbtest::ExpectedErrorLog alsoProvoked("MainCurrencyChange", "no safety copy");
    mbtest::ExpectedErrorLog thirdProvoked("store", "save failed");
    const auto rowsBefore = currencyRows();
    copyWorks = false;
    EXPECT_EQ(change("EUR", CurrencyRateReply{{"USD", 0.8}}), Outcome::NoSafetyCopy);
    EXPECT_EQ(currencyRows(), rowsBefore);
    EXPECT_DOUBLE_EQ(rec("R2")->amount(), 40);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZISSYNCED = 1"), 0);

    copyWorks = true;
    // Refuses the update of a single record, so the save fails although other rows could be
    // written. ABORT undoes only the statement that raised it, so putting back the rows already
    // written is left to the code under test.
    exec(
        "CREATE TRIGGER refuse_r2 BEFORE UPDATE ON ZINOUTCOME WHEN NEW.ZUID = 'R2' BEGIN "
        "SELECT RAISE(ABORT, 'refused by the store'); END");
    EXPECT_EQ(change("EUR", CurrencyRateReply{{"USD", 0.8}}), Outcome::SaveFailed);
    EXPECT_EQ(currencyRows(), rowsBefore);
    EXPECT_EQ(asset(RecordBook::CASH)->currencyUid(), RecordBook::USD);
    // R1 is not the refused record, so its old amount shows that the whole change was dropped and
    // not just R2's part.
    EXPECT_DOUBLE_EQ(rec("R1")->amount(), 1000);
    EXPECT_EQ(mb::CurrencySettings::shared().mainCurrency->uid(), RecordBook::USD);

    // USD is still the main currency after the failures, and XYZ is not a currency that can be
    // changed to; both end without a change.
    EXPECT_EQ(change("USD", std::nullopt), Outcome::NothingToChange);
    EXPECT_EQ(change("XYZ", std::nullopt), Outcome::NothingToChange);
}

}  // namespace
