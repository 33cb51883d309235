/*
 * Checks how budgets and their dated amounts are found, written, deleted and rolled back, starting
 * from rows the fixture provides. A budget is identified by target, direction, total type, kind
 * and period type, which together form its uid; its amounts refer to that uid and carry a period
 * key, where 0 means from the beginning. Writes go through `store`, and results are read back
 * through its look-ups and often through raw SQL as well, to see what was really saved. Expected
 * counts and amounts depend on the fixture's rows, so changing those changes the numbers here.
 */
#include <optional>

#include "BudgetTest.h"
#include "foundation/DateHelper.h"
#include "foundation/UserSettingsBook.h"
#include "storage/StoreCodes.h"
#include "support/ErrorLogCheck.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using BudgetRepositoryTest = BudgetTest;
// These values become part of stored uids. A uid reads target_direction_total_kind_period, so
// `_0_0_3_4` further down is an empty target, income, single, kGroup and kYear.
constexpr int kCategory = mb::BudgetTarget::Category;
constexpr int kAccount = mb::BudgetTarget::Account;
constexpr int kGroup = mb::BudgetTarget::AccountGroup;
constexpr int kSingle = mb::BudgetTotal::Single;
constexpr int kTotal = mb::BudgetTotal::Total;

TEST_F(BudgetRepositoryTest, AmountInForceIsTheGreatestKeyNotAfterTheDay) {
    // The day is first turned into a key of the period type. For monthly FOOD, with keys 0 and
    // 202402, the day 20240131 gives 202401 and falls back to key 0, amount 100; 20240201 gives
    // 202402, amount 150.
    struct Case {
        int kind;
        const char* target;
        int direction, day, period, total;
        double expected;  // -1: no amount in force
    } cases[] = {
        // Month: before the first dated amount the one from the beginning
        // holds; from its month on the dated one, also long after.
        {kCategory, RecordBook::FOOD, kExpense, 20231201, kMonth, kSingle, 100},
        {kCategory, RecordBook::FOOD, kExpense, 20240131, kMonth, kSingle, 100},
        {kCategory, RecordBook::FOOD, kExpense, 20240201, kMonth, kSingle, 150},
        {kCategory, RecordBook::FOOD, kExpense, 20270601, kMonth, kSingle, 150},
        // Only a dated amount: nothing before it.
        {kCategory, RecordBook::LUNCH, kExpense, 20240101, kMonth, kSingle, -1},
        {kCategory, RecordBook::LUNCH, kExpense, 20240301, kMonth, kSingle, 30},
        // Week: its key is its first day, so a day inside it finds it.
        {kCategory, RecordBook::FOOD, kExpense, 20240106, kWeek, kSingle, -1},
        {kCategory, RecordBook::FOOD, kExpense, 20240110, kWeek, kSingle, 20},
        {kCategory, RecordBook::FOOD, kExpense, 20241231, kWeek, kSingle, 20},
        // Year.
        {kCategory, RecordBook::FOOD, kExpense, 20231231, kYear, kSingle, -1},
        {kCategory, RecordBook::FOOD, kExpense, 20240601, kYear, kSingle, 1200},
        // Other direction, kind or total type: another budget.
        {kCategory, RecordBook::FOOD, kIncome, 20240201, kMonth, kSingle, -1},
        {kAccount, RecordBook::FOOD, kExpense, 20240201, kMonth, kSingle, -1},
        {kGroup, RecordBook::G_SAVINGS, kExpense, 20240201, kMonth, kSingle, 120},
        {kAccount, RecordBook::SAVE, kExpense, 20240201, kMonth, kSingle, 80},
        // Totals: the older row and the current one form one series,
        // whatever target is asked for.
        {kCategory, "", kExpense, 20240101, kMonth, kTotal, 400},
        {kCategory, RecordBook::FOOD, kExpense, 20240201, kMonth, kTotal, 500},
    };
    // The message names the failing case, and EXPECT lets the remaining cases run.
    for (const auto& c : cases)
        EXPECT_EQ(amountOf(store.budgetAmountPastLatelyWithData(c.kind, c.target, c.direction,
                                                                c.day, c.period, c.total)),
                  c.expected)
            << c.target << " " << c.day << " period " << c.period << " total " << c.total;

    // The shorter call takes no kind, target or total type, and has to agree with the two total
    // cases in the table.
    EXPECT_EQ(amountOf(store.budgetAmountTotalWithData(kExpense, 20240115, kMonth)), 400);
    EXPECT_EQ(amountOf(store.budgetAmountTotalWithData(kExpense, 20240301, kMonth)), 500);
    EXPECT_EQ(store.budgetAmountTotalWithData(kIncome, 20240301, kMonth), nullptr);

    // The answer is the row itself.
    auto feb = store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense, 20240315,
                                                    kMonth, kSingle);
    ASSERT_NE(feb, nullptr);
    // The row in force on 15 March is February's, with its own key 202402. A caller that edits the
    // returned row would therefore change February too, not just March.
    EXPECT_EQ(feb->uid(), "C-FOOD_1_0_0_6_202402");
}

TEST_F(BudgetRepositoryTest, ExactAndDefaultAmounts) {
    // Unlike the look-up of the amount in force, this one wants a row at exactly the period's key
    // and does not fall back to an earlier one.
    auto exact = [&](int day, int period) {
        return amountOf(store.budgetAmountWithData(kCategory, RecordBook::FOOD, kExpense, day,
                                                   period, kSingle));
    };
    EXPECT_EQ(exact(20240215, kMonth), 150);
    // March has no row of its own, so there is no answer here, although 150 is in force in that
    // month.
    EXPECT_EQ(exact(20240315, kMonth), -1);
    EXPECT_EQ(exact(20240107, kWeek), 20);
    EXPECT_EQ(exact(20240110, kWeek), -1);  // callers pass the week's first day
    EXPECT_EQ(exact(20240815, kYear), 1200);

    // The default is the greatest key whatever day is asked.
    for (int day : {20200101, 20240101, 20300101}) {
        // FOOD has the keys 0 and 202402, so the default is 150 even when asked for a day in 2020,
        // when 100 would be in force.
        EXPECT_EQ(amountOf(store.budgetAmountDefault(kCategory, RecordBook::FOOD, kExpense, day,
                                                     kMonth, kSingle)),
                  150);
        EXPECT_EQ(amountOf(store.budgetAmountDefault(kCategory, RecordBook::LUNCH, kExpense, day,
                                                     kMonth, kSingle)),
                  30);
    }
}

TEST_F(BudgetRepositoryTest, AnAmountOfZeroIsAnAmount) {
    budgets.amount("C-FOOD_1_0_0_6", 202403, 0);
    budgets.save();
    // February's 150 would hold in March if the zero were taken for a missing amount. The null
    // check comes first because a found row with amount 0 and no row at all are different answers.
    auto march = store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense,
                                                      20240301, kMonth, kSingle);
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->amount(), 0);
}

TEST_F(BudgetRepositoryTest, SelectionsByTotalType) {
    // An older row that never had a total type counts as a single budget.
    auto old = budgets.budget(RecordBook::SALARY, kIncome, 0, kCategory, kYear);
    // Clears the total type to null, as distinct from 0; the selection of single budgets must
    // accept both.
    old->setTotalTypeInt(std::nullopt);
    budgets.save();
    EXPECT_EQ(store.listBudget(kCategory, RecordBook::SALARY, kIncome, kYear, kSingle).size(), 1u);

    // Asking for totals gives both the older row, whose target is "totalExpense", and the current
    // one with an empty target. Asking for any total type goes by the target text, so
    // "totalExpense" finds one row.
    EXPECT_EQ(store.listBudget(kCategory, "", kExpense, kMonth, kTotal).size(), 2u);
    EXPECT_EQ(store.listBudget(kCategory, "", kExpense, kMonth, kSingle).size(), 0u);
    EXPECT_EQ(
        store.listBudget(kCategory, "totalExpense", kExpense, kMonth, mb::BudgetTotal::Any).size(),
        1u);
    auto found = store.getBudgetOld(kCategory, RecordBook::FOOD, kExpense, kMonth);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->uid(), "C-FOOD_1_0_0_6");
    // FOOD is passed as target, yet a total row comes back: for totals the target is ignored.
    EXPECT_EQ(
        store.budgetWithData(kCategory, RecordBook::FOOD, kExpense, kMonth, kTotal)->totalTypeInt(),
        1);

    EXPECT_EQ(store.budgetWithUid(""), nullptr);
    EXPECT_EQ(store.budgetWithUid("0"), nullptr);
    found->setAId(77);
    budgets.save();
    // Comparing pointers checks that the look-up gives the same object the context already holds,
    // not a second copy of the row.
    EXPECT_EQ(store.getBudgetByAid(77), found);
}

TEST_F(BudgetRepositoryTest, NewBudgetComposesItsUidsAndIsMarkedForSync) {
    // LUNCH already has its budget row with an amount for 202402. This call adds the amount for
    // 202403 and marks both rows for sync.
    ASSERT_TRUE(
        store.updateBudget(kCategory, RecordBook::LUNCH, kExpense, 20240301, kMonth, kSingle, 45));
    auto budget = store.budgetWithUid("C-LUNCH_1_0_0_6");
    ASSERT_NE(budget, nullptr);
    auto amount = amountRow("C-LUNCH_1_0_0_6", 202403);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->amount(), 45);
    EXPECT_EQ(amount->budgetUid(), budget->uid());
    // The time is read after the write and compared for equality, so this relies on the test clock
    // standing still.
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    // The casts to the common base give the list one element type, so both rows can pass through
    // the same checks.
    for (const store::ManagedObject* row : {static_cast<store::ManagedObject*>(budget.get()),
                                            static_cast<store::ManagedObject*>(amount.get())}) {
        EXPECT_EQ(row->int64Value("isSynced"), mb::SyncState::Pending);
        EXPECT_EQ(row->int64Value("utime"), now);
        EXPECT_FALSE(row->hasChanges());  // saved
    }

    // A new budget of another kind: its fields, and no target for a nil one.
    ASSERT_TRUE(store.updateBudget(kGroup, "", kIncome, 20250601, kYear, kSingle, 10));
    auto empty = store.budgetWithUid("_0_0_3_4");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->targetUid(), "");
    EXPECT_EQ(empty->doTypeStr(), "0");
    EXPECT_EQ(empty->transTypeInt(), kGroup);
    EXPECT_EQ(empty->periodTypeInt(), kYear);
    EXPECT_EQ(empty->totalTypeInt(), 0);
    // For a yearly budget the day 20250601 is cut down to the key 2025.
    EXPECT_EQ(amountOf(amountRow("_0_0_3_4", 2025)), 10);

    // The same period again changes its amount; another period adds one.
    ASSERT_TRUE(
        store.updateBudget(kCategory, RecordBook::LUNCH, kExpense, 20240320, kMonth, kSingle, 50));
    // The day 20240320 falls on the existing key 202403 and replaces 45 by 50, while 20240501 has
    // no row yet and adds one. With the fixture's 202402 that makes three rows, and April, having
    // none, takes March's 50.
    ASSERT_TRUE(
        store.updateBudget(kCategory, RecordBook::LUNCH, kExpense, 20240501, kMonth, kSingle, 60));
    EXPECT_EQ(amountOf(amountRow("C-LUNCH_1_0_0_6", 202403)), 50);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT WHERE ZBUDGETUID = 'C-LUNCH_1_0_0_6'"), 3);
    EXPECT_EQ(amountOf(store.budgetAmountPastLatelyWithData(kCategory, RecordBook::LUNCH, kExpense,
                                                            20240401, kMonth, kSingle)),
              50);
}

TEST_F(BudgetRepositoryTest, TotalAmountWritesOntoTheOlderTotalRowWhenItIsTheOnlyOne) {
    // A weekly total in the older form, with the target "totalExpense" and no current row beside
    // it. Its amount at key 0 is the one that must still hold before the new week.
    auto older = budgets.budget("totalExpense", kExpense, kTotal, kCategory, kWeek);
    budgets.amount(older->uid(), 0, 70);
    budgets.save();

    ASSERT_TRUE(store.updateBudget(kCategory, "", kExpense, 20240107, kWeek, kTotal, 75));
    // No second total row is created. The older row keeps its uid, since its amounts refer to it,
    // and just its target is emptied; the new amount is filed under the old uid.
    EXPECT_EQ(store.budgetWithUid("_1_1_0_8"), nullptr);
    EXPECT_EQ(older->uid(), "totalExpense_1_1_0_8");
    EXPECT_EQ(older->targetUid(), "");
    EXPECT_EQ(amountOf(amountRow("totalExpense_1_1_0_8", 20240107)), 75);
    // 20240106 is the day before the week's key, so the amount from the beginning, 70, still
    // holds; from 20240107 on it is 75.
    EXPECT_EQ(amountOf(store.budgetAmountTotalWithData(kExpense, 20240106, kWeek)), 70);
    EXPECT_EQ(amountOf(store.budgetAmountTotalWithData(kExpense, 20240107, kWeek)), 75);

    // With a current row there, the amount at a key held by the older row
    // moves to it.
    ASSERT_TRUE(store.updateBudget(kCategory, "", kExpense, 20240301, kMonth, kTotal, 450));
    EXPECT_EQ(amountOf(store.budgetAmountTotalWithData(kExpense, 20240301, kMonth)), 450);
    // Day 0 addresses the key 0, which the older monthly total holds.
    ASSERT_TRUE(store.updateBudget(kCategory, "", kExpense, 0, kMonth, kTotal, 410));
    auto moved = amountRow("totalExpense_1_1_0_6", 0);
    ASSERT_NE(moved, nullptr);
    // The amount keeps its old uid and just its link moves to the current row. The budget of an
    // amount must therefore be read from budgetUid, not from the start of its uid.
    EXPECT_EQ(moved->budgetUid(), "_1_1_0_6");
    EXPECT_EQ(moved->amount(), 410);
}

TEST_F(BudgetRepositoryTest, DeletionIsSoftAndASetAmountRevivesOnlyItsPeriod) {
    auto food = store.budgetWithUid("C-FOOD_1_0_0_6");
    // Deleting a budget also marks its amounts as deleted and pending, here the two at keys 0 and
    // 202402, so that the sync can pass the deletion on.
    ASSERT_TRUE(store.deleteBudget(food));
    EXPECT_EQ(food->isDel(), 1);
    EXPECT_EQ(food->isSynced(), mb::SyncState::Pending);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT WHERE ZBUDGETUID = 'C-FOOD_1_0_0_6' "
                     "AND ZISDEL = 1 AND ZISSYNCED = 1"),
              2);
    // There are two look-ups by uid: this one hides deleted budgets, while budgetWithUid still
    // returns them, which is what lets a later write find and revive the row.
    EXPECT_EQ(store.budgetNotDeleteWithUid("C-FOOD_1_0_0_6"), nullptr);
    EXPECT_EQ(store.budgetWithUid("C-FOOD_1_0_0_6"), food);
    EXPECT_EQ(store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense, 20240301,
                                                   kMonth, kSingle),
              nullptr);
    EXPECT_EQ(store.budgetAmountDefault(kCategory, RecordBook::FOOD, kExpense, 0, kMonth, kSingle),
              nullptr);
    // Every row is still there for the sync.
    ASSERT_TRUE(store.listBudgetAmountAll());
    // The full list keeps its ten rows after the deletion, whereas the list by budget uid leaves
    // deleted amounts out.
    EXPECT_EQ(store.listBudgetAmountAll()->size(), 10u);
    EXPECT_EQ(store.listBudgetAmountWithBudgetUids({"C-FOOD_1_0_0_6"}).size(), 0u);

    // Setting March's amount revives the budget row but not its other amounts. In February nothing
    // is in force, because the rows at 0 and 202402 stay deleted.
    ASSERT_TRUE(
        store.updateBudget(kCategory, RecordBook::FOOD, kExpense, 20240301, kMonth, kSingle, 90));
    EXPECT_EQ(food->isDel(), 0);
    EXPECT_EQ(amountOf(store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense,
                                                            20240215, kMonth, kSingle)),
              -1);
    EXPECT_EQ(amountOf(store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense,
                                                            20240301, kMonth, kSingle)),
              90);
    EXPECT_EQ(amountRow("C-FOOD_1_0_0_6", 202402)->isDel(), 1);
}

TEST_F(BudgetRepositoryTest, NewDefaultHoldsFromTheNextPeriodOn) {
    // Today is 2 March 2024: the next month is April.
    budgets.amount("C-FOOD_1_0_0_6", 202405, 150);
    budgets.amount("C-FOOD_1_0_0_6", 202406, 95);
    budgets.save();
    // The default is the row with the greatest key, 202406, amount 95. It is fetched before the
    // change because the update needs the old amount to tell which later rows merely followed the
    // default.
    auto current =
        store.budgetAmountDefault(kCategory, RecordBook::FOOD, kExpense, 0, kMonth, kSingle);
    ASSERT_EQ(amountOf(current), 95);
    budgets.amount("C-FOOD_1_0_0_6", 202404, 95);
    budgets.save();

    // From the next key, 202404, onward, rows still at the old default of 95 take 175: 202404 and
    // 202406. The 150 at 202405 differs from the old default and is kept as a choice made for that
    // month.
    ASSERT_TRUE(store.updateBudgetDefault(kCategory, RecordBook::FOOD, kExpense, kMonth, kSingle,
                                          175, current));
    EXPECT_EQ(amountOf(amountRow("C-FOOD_1_0_0_6", 202404)), 175);
    EXPECT_EQ(amountOf(amountRow("C-FOOD_1_0_0_6", 202405)), 150);  // set for that month
    EXPECT_EQ(amountOf(amountRow("C-FOOD_1_0_0_6", 202406)), 175);
    EXPECT_EQ(amountOf(amountRow("C-FOOD_1_0_0_6", 202402)), 150);  // before: unchanged
    EXPECT_EQ(amountOf(store.budgetAmountPastLatelyWithData(kCategory, RecordBook::FOOD, kExpense,
                                                            20240301, kMonth, kSingle)),
              150);
    // The rows are 0, 202402, 202404, 202405 and 202406. April already had a row, so it was
    // changed in place and nothing was added.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT WHERE ZBUDGETUID = 'C-FOOD_1_0_0_6'"), 5);

    // Without an amount at the next key one is written there.
    auto lunchDefault =
        store.budgetAmountDefault(kCategory, RecordBook::LUNCH, kExpense, 0, kMonth, kSingle);
    ASSERT_TRUE(store.updateBudgetDefault(kCategory, RecordBook::LUNCH, kExpense, kMonth, kSingle,
                                          35, lunchDefault));
    EXPECT_EQ(amountOf(amountRow("C-LUNCH_1_0_0_6", 202404)), 35);
    EXPECT_EQ(amountOf(amountRow("C-LUNCH_1_0_0_6", 202402)), 30);
    EXPECT_EQ(amountRow("C-LUNCH_1_0_0_6", 202404)->isSynced(), mb::SyncState::Pending);

    // Weeks: the next week begins on the Sunday after today.
    ASSERT_TRUE(store.updateBudgetDefault(kCategory, RecordBook::FOOD, kExpense, kWeek, kSingle, 25,
                                          nullptr));
    // 2 March 2024 is a Saturday, so the next week starts the very next day. No current default
    // was passed, and the amount is still written at the next key.
    EXPECT_EQ(amountOf(amountRow("C-FOOD_1_0_0_8", 20240303)), 25);

    // Without a live budget nothing is written.
    ASSERT_TRUE(store.updateBudgetDefault(kCategory, RecordBook::SALARY, kExpense, kMonth, kSingle,
                                          5, nullptr));
    // The fixture's SALARY budget is income, with uid C-SALARY_0_0_0_6. The 1 in the pattern is
    // the expense direction, so a row created by mistake would show up here.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT WHERE ZBUDGETUID LIKE 'C-SALARY_1%'"), 0);
}

TEST_F(BudgetRepositoryTest, StampAndSaveOneRow) {
    auto salary = store.budgetWithUid("C-SALARY_0_0_0_6");
    salary->setIsDel(1);
    // Saving a budget with this flag set clears isDel as well as stamping the row for sync.
    ASSERT_TRUE(store.updateBudget(salary, true));
    EXPECT_EQ(salary->isDel(), 0);
    EXPECT_EQ(salary->isSynced(), mb::SyncState::Pending);
    auto amount = amountRow("C-SALARY_0_0_0_6", 0);
    amount->setAmount(950);
    ASSERT_TRUE(store.updateBudgetAmount(amount, false, false));
    // Putting ZISSYNCED in the condition checks in one query that the new amount reached the
    // database and that the row is pending.
    EXPECT_EQ(scalar("SELECT ZAMOUNT FROM ZBUDGETAMOUNT WHERE ZUID = 'C-SALARY_0_0_0_6_0' AND "
                     "ZISSYNCED = 1"),
              950);
    // A null row is answered with false, so callers can pass on a failed look-up without checking
    // it first.
    EXPECT_FALSE(store.updateBudget(nullptr, true));
    EXPECT_FALSE(store.deleteBudget(nullptr));

    // A set amount on a deleted row revives it.
    amount->setIsDel(1);
    ASSERT_TRUE(store.updateBudgetAmount(amount, false));
    // The row is addressed by budget uid and key. The deleted row at that key is found and reused,
    // as the same object then shows isDel 0 and the new amount.
    ASSERT_TRUE(store.updateBudgetAmount("C-SALARY_0_0_0_6", 0, 960));
    EXPECT_EQ(amount->isDel(), 0);
    EXPECT_EQ(amount->amount(), 960);
}

TEST_F(BudgetRepositoryTest, DeleteAllRemovesEveryRow) {
    // This removes the rows from the tables, unlike deleteBudget, which keeps them marked as
    // deleted.
    ASSERT_TRUE(store.deleteAll());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGET"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT"), 0);
    EXPECT_TRUE(store.budgetListAll().empty());
    // The list itself must be present even with no rows: an empty list is a valid answer, so it is
    // checked before it is dereferenced.
    ASSERT_TRUE(store.listBudgetAmountAll());
    EXPECT_TRUE(store.listBudgetAmountAll()->empty());
}

TEST_F(BudgetRepositoryTest, AFailedSaveIsRolledBackAndAnswered) {
    // The failure is reported twice, by the store and by the repository. Both expectations are
    // declared before the call that provokes them.
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateBudget failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    // The trigger refuses new amount rows and nothing else. The call below needs one, as LUNCH has
    // no row for 202403, and the change to the budget row in the same save must be undone with it.
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON ZBUDGETAMOUNT BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    EXPECT_FALSE(
        store.updateBudget(kCategory, RecordBook::LUNCH, kExpense, 20240301, kMonth, kSingle, 45));
    EXPECT_FALSE(context().hasChanges());
    // The object in memory has to return to its old state too. Otherwise it would still claim to
    // be pending while the database says it is not.
    EXPECT_EQ(store.budgetWithUid("C-LUNCH_1_0_0_6")->isSynced(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGET WHERE ZISSYNCED = 1"), 0);

    // Nothing is left pending to fail the next save.
    exec("DROP TRIGGER refuse");
    // The same call now succeeds, which shows that the refused row did not linger in the context.
    ASSERT_TRUE(
        store.updateBudget(kCategory, RecordBook::LUNCH, kExpense, 20240301, kMonth, kSingle, 45));
    EXPECT_EQ(amountOf(amountRow("C-LUNCH_1_0_0_6", 202403)), 45);
}

TEST_F(BudgetRepositoryTest, UidFormats) {
    // The arguments appear in the uid in the order given: target, direction, total type, kind,
    // period type. An empty target leaves the leading underscore, and an amount's uid adds its
    // period key. Stored rows are found by these texts, so the format must stay stable.
    EXPECT_EQ(BudgetRepository::newBudgetUid("k1", 1, 0, 0, 6), "k1_1_0_0_6");
    EXPECT_EQ(BudgetRepository::newBudgetUid("", 0, 1, 0, 8), "_0_1_0_8");
    EXPECT_EQ(BudgetRepository::newBudgetAmountUid("k1_1_0_0_6", 202403), "k1_1_0_0_6_202403");
}

}  // namespace

namespace {

// The analytics user property counts live amounts through the book storage
// installs.
TEST_F(BudgetRepositoryTest, AmountRowsReachTheAnalyticsProvider) {
    UserSettingsBook& book = UserSettingsBook::current();
    EXPECT_EQ(book.budgetAmountLiveCount(), 10);
    ASSERT_TRUE(store.deleteBudget(store.budgetWithUid("C-FOOD_1_0_0_6")));
    // The monthly FOOD budget has two amounts, so the count falls from 10 to 8. It counts live
    // rows, unlike listBudgetAmountAll, which still returns deleted ones.
    EXPECT_EQ(book.budgetAmountLiveCount(), 8);
}

}  // namespace

}  // namespace storagetest
