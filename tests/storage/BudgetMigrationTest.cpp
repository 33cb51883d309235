#include <map>
#include <optional>

#include "RecordBookTest.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "support/ErrorLogCheck.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

class BudgetMigrationTest : public RecordBookTest {
  protected:
    BudgetMigrationTest() : store(stack) {}

    // A budget of the old format: one amount per row.
    std::shared_ptr<Budget> oldRow(const std::string& target, int periodType,
                                   const std::string& money, const std::string& period) {
        auto row = std::dynamic_pointer_cast<Budget>(context().insertObject(Budget::kEntityName));
        row->setTargetUid(target);
        row->setDoTypeStr("1");
        row->setTransTypeInt(0);
        row->setPeriodTypeInt(periodType);
        row->setMoneyStr(money);
        row->setDayStr(period);
        return row;
    }
    void save() { ASSERT_TRUE(context().save()); }
    void mainCurrencyIs(const std::string& iso) {
        book.mainCurrency()->setValue("iso", iso);
        book.mainCurrency()->setValue("mainIso", iso);
        save();
    }
    // key → amount of the live amounts of the target's monthly expense budget.
    std::map<int, double> amounts(const std::string& target, int periodType = 6) {
        std::map<int, double> out;
        auto budget = store.getBudgetOld(0, target, 1, periodType);
        if (!budget) return out;
        for (const auto& a : store.listBudgetAmountWithBudgetUids({budget->uid()}))
            out[a->budgetPeriod()] = a->amount();
        return out;
    }

    BudgetRepository store;
};

TEST_F(BudgetMigrationTest, EachOldRowGivesAnAmountFromTheBeginningAndOneFromItsPeriod) {
    struct Case {
        int startDay;
        const char* iso;
        int periodType;
        const char* period;
        std::map<int, double> expected;
    } cases[] = {
        // A late start day labels March's period by April; won has no
        // decimals, so the old amount is whole.
        {25, "KRW", 6, "202403", {{0, 12000}, {202404, 12000}}},
        {1, "KRW", 6, "202403", {{0, 12000}, {202403, 12000}}},
        // Dollars were kept in hundredths.
        {1, "USD", 6, "202403", {{0, 120}, {202403, 120}}},
        {25, "KRW", 8, "20240107", {{0, 12000}, {20240107, 12000}}},
        {25, "KRW", 4, "2024", {{0, 12000}, {2024, 12000}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store.deleteAll());
        mb::PeriodSettings::shared().appStartDay = c.startDay;
        mainCurrencyIs(c.iso);
        oldRow(RecordBook::FOOD, c.periodType, "12000", c.period);
        save();
        ASSERT_TRUE(store.migrationBudget());
        EXPECT_EQ(amounts(RecordBook::FOOD, c.periodType), c.expected)
            << c.startDay << " " << c.iso << " " << c.period;
        EXPECT_EQ(store.budgetListAll().size(), 1u);
    }
}

TEST_F(BudgetMigrationTest, OldRowsOfOneBudgetBecomeOneBudget) {
    mainCurrencyIs("KRW");
    oldRow(RecordBook::FOOD, 6, "12000", "202403");
    oldRow(RecordBook::FOOD, 6, "15000", "202405");
    // The import of the oldest format names the category by conIdStr only.
    auto imported = oldRow("", 6, "3000", "202401");
    imported->setConIdStr("7");
    save();

    ASSERT_TRUE(store.migrationBudget());
    EXPECT_EQ(store.budgetListAll().size(), 2u);
    // The amount from the beginning is the one written last.
    EXPECT_EQ(amounts(RecordBook::FOOD),
              (std::map<int, double>{{0, 15000}, {202403, 12000}, {202405, 15000}}));
    EXPECT_EQ(amounts("7"), (std::map<int, double>{{0, 3000}, {202401, 3000}}));
    // The old rows are gone; the new ones are found as single budgets.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGET WHERE ZMONEYSTR IS NOT NULL"), 0);
    EXPECT_EQ(
        store.budgetAmountPastLatelyWithData(0, RecordBook::FOOD, 1, 20240415, 6, 0)->amount(),
        12000);
}

TEST_F(BudgetMigrationTest, AFailedMigrationLeavesTheOldRowsAsTheyWere) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "migrationBudget failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    mainCurrencyIs("KRW");
    oldRow(RecordBook::FOOD, 6, "12000", "202403");
    oldRow(RecordBook::SALARY, 6, "500", "202402");
    save();
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON ZBUDGETAMOUNT BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");

    EXPECT_FALSE(store.migrationBudget());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(texts("SELECT ZMONEYSTR FROM ZBUDGET ORDER BY Z_PK"),
              (std::vector<std::string>{"12000", "500"}));
    EXPECT_EQ(store.budgetListAll().size(), 2u);

    // A second run, once the store takes writes again, completes.
    exec("DROP TRIGGER refuse");
    ASSERT_TRUE(store.migrationBudget());
    EXPECT_EQ(amounts(RecordBook::SALARY), (std::map<int, double>{{0, 500}, {202402, 500}}));
}

class BudgetUidMigrationTest : public BudgetMigrationTest {
  protected:
    std::shared_ptr<Budget> budget(std::optional<std::string> uid, const std::string& target,
                                   int periodType, int aId) {
        auto b = std::dynamic_pointer_cast<Budget>(
            context().insertObject(Budget::kEntityName, uid.value_or("")));
        if (!uid) b->setUid(std::nullopt);
        b->setTargetUid(target);
        b->setDoTypeStr("1");
        b->setTransTypeInt(0);
        b->setPeriodTypeInt(periodType);
        b->setAId(aId);
        return b;
    }
    std::shared_ptr<BudgetAmount> amount(std::optional<std::string> uid, int budgetId, int period) {
        auto a = std::dynamic_pointer_cast<BudgetAmount>(
            context().insertObject(BudgetAmount::kEntityName, uid.value_or("")));
        if (!uid) a->setUid(std::nullopt);
        a->setBudgetId(budgetId);
        a->setBudgetPeriod(period);
        a->setAmount(10);
        return a;
    }
};

TEST_F(BudgetUidMigrationTest, RowsWithoutUidsGetComposedOnes) {
    auto food = budget(std::nullopt, RecordBook::FOOD, 6, 1);
    auto total = budget("", "bTotal", 4, 2);
    auto kept = budget("KEEP", RecordBook::SALARY, 6, 3);
    auto first = amount(std::nullopt, 1, 202403);
    auto repeated = amount("0", 1, 202403);
    auto orphan = amount("", 9, 202403);
    auto named = amount("HAS", 2, 2024);
    save();

    // The repair of rows still without uid leaves rows with one alone.
    ASSERT_TRUE(store.migration2192Fix());
    EXPECT_EQ(food->uid(), "C-FOOD_1_0_0_6");
    EXPECT_EQ(food->totalTypeInt(), 0);
    EXPECT_FALSE(food->value(Budget::Attr::totalTypeInt).isNull());
    EXPECT_EQ(total->uid(), "_1_1_0_4");
    EXPECT_EQ(total->targetUid(), "");
    EXPECT_EQ(total->totalTypeInt(), 1);
    EXPECT_EQ(kept->uid(), "KEEP");
    EXPECT_EQ(first->uid(), "C-FOOD_1_0_0_6_202403");
    EXPECT_EQ(first->budgetUid(), "C-FOOD_1_0_0_6");
    EXPECT_EQ(first->isDel(), 0);
    // A second amount of the same budget and period, and one without a
    // budget, are retired under fresh uids.
    for (const auto& retired : {repeated, orphan}) {
        EXPECT_EQ(retired->isDel(), 1);
        EXPECT_EQ(retired->uid().size(), 36u);
    }
    EXPECT_EQ(repeated->budgetUid(), "C-FOOD_1_0_0_6");
    EXPECT_EQ(named->uid(), "HAS");
    EXPECT_EQ(named->budgetUid(), "");

    // The full run also links amounts that have a uid.
    ASSERT_TRUE(store.migration2192());
    EXPECT_EQ(named->budgetUid(), "_1_1_0_4");
    EXPECT_EQ(named->uid(), "HAS");
    // Nothing is marked for upload.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGET WHERE ZISSYNCED = 1"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZBUDGETAMOUNT WHERE ZISSYNCED = 1"), 0);
    EXPECT_FALSE(context().hasChanges());
}

}  // namespace

}  // namespace storagetest
