/*
 * Tests that total money records by period, account, category, transfer and payee, run against a
 * small book whose records fall in January to March 2024. Expected values come from three sources:
 * figures worked out by hand from the book, sums added up in the test from fetched records, and a
 * plain SQL statement written in the test. The sums also depend on settings, above all the card
 * accounting switch, which tests set before a call. Changes made through record objects are saved
 * before the sums are asked for, while changes made by raw SQL go straight to the database.
 * Several tests change the book step by step, so the order of their cases matters.
 */
#include <sqlite3.h>

#include <functional>

#include "RecordBookTest.h"
#include "storage/RecordSums.h"
#include "storage/RecordWriter.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "storage/StoreCodes.h"
#include "storage/TxTag.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using InOutComeSumsTest = RecordBookTest;
using Assets = InOutComeRepository::Assets;

// The expected figures follow from single records. January's 190 holds the card purchase of 30,
// which drops out with card accounting: 190 - 30 = 160. In February the purchase of 12 drops out
// and the card payment of 30 comes in: 27 - 12 + 30 = 45.
TEST_F(InOutComeSumsTest, PeriodTotalsByDisplayType) {
    struct Case {
        const char* card;
        int month, lastDay;
        double in, out;
    } cases[] = {
        // January: the transfer into the savings account at 23:59 on the
        // last day counts; with card accounting the card purchase does not.
        {"", 1, 31, 1000, 190},
        {"1", 1, 31, 1000, 160},
        // February: the card payment counts only with card accounting; the
        // balance difference and the ordinary transfer never.
        {"", 2, 29, 5, 27},
        {"1", 2, 29, 5, 45},
        // March: money out of the savings account is income.
        {"", 3, 31, 25, 10},
    };
    // Two entry points are held to the same figures: getInOutSumMoneyByDate gives income, expense
    // and their difference by position, and sumInOutForPeriod gives the first two as named fields.
    for (const auto& c : cases) {
        settings().cardCashbookStr = c.card;
        auto t = sums.getInOutSumMoneyByDate(day(c.month, 1), day(c.month, c.lastDay));
        EXPECT_DOUBLE_EQ(t[0], c.in) << c.month << c.card;
        EXPECT_DOUBLE_EQ(t[1], c.out) << c.month << c.card;
        EXPECT_DOUBLE_EQ(t[2], c.in - c.out) << c.month << c.card;
        const InOutTotal period = sums.sumInOutForPeriod(day(c.month, 1), day(c.month, c.lastDay));
        EXPECT_DOUBLE_EQ(period.inTotal, c.in) << c.month << c.card;
        EXPECT_DOUBLE_EQ(period.outTotal, c.out) << c.month << c.card;
    }
}

// The period figures' one statement classes the records as the rule for a
// single record does (the sum of the listed records), whatever the accounts'
// flags: on the book as it is, with the card also a transfer-expense
// account, with a leg between the savings and the card, and with a leg from
// an account that is gone; card accounting off and on.
TEST_F(InOutComeSumsTest, PeriodStatementClassesRecordsAsTheRuleForOneRecord) {
    // Edits one record and saves it, so that a statement on the database sees the edit. The
    // assertion inside returns from the lambda only; the test itself goes on after a failure.
    auto change = [&](const char* uid, auto set) {
        set(*rec(uid));
        ASSERT_TRUE(context().save());
    };
    // The variants pile up, since nothing is undone between them: the last one runs with the card
    // flagged and T4-out redirected as well. A new variant must therefore expect the changes of
    // those before it.
    const std::vector<std::pair<const char*, std::function<void()>>> variants = {
        {"book", [] {}},
        {"card is transfer-expense", [&] { asset(RecordBook::CARD)->setTransferExpense(1); }},
        {"savings to card", [&] { change("T4-out", [](InOutCome& r) { r.setToAssetUid(std::string(RecordBook::CARD)); }); }},
        {"account gone", [&] { change("T3-out", [](InOutCome& r) { r.setAssetUid(std::string("A-GONE")); }); }},
    };
    // Three single months and then the whole quarter, which also takes in the month borders.
    const std::pair<fnd::Date, fnd::Date> windows[] = {
        {day(1, 1), day(1, 31)}, {day(2, 1), day(2, 29)}, {day(3, 1), day(3, 31)}, {day(1, 1), day(3, 31)}};
    for (const auto& [name, apply] : variants) {
        apply();
        for (const char* card : {"", "1"}) {
            settings().cardCashbookStr = card;
            for (const auto& [start, end] : windows) {
                // The reference value: the records are fetched and classed one at a time in code,
                // while the line below has the database do the classing. A rule changed on one
                // side only shows up here.
                const InOutTotal listed = CommonData::inOutSumWithTx(repo.getListByDate(start, end));
                const InOutTotal period = sums.sumInOutForPeriod(start, end);
                EXPECT_DOUBLE_EQ(period.inTotal, listed.inTotal) << name << " card " << card;
                EXPECT_DOUBLE_EQ(period.outTotal, listed.outTotal) << name << " card " << card;
            }
        }
    }
}

// The records tab's period totals: after a save that only added records
// they are the totals held plus the new records' share, without the
// statement; after any other change they are read again. Either way they
// are what the statement gives.
TEST_F(InOutComeSumsTest, PeriodTotalsTakenForwardByAddedRecordsAreTheStatementsTotals) {
    // Builds a record to be written. The meaning of the fourth argument depends on the kind: it is
    // the target account for an outgoing transfer and the category for anything else.
    auto draft = [&](mb::RecordKind kind, const char* account, const char* other, double amount, fnd::Date at) {
        RecordDraft d;
        d.kind = kind;
        d.amount = d.amountSub = amount;
        d.assetUid = account;
        if (kind == mb::RecordKind::TransferOut)
            d.toAssetUid = other;
        else
            d.categoryUid = other;
        d.date = at;
        d.content = "Added";
        return d;
    };
    using K = mb::RecordKind;
    // One step of the sequence: a change to the book or the settings, and whether the totals held
    // before it may still be used afterwards.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool read;  // the statement ran again
    };
    // Returns the write as a function to be run later, when its case is reached. The drafts are
    // captured by copy because the list passed in is gone by then.
    auto write = [&](std::vector<RecordDraft> drafts) {
        return [this, drafts] { ASSERT_TRUE(RecordWriter(stack).write(drafts)); };
    };
    // The steps build on each other, and the totals of one step are handed to the next. With card
    // accounting on, the step with 17 on the card and 19 in cash raises the expense by 19 only,
    // and the next one adds 23 as income and the card payment of 29 as expense. The records of 29
    // February and 1 April lie one day outside the window, so their share is nothing, yet they
    // must not cause a new read.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"an income", write({draft(K::Income, RecordBook::CASH, RecordBook::SALARY, 11, day(3, 5))}), false},
        {"an expense on the card", write({draft(K::Expense, RecordBook::CARD, RecordBook::LUNCH, 13, day(3, 6))}), false},
        {"card accounting on", [] { settings().cardCashbookStr = "1"; }, true},
        {"another expense on the card and one in cash",
         write({draft(K::Expense, RecordBook::CARD, RecordBook::LUNCH, 17, day(3, 7)),
                draft(K::Expense, RecordBook::CASH, RecordBook::FOOD, 19, day(3, 31))}),
         false},
        {"money out of the savings and a card payment",
         write({draft(K::TransferOut, RecordBook::SAVE, RecordBook::BANK, 23, day(3, 8)),
                draft(K::TransferOut, RecordBook::BANK, RecordBook::CARD, 29, day(3, 9))}),
         false},
        {"records of other months", write({draft(K::Expense, RecordBook::CASH, RecordBook::FOOD, 31, day(2, 29)),
                                           draft(K::Income, RecordBook::CASH, RecordBook::SALARY, 37, day(4, 1))}),
         false},
        {"an edit", [&] { rec("R18")->setAmount(70); ASSERT_TRUE(context().save()); }, true},
        {"an expense after the edit", write({draft(K::Expense, RecordBook::CASH, RecordBook::FOOD, 41, day(3, 10))}), false},
        {"a write by another program", [&] { exec("UPDATE ZINOUTCOME SET ZAMOUNT = 9 WHERE ZUID = 'R19'"); }, true},
        {"card accounting off", [] { settings().cardCashbookStr = ""; }, true},
    };
    std::vector<std::string> statements;
    // The trace is set on the connection the sums use, as a trace reports only statements run on
    // its own connection.
    sqlite3* db = stack.myDB().handle();
    const fnd::Date start = day(3, 1), end = day(3, 31);
    // With no totals held yet, this first call has to read them. The result is wrapped in an
    // optional so that it can be passed back in and replaced at each step.
    auto held = std::optional(sums.periodTotals(start, end, std::nullopt));
    for (const auto& c : cases) {
        // The change runs before the trace is switched on, so statements belonging to the write
        // itself are not recorded.
        c.change();
        // Without this, a statement recorded in an earlier step would make a later one look as if
        // it had read again.
        statements.clear();
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* seen, void* statement, void*) {
                // For this kind of event the third argument is the prepared statement. Its SQL
                // text is searched for the word FILTER, by which the test recognises the period
                // statement among others that may run during the call.
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql && std::string(sql).find("FILTER") != std::string::npos)
                    static_cast<std::vector<std::string>*>(seen)->push_back(sql);
                return 0;
            },
            &statements);
        // The held totals go in and the current ones come out, so a wrong share added in one step
        // would carry over into the steps that follow without a read.
        held = sums.periodTotals(start, end, held);
        // Switched off before the comparison below, which reads the totals by statement on purpose
        // and must not be recorded.
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        EXPECT_EQ(!statements.empty(), c.read) << c.what;
        // Checked in the steps without a read too: skipping the statement is right only if the
        // result equals what it would have given.
        const InOutTotal read = sums.sumInOutForPeriod(start, end);
        EXPECT_DOUBLE_EQ(held->totals.inTotal, read.inTotal) << c.what;
        EXPECT_DOUBLE_EQ(held->totals.outTotal, read.outTotal) << c.what;
    }
}

TEST_F(InOutComeSumsTest, FilterIdsAndAccountsNarrowThePeriodTotals) {
    // An account uid followed by #OUTCOMETRANS selects transfers into that account as expenses.
    // Only the 100 moved into savings matches; the 25 taken out in March is not counted, so income
    // stays 0.
    auto savings = sums.getInOutSumMoneyByDate(day(1, 1), day(3, 31), {}, {},
                                               {std::string(RecordBook::SAVE) + "#OUTCOMETRANS"});
    EXPECT_DOUBLE_EQ(savings[1], 100);
    EXPECT_DOUBLE_EQ(savings[0], 0);
    // Account and category must both match. Food comes to 82 over all accounts, but only 40 + 7 =
    // 47 of it was paid from CASH.
    auto food =
        sums.getInOutSumMoneyByDate(day(1, 1), day(3, 31), {RecordBook::CASH}, {RecordBook::FOOD});
    EXPECT_DOUBLE_EQ(food[1], 47);  // R2 and R18
    EXPECT_EQ(sums.txListByFilter(day(1, 1), day(3, 31), {RecordBook::CASH}, {RecordBook::FOOD}, {})
                  .size(),
              2u);
}

// Compares the SQL totals with a sum over the same records in code, for each mix of window,
// accounts, transfer switch and column. This goes by the raw kind of a record, not by its display
// type, so account flags and card accounting play no part.
TEST_F(InOutComeSumsTest, SqlTotalsEqualTotalsOfTheFetchedRecords) {
    struct Window {
        std::optional<fnd::Date> start, end;
    } windows[] = {{day(1, 1), day(1, 31)},
                   {day(2, 1), day(2, 29)},
                   {day(1, 31), day(2, 1)},
                   {std::nullopt, std::nullopt}};
    // The empty set stands for no restriction by account, both in the listing and in the totals.
    const std::vector<Assets> accountSets = {
        {}, {asset(RecordBook::BANK)}, {asset(RecordBook::CASH), asset(RecordBook::CARD)}};
    for (const auto& w : windows)
        for (const auto& accounts : accountSets)
            for (bool multi : {true, false})
                for (const char* column : {"amount", "amountAccount"}) {
                    double in = 0, out = 0;
                    for (auto& r : repo.listInOutCome(accounts, {}, {}, w.start, w.end)) {
                        // Kinds 0 and 1 count as income and expense in either mode. Kinds 4 and 7
                        // join the income and 3 and 8 the expense only when multi is set.
                        const std::string k = r->Do_Type();
                        double v =
                            std::string(column) == "amount" ? r->amount() : r->amountAccount();
                        if (k == "0" || (multi && (k == "4" || k == "7"))) in += v;
                        if (k == "1" || (multi && (k == "3" || k == "8"))) out += v;
                    }
                    auto sql = sums.sumInOutAmount(column, multi, accounts, w.start, w.end);
                    EXPECT_DOUBLE_EQ(sql.inAmount, in);
                    EXPECT_DOUBLE_EQ(sql.outAmount, out);
                }
}

TEST_F(InOutComeSumsTest, WindowEdges) {
    // Totals of BANK alone with transfers included, so only the window differs between the checks
    // below.
    auto total = [&](std::optional<fnd::Date> s, std::optional<fnd::Date> e) {
        return sums.sumInOutAmount("amount", true, {asset(RecordBook::BANK)}, s, e);
    };
    // The end date counts as a whole day: T1 at 23:59 on 31 January is in,
    // T3 at 00:00 on 1 February is not.
    EXPECT_DOUBLE_EQ(total(day(1, 1), day(1, 31)).outAmount, 100);
    // A start without an end applies no window at all.
    EXPECT_DOUBLE_EQ(total(day(3, 1), std::nullopt).outAmount, 180);
    // 1000 from January and 25 from March. Had the start date been applied, only the 25 would be
    // left.
    EXPECT_DOUBLE_EQ(total(day(3, 1), std::nullopt).inAmount, 1025);
    // An unknown column is refused, and nothing matching gives zeros.
    EXPECT_DOUBLE_EQ(
        sums.sumInOutAmount("zamount) --", true, {}, std::nullopt, std::nullopt).inAmount, 0);
    EXPECT_DOUBLE_EQ(total(day(6, 1), day(6, 30)).inAmount, 0);
}

// The carry-over is the balance of income and expense before a date. January leaves 1000 - 190 =
// 810, and February takes it to 810 + 5 - 27 = 788. With card accounting the same steps give 1000
// - 160 = 840 and 840 + 5 - 45 = 800; the 12 between 788 and 800 is the February card purchase not
// yet paid.
TEST_F(InOutComeSumsTest, CarryOver) {
    // A start a hundred years back lies before the first record, which turns the sum over a range
    // into a running balance.
    const fnd::Date origin = DateHelper::addYear(day(1, 1), -100);
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(origin, day(2, 1)), 810);
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(origin, day(3, 1)), 788);
    // A range that ends where it starts holds no records.
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(day(2, 1), day(2, 1)), 0);
    settings().cardCashbookStr = "1";  // the purchase waits for the card payment
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(origin, day(2, 1)), 840);
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(origin, day(3, 1)), 800);
    settings().cardCashbookStr = "";

    // The three dates are the starts of the previous, current and next month. A month whose
    // balance carried in is zero gets no item, which is why the first one is missing.
    auto three = sums.threeMonthCarryover(day(1, 1), day(2, 1), day(3, 1));
    EXPECT_FALSE(three.carryoverPre);  // nothing before January
    ASSERT_TRUE(three.carryoverCurrent && three.carryoverNext);
    // Amounts in these items are text with six decimals, so the comparison is exact.
    EXPECT_EQ(three.carryoverCurrent->amount, "810.000000");
    EXPECT_EQ(three.carryoverCurrent->doType, "0");
    EXPECT_EQ(three.carryoverCurrent->date, day(2, 1));
    EXPECT_EQ(three.carryoverNext->amount, "788.000000");
    EXPECT_EQ(three.carryoverNext->uid, "-100");

    // The sign moves into the kind: -50 becomes an item of kind 1 with the amount 50, a surplus
    // one of kind 0. Zero yields no item.
    auto negative = sums.makeCarryoverDic(day(3, 1), -50);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->doType, "1");
    EXPECT_EQ(negative->amountSub, "50.000000");
    EXPECT_FALSE(sums.makeCarryoverDic(day(3, 1), 0));

    // With this setting at 0 nothing is carried over: the sum itself is 0 although the book has a
    // balance, and no month gets an item.
    settings().nextMonth = "0";
    EXPECT_DOUBLE_EQ(sums.getAmountCarryover(origin, day(3, 1)), 0);
    const auto off = sums.threeMonthCarryover(day(1, 1), day(2, 1), day(3, 1));
    EXPECT_FALSE(off.carryoverPre || off.carryoverCurrent || off.carryoverNext);
}

TEST_F(InOutComeSumsTest, CategoryTotals) {
    auto rows = sums.sumTxGroupByCategory({}, {"1"}, day(1, 1), day(3, 31));
    // R19 has no category and is left out; the deleted R15 never counts.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].categoryUid, "C-FOOD");
    EXPECT_EQ(rows[0].count, 4);
    // 40 from cash, 20 by debit card, 15 in euros and 7 in March.
    EXPECT_DOUBLE_EQ(rows[0].sum, 82);
    EXPECT_EQ(rows[1].categoryUid, "C-LUNCH");
    EXPECT_EQ(rows[1].count, 2);
    EXPECT_DOUBLE_EQ(rows[1].sum, 42);
    // 82 + 42 from the two categories plus 3 from R19. Without a category filter the record
    // lacking a category counts; naming both categories below leaves it out and gives 124.
    EXPECT_DOUBLE_EQ(sums.getAmountSum("amount", {}, {}, {"1"}, day(1, 1), day(3, 31)), 127);

    auto food = CommonData::categoryByUid(RecordBook::FOOD);
    auto lunch = CommonData::categoryByUid(RecordBook::LUNCH);
    EXPECT_DOUBLE_EQ(
        sums.getAmountSum("amount", {}, {food, lunch}, {"1"}, std::nullopt, std::nullopt), 124);

    // Category statistics: raw kinds 0 and 1 plus transfers by sum type 2.
    auto stats = sums.getInOutSumMoneyByDateForCategory(day(1, 1), day(3, 31), {});
    // Income is 1000 + 5 and the 25 taken out of savings; expense is 127 and the 100 moved into
    // savings; the last figure is the difference.
    EXPECT_EQ(stats, (std::vector<double>{1030, 227, 803}));

    // Subcategories are added to their parent: 75 for Food in January and February plus 42 for
    // Lunch give 117. Transfers come as rows of type 2 under the uid of the account group, not of
    // the account.
    auto budget = sums.sumCategoryTransferByDoTypeStartEndDate(1, day(1, 1), day(2, 29));
    ASSERT_EQ(budget.size(), 2u);
    EXPECT_EQ(budget[0].uid, RecordBook::FOOD);  // Lunch folds into Food
    EXPECT_DOUBLE_EQ(budget[0].money, 117);
    EXPECT_EQ(budget[1].type, 2);
    EXPECT_EQ(budget[1].uid, RecordBook::G_SAVINGS);
    EXPECT_DOUBLE_EQ(budget[1].money, 100);
}

TEST_F(InOutComeSumsTest, TransferAndCardSums) {
    auto out = sums.sumTransAmount("amount", std::nullopt, 3, day(1, 1), day(3, 31));
    ASSERT_TRUE(out);
    EXPECT_DOUBLE_EQ(out->sum, 100);
    EXPECT_EQ(out->count, 1);
    auto in = sums.sumTransAmount("amount", std::nullopt, 4, day(1, 1), day(3, 31));
    ASSERT_TRUE(in);
    EXPECT_DOUBLE_EQ(in->sum, 25);
    EXPECT_EQ(in->count, 1);
    // An empty account list differs from none given: nullopt means no restriction, as above, while
    // an empty list yields no result at all rather than a sum of 0.
    EXPECT_FALSE(sums.sumTransAmount("amount", Assets{}, 3, day(1, 1), day(3, 31)));

    // Only the card payment counts here, not the transfers to savings or cash.
    EXPECT_DOUBLE_EQ(sums.sumAmountMoveOutTransCardAsset("amount", {}, {}, day(1, 1), day(3, 31)),
                     30);
    auto bank = asset(RecordBook::BANK);
    EXPECT_DOUBLE_EQ(sums.getSumCheckCard(*bank, {"1"}, day(1, 1), day(3, 31), 0), 20);
    EXPECT_DOUBLE_EQ(sums.getSumCheckCardTotalTrend(*bank, {"1"}, day(1, 1), day(3, 31)), 20);

    // Outgoing legs of BANK toward chosen accounts; no target list means all.
    const Assets targets = {asset(RecordBook::SAVE), asset(RecordBook::CARD)};
    // 100 to savings and 30 to the card. The 50 moved to cash in February is not aimed at a chosen
    // account; it appears in the next check, 50 + 30 = 80.
    EXPECT_DOUBLE_EQ(
        sums.sumAmountTransInOut("amount", {bank}, {"3"}, targets, day(1, 1), day(3, 31)), 130);
    EXPECT_DOUBLE_EQ(sums.sumAmountTransInOut("amount", {bank}, {"3"}, {}, day(2, 1), day(3, 31)),
                     80);
}

TEST_F(InOutComeSumsTest, PrepaymentCountsOnlyWhileItsTagLinkIsLive) {
    // The tag link is a stored object of its own, tied to R2. Marking the link as deleted must end
    // the prepayment while R2 itself stays in the book.
    auto link = mb::entity::as<TxTag>(context().insertObject(TxTag::kEntityName));
    link->setTagUid(std::string(mb::SystemTag::Prepayment));
    link->setIsDel(0);
    link->setTx(rec("R2"));
    ASSERT_TRUE(context().save());
    auto prepaid = [&](int type) {
        return sums.getAmountSum("amount", {}, {}, {"1"}, day(1, 1), day(1, 31), type);
    };
    // January's expenses of kind 1 come to 90. Type 1 takes only those tagged as prepayment, the
    // 40 of R2, and type 2 takes the rest, 50.
    EXPECT_DOUBLE_EQ(prepaid(1), 40);
    EXPECT_DOUBLE_EQ(prepaid(2), 50);
    link->setIsDel(1);
    ASSERT_TRUE(context().save());
    EXPECT_DOUBLE_EQ(prepaid(1), 0);
}

TEST_F(InOutComeSumsTest, PerAccountAndPayeeStatementsBindTheirTexts) {
    settings().cardCashbookStr = "1";
    auto rows = sums.sumAssetInOutForFilter("amount", day(1, 1), day(3, 31), {RecordBook::CARD});
    int seen = 0;
    // The order of the rows is not relied on: the row is looked for, and the counter makes sure
    // that BANK appears exactly once.
    for (auto& row : rows)
        if (row.assetUid == RecordBook::BANK) {
            ++seen;
            // The five records are 1000, 100, 50, 30 and 25. The incoming 25 is a transfer, so it
            // is counted here but is not part of inAmount.
            EXPECT_EQ(row.count, 5);
            EXPECT_DOUBLE_EQ(row.inAmount, 1000);
            EXPECT_DOUBLE_EQ(row.outAmountCard, 30);
        }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(rows.size(), 6u);  // one per account with records
    auto counts =
        sums.countTxListGroupByAsset({asset(RecordBook::CASH)}, {"1"}, std::nullopt, std::nullopt);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].assetUid, "A-CASH");
    EXPECT_EQ(counts[0].count, 3);

    // The apostrophes would end a quoted SQL text early if the payee were pasted into the
    // statement. The expense of 40 and the outgoing transfer of 100 share the payee, giving 140.
    rec("R2")->setContent(std::string("O'Brien's"));
    rec("T1-out")->setContent(std::string("O'Brien's"));
    ASSERT_TRUE(context().save());
    EXPECT_DOUBLE_EQ(sums.getAmountSumByContent("amount", "O'Brien's", 1, day(1, 1), day(3, 31)),
                     140);

    // These lists cannot be constant, because the call removes the account's own uid from the one
    // passed as transfer.
    std::vector<std::string> transfer = {RecordBook::SAVE, RecordBook::BANK};
    std::vector<std::string> cards = {RecordBook::CARD};
    // Legs to or from the listed accounts are left out: the 100 to SAVE, the 30 to CARD and the 25
    // coming back from SAVE. That leaves the 50 to cash going out and nothing coming in.
    auto moves = sums.sumTransFilter("amount", *asset(RecordBook::BANK), day(1, 1), day(3, 31),
                                     transfer, cards);
    EXPECT_EQ(transfer, std::vector<std::string>{RecordBook::SAVE});  // own uid removed
    EXPECT_DOUBLE_EQ(moves.moveOutAmount, 50);                        // only BANK→CASH
    EXPECT_DOUBLE_EQ(moves.moveInAmount, 0);
}

TEST_F(InOutComeSumsTest, PeriodSeriesEqualsPerWindowTotals) {
    // Overlapping windows: a record counts in every window it lies in.
    std::vector<RecordSums::DateRange> windows = {
        {day(1, 1), day(1, 31)}, {day(1, 15), day(2, 20)}, {day(2, 1), day(3, 31)}};
    // The empty name stands for the account amount converted to the main currency, which the
    // reference sum below imitates by multiplying euro records by 1.5. The two column names are
    // summed as stored.
    for (const char* name : {"", "amount", "amountAccount"}) {
        auto totals = sums.normalTotalAssetSumAmount({}, windows, name);
        ASSERT_EQ(totals.size(), windows.size()) << name;
        for (int i = 0; i < 3; ++i) {
            double in = 0, out = 0;
            for (auto& r : repo.listInOutCome({}, {}, {}, windows[i].sDate, windows[i].eDate)) {
                const std::string k = r->Do_Type();
                double v = std::string(name) == "amount" ? r->amount() : r->amountAccount();
                if (std::string(name).empty() && r->assetUid() == RecordBook::EURO) v *= 1.5;
                if (k == "0" || k == "4" || k == "7") in += v;
                if (k == "1" || k == "3" || k == "8") out += v;
            }
            EXPECT_DOUBLE_EQ(totals[i].totalIn, in) << name << i;
            EXPECT_DOUBLE_EQ(totals[i].totalOut, out) << name << i;
        }
    }
    EXPECT_TRUE(sums.normalTotalAssetSumAmount({}, {}, "").empty());
}

// The series reads each account's rate once instead of joining accounts and
// currencies to every record; its totals stay those of the joined statement,
// also for an account stored twice (the join counts its records twice) and
// a currency without a rate (its records add nothing). A running balance
// (the first window reaching back before every record) of some accounts
// reads them off the account index once: the same totals.
TEST_F(InOutComeSumsTest, PeriodSeriesEqualsTheStatementJoiningAccountsAndCurrencies) {
    // The second set begins a hundred years back, so its first window is a running balance; the
    // first set has bounded windows only.
    const std::vector<RecordSums::DateRange> windowSets[] = {
        {{day(1, 1), day(1, 31)}, {day(2, 1), day(3, 31)}},
        {{DateHelper::addYear(day(1, 1), -100), day(1, 31)}, {day(2, 1), day(3, 31)}}};
    // The reference: one statement per window and direction that joins account and currency to
    // each record. The outer joins keep records whose account or currency is not found, and these
    // count at their account amount.
    auto joined = [&](const std::vector<RecordSums::DateRange>& windows, int i,
                      const char* kinds, const std::string& accounts) {
        const double from = windows[i].sDate.timeIntervalSinceReferenceDate();
        // The last day counts in full, so the upper bound is midnight of the day after and is
        // itself excluded: for 31 January, anything before 1 February 00:00.
        const double to = DateHelper::addDay(windows[i].eDate, 1).timeIntervalSinceReferenceDate();
        // TOTAL skips nulls and gives 0 when nothing is left to add, where SUM would give null. An
        // amount multiplied by a missing rate is null, so such records add nothing.
        store::Statement st = stack.myDB().prepare(
            "SELECT TOTAL(CASE WHEN I.ZDO_TYPE IN (" + std::string(kinds) +
            ") THEN (CASE WHEN (CUR.ZISMAINCURRENCY IS NULL OR CUR.ZISMAINCURRENCY == 1) THEN "
            "I.ZAMOUNTACCOUNT ELSE (I.ZAMOUNTACCOUNT * CUR.ZRATE) END) ELSE 0 END) FROM "
            "ZINOUTCOME I LEFT OUTER JOIN ZASSET ASSET ON ASSET.ZUID = I.ZASSETUID LEFT OUTER "
            "JOIN ZCURRENCY CUR ON CUR.ZUID = ASSET.ZCURRENCYUID WHERE (I.ZISDEL != 1 OR I.ZISDEL "
            "IS NULL) AND I.ZDATE >= ? AND I.ZDATE < ?" +
            (accounts.empty() ? "" : " AND I.ZASSETUID IN (" + accounts + ")"));
        st.bindDouble(1, from).bindDouble(2, to);
        // A total without grouping returns one row even if no record matches.
        EXPECT_TRUE(st.next());
        return st.columnDouble(0);
    };
    const struct {
        const char* change;
        const char* what;
    } cases[] = {
        {"", "as stored"},
        {"INSERT INTO ZASSET (Z_ENT, Z_OPT, ZUID, ZCURRENCYUID) SELECT Z_ENT, 1, ZUID, "
         "ZCURRENCYUID FROM ZASSET WHERE ZUID = 'A-EURO'",
         "an account stored twice"},
        {"UPDATE ZCURRENCY SET ZRATE = NULL WHERE ZUID = 'USD_EUR'", "a currency without a rate"},
    };
    // The changes are not undone, so the last case runs with the euro account still stored twice
    // as well as without a rate.
    for (const auto& c : cases) {
        if (*c.change) exec(c.change);
        for (const bool some : {false, true}) {
            const Assets accounts =
                some ? Assets{asset(RecordBook::EURO), asset(RecordBook::CASH)} : Assets{};
            // This must name the same accounts as the list above. An empty text drops the
            // condition from the statement, matching an empty account list, which means all
            // accounts.
            const std::string list = some ? "'A-EURO', 'A-CASH'" : "";
            for (const auto& windows : windowSets) {
                // The loop variable refers to the array element itself, so comparing addresses
                // tells which set is in use. The value serves only to label a failure.
                const bool running = &windows != &windowSets[0];
                auto totals = sums.normalTotalAssetSumAmount(accounts, windows, "");
                ASSERT_EQ(totals.size(), 2u);
                for (int i = 0; i < 2; ++i) {
                    EXPECT_DOUBLE_EQ(totals[i].totalIn, joined(windows, i, "'0', '4', '7'", list))
                        << c.what << " " << some << " " << running << " " << i;
                    EXPECT_DOUBLE_EQ(totals[i].totalOut, joined(windows, i, "'1', '3', '8'", list))
                        << c.what << " " << some << " " << running << " " << i;
                }
            }
        }
    }
}

}  // namespace

}  // namespace storagetest
