// Card cycles, settlement and payment dates: the figures a card shows and
// the days its payments fall on.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AccountsFixture.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardSettlement.h"
#include "storage/StoreCodes.h"

namespace accountstest {

namespace {

// Turns a date into one yyyymmdd integer and drops the time of day, so 14 March 2024 at 23:59
// gives 20240314. Such integers sort as the dates do, which lets the loops further down use them
// as bounds.
int day(fnd::Date d) {
    return DateHelper::intDefault(d);
}

// One record to book on the card under test. In these cases "0" is income, "1" spending and "4" a
// payment to the card; prepaid additionally links the record to the prepayment tag.
struct Row {
    const char* kind;
    double amount;
    fnd::Date date;
    bool prepaid = false;
};

// The three amounts are signed from the holder's side: negative is owed, positive is a surplus.
// willEnd is the last day of the closed cycle and pastEnd the last day of the cycle before it,
// both as yyyymmdd.
struct SettlementCase {
    const char* name;
    const char* dayFin;
    fnd::Date now;
    std::vector<Row> rows;
    double lastMonth, pastPay, thisMonth;
    int willEnd, pastEnd;
};

class CardFiguresTest : public AccountsTest {};

// All cases are booked into the same store one after another, and the cards of earlier cases stay
// there. Each case is therefore read only through its own card's entry in the table.
TEST_F(CardFiguresTest, SettlementCasesOnCardsOfTheBook) {
    const fnd::Date now = at(2024, 3, 20, 10);
    // Settlement day 15 at 20 March: the closed cycle is 15 Feb - 14 Mar, the
    // current one 15 Mar - 14 Apr. Older spending 100 (1 Feb), the closed
    // cycle's 50 (20 Feb), the current cycle's 30 (16 Mar).
    auto base = [&](std::vector<Row> more) {
        std::vector<Row> rows = {{"1", 100, at(2024, 2, 1, 12)},
                                 {"1", 50, at(2024, 2, 20, 12)},
                                 {"1", 30, at(2024, 3, 16, 12)}};
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    // Payments clear the oldest debt first, then the closed cycle, then the current one, even when
    // paid later. With 100, 50 and 30 owed, 130 paid on 18 March clears the 100 and takes 30 off
    // the 50, leaving -20. A payment of 500 clears all 180, and the remaining 320 shows as a
    // positive current figure.
    const std::vector<SettlementCase> cases = {
        {"no payments", "15", now, base({}), -50, -100, -30, 20240314, 20240214},
        {"a payment short of the older debt", "15", now, base({{"4", 60, at(2024, 2, 10)}}), -50,
         -40, -30, 20240314, 20240214},
        {"a payment over the older debt", "15", now, base({{"4", 120, at(2024, 3, 1)}}), -30, 0,
         -30, 20240314, 20240214},
        {"older debt paid exactly, a later payment stays", "15", now,
         base({{"4", 100, at(2024, 3, 14, 23, 59)}, {"4", 40, at(2024, 3, 15)}}), -10, 0, -30,
         20240314, 20240214},
        {"the closed bill paid exactly", "15", now, base({{"4", 150, at(2024, 3, 10)}}), 0, 0, -30,
         20240314, 20240214},
        {"a surplus", "15", now, base({{"4", 500, at(2024, 3, 1)}}), 0, 0, 320, 20240314,
         20240214},
        {"a later payment covers what is older", "15", now, base({{"4", 130, at(2024, 3, 18)}}),
         -20, 0, -30, 20240314, 20240214},
        {"prepaid after the cycle's end, and a payment in a later cycle", "15", now,
         base({{"1", 25, at(2024, 4, 20), true},
               {"1", 999, at(2024, 4, 20)},
               {"4", 10, at(2024, 4, 16)}}),
         -50, -115, -30, 20240314, 20240214},
        {"prepaid spending of the closed cycle is older debt", "15", now,
         base({{"1", 20, at(2024, 3, 1), true}}), -50, -120, -30, 20240314, 20240214},
        {"a negative income and a negative expense", "15", now,
         base({{"0", -20, at(2024, 2, 20)}, {"1", -10, at(2024, 3, 17)}}), -70, -100, -20,
         20240314, 20240214},
        {"settlement day empty: calendar months", "", now, {{"1", 40, at(2024, 2, 10)}}, -40, 0, 0,
         20240229, 20240131},
        {"settlement day 0", "0", now, {{"1", 40, at(2024, 3, 10)}}, 0, 0, -40, 20240229,
         20240131},
        {"settlement day 1", "1", now, {{"1", 40, at(2024, 1, 31)}}, 0, -40, 0, 20240229,
         20240131},
        {"day 31 in a leap February", "31", at(2024, 2, 10), {{"1", 40, at(2024, 1, 30)}}, -40, 0,
         0, 20240130, 20231230},
        {"day 31 in a common February", "31", at(2023, 2, 28), {{"1", 40, at(2023, 2, 28)}}, 0, 0,
         -40, 20230227, 20230130},
        {"day 31 in April", "31", at(2024, 4, 20), {{"1", 40, at(2024, 3, 30)}}, -40, 0, 0,
         20240330, 20240228},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh uid for each case keeps its records apart from those already booked; the record
        // uids are built from it so that they stay unique as well.
        const std::string uid = "CARD" + std::to_string(++n);
        card(uid, c.dayFin);
        int r = 0;
        for (const auto& row : c.rows) {
            const std::string recordUid = uid + "-R" + std::to_string(++r);
            rec(recordUid, row.kind, uid, row.amount, row.date);
            // A prepaid record counts as older debt whatever its date. The 25 dated 20 April lifts
            // the older 100 to 125 and the payment of 10 brings it to 115, while the ordinary 999
            // of the same day belongs to a later cycle and counts nowhere.
            if (row.prepaid) tag(recordUid, mb::SystemTag::Prepayment);
        }
        save();
        // The cycles are worked out from the current time, as sumAssetAll is given no date, so the
        // clock has to be set before the call. It is set for every case because the previous one
        // may have moved it to another month.
        clock.setNow(c.now);
        const auto figures = AccountBalanceRepository(stack).sumAssetAll();
        ASSERT_EQ(figures.count(uid), 1u);
        const auto& f = figures.at(uid);
        EXPECT_DOUBLE_EQ(f.lastMonthMoney, c.lastMonth);
        EXPECT_DOUBLE_EQ(f.displayPastPayAmount, c.pastPay);
        EXPECT_DOUBLE_EQ(f.thisMonthMoney, c.thisMonth);
        EXPECT_EQ(f.money, 0) << "a card's own balance is left out of the table";
        // Both dates are optional and are dereferenced just below, so the test stops here if
        // either is missing.
        ASSERT_TRUE(f.dateWillEnd && f.datePastEnd);
        // The closed cycle ends the day before the settlement day, which moves to the month's last
        // day in a shorter month. Day 31 on 28 February 2023 settles that very day: the closed
        // cycle ends on 27 February and spending on the 28th is already in the current one.
        EXPECT_EQ(day(*f.dateWillEnd), c.willEnd);
        EXPECT_EQ(day(*f.datePastEnd), c.pastEnd);
    }
}

TEST_F(CardFiguresTest, PrepaymentCountsOnlyWhileItsLinkIsLiveAndDebitCardsSettleWithTheirCard) {
    card("VISA", "15");
    account("BANK", "Bank", G_BANK);
    // Tying the debit account to VISA makes its spending part of the card's figures, so D1 needs
    // no record on VISA itself.
    account("CHECK", "Check", G_DEBIT)->setCardAssetUid("VISA");
    rec("P1", "1", "VISA", 30, at(2024, 3, 16));
    tag("P1", mb::SystemTag::Prepayment);
    rec("P2", "1", "VISA", 20, at(2024, 3, 17));
    // With its tag link deleted, P2 is ordinary spending again and falls into the current cycle by
    // its date.
    tag("P2", mb::SystemTag::Prepayment, mb::IsDel::Deleted);
    // A link whose state is null is live, as everywhere else in the book.
    rec("P3", "1", "VISA", 5, at(2024, 3, 18));
    tag("P3", mb::SystemTag::Prepayment)->setIsDel(std::nullopt);
    rec("D1", "1", "CHECK", 7, at(2024, 3, 19));
    rec("X1", "1", "VISA", 1000, at(2024, 3, 19))->setIsDel(mb::IsDel::Deleted);
    save();
    const auto figures = AccountBalanceRepository(stack).sumAssetAll();
    const auto& f = figures.at("VISA");
    EXPECT_DOUBLE_EQ(f.displayPastPayAmount, -35);  // P1 and P3, prepaid
    EXPECT_DOUBLE_EQ(f.thisMonthMoney, -27);        // P2 and the debit card's D1
}

// Asking for a single account fills in money, which the full table leaves at 0 for a card: 30 paid
// less 80 spent gives -50.
TEST_F(CardFiguresTest, OneCardAloneAlsoGetsItsOwnBalance) {
    card("VISA", "15");
    account("BANK", "Bank", G_BANK);
    rec("S1", "1", "VISA", 80, at(2024, 3, 1));
    rec("T1", "4", "VISA", 30, at(2024, 3, 2));
    save();
    AccountBalanceRepository repo(stack);
    const auto alone = repo.sumAssetAll(CommonData::assetByUid("VISA"));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_DOUBLE_EQ(alone.at("VISA").money, -50);
    EXPECT_DOUBLE_EQ(alone.at("VISA").lastMonthMoney, -50);
}

// Both spellings of a known column give the same sum. Any other text gives 0 instead of an error,
// and the final count shows that the table still holds its record.
TEST_F(CardFiguresTest, AnUnknownColumnNameSumsNothing) {
    auto visa = card("VISA", "15");
    rec("S1", "1", "VISA", 80, at(2024, 3, 1));
    save();
    AccountBalanceRepository repo(stack);
    const fnd::Date now = fnd::Date::now();
    EXPECT_DOUBLE_EQ(repo.cardSumAmount("amountAccount", *visa, now).payAmount, 80);
    EXPECT_DOUBLE_EQ(repo.cardSumAmount("amount_sub", *visa, now).payAmount, 80);
    const auto other = repo.cardSumAmount("1); DROP TABLE ZINOUTCOME; --", *visa, now);
    EXPECT_DOUBLE_EQ(other.payAmount, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 1);
}

TEST(CardSettlement, TiesCountTheDebtAsPaidAndNothingShowsMinusZero) {
    mb::card::CardTotals t;
    t.olderPayAmount = 100;
    t.inBefore = 100;
    t.payAmount = 50;
    t.inAfter = 50;
    const auto s = mb::card::settle(t);
    EXPECT_EQ(s.lastMonthMoney, 0);
    // Minus zero compares equal to 0, so the equality check above cannot tell them apart; only the
    // sign bit shows a zero that was negated.
    EXPECT_FALSE(std::signbit(s.lastMonthMoney));
    EXPECT_FALSE(std::signbit(s.displayPastPayAmount));
    EXPECT_EQ(s.thisMonthMoney, 0);
}

TEST(CardSettlement, PaymentDatesAcrossMonthEndsAndLeapYears) {
    struct Case {
        fnd::Date from;
        int dayPay;
        int expected, legacy;
    };
    // The legacy column matters because payments already booked carry those dates in their uids.
    // For 31 January 2023 and day 31 the current rule gives 28 February, the legacy one 3 March.
    // From 28 February 2023 they give 31 and 28 March.
    const std::vector<Case> cases = {
        {at(2024, 3, 14), 25, 20240325, 20240325},
        {at(2024, 3, 25), 25, 20240425, 20240425},  // strictly after the day
        {at(2024, 12, 31), 1, 20250101, 20250101},
        {at(2024, 12, 20), 0, 20250101, 20250101},  // 0 counts as 1
        {at(2024, 1, 31), 31, 20240229, 20240302},  // leap February's last day
        {at(2023, 1, 31), 31, 20230228, 20230303},
        {at(2023, 1, 31), 30, 20230228, 20230303},
        {at(2023, 1, 29), 29, 20230228, 20230301},
        {at(2023, 2, 28), 31, 20230331, 20230328},
        {at(2024, 4, 30), 31, 20240531, 20240530},
        {at(2024, 2, 28), 30, 20240229, 20240229},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(day(c.from)) + " day " + std::to_string(c.dayPay));
        EXPECT_EQ(day(mb::card::payDate(c.from, c.dayPay)), c.expected);
        EXPECT_EQ(day(mb::card::payDateLegacy(c.from, c.dayPay)), c.legacy);
    }
}

// A pay day every month has is reached in one step; the answer is the first
// day after, as a walk a day at a time finds it.
TEST(CardSettlement, APayDayOfEveryMonthIsTheFirstSuchDayAfter) {
    // These days exist in every month, so the walk below always ends. The start dates run from
    // December 2023 through January 2025 and cross a leap February and two year ends.
    for (int wanted : {1, 2, 15, 27, 28}) {
        for (fnd::Date from = at(2023, 12, 1); day(from) < 20250201;
             from = DateHelper::addDay(from, 1)) {
            fnd::Date walked = from;
            // Stepping before testing keeps the start day itself from matching: from 15 March, day
            // 15 is 15 April.
            do walked = DateHelper::addDay(walked, 1);
            while (DateHelper::day(walked) != wanted);
            EXPECT_EQ(day(mb::card::payDate(from, wanted)), day(walked))
                << day(from) << " day " << wanted;
        }
    }
}

// A pay day of 29 to 31 falls on the month's last day in a shorter month
// (February of a leap year and of others, the 30-day months).
TEST(CardSettlement, ALatePayDayIsTheFirstSuchDayOrMonthsLastAfter) {
    for (int wanted : {29, 30, 31}) {
        for (fnd::Date from = at(2023, 12, 1); day(from) < 20250301;
             from = DateHelper::addDay(from, 1)) {
            fnd::Date walked = from;
            do walked = DateHelper::addDay(walked, 1);
            // The target is worked out again at each step because the walk may enter a shorter
            // month. From 31 January 2024 with day 31, it becomes 29 in February and the walk
            // stops there.
            while (DateHelper::day(walked) !=
                   Util::getStartDay(DateHelper::year(walked), DateHelper::month(walked), wanted));
            EXPECT_EQ(day(mb::card::payDate(from, wanted)), day(walked))
                << day(from) << " day " << wanted;
        }
    }
    // The walk above relies on Util::getStartDay for month lengths; these written-out dates do
    // not, so a mistake in that helper cannot hide here.
    EXPECT_EQ(day(mb::card::payDate(at(2024, 1, 31), 31)), 20240229);
    EXPECT_EQ(day(mb::card::payDate(at(2024, 2, 29), 31)), 20240331);
    EXPECT_EQ(day(mb::card::payDate(at(2025, 1, 30), 30)), 20250228);
    EXPECT_EQ(day(mb::card::payDate(at(2024, 4, 29), 31)), 20240430);
    EXPECT_EQ(day(mb::card::payDate(at(2024, 12, 31), 29)), 20250129);
}

TEST(CardSettlement, TheEarlierPaymentDateNeverFallsOnTheLaterOne) {
    // The cycle before the closed one ends on 14 February; the closed one
    // on 14 March.
    auto d = mb::card::newPayDate(at(2024, 2, 14), at(2024, 3, 14), 25, 15);
    EXPECT_EQ(day(d.paymentDate), 20240325);
    EXPECT_EQ(day(d.pastPaymentDate), 20240225);
    // Both computed from the same end: the earlier one from ten days before.
    d = mb::card::newPayDate(at(2024, 3, 14), at(2024, 3, 14), 10, 15);
    EXPECT_EQ(day(d.paymentDate), 20240410);
    // From 14 March both dates would be 10 April. Ten days earlier is 4 March, and the first 10th
    // after it is 10 March.
    EXPECT_EQ(day(d.pastPaymentDate), 20240310);
}

TEST(CardSettlement, SettlementAndPaymentDaysReadFromTheirTexts) {
    // Empty, zero, negative, non-numeric and too large texts all fall back to 1, which means
    // calendar-month cycles.
    for (const char* one : {"", "0", "1", "-3", "x", "32"})
        EXPECT_EQ(mb::card::settlementDay(one), 1) << one;
    EXPECT_EQ(mb::card::settlementDay("25"), 25);
    // The 31 is kept as it stands; fitting it to a shorter month is left to payDate, which knows
    // the month.
    EXPECT_EQ(mb::card::paymentDay("31"), 31);
}

}  // namespace

}  // namespace accountstest
