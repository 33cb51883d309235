/*
 * Checks the budget rows that the store builds for a direction and a period: which rows are
 * listed, in what order, and how much budget and use each one carries. The fixture reads a month
 * through the main list and can fold those rows into one dashboard figure, so the tests can
 * compare single rows, sub-lists and totals on the same seeded records. Tests that change data
 * write it first, save it, reload where they need to, and query the store last. The sub-category
 * list also depends on shared period settings, which have to be set before each query.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "BudgetTest.h"
#include "foundation/DateHelper.h"
#include "storage/Asset.h"
#include "storage/RecordSums.h"
#include "storage/CategoryMO.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

// Expected numbers rest on the records and budgets seeded by the base fixture. A change to one
// seeded amount therefore moves several sums here: Lunch's 12 in February is part of 27, 31 and
// both year totals.
class BudgetRowsTest : public BudgetTest {
  protected:
    // The caller passes the month's last day by hand, 29 for February 2024. That day counts to its
    // end, since a transfer at 23:59 on 31 January is expected in January's use. Sub-category
    // names are filled only when names is true.
    std::vector<BudgetModel> month(int direction, int m, int lastDay, bool names = false) {
        return store.listBudgetWithData(direction, kMonth, names, day(m, 1), day(m, lastDay));
    }
    // Keeps the list's order, so comparing the result checks the sequence of the rows as well as
    // their presence.
    static std::vector<std::string> keys(const std::vector<BudgetModel>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.key);
        return out;
    }
    // Dereferences each entry, so the list must hold no null pointers.
    static std::vector<std::string> uids(const std::vector<std::shared_ptr<BudgetAmount>>& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a->uid());
        return out;
    }
    // What the dashboard shows as the budget's use: the total budget in
    // force when it is not 0 with every listed row's use, else the sum of
    // the rows' budgets with the use of the budgeted rows.
    struct Totals {
        double budget = 0, used = 0;
    };
    // Folds the month's rows in one pass and picks the result at the end, because the use that
    // belongs to a total budget differs from the use that belongs to the rows' own budgets.
    // January shows the first case: 100 for Savings and 90 for Food give 190 against a total of
    // 400.
    Totals dashboard(int m, int lastDay) {
        double spentAll = 0, spentSet = 0, budgetSum = 0;
        for (const auto& row : month(kExpense, m, lastDay)) {
            // A row also counts as budgeted when only its sub-rows have amounts, so a main
            // category without an amount of its own still brings in its use and their sum.
            const bool set =
                BudgetModel::isBudetAmountSetting(row) || !row.subBudgetAmountList.empty();
            if (!set && row.cateMoney == 0) continue;
            spentAll += row.cateMoney;
            if (!set) continue;
            spentSet += row.cateMoney;
            // Placed after the use is added: such a row keeps its spending in both sums and leaves
            // out only its budget. Status 2 is what addSubCategory gives a sub-category.
            if (row.transfer == 0 && (row.status == 2 || row.status == 3)) continue;
            // The row's own amount replaces the sub-budgets and is not added to them. In February
            // Food gives 150, and Lunch's 30 is not put on top; the 30 would count only if Food's
            // amount were missing or 0.
            const auto amount = row.budgetAmount();
            budgetSum +=
                amount && amount->amount() != 0 ? amount->amount() : row.subCateBudgetMoneyTotal;
        }
        // Knows two months only: any m other than 1 reads the total in force on 1 February.
        const auto total =
            store.budgetAmountTotalWithData(kExpense, m == 1 ? 20240101 : 20240201, kMonth);
        if (total && total->amount() != 0) return {total->amount(), spentAll};
        return {budgetSum, spentSet};
    }
    // Inserts an expense sub-category under Food but does not save it. The caller has to save and
    // reload before it expects the new entry in the store's lists.
    std::shared_ptr<CategoryMO> addSubCategory(const std::string& uid, const std::string& name) {
        auto c = std::dynamic_pointer_cast<CategoryMO>(
            context().insertObject(CategoryMO::kEntityName, uid));
        c->setName(name);
        c->setDoType(1);
        c->setStatus(2);
        c->setPUid(std::string(RecordBook::FOOD));
        c->setOrder(5);
        c->setIsDel(0);
        return c;
    }
};

TEST_F(BudgetRowsTest, MainListHasTransferGroupsThenMainCategoriesWithTheirUse) {
    auto jan = month(kExpense, 1, 31, true);
    ASSERT_EQ(keys(jan), (std::vector<std::string>{RecordBook::G_SAVINGS, RecordBook::FOOD}));

    // For expenses a group's use is the money transferred into its accounts. Its 80 is the sum of
    // the account budgets below it and stands apart from the group's own amount.
    const BudgetModel& group = jan[0];
    EXPECT_EQ(group.transfer, mb::BudgetTarget::AccountGroup);
    EXPECT_EQ(group.name, "Savings");
    EXPECT_EQ(group.order, 4);
    EXPECT_EQ(group.budgetUid, "G-SAVINGS_1_0_3_6");
    EXPECT_EQ(group.budgetAmountUid, "G-SAVINGS_1_0_3_6_0");
    EXPECT_DOUBLE_EQ(group.cateMoney, 100);  // the transfer into SAVE on the 31st, 23:59
    EXPECT_EQ(group.countSubCate, 1);
    EXPECT_DOUBLE_EQ(group.subCateBudgetMoneyTotal, 80);
    EXPECT_EQ(uids(group.subBudgetAmountList), std::vector<std::string>{"A-SAVE_1_0_1_6_0"});
    // Each name is followed by a space, the last one too, so the trailing blank is part of the
    // expected text.
    EXPECT_EQ(group.subCateName, "Savings ");

    const BudgetModel& food = jan[1];
    EXPECT_EQ(food.transfer, mb::BudgetTarget::Category);
    EXPECT_EQ(food.name, "Food");
    EXPECT_EQ(food.status, 0);
    EXPECT_EQ(food.order, 1);
    // Made up of 40 and 20 on Food itself and 30 on Lunch: a main category's use includes that of
    // its sub-categories.
    EXPECT_DOUBLE_EQ(food.cateMoney, 90);  // R2, R3 on Lunch, R4; not the deleted R15
    EXPECT_EQ(food.budgetAmountUid, "C-FOOD_1_0_0_6_0");
    EXPECT_EQ(food.countSubCate, 1);
    EXPECT_DOUBLE_EQ(food.subCateBudgetMoneyTotal, 0);  // Lunch has no amount before February
    EXPECT_EQ(food.subCateName, "Lunch ");
    EXPECT_TRUE(BudgetModel::isBudetAmountSetting(food));
    ASSERT_NE(food.budget(), nullptr);
    EXPECT_EQ(food.budget()->uid(), "C-FOOD_1_0_0_6");
    EXPECT_EQ(food.budgetAmount()->amount(), 100);
    // The screens finish these.
    EXPECT_EQ(food.budgetMoney, 0);
    EXPECT_EQ(food.percentStr, "");

    auto feb = month(kExpense, 2, 29);
    ASSERT_EQ(feb.size(), 2u);
    EXPECT_DOUBLE_EQ(feb[0].cateMoney, 0);   // a card payment and an ordinary transfer
    EXPECT_DOUBLE_EQ(feb[1].cateMoney, 27);  // R11 in euros at its main-currency amount, R14
    // The suffix names the period from which an amount applies. February has its own amount, which
    // takes over from the one ending in 0 that was in force in January.
    EXPECT_EQ(feb[1].budgetAmountUid, "C-FOOD_1_0_0_6_202402");
    EXPECT_DOUBLE_EQ(feb[1].subCateBudgetMoneyTotal, 30);
    EXPECT_EQ(uids(feb[1].subBudgetAmountList), std::vector<std::string>{"C-LUNCH_1_0_0_6_202402"});
    EXPECT_EQ(feb[1].subCateName, "");  // names only when asked

    // Income: money out of the savings account counts for the group.
    auto march = month(kIncome, 3, 31);
    ASSERT_EQ(keys(march), (std::vector<std::string>{RecordBook::G_SAVINGS, RecordBook::SALARY}));
    EXPECT_DOUBLE_EQ(march[0].cateMoney, 25);
    // No income amount exists for the group, yet its row is listed with its use and an empty
    // amount uid.
    EXPECT_EQ(march[0].budgetAmountUid, "");
    EXPECT_DOUBLE_EQ(march[1].cateMoney, 0);
    EXPECT_EQ(march[1].budgetAmountUid, "C-SALARY_0_0_0_6_0");
    EXPECT_DOUBLE_EQ(month(kIncome, 1, 31)[1].cateMoney, 1000);
}

// Two records of 6 and 2 under the uid "-2" merge into one sum of 8 with a null OBJECT. The month
// list shows no row for them, so code that walks the sums must allow for a sum without a category.
TEST_F(BudgetRowsTest, SumsOfPseudoCategoriesHaveNoBudgetRow) {
    book.add("R22", "1", RecordBook::CASH, 6, RecordBook::at(3, 4, 12), "-2");
    book.add("R23", "1", RecordBook::CASH, 2, RecordBook::at(3, 5, 12), "-2");
    auto sums = RecordSums(repo).sumCategoryTransferByDoTypeStartEndDate(kExpense, day(3, 1), day(3, 31));
    ASSERT_EQ(sums.size(), 3u);
    // Looked up by uid so that the test does not depend on the order of the sums. The check
    // against end() must come before the iterator is used.
    const auto uncategorised = std::find_if(sums.begin(), sums.end(),
                                            [](const auto& row) { return row.uid == "-2"; });
    ASSERT_NE(uncategorised, sums.end());
    EXPECT_DOUBLE_EQ(uncategorised->money, 8);
    EXPECT_EQ(uncategorised->OBJECT, nullptr);
    EXPECT_EQ(keys(month(kExpense, 3, 31)),
              (std::vector<std::string>{RecordBook::G_SAVINGS, RecordBook::FOOD}));
}

TEST_F(BudgetRowsTest, TheRowsAddUpToTheTotalBudgetsUse) {
    // January: the older total row's 400 is in force; use is every row's.
    auto jan = dashboard(1, 31);
    EXPECT_DOUBLE_EQ(jan.budget, 400);
    EXPECT_DOUBLE_EQ(jan.used, 190);
    EXPECT_DOUBLE_EQ(jan.used, RecordSums(repo).getInOutSumMoneyByDate(day(1, 1), day(1, 31))[1]);
    auto feb = dashboard(2, 29);
    EXPECT_DOUBLE_EQ(feb.budget, 500);
    EXPECT_DOUBLE_EQ(feb.used, 27);

    // Without a total budget: the rows' budgets and the budgeted rows' use.
    ASSERT_TRUE(store.deleteBudget(store.budgetWithUid("_1_1_0_6")));
    // Both total budgets have to go before the dashboard is read again, as one that still gave a
    // nonzero amount would keep it on the total's branch.
    ASSERT_TRUE(store.deleteBudget(store.budgetWithUid("totalExpense_1_1_0_6")));
    feb = dashboard(2, 29);
    EXPECT_DOUBLE_EQ(feb.budget, 120 + 150);
    EXPECT_DOUBLE_EQ(feb.used, 27);
}

TEST_F(BudgetRowsTest, PeriodsOfWeeksMonthsAndYearsWithTheirStartDays) {
    // The main list takes the screen's days and the amounts of their period.
    auto week = store.listBudgetWithData(kExpense, kWeek, false, day(1, 7), day(1, 13));
    ASSERT_EQ(week.size(), 2u);
    EXPECT_DOUBLE_EQ(week[1].cateMoney, 40);
    EXPECT_EQ(week[1].budgetAmountUid, "C-FOOD_1_0_0_8_20240107");
    auto year = store.listBudgetWithData(kExpense, kYear, false, day(1, 1), day(12, 31));
    // 40 + 20 + 15 + 7 on Food and 42 on Lunch. R21 is added only afterwards, so its 4 is missing
    // here and appears in the year cases below.
    EXPECT_DOUBLE_EQ(year[1].cateMoney, 124);
    EXPECT_EQ(year[1].budgetAmountUid, "C-FOOD_1_0_0_4_2024");

    // The sub-category list finds its period from the day and the settings.
    book.add("R20", "1", RecordBook::CASH, 9, DateHelper::makeDate(2023, 12, 28, 12, 0, 0),
             RecordBook::FOOD);
    // Carries "0" where R20 carries "1" and still adds its 4 to Food's expense use: February rises
    // from 27 to 31.
    book.add("R21", "0", RecordBook::CASH, 4, RecordBook::at(2, 5, 12), RecordBook::FOOD);
    // used is Food's whole use and already contains lunchUsed. With start day 25, January's period
    // begins on 25 December, so the 9 of R20 on 28 December 2023 belongs to the year 2024; with
    // start day 1 it drops out. The day may lie inside the period: 10 January finds the week from
    // Sunday the 7th to the 13th.
    struct Case {
        int startDay, weekDay, period, day;
        double used, lunchUsed, lunchBudget;
    } cases[] = {
        // Start day 25: February's period runs from 25 January to 24 February.
        {25, 0, kMonth, 20240201, 20 + 15 + 4 + 12, 12, 30},
        {1, 0, kMonth, 20240201, 15 + 4 + 12, 12, 30},
        {1, 0, kMonth, 20240101, 40 + 20 + 30, 30, 0},
        // Weeks from Monday: 15 to 21 January.
        {1, 1, kWeek, 20240115, 30, 30, 0},
        {1, 0, kWeek, 20240110, 40, 0, 0},
        // A year is its twelve month periods.
        {25, 0, kYear, 20240101, 9 + 40 + 20 + 15 + 4 + 7 + 42, 42, 0},
        {1, 0, kYear, 20240101, 40 + 20 + 15 + 4 + 7 + 42, 42, 0},
    };
    for (const auto& c : cases) {
        // Both settings are shared state that the list call below reads, so each case sets both
        // and inherits nothing from the case before it.
        mb::PeriodSettings::shared().appStartDay = c.startDay;
        mb::PeriodSettings::shared().appWeekDay = c.weekDay;
        auto rows = store.listCategoryBudgetWithData(kExpense, c.day, c.period, RecordBook::FOOD);
        // The main category comes first and its sub-categories follow; the index checks below rely
        // on this order.
        ASSERT_EQ(keys(rows), (std::vector<std::string>{RecordBook::FOOD, RecordBook::LUNCH}));
        EXPECT_DOUBLE_EQ(rows[0].cateMoney, c.used) << c.startDay << " " << c.day;
        EXPECT_DOUBLE_EQ(rows[1].cateMoney, c.lunchUsed) << c.startDay << " " << c.day;
        EXPECT_DOUBLE_EQ(rows[1].budgetMoney, c.lunchBudget) << c.startDay << " " << c.day;
        // Lunch is the only sub-category, so Food's sub-budget total must equal Lunch's own
        // budget. It is 30 for the February cases and 0 for the rest, since that amount starts in
        // February and is set for months only.
        EXPECT_DOUBLE_EQ(rows[0].subCateBudgetMoneyTotal, c.lunchBudget);
        EXPECT_EQ(rows[0].countSubCate, 1);
    }
}

TEST_F(BudgetRowsTest, SubCategoryAmountsAndUse) {
    // Two sub-categories with 30 and 0 in force: only the 30 counts.
    addSubCategory("C-DINNER", "Dinner");
    // An amount of 0 from the beginning: Dinner has a budget in force that is worth nothing. It is
    // still counted and named as a sub-category, but stays out of both the sum and the list of
    // amounts.
    budgets.amount(budgets.budget("C-DINNER", 1, 0, 0, 6)->uid(), 0, 0);
    budgets.save();
    reload();
    auto feb = month(kExpense, 2, 29, true);
    EXPECT_EQ(feb[1].countSubCate, 2);
    EXPECT_DOUBLE_EQ(feb[1].subCateBudgetMoneyTotal, 30);
    EXPECT_EQ(uids(feb[1].subBudgetAmountList), std::vector<std::string>{"C-LUNCH_1_0_0_6_202402"});
    EXPECT_EQ(feb[1].subCateName, "Lunch Dinner ");

    // The single-row query fills in name, budget and sub-budget total but leaves the use at 0,
    // although Food has 27 in February. Callers that need the use have to take it from a list.
    auto one =
        store.budgetModelWithData(kExpense, 20240201, kMonth, RecordBook::FOOD, RecordBook::FOOD);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->name, "Food");
    EXPECT_EQ(one->budgetAmountUid, "C-FOOD_1_0_0_6_202402");
    EXPECT_DOUBLE_EQ(one->subCateBudgetMoneyTotal, 30);
    EXPECT_DOUBLE_EQ(one->cateMoney, 0);
    EXPECT_FALSE(
        store.budgetModelWithData(kExpense, 20240201, kMonth, RecordBook::FOOD, RecordBook::LUNCH));

    // Only main categories have a sub-category list.
    EXPECT_TRUE(
        store.listCategoryBudgetWithData(kExpense, 20240201, kMonth, RecordBook::LUNCH).empty());
    EXPECT_TRUE(store.listCategoryBudgetWithData(kExpense, 20240201, kMonth, "nothing").empty());
}

// The setting removes the sub-category count, budgets and amounts from the main row but not the
// spending: 15 of Food's own and 12 of Lunch remain 27. The category's own list is then one row
// with just the 15.
TEST_F(BudgetRowsTest, WithSubCategoriesOffAMainCategoryStandsAlone) {
    settings().isUseSubCategory = false;
    auto feb = month(kExpense, 2, 29, true);
    EXPECT_EQ(feb[1].countSubCate, 0);
    EXPECT_DOUBLE_EQ(feb[1].subCateBudgetMoneyTotal, 0);
    EXPECT_TRUE(feb[1].subBudgetAmountList.empty());
    EXPECT_DOUBLE_EQ(feb[1].cateMoney, 27);  // the sub-category's records still count

    auto list = store.listCategoryBudgetWithData(kExpense, 20240201, kMonth, RecordBook::FOOD);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0].cateMoney, 15);  // its own records only
}

// Deleting Lunch hides its row but not its past spending, so Food stays at 27 in the main list and
// shows 15 in its own list. The Savings group loses its only listed account and drops out of the
// main list, while asking for the group directly still returns its own row.
TEST_F(BudgetRowsTest, DeletedSubCategoryAndDeletedTransferAccount) {
    CommonData::categoryByUid(RecordBook::LUNCH)->setIsDel(1);
    CommonData::assetByUid(RecordBook::SAVE)->setIsDel(1);
    ASSERT_TRUE(context().save());
    reload();

    auto feb = month(kExpense, 2, 29);
    ASSERT_EQ(keys(feb), std::vector<std::string>{RecordBook::FOOD});
    EXPECT_DOUBLE_EQ(feb[0].cateMoney, 27);
    EXPECT_EQ(feb[0].countSubCate, 0);
    auto list = store.listCategoryBudgetWithData(kExpense, 20240201, kMonth, RecordBook::FOOD);
    ASSERT_EQ(keys(list), std::vector<std::string>{RecordBook::FOOD});
    EXPECT_DOUBLE_EQ(list[0].cateMoney, 15);
    EXPECT_TRUE(store
                    .listAssetTransferBudgetWithData(kExpense, kMonth, RecordBook::G_SAVINGS,
                                                     day(1, 1), day(1, 31))
                    .size() == 1);
}

// The group's row comes first and its accounts follow. Group and account hold separate budgets,
// 120 and 80, while the same transfer of 100 counts as use for both.
TEST_F(BudgetRowsTest, AccountsOfAGroup) {
    auto jan = store.listAssetTransferBudgetWithData(kExpense, kMonth, RecordBook::G_SAVINGS,
                                                     day(1, 1), day(1, 31));
    ASSERT_EQ(keys(jan), (std::vector<std::string>{RecordBook::G_SAVINGS, RecordBook::SAVE}));
    EXPECT_EQ(jan[0].transfer, mb::BudgetTarget::AccountGroup);
    EXPECT_DOUBLE_EQ(jan[0].budgetMoney, 120);
    EXPECT_DOUBLE_EQ(jan[0].subCateBudgetMoneyTotal, 80);
    EXPECT_EQ(jan[0].countSubCate, 1);
    EXPECT_DOUBLE_EQ(jan[0].cateMoney, 100);
    EXPECT_EQ(jan[1].transfer, mb::BudgetTarget::Account);
    EXPECT_EQ(jan[1].name, "Savings");
    EXPECT_DOUBLE_EQ(jan[1].budgetMoney, 80);
    EXPECT_EQ(jan[1].budgetAmountUid, "A-SAVE_1_0_1_6_0");
    EXPECT_DOUBLE_EQ(jan[1].cateMoney, 100);

    auto march = store.listAssetTransferBudgetWithData(kIncome, kMonth, RecordBook::G_SAVINGS,
                                                       day(3, 1), day(3, 31));
    ASSERT_EQ(march.size(), 2u);
    // For income the direction turns round: money leaving the account is its use. The account has
    // no income budget, so the row has a budget of 0 and an empty amount uid.
    EXPECT_DOUBLE_EQ(march[1].cateMoney, 25);
    EXPECT_DOUBLE_EQ(march[1].budgetMoney, 0);
    EXPECT_EQ(march[1].budgetAmountUid, "");

    // A group without transfer-expense accounts has its row alone.
    EXPECT_EQ(store
                  .listAssetTransferBudgetWithData(kExpense, kMonth, RecordBook::G_BANK, day(1, 1),
                                                   day(1, 31))
                  .size(),
              1u);
    // An unknown group uid gives an empty list, unlike a known group without matching accounts,
    // which keeps its own row.
    EXPECT_TRUE(
        store.listAssetTransferBudgetWithData(kExpense, kMonth, "nothing", day(1, 1), day(1, 31))
            .empty());
}

// A negative rest means more came in or went out than budgeted. For income that is a gain and gets
// a plus, for expenses it keeps the minus; a positive rest has no sign in the income case tried
// here.
TEST_F(BudgetRowsTest, RestTextShowsEarningsAboveTheBudgetAsPlus) {
    struct Case {
        const char* budgetUid;
        int screen;
        double rest;
        const char* text;
    } cases[] = {
        {"C-SALARY_0_0_0_6", 1, -30, "+30.00"},  // the budget's direction decides
        {"C-FOOD_1_0_0_6", 0, -30, "-30.00"},
        {"", 0, -30, "+30.00"},  // without a budget, the screen's
        {"", 1, -30, "-30.00"},
        {"C-SALARY_0_0_0_6", 0, 20, "20.00"},
        {"C-SALARY_0_0_0_6", 0, -1234.5, "+1,234.50"},
    };
    for (const auto& c : cases) {
        // Built by hand, with only the fields that the text depends on. The row gets the store
        // because the budget's direction has to come from the budget behind budgetUid, with
        // screenDoType as the fallback.
        BudgetModel row(store);
        row.budgetUid = c.budgetUid;
        row.screenDoType = c.screen;
        row.leftMoney = c.rest;
        EXPECT_EQ(row.leftMoneyStr(), c.text) << c.budgetUid << " " << c.screen;
    }
}

// A 0 from March replaces the amount of 150 that began in February, so the row points to the new
// amount while the budget counts as not set. Writing 0 thus ends a budget from a given month and
// leaves the earlier months as they were.
TEST_F(BudgetRowsTest, AnAmountOfZeroIsNoBudgetToTheScreens) {
    budgets.amount("C-FOOD_1_0_0_6", 202403, 0);
    budgets.save();
    auto march = month(kExpense, 3, 31);
    ASSERT_EQ(march[1].key, RecordBook::FOOD);
    EXPECT_EQ(march[1].budgetAmountUid, "C-FOOD_1_0_0_6_202403");
    EXPECT_FALSE(BudgetModel::isBudetAmountSetting(march[1]));
    EXPECT_FALSE(BudgetModel::isBudetAmountSetting(BudgetModel(store)));
}

TEST_F(BudgetRowsTest, WhetherAnyBudgetHoldsAnAmountAtADay) {
    const struct {
        int direction, periodType, day;
        bool set;
    } cases[] = {
        {kExpense, kMonth, 20240115, true},  // FOOD from the beginning
        {kExpense, kWeek, 20240106, false},  // FOOD's week amount starts on the 7th
        {kExpense, kWeek, 20240108, true},
        {kExpense, kYear, 20230601, false},  // FOOD's year amount starts in 2024
        {kExpense, kYear, 20240601, true},
        {kIncome, kWeek, 20240108, false},  // only a month budget for income
        {kIncome, kMonth, 20240115, true},
    };
    // The answer depends on direction, period type and day together: Food's month amount does not
    // make up for a week or year amount that has not started yet.
    for (const auto& c : cases)
        EXPECT_EQ(store.hasAmountInForce(c.direction, c.periodType, c.day), c.set)
            << c.direction << " " << c.periodType << " " << c.day;

    // From March every expense month budget of a category, group or account
    // is 0; the total budget (500 from February) is not one of them.
    for (const char* uid :
         {"C-FOOD_1_0_0_6", "C-LUNCH_1_0_0_6", "G-SAVINGS_1_0_3_6", "A-SAVE_1_0_1_6"})
        budgets.amount(uid, 202403, 0);
    // All four must be 0 from March, because one nonzero amount is enough for a true answer. The
    // earlier amounts stay stored, which is why February still answers true.
    budgets.save();
    EXPECT_FALSE(store.hasAmountInForce(kExpense, kMonth, 20240315));
    EXPECT_TRUE(store.hasAmountInForce(kExpense, kMonth, 20240215));
    // Only a sub-category's amount left set still counts.
    budgets.amount("C-LUNCH_1_0_0_6", 202404, 10);
    budgets.save();
    EXPECT_TRUE(store.hasAmountInForce(kExpense, kMonth, 20240415));
}

}  // namespace

}  // namespace storagetest
