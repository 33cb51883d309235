// Balances of ordinary and debit-card accounts, and a card's usage of a
// month.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AccountsFixture.h"
#include "accounts/AccountBalanceRepository.h"
#include "storage/StoreCodes.h"

namespace accountstest {

namespace {

// Checks the balances, totals and card usage that AccountBalanceRepository works out from stored
// records. BalancesTest seeds one book of accounts and records in its constructor, which gtest
// runs anew for each test, so expected figures there depend on every record in it. CardUsageTest
// starts from a single card instead, and its tests add their own records. Both save before they
// ask the repository for figures. An extra record in the shared book can shift the sums of several
// tests at once.
class BalancesTest : public AccountsTest {
  protected:
    BalancesTest() {
        account("CASH", "Wallet", G_BANK);
        account("EURO", "Euro", G_BANK, EUR);
        account("WON", "Won", G_BANK, KRW);
        account("HIDDEN", "Hidden", G_BANK)->setIsDel(mb::IsDel::AssetHidden);
        account("GONE", "Gone", G_BANK)->setIsDel(mb::IsDel::Deleted);
        // The apostrophe in the uid would end a quoted SQL string early, so the 7 expected for
        // this account shows that such a uid is handled.
        account("A'1", "O'Brien", G_BANK);
        account("CHECK", "Check", G_DEBIT)->setCardAssetUid("CASH");
        // The deleted card keeps its link to CASH: it gets no balance of its own, yet its spending
        // of 5 still lowers the balance of CASH.
        auto old = account("CHECK2", "Old check", G_DEBIT);
        old->setCardAssetUid("CASH");
        old->setIsDel(mb::IsDel::Deleted);
        account("CHECKE", "Euro check", G_DEBIT, EUR)->setCardAssetUid("CASH");
        // The card and its linked account differ in currency, so its 30 dollars must be converted
        // before they reduce EURO.
        account("CHECKU", "Dollar check", G_DEBIT)->setCardAssetUid("EURO");
        group("G-OLD", "Closed", 0, 9)->setIsDel(mb::IsDel::Deleted);
        account("OLD", "In a closed group", "G-OLD");

        rec("C1", "0", "CASH", 1000, at(2024, 1, 5));
        rec("C2", "1", "CASH", 200, at(2024, 2, 5));
        rec("C3", "4", "CASH", 50, at(2024, 2, 6));
        rec("C4", "8", "CASH", 10, at(2024, 2, 7));
        // Deleted and large on purpose: if it were counted, CASH would be off by 999.
        rec("C5", "1", "CASH", 999, at(2024, 2, 8))->setIsDel(mb::IsDel::Deleted);
        rec("K1", "1", "CHECK", 30, at(2024, 2, 10));
        rec("K2", "1", "CHECK", 20, at(2024, 3, 1));
        rec("K3", "1", "CHECK2", 5, at(2024, 3, 2));
        // One spending with two amounts: CASH is reduced by the 15, while the card's own balance
        // shows the 10.
        auto euroSpend = rec("K4", "1", "CHECKE", 15, at(2024, 3, 3));
        euroSpend->setAmountAccount(10);  // 10 EUR, 15 USD
        auto euroIncome = rec("E1", "0", "EURO", 150, at(2024, 1, 2));
        euroIncome->setAmountAccount(100);
        rec("K5", "1", "CHECKU", 30, at(2024, 3, 4));
        rec("W1", "0", "WON", 1000.4, at(2024, 1, 3));
        rec("H1", "0", "HIDDEN", 5, at(2024, 1, 3));
        rec("Q1", "0", "A'1", 7, at(2024, 1, 3));
        rec("G1", "0", "GONE", 9, at(2024, 1, 3));
        rec("O1", "0", "OLD", 11, at(2024, 1, 3));
        save();
    }
};

TEST_F(BalancesTest, EveryAccountOfTheLiveGroupsWithItsBalance) {
    const auto table = AccountBalanceRepository(stack).sumAssetAll();
    // Own rows 1000 + 50 - 200 - 10; the linked debit cards' all-time net:
    // 50, 5 (a deleted card still counts) and the euro card's 15 dollars.
    EXPECT_DOUBLE_EQ(table.at("CASH").money, 770);
    // 100 euros less the dollar card's 30 dollars at 1.5.
    EXPECT_DOUBLE_EQ(table.at("EURO").money, 80);
    EXPECT_DOUBLE_EQ(table.at("WON").money, 1000);  // no decimals
    EXPECT_DOUBLE_EQ(table.at("HIDDEN").money, 5);
    EXPECT_DOUBLE_EQ(table.at("A'1").money, 7);
    // A debit card shows the current month only.
    EXPECT_DOUBLE_EQ(table.at("CHECK").money, -20);
    // In the card's own currency, hence 10 and not the 15 that CASH loses.
    EXPECT_DOUBLE_EQ(table.at("CHECKE").money, -10);
    // These three are checked with count because at() throws for a missing key: a deleted account,
    // a deleted debit card and an account whose group is deleted.
    EXPECT_EQ(table.count("GONE"), 0u);
    EXPECT_EQ(table.count("CHECK2"), 0u);
    EXPECT_EQ(table.count("OLD"), 0u);

    const auto& euro = table.at("EURO");
    EXPECT_EQ(euro.key, "EURO");
    EXPECT_EQ(euro.assetName, "Euro");
    ASSERT_TRUE(euro.currency && euro.group);
    EXPECT_EQ(euro.currency->uid(), EUR);
    EXPECT_EQ(euro.group->uid(), G_BANK);
    EXPECT_EQ(euro.groupOrder, 1);
    EXPECT_FALSE(euro.dateWillEnd);
    EXPECT_EQ(euro.lastMonthMoney, 0);
}

TEST_F(BalancesTest, OneAccountAloneGetsTheSameFiguresOrNoneOutsideTheLiveGroups) {
    AccountBalanceRepository repo(stack);
    const auto cash = repo.sumAssetAll(CommonData::assetByUid("CASH"));
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_DOUBLE_EQ(cash.at("CASH").money, 770);
    EXPECT_DOUBLE_EQ(repo.sumAssetAll(CommonData::assetByUid("CHECK")).at("CHECK").money, -20);
    EXPECT_TRUE(repo.sumAssetAll(CommonData::assetByUid("OLD")).empty());
    // The linked card's 30 dollars at 1.5 give 20 euros, negative because they are spent.
    EXPECT_DOUBLE_EQ(repo.sumCheckCardByDate(*CommonData::assetByUid("EURO")), -20);
}

// The card statements find the prepaid records through the links of the
// prepayment tag alone, not by reading every tag link once per card.
TEST_F(BalancesTest, ACardsPrepaidRecordsComeFromTheTagIndex) {
    auto visa = card("VISA", "15");
    save();
    std::vector<std::string> seen;
    sqlite3* db = stack.myDB().handle();
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            // The expanded text has the bound values filled in, so it can be prepared again below
            // without binding. SQLite allocates it for the caller, hence the sqlite3_free; it may
            // be null, which the check covers and sqlite3_free accepts.
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && std::string(sql).find("ZTXTAG") != std::string::npos)
                static_cast<std::vector<std::string>*>(context)->push_back(sql);
            sqlite3_free(sql);
            return 0;
        },
        &seen);
    AccountBalanceRepository(stack).cardSumAmount("amountAccount", *visa, fnd::Date::now());
    // Tracing stops before the plan is queried, because that statement also names ZTXTAG and would
    // be added to the list. The callback also holds a pointer to the local vector, so it must not
    // outlive this test.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    std::string plan;
    store::Statement st = stack.myDB().prepare("EXPLAIN QUERY PLAN " + seen.front());
    while (st.next()) plan += st.columnText(3) + "\n";
    EXPECT_NE(plan.find("INDEX MB_TXTAG_TAGUID (ZTAGUID=?)"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN T"), std::string::npos) << plan;
}

TEST_F(BalancesTest, TotalsPerAccountAllTimeOrInAWindow) {
    AccountBalanceRepository repo(stack);
    auto rows = repo.normalAssetSumAmount({CommonData::assetByUid("CASH")}, std::nullopt,
                                          std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    // 1000 + 50 in and 200 + 10 out: the linked debit cards, which lower the balance of CASH to
    // 770, are not part of these totals.
    EXPECT_DOUBLE_EQ(rows[0].inAmount, 1050);
    EXPECT_DOUBLE_EQ(rows[0].outAmount, 210);
    // Both ends belong to the window: C3 lies exactly on its start and C4 exactly on its end.
    rows = repo.normalAssetSumAmount({CommonData::assetByUid("CASH")}, at(2024, 2, 6),
                                     at(2024, 2, 7));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].inAmount, 50);
    EXPECT_DOUBLE_EQ(rows[0].outAmount, 10);
}

class CardUsageTest : public AccountsTest {
  protected:
    std::shared_ptr<Asset> visa = card("VISA", "15");

    // Sets the basis on the shared card object and leaves it there, so a later direct call to
    // periodCardUsage uses the basis of the last usage call.
    double usage(int basis, int month) {
        visa->setCard_usage_hurdle_type(basis);
        return AccountBalanceRepository(stack).periodCardUsage(*visa, month).amount;
    }
    // Books one record of the same amount per date, numbered from 1 (NEW-1, NEW-2, ...) and joined
    // by the shared divide uid. The dates are given in ascending order, so number 1 is the first
    // instalment.
    void plan(const std::string& uid, std::vector<fnd::Date> days, double each) {
        int i = 0;
        for (auto d : days)
            rec(uid + "-" + std::to_string(++i), "1", "VISA", each, d)->setCardDivideUid(uid);
    }
};

// The records sit on the edges of the periods. February holds 10 + 100 = 110 under bases 0 and 1;
// basis 2 adds January's 1 and December's 10000 for 10111. The last minute of November and the
// first of March stay out.
TEST_F(CardUsageTest, TheMonthOrTheThreeMonthsEndingWithIt) {
    rec("U1", "1", "VISA", 1, at(2024, 1, 31, 23, 59));
    rec("U2", "1", "VISA", 10, at(2024, 2, 1));
    rec("U3", "3", "VISA", 100, at(2024, 2, 29, 23, 59));
    rec("U4", "1", "VISA", 1000, at(2024, 3, 1));
    rec("U5", "1", "VISA", 10000, at(2023, 12, 1));
    rec("U6", "1", "VISA", 100000, at(2023, 11, 30, 23, 59));
    save();
    EXPECT_DOUBLE_EQ(usage(0, 202402), 110);
    EXPECT_DOUBLE_EQ(usage(1, 202402), 110);
    EXPECT_DOUBLE_EQ(usage(2, 202402), 10111);
    // The card still has basis 2 from the call above, so the period runs from December to the end
    // of February, a leap month.
    auto period = AccountBalanceRepository(stack).periodCardUsage(*visa, 202402);
    EXPECT_EQ(DateHelper::intDefault(period.startDate), 20231201);
    EXPECT_EQ(DateHelper::intDefault(period.endDate), 20240229);
}

TEST_F(CardUsageTest, InstalmentsCountWholeInThePeriodOfTheirFirstOne) {
    plan("NEW", {at(2024, 2, 10), at(2024, 3, 10), at(2024, 4, 10)}, 100);
    plan("OLD", {at(2024, 1, 10), at(2024, 2, 10), at(2024, 3, 10)}, 7);
    plan("TAGGED", {at(2024, 2, 11), at(2024, 3, 11)}, 50);
    // Tagging the first instalment alone takes out the whole plan, both its 50s.
    tag("TAGGED-1", mb::SystemTag::CardUsageException);
    rec("X", "1", "VISA", 40, at(2024, 2, 12));
    tag("X", mb::SystemTag::CardUsageException);
    rec("IN", "4", "VISA", 500, at(2024, 2, 13));
    rec("UP", "7", "VISA", 600, at(2024, 2, 14));
    rec("DOWN", "8", "VISA", 3, at(2024, 2, 15));
    save();
    // NEW counts whole, 3 x 100, and DOWN adds 3. OLD began in January, TAGGED and X carry the
    // exception tag, and the kinds of IN and UP do not count.
    EXPECT_DOUBLE_EQ(usage(0, 202402), 303);
    // Two hundred plans in one month: one statement, each plan once.
    for (int i = 0; i < 200; ++i)
        plan("P" + std::to_string(i), {at(2024, 2, 20), at(2024, 3, 20)}, 1);
    save();
    // The 200 plans add 2 x 1 each, so 303 + 400.
    EXPECT_DOUBLE_EQ(usage(0, 202402), 703);
}

}  // namespace

}  // namespace accountstest
