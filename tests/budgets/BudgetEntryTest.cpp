// Amount entry and the amounts by period: what a save writes for each kind
// of edit, the twelve periods of each period type, the delete, and the
// refused write, the double save and the decimals of the main currency.

#include <optional>

#include "BudgetScreensTestKit.h"
#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetMainView.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueCell.h"
#include "budgets/BudgetValueViewController.h"
#include "foundation/EasyDate.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"
#include "support/ShellStandIns.h"

namespace {

using BudgetScreenSupport::kActionDefault;
using BudgetScreenSupport::kActionOnePeriod;
using BudgetScreenSupport::money;
using budgettest::BudgetScreensTest;
using budgettest::kExpense;
using budgettest::kMonth;
using budgettest::kWeek;
using budgettest::kYear;

constexpr int kToday = 20260315;

// Turns a yyyymmdd number into the number of the first day of its week, using the app's own week
// start so that the tests hold no fixed weekday. The day must be a real date, because the
// conversion result is dereferenced.
int weekStart(int day) {
    return DateHelper::intDefault(DateHelper::beginningOfAppWeek(*DateHelper::dateFromInt(day)));
}

class BudgetEntryTest : public BudgetScreensTest {
  protected:
    // The first expense category, or the total.
    BudgetModel row(bool isTotal = false) {
        BudgetModel m = categoryRow(mainCategory(kExpense, 0));
        // The total has no target of its own: it is the category row with an empty key and the
        // total flag set.
        if (isTotal) {
            m.key.clear();
            m.isTotal = true;
        }
        return m;
    }
    // A row as the lists build it: with the budget in force at the day.
    BudgetModel withBudget(BudgetModel m, int dpType, int day) {
        BudgetRepository store;
        auto amount = store.budgetAmountPastLatelyWithData(m.transfer, m.key, kExpense, day, dpType,
                                                           m.isTotal ? 1 : 0);
        // When nothing is in force at the day, the row keeps the uids it came with, which is how a
        // target without a budget looks.
        if (amount) {
            m.budgetAmountUid = amount->uid();
            m.budgetUid = amount->budgetUid();
        }
        return m;
    }
    // The budget uid is built from target, direction, total type and period type, so a test can
    // name a row without searching for it. Each period type gives a different uid, which keeps
    // month, week and year amounts of one category apart.
    std::string uidOf(int dpType, bool isTotal = false) {
        return BudgetRepository::newBudgetUid(isTotal ? "" : mainCategory(kExpense, 0)->uid(),
                                              kExpense, isTotal ? 1 : 0, 0, dpType);
    }
    // Calls the save on a controller that is never pushed, so these checks need no keypad and no
    // navigation. The day chooses the period to edit; 0 stands for the beginning.
    bool save(int action, const BudgetModel& m, int day, int dpType, double amount) {
        return BudgetInputViewController::make(action, m, kExpense, day, dpType)
            ->saveBudget(amount);
    }
    // Amount entry pushed on the more tab's stack, as the settings screen does.
    std::shared_ptr<BudgetInputViewController> openEntry(const BudgetModel& m, int day) {
        // The settings screen is opened first so that the entry has a screen to return to when it
        // pops after a save.
        command("tab 3");
        tap(text("config2_list4"));
        auto entry = BudgetInputViewController::make(kActionOnePeriod, m, kExpense, day, kMonth);
        navi(3)->pushViewController(entry, false);
        mbtest::pump(0.5);
        return entry;
    }
    // Counts the delegate's syncs from now on.
    void countSyncs() { spy.emplace(); }
    int syncs() const { return spy ? spy->cloudSyncs : 0; }
    // Empty until a test asks for counting. A further countSyncs call builds a new spy and so
    // starts again from zero.
    std::optional<mbtest::SyncSpy> spy;
};

// Runs through the saves in sequence on one store, so later steps build on amounts written
// earlier. Amounts are looked up by budget uid and period key: 0 for the beginning, 202603 for a
// month, 2027 for a year and the full first day for a week.
TEST_F(BudgetEntryTest, WhatASaveWrites) {
    // A target without a budget: the amount holds from the beginning.
    ASSERT_TRUE(save(kActionOnePeriod, row(), 0, kMonth, 150));
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), 150);

    // The total: an empty target and total type 1.
    ASSERT_TRUE(save(kActionOnePeriod, row(true), 0, kMonth, 900));
    EXPECT_EQ(amountAt(uidOf(kMonth, true), 0), 900);
    auto total = BudgetRepository().budgetWithUid(uidOf(kMonth, true));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->targetUid(), "");
    EXPECT_EQ(total->totalTypeInt(), 1);

    // Editing March over an amount set from January: March only.
    const std::string yearly = uidOf(kYear);
    BudgetRepository store;
    ASSERT_TRUE(store.updateBudget(0, row().key, kExpense, 20260101, kMonth, 0, 100));
    // Before this save the month budget holds 150 from the beginning and 100 from January.
    // Afterwards March has 80 and April gets a row of 100, since an amount stays in force until
    // the next one and April would otherwise read 80.
    ASSERT_TRUE(save(kActionOnePeriod, withBudget(row(), kMonth, 20260301), 20260301, kMonth, 80));
    EXPECT_EQ(amountAt(uidOf(kMonth), 202603), 80);
    EXPECT_EQ(amountAt(uidOf(kMonth), 202604), 100) << "April keeps what was in force";
    EXPECT_EQ(amountAt(uidOf(kMonth), 202601), 100);
    // With April's own amount, only the edited month changes.
    ASSERT_TRUE(store.updateBudget(0, row().key, kExpense, 20260601, kMonth, 0, 120));
    // May still reads the 100 carried into April. June already has its own 120, so the save must
    // write 60 for May and must not put the old 100 into June.
    ASSERT_TRUE(save(kActionOnePeriod, withBudget(row(), kMonth, 20260501), 20260501, kMonth, 60));
    EXPECT_EQ(amountAt(uidOf(kMonth), 202605), 60);
    EXPECT_EQ(amountAt(uidOf(kMonth), 202606), 120);

    // A week: the edited week's key, and the old amount seven days later.
    ASSERT_TRUE(save(kActionOnePeriod, row(), 0, kWeek, 50));
    const int week = weekStart(kToday);
    // The amount in force is the 50 from the beginning. The save has to write 70 under this week's
    // first day and bring the 50 back a week later.
    ASSERT_TRUE(save(kActionOnePeriod, withBudget(row(), kWeek, week), week, kWeek, 70));
    EXPECT_EQ(amountAt(uidOf(kWeek), week), 70);
    // The week is added to a date and not to the number, which would break at a month's end:
    // 20260329 + 7 is no date.
    const int next = DateHelper::intDefault(DateHelper::addDay(*DateHelper::dateFromInt(week), 7));
    EXPECT_EQ(amountAt(uidOf(kWeek), next), 50);

    // The default amount changes from the next period on.
    ASSERT_TRUE(save(kActionOnePeriod, row(), 0, kYear, 1000));
    // With 2026 as the edited year, the default action leaves the 1000 under key 0 and starts 1200
    // at 2027. This differs from the one-period action, which changes the edited period itself.
    ASSERT_TRUE(save(kActionDefault, withBudget(row(), kYear, kToday), kToday, kYear, 1200));
    EXPECT_EQ(amountAt(yearly, 0), 1000) << "this year keeps its amount";
    EXPECT_EQ(amountAt(yearly, 2027), 1200);
}

TEST_F(BudgetEntryTest, TwelvePeriodsOfEachType) {
    const std::string key = row().key;
    BudgetRepository store;
    // The expected texts use the same localized formatter as the app's dates, so they don't depend
    // on one language. todayRow is the single row that must be marked as the current period.
    struct Case {
        int dpType;
        std::string header;
        std::string firstRow, lastRow;  // latest first
        int todayRow;
    };
    const int week = weekStart(kToday);
    auto day = [](int d, int add) { return DateHelper::addDay(*DateHelper::dateFromInt(d), add); };
    // Rows run from latest to earliest. March is row 12 - 3 = 9, and 2026 is row 2031 - 2026 = 5.
    // The weeks begin from 42 days before this week to 35 days after it, so this week is row 35 /
    // 7 = 5. The week header ends at day 42, one day after the last day of the latest week.
    const std::vector<Case> cases = {
        {kMonth, "2026",
         DateHelper::localStringWithFormat(DateHelper::makeDateByInt(2026, 12, 1), "MMM"),
         DateHelper::localStringWithFormat(DateHelper::makeDateByInt(2026, 1, 1), "MMM"), 9},
        {kYear, "2020 ~ 2031", "2031", "2020", 5},
        {kWeek,
         DateHelper::localStringWithFormat(day(week, -42), "yyyy M. d.") + " ~ " +
             DateHelper::localStringWithFormat(day(week, 42), "yyyy M. d."),
         DateHelper::localStringWithFormat(day(week, 35), "M. d.") + " ~ " +
             DateHelper::localStringWithFormat(day(week, 41), "M. d."),
         DateHelper::localStringWithFormat(day(week, -42), "M. d.") + " ~ " +
             DateHelper::localStringWithFormat(day(week, -36), "M. d."),
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpType);
        ASSERT_TRUE(store.updateBudget(0, key, kExpense, 0, c.dpType, 0, 10));
        auto screen = BudgetValueViewController::make(withBudget(row(c.dpType), c.dpType, kToday),
                                                      kExpense, kToday, c.dpType, 0);
        // The screen is not pushed here, so the test asks for its view and reloads it by hand
        // before reading any cell.
        screen->view();
        screen->reloadViewController();
        ASSERT_EQ(screen->arrayBudgetDefault().size(), 12u);
        EXPECT_EQ(screen->periodView()->lblMonth()->text(), c.header);
        auto& table = *screen->myTableView();
        // Asks the screen for the cell directly, so a row needs no scrolling into sight. The
        // twelve periods are in section 1.
        auto cellAt = [&](int r) {
            return std::static_pointer_cast<BudgetValueCell>(
                screen->cellForRowAtIndexPath(table, {1, r}));
        };
        EXPECT_EQ(cellAt(0)->aTitleLabel()->text(), c.firstRow);
        EXPECT_EQ(cellAt(11)->aTitleLabel()->text(), c.lastRow);
        for (int r = 0; r < 12; ++r) EXPECT_EQ(cellAt(r)->isToDay, r == c.todayRow) << r;
    }
    // An amount set from March: January and February read 0, the default
    // row the latest amount.
    ASSERT_TRUE(store.updateBudget(0, key, kExpense, 20260301, kMonth, 0, 0));
    // Writes to the same period as the line before, so 75 replaces the 0 and no second March
    // amount exists.
    ASSERT_TRUE(store.updateBudget(0, key, kExpense, 20260301, kMonth, 0, 75));
    auto months = BudgetValueViewController::make(withBudget(row(), kMonth, kToday), kExpense,
                                                  kToday, kMonth, 0);
    months->view();
    months->reloadViewController();
    EXPECT_EQ(months->arrayBudgetDefault()[9].second, money(0, 75));
    // Index 10 is February, one row below March. It still reads the 10 stored from the beginning,
    // because an amount set from March does not reach back.
    EXPECT_EQ(months->arrayBudgetDefault()[10].second, money(0, 10));
    // The arrows move a whole year.
    months->didSelectPeriod(*months->periodView(), 1);
    EXPECT_EQ(months->periodView()->lblMonth()->text(), "2027");
}

// Gives the month budget two amounts and the year budget one, then deletes the month budget
// through the screens. Rows are marked and not removed, so lookups by uid must still find them
// afterwards, while the lookup of the total in force must find nothing.
TEST_F(BudgetEntryTest, DeleteRemovesEveryAmountAndReturnsToTheSettings) {
    const std::string key = row().key;
    BudgetRepository store;
    ASSERT_TRUE(store.updateBudget(0, key, kExpense, 0, kMonth, 0, 10));
    ASSERT_TRUE(store.updateBudget(0, key, kExpense, 20260401, kMonth, 0, 20));
    ASSERT_TRUE(store.updateBudget(0, key, kExpense, 0, kYear, 0, 99));
    command("tab 3");
    tap(text("config2_list4"));
    tap(mainCategory(kExpense, 0)->Name());
    ASSERT_TRUE(top<BudgetValueViewController>(3)) << screenText();
    tap(text("delete_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    ASSERT_TRUE(top<BudgetEditViewController>(3)) << screenText();
    auto budget = store.budgetWithUid(uidOf(kMonth));
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->isDel(), 1);
    // The two keys are the amount from the beginning and the one set from 20260401, whose month
    // key is 202604.
    for (int k : {0, 202604}) {
        auto amount =
            store.budgetAmountWithUid(BudgetRepository::newBudgetAmountUid(uidOf(kMonth), k));
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->isDel(), 1) << "kept for sync, marked deleted";
        EXPECT_EQ(amount->isSynced(), 1);
    }
    EXPECT_EQ(amountAt(uidOf(kYear), 0), 99) << "another period type keeps its budget";

    // Opened from the budget tab's total row, the delete goes back to the tab.
    ASSERT_TRUE(store.updateBudget(0, "", kExpense, 0, kMonth, 1, 500));
    // The total is opened from the other tab because the screen to return to depends on where the
    // amounts were opened: here it is the root of tab 1, a stack of one.
    command("tab 1");
    command("tap " + NSStringLocalized::localizedXml("budget_detail_budget"));
    tap(BudgetMainView::totalTitle(kMonth));
    ASSERT_TRUE(top<BudgetValueViewController>(1)) << screenText();
    EXPECT_EQ(top<BudgetValueViewController>(1)->totalType, 1);
    tap(text("delete_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(navi(1)->viewControllers().size(), 1u);
    EXPECT_EQ(store.budgetAmountTotalWithData(kExpense, kToday, kMonth), nullptr);
}

TEST_F(BudgetEntryTest, ASecondSaveWithinThePopDelayDoesNothing) {
    countSyncs();
    auto entry = openEntry(row(), 0);
    // Taken with the entry already on the stack, so depth - 1 means that the entry alone was
    // popped. A second pop would give depth - 2.
    const size_t depth = navi(3)->viewControllers().size();
    keys("4 2");
    entry->didTabBtnSave();
    // No time is pumped between the two calls, so the second one arrives while the entry is still
    // on the stack. It must neither pop again nor sync again.
    entry->didTabBtnSave();
    mbtest::pump(1);
    EXPECT_EQ(navi(3)->viewControllers().size(), depth - 1) << "one pop";
    EXPECT_EQ(syncs(), 1);
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), 42);
}

TEST_F(BudgetEntryTest, KeyboardKeysTypeTheAmountAndReturnSaves) {
    openEntry(row(), 0);
    const size_t depth = navi(3)->viewControllers().size();
    auto press = [this](std::string_view input, ui::KeyModifierFlags flags) {
        return app->window()->pressKey(input, flags);
    };
    press("2", ui::KeyModifierFlags::None);
    press("0", ui::KeyModifierFlags::None);
    // Shift with the = key types a plus. The keys therefore spell 20 + 5, the plain = works it out
    // to 25, and return saves that result.
    press("=", ui::KeyModifierFlags::Shift);
    press("5", ui::KeyModifierFlags::None);
    press("=", ui::KeyModifierFlags::None);
    // The result is checked because return has to be taken by the entry screen's key handling; an
    // ignored key would leave the screen open.
    EXPECT_TRUE(press(ui::KeyCommand::kInputReturn, ui::KeyModifierFlags::None));
    mbtest::pump(1);
    EXPECT_EQ(navi(3)->viewControllers().size(), depth - 1) << screenText();
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), 25);
}

TEST_F(BudgetEntryTest, AmountsKeepEveryDecimalOfTheMainCurrency) {
    // Set before the entry is opened, so the screen works with eight decimals from its first key.
    // The amount is then checked both as shown and as stored, since either step could round it.
    mb::CurrencySettings::shared().mainCurrency->setPoint(8);
    openEntry(row(), 0);
    keys("0 . 1 2 3 4 5 6 7 8");
    ASSERT_TRUE(find("0.12345678")) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_DOUBLE_EQ(amountAt(uidOf(kMonth), 0), 0.12345678);
}

// Holds the file system in a base class of its own so that it can be placed first among the bases
// of the fixture below.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};
// The order of the bases matters: bases are built left to right and destroyed in reverse, so the
// faulty file system is there before the app of the other base starts and outlives it.
class BudgetWriteFaultTest : public WithFaultyVfs, public BudgetEntryTest {};

TEST_F(BudgetWriteFaultTest, ARefusedWriteKeepsTheScreenOpenAndDoesNotSync) {
    // Both objects live to the end of the test and so cover the two refused writes, the save and
    // the delete.
    mbtest::ExpectedErrorLog provoked("store", "save failed");
    mbtest::ExpectedErrorLog repository("BaseRepository");
    countSyncs();
    auto entry = openEntry(row(), 0);
    keys("7");
    // Armed after typing and right before the tap, so the write that fails belongs to the save.
    vfs.failWrite(1);
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_EQ(toast(), text("config_save_fail"));
    EXPECT_EQ(top<BudgetInputViewController>(3), entry) << "still open";
    EXPECT_EQ(syncs(), 0);
    // -1 is the helper's answer for no stored amount, so the refused save has left nothing behind.
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), -1);
    vfs.heal();
    // Types the digit again after the failure. The stored amount must be 7; a keypad that went on
    // from the old input would give 77.
    keys("7");
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_FALSE(top<BudgetInputViewController>(3));
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), 7) << "the keypad starts over from what was typed";
    EXPECT_EQ(syncs(), 1);

    // A refused delete keeps the amounts screen and the budget.
    auto screen = BudgetValueViewController::make(withBudget(row(), kMonth, kToday), kExpense,
                                                  kToday, kMonth, 0);
    navi(3)->pushViewController(screen, false);
    mbtest::pump(0.5);
    tap(text("delete_text"));
    // Armed between the delete button and its confirmation, as the write happens only once the
    // question is answered with yes.
    vfs.failWrite(1);
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(toast(), text("config_save_fail"));
    EXPECT_EQ(top<BudgetValueViewController>(3), screen);
    // The one sync is that of the earlier successful save; the refused delete must not add to it.
    EXPECT_EQ(syncs(), 1);
    EXPECT_EQ(amountAt(uidOf(kMonth), 0), 7);
}

}  // namespace
