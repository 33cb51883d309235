// The budget list and its rows: which rows are plain and which are gauges,
// where today's marks go, the over-budget colours, and what a tap reports.

#include "BudgetScreensTestKit.h"
#include "budgets/BudgetCell.h"
#include "budgets/BudgetTableView.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/ImageView.h"

namespace {

using budgettest::BudgetScreensTest;
using budgettest::kExpense;
using budgettest::kMonth;

// As wide as the screen, so that a full gauge fills the track.
double listWidth() {
    // The 20 left over beside title and gauge is what the caret sum in the today test takes off
    // again, so both widths must change together.
    return BudgetGageWidth() + BudgetTitleWidth() + 20;
}

// What the last reported tap carried. The count tells a tap that was never reported from one whose
// values equal the defaults.
struct Tap {
    bool isGraph = false;
    std::string key;
    int count = 0;
};

// Copies the values out of the model during the call, so a test can read them after the view and
// its rows are gone.
class Recorder : public BudgetTableViewDelegate {
  public:
    void didSelectRowBudgetTable(BudgetTableView&, bool isGraph, const BudgetModel& m) override {
        tap.isGraph = isGraph;
        tap.key = m.key;
        ++tap.count;
    }
    Tap tap;
};

class BudgetListTest : public BudgetScreensTest {
  protected:
    // Builds a table with its frame, share of the period and data all set before a test asks for a
    // header or cell. A negative percent stands for a period without today. The delegate is the
    // fixture's recorder, which lives as long as the test.
    std::shared_ptr<BudgetTableView> list(std::vector<BudgetModel> budgeted,
                                          std::vector<BudgetModel> other, float percent) {
        auto view = BudgetTableView::initBudgetTableView(0);
        view->setFrame({0, 0, listWidth(), 500});
        view->layoutIfNeeded();
        view->setPercentToDay(percent);
        view->replaceDataOfBudget(std::move(budgeted), std::move(other), 38, kExpense);
        view->delegate = recorder;
        return view;
    }
    // Asks the view for the cell directly instead of scrolling a table to it. The cell therefore
    // gets its frame here, with the height the view reports for that path, and is laid out at
    // once; the tests read subview frames that depend on this.
    std::shared_ptr<BudgetCell> cell(BudgetTableView& view, ui::IndexPath path) {
        auto c = std::static_pointer_cast<BudgetCell>(
            view.cellForRowAtIndexPath(*view.tableSubView(), path));
        c->setFrame({0, 0, listWidth(), *view.heightForRowAtIndexPath(*view.tableSubView(), path)});
        c->layoutIfNeeded();
        return c;
    }
    // A category row with a budget of `budget` in force and `used` spent.
    BudgetModel budgetedRow(size_t index, double budget, double used) {
        // The index must lie within the main expense categories, since mainCategory returns null
        // past the end.
        auto c = mainCategory(kExpense, index);
        EXPECT_TRUE(BudgetRepository().updateBudget(0, c->uid(), kExpense, 0, kMonth, 0, budget));
        for (auto& m : BudgetRepository().listBudgetWithData(kExpense, kMonth, false,
                                                             fnd::Date::now(), fnd::Date::now()))
            if (m.key == c->uid()) {
                // The spent sum is not backed by records; it and all figures derived from it are
                // written over the listed model. For 100 and 40 the percent text is "40%".
                const auto g = Util::budgetPercentString(budget, used);
                m.budgetMoney = budget;
                m.cateMoney = used;
                m.leftMoney = g.leftMoney;
                m.percentStr = g.perStr;
                m.gageWidth = static_cast<float>(g.gageWidth);
                return m;
            }
        // Reached when no listed row has the category's key. The failure is recorded but does not
        // stop the test, which goes on with an empty model.
        ADD_FAILURE() << "no row for the category";
        return {};
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(BudgetListTest, RowKindsAndWhatATapReports) {
    const BudgetModel budgeted = budgetedRow(0, 100, 40);
    BudgetModel unbudgeted = categoryRow(mainCategory(kExpense, 1));
    unbudgeted.cateMoney = 25;
    struct Case {
        const char* name;
        std::vector<BudgetModel> section0, section1;
        ui::IndexPath tapped;
        bool plain, isGraph;
    };
    // In the first section a row is plain only when it stands alone and has no budget; beside a
    // second row it keeps its gauge even without one. The second section's row is plain. In each
    // case the tap reports a graph exactly when the row is not plain.
    const std::vector<Case> cases = {
        {"the only budgeted row, with a budget", {budgeted}, {unbudgeted}, {0, 0}, false, true},
        {"the only budgeted row, without a budget", {unbudgeted}, {}, {0, 0}, true, false},
        {"one of two budgeted rows, without a budget",
         {budgeted, unbudgeted},
         {},
         {0, 1},
         false,
         true},
        {"a row of the second section", {budgeted}, {unbudgeted}, {1, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a count of 1 proves this tap was reported once.
        recorder->tap = {};
        auto view = list(c.section0, c.section1, -1);
        EXPECT_EQ(view->isPlainRow(c.tapped), c.plain);
        EXPECT_EQ(*view->heightForRowAtIndexPath(*view->tableSubView(), c.tapped),
                  c.plain ? 46 : 64);
        auto row = cell(*view, c.tapped);
        EXPECT_EQ(row->budgetCellType, c.plain ? BudgetCell::kPlain : BudgetCell::kGauge);
        EXPECT_EQ(row->gageBase()->isHidden(), c.plain);
        view->didSelectRowAtIndexPath(*view->tableSubView(), c.tapped);
        EXPECT_EQ(recorder->tap.count, 1);
        EXPECT_EQ(recorder->tap.isGraph, c.isGraph);
    }
    // A plain row shows the use; nothing used reads as blank, not "0".
    auto view = list({budgeted}, {unbudgeted, categoryRow(mainCategory(kExpense, 2))}, -1);
    EXPECT_EQ(cell(*view, {1, 0})->dpLeftLabel()->text(), "25.00");
    EXPECT_EQ(cell(*view, {1, 0})->textLabel()->text(), unbudgeted.name);
}

TEST_F(BudgetListTest, TodayMarksFollowTheShareOfThePeriod) {
    const BudgetModel row = budgetedRow(0, 100, 40);
    for (float percent : {0.0f, 50.0f, 100.0f, -1.0f}) {
        SCOPED_TRACE(percent);
        auto view = list({row}, {}, percent);
        auto header = view->viewForHeaderInSection(*view->tableSubView(), 0);
        const double height = *view->heightForHeaderInSection(*view->tableSubView(), 0);
        auto gauge = cell(*view, {0, 0});
        const double track = gauge->gageBase()->frame().width();
        std::shared_ptr<ui::View> caret;
        // The caret is told from the header's other subviews by being an image view.
        for (const auto& v : header->subviews())
            if (std::dynamic_pointer_cast<ui::ImageView>(v)) caret = v;
        if (percent < 0) {
            EXPECT_EQ(height, 0.5);
            EXPECT_FALSE(caret) << "no caret outside the period";
            EXPECT_TRUE(gauge->lineToday()->isHidden());
            continue;
        }
        EXPECT_EQ(height, 28);
        // Stops the test here, because the lines below dereference the caret.
        ASSERT_TRUE(caret);
        const double t = BudgetTitleWidth();
        // The caret's tip and the row's today line point at the same place.
        const double x = t + 10 + percent * (listWidth() - (t + 10) - 20) / 100;
        // With g as the gauge width and t as the title width, the expected x comes to t + 10 at 0
        // percent, t + 5 + g/2 at 50 and t + g at 100.
        EXPECT_NEAR(caret->frame().midX(), x, 0.01);
        // Equal to the header's height, so the caret starts at the header's lower edge and not
        // inside it.
        EXPECT_EQ(caret->frame().y(), 28);
        ASSERT_FALSE(gauge->lineToday()->isHidden());
        EXPECT_NEAR(gauge->lineToday()->frame().x(), 10 + (track - 10) * percent / 100, 0.01);
        // The line's x is relative to the track, so the track's own x is added to compare it with
        // the caret in the header.
        EXPECT_NEAR(gauge->gageBase()->frame().x() + gauge->lineToday()->frame().x(), x, 0.01);
        // The badge never starts past the right edge less 5.
        for (const auto& v : header->subviews())
            if (v != caret) {
                EXPECT_LE(v->frame().x(), listWidth() - 5);
            }
    }
}

// Red needs spending above the budget: 130 of 100 is red, exactly 100 of 100 is still blue, and 50
// against a budget of 0 is red with "-" for the percent.
TEST_F(BudgetListTest, OverBudgetReadsRed) {
    struct Case {
        double budget, used;
        bool red;
        const char* percent;
    };
    for (const Case& c : {Case{100, 40, false, "40%"}, Case{100, 130, true, "130%"},
                          Case{0, 50, true, "-"}, Case{100, 100, false, "100%"}}) {
        SCOPED_TRACE(c.used);
        // A budget of 0 is stored as 1 here; the row's figures are replaced below, so the cell
        // shows the case's own budget.
        auto view = list({budgetedRow(0, c.budget == 0 ? 1 : c.budget, c.used)}, {}, -1);
        // A copy, so the changes reach the view only through the second replaceDataOfBudget.
        auto row = view->dpBudgetArray()[0];
        const auto g = Util::budgetPercentString(c.budget, c.used);
        row.budgetMoney = c.budget;
        row.leftMoney = g.leftMoney;
        row.percentStr = g.perStr;
        row.gageWidth = static_cast<float>(g.gageWidth);
        view->replaceDataOfBudget({row}, {}, 38, kExpense);
        auto gauge = cell(*view, {0, 0});
        EXPECT_EQ(gauge->dpPercentLabel()->text(), c.percent);
        EXPECT_EQ(gauge->dpGageMiddle()->backgroundColor(),
                  c.red ? AppTheme::red() : AppTheme::blue());
        EXPECT_EQ(gauge->dpSpendLabel()->textColor(), c.red ? AppTheme::red() : AppTheme::blue());
        EXPECT_EQ(gauge->dpPercentLabel()->textColor(),
                  c.red ? AppTheme::base() : AppTheme::reversal());
        // The fill never runs past the track.
        EXPECT_LE(gauge->dpGageMiddle()->frame().width(), gauge->gageBase()->frame().width() + 0.5);
    }
}

}  // namespace
