// The statistics tab in the running program: what a person sees and does.
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueViewController.h"
#include "foundation/PeriodType.h"
#include "statistics/AssetGraphTableViewController.h"
#include "storage/BudgetRepository.h"
#include "storage/BudgetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HSegment.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "search/CommonFilter.h"
#include "statistics/CateTableCell.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/CategoryGraphView.h"
#include "app/AppNavigator.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace statisticstest {
namespace {

using Texts = std::vector<std::string>;

fnd::Date dateAt(int year, int month, int day, int hour = 0) {
    return DateHelper::makeDate(year, month, day, hour, 0, 0);
}

// Walks depth first and puts a view ahead of its subviews, the root included. Hidden views are
// listed too, so callers filter for themselves.
void collect(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::View>>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews()) collect(sub, out);
}

// The first-run book (accounts "1" cash, "2" bank, "3" card) in dollars, on
// 20 March 2024, with expense categories Food (sub-categories Snacks and a
// deleted Old), Car and Zero, and an income category Salary.
class StatisticsTabTest : public apptest::AppTest {
  protected:
    // The clock is set before the launch so that the program starts in March 2024, the month the
    // tests call this month. The book comes last because it writes into the store of the running
    // app.
    StatisticsTabTest() {
        clock.setNow(dateAt(2024, 3, 20, 10));
        wireApp();
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
        book();
    }
    // What is cleared here is static state that outlives the fixture: the tab's account filter,
    // the answer given to page loads, the waiting view and the cached data. Left alone, it would
    // reach the next test in the same process.
    ~StatisticsTabTest() override {
        CommonFilter::removeFilterCateogyTab();
        ui::WebView::setLoadAnswer({});
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
    }

    store::Context& context() { return *app->storeStack()->managedObjectContext(); }
    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return std::dynamic_pointer_cast<T>(context().insertObject(T::kEntityName, uid));
    }
    template <typename T>
    std::shared_ptr<T> find(const std::string& uid) {
        // Gives null when the fetch fails, when nothing has the uid, or when the row is not a T.
        // Tests that dereference the result at once rely on the row being there.
        auto rows = context().fetch(store::FetchRequest(T::kEntityName, store::Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? std::dynamic_pointer_cast<T>(rows->front()) : nullptr;
    }
    void category(const std::string& uid, const std::string& name, int kind, const std::string& parent = "",
                  int isDel = 0) {
        // Status follows from the parent: 0 for a main category, 2 for a sub-category. With isDel
        // 1 the row stays in the store but counts as deleted, which is how Old can still hold
        // records.
        auto c = insert<CategoryMO>(uid);
        c->setName(name);
        c->setDoType(kind);
        c->setStatus(parent.empty() ? 0 : 2);
        c->setPUid(parent);
        c->setOrder(100);
        c->setIsDel(isDel);
    }
    void rec(const std::string& uid, const std::string& kind, const std::string& account, double amount,
             fnd::Date date, const std::string& categoryUid = "", const std::string& toAccount = "") {
        // The kind is "1" for an expense, "0" for income, "3" and "4" for the two sides of a
        // transfer, and "7" and "8" for balance adjustments. All three amounts are equal because
        // the book has one currency with rate 1.
        auto r = insert<InOutCome>(uid);
        r->setDo_Type(kind);
        r->setAssetUid(account);
        r->setToAssetUid(toAccount);
        r->setCategoryUid(categoryUid);
        r->setAmount(amount);
        r->setAmountSub(amount);
        r->setAmountAccount(amount);
        r->setDate(date);
        r->setIsDel(0);
    }
    // The order matters: the rows are saved first, then the cached data is read anew, and only
    // then is the change announced, so that listeners find the new state. A failed save leaves
    // this helper early but not the test that called it.
    void saveAndReload() {
        ASSERT_TRUE(context().save());
        CommonData::ReloadTheData();
        StoreChange::post();
    }

    void book() {
        // Uses the currency row if the first run made one and adds it otherwise, so the store
        // doesn't end up with two rows for one uid.
        auto usd = find<Currency>("USD_USD");
        if (!usd) usd = insert<Currency>("USD_USD");
        usd->setMainIso("USD");
        usd->setIso("USD");
        usd->setSymbol("$");
        usd->setSymbolPosition("P");
        usd->setPoint(2);
        usd->setRate(1);
        usd->setIsMainCurrency(1);
        for (const char* uid : {"1", "2", "3"}) find<Asset>(uid)->setCurrencyUid(std::string("USD_USD"));
        category("C-FOOD", "Food", 1);
        category("C-SNACK", "Snacks", 1, "C-FOOD");
        category("C-OLD", "Old", 1, "C-FOOD", 1);
        category("C-CAR", "Car", 1);
        category("C-ZERO", "Zero", 1);
        category("C-SALARY", "Salary", 0);
        // Food 100 in all: its own 30, Snacks 50 on the last evening, the
        // deleted Old 20; Car a refund of 20; Zero nets to 0.
        rec("F1", "1", "1", 30, dateAt(2024, 3, 2), "C-FOOD");
        // At 23:00 on the 31st this record shows that a month reaches to the end of its last day;
        // a period ending at midnight of the 31st would lose the 50.
        rec("F2", "1", "1", 50, dateAt(2024, 3, 31, 23), "C-SNACK");
        rec("F3", "1", "1", 20, dateAt(2024, 3, 10), "C-OLD");
        // The one expense record on account 2, so a filter on that account leaves Car as the
        // single row.
        rec("C1", "1", "2", -20, dateAt(2024, 3, 11), "C-CAR");
        rec("Z1", "1", "1", 10, dateAt(2024, 3, 12), "C-ZERO");
        rec("Z2", "1", "1", -10, dateAt(2024, 3, 13), "C-ZERO");
        rec("S1", "0", "2", 1000, dateAt(2024, 3, 25), "C-SALARY");
        // Balance adjustments count nowhere; next month is another period.
        rec("A1", "8", "1", 500, dateAt(2024, 3, 5), "-4");
        rec("A2", "7", "1", 300, dateAt(2024, 3, 5), "-4");
        // Falls outside March but inside the two-year user period, where it lifts Food from 100 to
        // 1,099.
        rec("N1", "1", "1", 999, dateAt(2024, 4, 1), "C-FOOD");
        saveAndReload();
    }

    // Runs one console command and waits until the screen has come to rest before reading it. A
    // refused command fails the test through EXPECT, since the function returns a value, and the
    // steps after it still run.
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error;
        settle();
        return console->screen();
    }
    // Layout runs between two pumps: the first lets the command's own work finish, the second lets
    // through what the layout itself set off.
    void settle() {
        mbtest::pump(0.5);
        app->window()->layoutIfNeeded();
        mbtest::pump(0.1);
    }
    // Takes the bottom controller of the stack, so the result is the tab's root even while another
    // screen is pushed on it. Null when the root is of another type.
    std::shared_ptr<CategoryBaseView> openTab() {
        run("tab 1");
        return std::dynamic_pointer_cast<CategoryBaseView>(app->staticNavi()->viewControllers().front());
    }
    std::shared_ptr<CategoryGraphView> page(const std::shared_ptr<CategoryBaseView>& tab) {
        return std::dynamic_pointer_cast<CategoryGraphView>(tab->cateGraphView);
    }
    // The share rows on screen, top to bottom: "badge name amount".
    Texts rows() {
        // Reads the live view tree and not the data, so a test sees what is on screen. Cells
        // without a superview or marked hidden are left out.
        std::vector<std::shared_ptr<ui::View>> views;
        collect(app->window(), views);
        std::vector<std::shared_ptr<CateTableCell>> cells;
        for (const auto& v : views)
            if (auto c = std::dynamic_pointer_cast<CateTableCell>(v); c && c->superview() && !c->isHidden())
                cells.push_back(c);
        // View order need not match screen order, so the cells are sorted by their y. That
        // compares positions within the parent view and holds as long as the cells lie in one
        // table.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        Texts out;
        for (const auto& c : cells)
            out.push_back(c->lblPercent->text() + " " + c->tLabel->text() + " " + c->moneyLabel->text());
        return out;
    }
    std::string header(const std::shared_ptr<CategoryBaseView>& tab) { return tab->periodView->lblMonth()->text(); }
    std::string caption(const std::shared_ptr<ui::Button>& button) { return button->title(ui::ControlState::Normal).value_or(""); }
    // The rows of the period sheet the period-type button opens.
    Texts sheetRows(const std::shared_ptr<CategoryBaseView>& tab) {
        // Finds the button by its caption M, so the tab has to be in months; in a user period the
        // caption is P. The names are read while the sheet is open, and Cancel then closes it
        // without a choice.
        run("tap M");
        Texts out = tab->hActionSheet ? tab->hActionSheet->arrayNames : Texts{};
        run("tap Cancel");
        return out;
    }
    // Needs the tab in months as well, for the same caption.
    void choosePeriodRow(const std::string& text) {
        run("tap M");
        run("tap " + text);
    }

    // The console writes into this stream, so the stream is declared first: members are destroyed
    // in reverse order, and the console goes before what it writes to.
    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
};

TEST_F(StatisticsTabTest, ExpenseByCategoryOfThisMonth) {
    auto tab = openTab();
    ASSERT_TRUE(tab);
    // First launch, no stored segment: categories, expense, this month.
    EXPECT_EQ(CategoryBaseView::statsTabType(), 0);
    EXPECT_EQ(tab->segmentedControl->selectIndex(), 0);
    EXPECT_EQ(tab->inOutType, 1);
    EXPECT_EQ(header(tab), "Mar 2024");
    // Sub-categories (the deleted one too) fold into Food; the 0 row stays
    // with 0%; the share base is 80 + 20 = 100; adjustments count nowhere.
    EXPECT_EQ(rows(), (Texts{"100% Food $ 100.00", "0% Zero $ 0.00", "0% Car $ -20.00"}));
    // The caption shows the net sum, 100 + 0 - 20 = 80, while the shares use the positive rows
    // alone. That is why Food can stand at 100% next to a total of 80.
    EXPECT_EQ(caption(tab->outBtn), "Expenses $ 80.00");
    EXPECT_EQ(caption(tab->inBtn), "Income $ 1,000.00");

    run("tap Income $ 1,000.00");
    EXPECT_EQ(tab->inOutType, 0);
    EXPECT_EQ(rows(), Texts{"100% Salary $ 1,000.00"});

    // A month without records: no rows, empty totals.
    run("tap \uF054");
    EXPECT_EQ(header(tab), "Apr 2024");
    run("tap #1");
    EXPECT_EQ(rows(), Texts{});
    // April's one record in the book is the 999 expense, so the income side has nothing to add up
    // and the caption ends after the word, without a zero amount.
    EXPECT_EQ(caption(tab->inBtn), "Income ");
}

TEST_F(StatisticsTabTest, TheAccountFilterLimitsRowsAndTotals) {
    auto tab = openTab();
    auto bar = app->staticNavi()->navigationBar();
    EXPECT_EQ(bar->barTintColor(), AppTheme::header());
    // Called directly, in place of going through the filter screen. Account 2 has one expense, the
    // refund of 20, so the total turns negative while the badge stays at 0%.
    tab->didSelectFilter({"2"}, "Bank");
    settle();
    EXPECT_EQ(rows(), Texts{"0% Car $ -20.00"});
    EXPECT_EQ(caption(tab->outBtn), "Expenses $ -20.00");
    EXPECT_FALSE(bar->barTintColor()) << "a filtered tab loses the bar's tint";
    EXPECT_EQ(tab->periodView->backgroundColor(), ui::Color::clear());
    tab->closeAssetFilter();
    settle();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(bar->barTintColor(), AppTheme::header());
    EXPECT_EQ(tab->periodView->backgroundColor(), AppTheme::header());
}

TEST_F(StatisticsTabTest, TransfersToFlaggedAccountsFormTheirGroupsRow) {
    // The flag makes money moved into account 2 count as an expense. T1 and T2 are the two sides
    // of one transfer, and the row shows 40, so the pair counts once.
    find<Asset>("2")->setTransferExpense(1);
    rec("T1", "3", "1", 40, dateAt(2024, 3, 15), "", "2");
    rec("T2", "4", "2", 40, dateAt(2024, 3, 15), "", "1");
    saveAndReload();
    auto tab = openTab();
    const Texts shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    // The positive rows are now 100 + 40 = 140: Food has 100 / 140 = 71.4%, shown as 71%, and Bank
    // 28.6%, shown as 29%. The total below is 80 + 40 = 120, because the refund lowers it.
    EXPECT_EQ(shown[0], "71% Food $ 100.00");
    EXPECT_EQ(shown[1], "29% Bank $ 40.00");
    EXPECT_EQ(caption(tab->outBtn), "Expenses $ 120.00");

    // A group's row opens the chart of its transfers.
    struct GroupChartsAsked : AppNavigator {
        // Stands in for the program's navigator while the object lives. It keeps a copy of each
        // request for the checks and returns an empty screen so that the push goes through.
        std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening& request) override {
            asked.push_back(request);
            return std::make_shared<ui::ViewController>();
        }
        std::vector<GroupChartOpening> asked;
    } charts;
    const auto& asked = charts.asked;
    run("tap Bank");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].assetGroupUid, find<Asset>("2")->groupUid());
    // Bank is the second row, and the chart gets that index so that it can keep the row's colour.
    EXPECT_EQ(asked[0].colorIndex, 1);
    EXPECT_EQ(asked[0].inOutType, 1);
}

TEST_F(StatisticsTabTest, ATappedRowOpensItsDrillDownThroughTheSlot) {
    struct DrillDownsAsked : AppNavigator {
        std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& request) override {
            asked.push_back(request);
            auto screen = std::make_shared<ui::ViewController>();
            // The title marks this screen, so the check on the top controller can tell that it was
            // really pushed.
            screen->setTitle("drill-down");
            return screen;
        }
        std::vector<DrillDownOpening> asked;
    } drillDowns;
    const auto& asked = drillDowns.asked;
    auto tab = openTab();
    run("tap Car");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].categoryUid, "C-CAR");
    // Car is the third row after Food and Zero, hence index 2.
    EXPECT_EQ(asked[0].trendColorInt, 2);
    // A category without sub-categories asks with 15. Food asks with 35 below, so the type depends
    // on what hangs under the tapped row.
    EXPECT_EQ(asked[0].categoryType, 15);
    EXPECT_EQ(asked[0].inOutType, 1);
    EXPECT_EQ(asked[0].periodType, 6);
    EXPECT_EQ(app->staticNavi()->topViewController()->title(), "drill-down");
    // Goes back to the tab first, since the Food row can't be tapped while the drill-down covers
    // it.
    run("back");
    run("tap Food");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].categoryType, 35) << "Food has a live sub-category";
}

TEST_F(StatisticsTabTest, TheSegmentIsStoredAndTheBudgetSheetHasNoUserPeriod) {
    auto tab = openTab();
    EXPECT_EQ(sheetRows(tab), (Texts{"Weekly", "Monthly", "Annually", "Period", "List", "Trend"}));
    choosePeriodRow("Period");
    // 237491 is the type of a user period; 6 stands for months and 8 for weeks.
    EXPECT_EQ(tab->dpType, 237491);

    run("tap Budget");
    // The choice is stored as text and read back as a number by statsTabType.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("statsTabType"), "1");
    EXPECT_EQ(CategoryBaseView::statsTabType(), 1);
    EXPECT_EQ(tab->dpType, 6) << "the budget segment turns a user period into months";
    EXPECT_EQ(sheetRows(tab), (Texts{"Weekly", "Monthly", "Annually", "List", "Trend"}));

    // A store change marks the tab; the next appearance refreshes it.
    // "Stats" is also the tab's own title; a finger on the first segment.
    tab->segmentedControl->segment()->tapSegmentAtIndex(0);
    settle();
    // Lifts Car from -20 to 80. The positive sum becomes 180, so Food falls to 100 / 180 = 55.6%,
    // shown as 56%, and Car rises to 44% and moves above Zero.
    rec("F9", "1", "1", 100, dateAt(2024, 3, 3), "C-CAR");
    saveAndReload();
    // Leaving the tab and coming back gives it the appearance on which it refreshes.
    run("tab 0");
    run("tab 1");
    EXPECT_EQ(rows(), (Texts{"56% Food $ 100.00", "44% Car $ 80.00", "0% Zero $ 0.00"}));
}

// Weeks run from Sunday to Saturday. In the third case the page shows February, and the chosen
// week is the one that holds 1 February, a Thursday: 28 January to 3 February.
TEST_F(StatisticsTabTest, TheWeekRowFromAMonthPage) {
    struct Case {
        fnd::Date now;
        int monthsBack;
        std::string week;
    };
    const Case cases[] = {
        {dateAt(2024, 3, 20, 10), 0, "3/17 ~ 3/23/2024"},  // today's week
        {dateAt(2024, 3, 31, 10), 0, "2/25 ~ 3/2/2024"},   // on the last day: the 1st's week
        {dateAt(2024, 3, 20, 10), 1, "1/28 ~ 2/3/2024"},   // the week of the month's display day
    };
    for (const auto& c : cases) {
        clock.setNow(c.now);
        auto tab = openTab();
        // The cases share one program, and the previous one left the tab in weeks. Starting the
        // view again brings it to the month of the new clock time, which the tap on M needs.
        tab->startView();
        settle();
        for (int i = 0; i < c.monthsBack; ++i) run("tap \uF053");
        choosePeriodRow("Weekly");
        EXPECT_EQ(tab->dpType, 8);
        EXPECT_EQ(header(tab), c.week) << DateHelper::intDefault(c.now);
    }
}

TEST_F(StatisticsTabTest, AUserPeriodPickedBackwardsRunsFromTheEarlierDay) {
    auto tab = openTab();
    choosePeriodRow("Period");
    // The dates are put in the wrong way round on purpose, then handed over as the calendar would
    // do it. The tab has to order them itself, or the period would be empty.
    tab->periodView->startDate = dateAt(2024, 3, 25);
    tab->periodView->endDate = dateAt(2024, 3, 3);
    tab->didSelectCaledar(*tab->periodView);
    settle();
    EXPECT_EQ(tab->periodStart(), dateAt(2024, 3, 3));
    EXPECT_EQ(tab->periodEnd(), dateAt(2024, 3, 25));
    // Food's 20 and Zero's 0 lie inside; the 30 of 2 March and Snacks' 50 do not.
    EXPECT_EQ(rows(), (Texts{"100% Food $ 20.00", "0% Zero $ 0.00", "0% Car $ -20.00"}));

    // Over two years the sums take another index and give the same rows.
    tab->periodView->startDate = dateAt(2023, 1, 1);
    tab->periodView->endDate = dateAt(2024, 12, 31);
    tab->didSelectCaledar(*tab->periodView);
    settle();
    EXPECT_EQ(rows(), (Texts{"100% Food $ 1,099.00", "0% Zero $ 0.00", "0% Car $ -20.00"}));
    // The filter is tried on the long period too, so the other index is shown to respect the
    // account as well.
    tab->didSelectFilter({"2"}, "Bank");
    settle();
    EXPECT_EQ(rows(), Texts{"0% Car $ -20.00"});
}

TEST_F(StatisticsTabTest, ASwipeChangesTheDirectionOrThePeriodByTheSetting) {
    auto tab = openTab();
    mb::DelegateSettings::shared().scrollMoveType = 0;
    // The setting is read when the pages are built, so the tab is reloaded after each change of
    // it.
    tab->reloadViewController();
    settle();
    run("swipe right");
    EXPECT_EQ(tab->inOutType, 0) << "the first page is income";
    run("swipe left");
    EXPECT_EQ(tab->inOutType, 1);
    EXPECT_EQ(header(tab), "Mar 2024");

    mb::DelegateSettings::shared().scrollMoveType = 1;
    tab->reloadViewController();
    settle();
    // In this mode a swipe to the right goes to the previous month and leaves the direction alone,
    // where before it left the month alone.
    run("swipe right");
    EXPECT_EQ(tab->inOutType, 1);
    EXPECT_EQ(header(tab), "Feb 2024");
}

TEST_F(StatisticsTabTest, TheChartShowsOnlyAfterItsScriptSucceeded) {
    auto tab = openTab();
    auto table = page(tab)->cateTableView;
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->chartWebView()->isHidden());
    // The last script run is the drawing call, with its object following the bracket directly.
    // PieChartTest checks what the object holds.
    EXPECT_EQ(table->chartWebView()->evaluatedScripts().back().rfind("javascript:drawChart({", 0), 0u);

    // A page that fails to load leaves the chart hidden, the table as it was.
    ui::WebView::setLoadAnswer([](const std::string&) -> std::optional<std::string> { return "gone"; });
    tab->reloadViewController();
    settle();
    EXPECT_TRUE(table->chartWebView()->isHidden());
    EXPECT_EQ(rows().size(), 3u);
    // An empty answer function ends the forced failure, so the next reload can draw again.
    ui::WebView::setLoadAnswer({});
    tab->reloadViewController();
    settle();
    EXPECT_FALSE(table->chartWebView()->isHidden());

    // Any other address is refused.
    const std::string before = table->chartWebView()->url();
    // Tries both ways to another address, a link followed inside the page and a direct request.
    // The chart's view has to stay on the page it has.
    table->chartWebView()->activateLink("https://example.com/");
    table->chartWebView()->loadRequest("file:///etc/passwd");
    settle();
    EXPECT_EQ(table->chartWebView()->url(), before);
}

TEST_F(StatisticsTabTest, ListAndTrendOfAUserPeriodAskForMonths) {
    struct ScreensAsked : AppNavigator {
        std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& request) override {
            trends.push_back(request);
            return std::make_shared<ui::ViewController>();
        }
        std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening& request) override {
            lists.push_back(request);
            return std::make_shared<ui::ViewController>();
        }
        std::vector<DrillDownOpening> trends;
        std::vector<PeriodSumsOpening> lists;
    } asked;
    auto& trends = asked.trends;
    auto& lists = asked.lists;
    auto tab = openTab();
    choosePeriodRow("Period");
    // The caption is P now that a user period is chosen, so choosePeriodRow, which taps M,
    // wouldn't find the button.
    run("tap P");
    run("tap List");
    run("back");
    run("tap P");
    run("tap Trend");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(trends.size(), 1u);
    // The list and the trend are made of months, so both are asked for with 6 and not with the
    // tab's own 237491.
    EXPECT_EQ(lists[0].dpType, 6);
    EXPECT_EQ(trends[0].periodType, 6);
    EXPECT_EQ(trends[0].categoryType, 84);
    EXPECT_EQ(trends[0].initType, 1);
    EXPECT_EQ(tab->dpType, 237491) << "the tab keeps its own period type";

    // The list's choice of a period comes back to the tab.
    run("back");
    // The request was copied, so its callback can still be called after the list is closed. It
    // hands the tab a period type and a day written as year, month, day; type 4 makes the header a
    // plain year.
    lists[0].didSelect(4, 20230101);
    settle();
    EXPECT_EQ(header(tab), "2023");
}

class CateTableViewTest : public ::testing::Test {
  protected:
    // The amount text drops the decimals, so 90 reads "$ 90". The list is taken by value, which
    // lets a test pass a braced list.
    static std::vector<SumCategoryAsset> elements(std::vector<std::pair<std::string, double>> list) {
        std::vector<SumCategoryAsset> out;
        for (auto& [name, money] : list) {
            SumCategoryAsset e;
            e.uid = name;
            e.name = name;
            e.money = money;
            e.moneyStr = "$ " + std::to_string(static_cast<int>(money));
            out.push_back(std::move(e));
        }
        return out;
    }
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

// In this layout element 0 is the parent category and goes into the header, so three elements give
// two rows and table row 0 is element 1. With an empty list or the parent alone there are no rows.
TEST_F(CateTableViewTest, TheParentLayoutShowsTheFirstElementAsItsHeader) {
    auto table = CateTableView::init(CateTableView::kTypeParent);
    table->setFrame({0, 0, 390, 600});
    auto& list = *table->tableSubView();
    EXPECT_FALSE(table->chartWebView()) << "no chart in the parent layout";
    table->replaceArray({}, 0);
    mbtest::pump(0.1);
    EXPECT_EQ(table->numberOfRowsInSection(list, 0), 0);

    table->replaceArray(elements({{"Food", 0}}), 0);
    mbtest::pump(0.1);
    EXPECT_EQ(table->numberOfRowsInSection(list, 0), 0);
    auto header = table->viewForHeaderInSection(list, 0);
    ASSERT_EQ(header->subviews().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "Food");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[1])->text(), "") << "no amount for 0";

    table->replaceArray(elements({{"Food", 90}, {"Snacks", 60}, {"Food", 30}}), 90);
    mbtest::pump(0.1);
    EXPECT_EQ(table->numberOfRowsInSection(list, 0), 2);
    // Asked for again because the header from before was made from the old elements.
    header = table->viewForHeaderInSection(list, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[1])->text(), "$ 90");
    auto cell = std::dynamic_pointer_cast<CateTableCell>(table->cellForRowAtIndexPath(list, {0, 0}));
    EXPECT_EQ(cell->tLabel->text(), "Snacks");
    // Snacks' 60 of the base 90 is 66.7%, shown as 67%.
    EXPECT_EQ(cell->lblPercent->text(), "67%");
}

TEST_F(CateTableViewTest, TheTwelfthRowTakesTheFirstRowsColour) {
    auto table = CateTableView::init(CateTableView::kTypePie);
    table->setFrame({0, 0, 390, 600});
    std::vector<std::pair<std::string, double>> list;
    for (int i = 0; i < 12; ++i) list.emplace_back("r" + std::to_string(i), 12 - i);
    // 78 is the sum 12 + 11 + ... + 1, so the base fits the rows.
    table->replaceArray(elements(list), 78);
    mbtest::pump(0.1);
    auto& view = *table->tableSubView();
    ASSERT_EQ(table->numberOfRowsInSection(view, 0), 12);
    auto colour = [&](int row) {
        return std::dynamic_pointer_cast<CateTableCell>(table->cellForRowAtIndexPath(view, {0, row}))->colorBgLblPercent;
    };
    // The palette has eleven colours and is taken by row index, so row 11 starts over at colour 0,
    // while row 10 still has the last one.
    EXPECT_EQ(colour(11), colour(0));
    EXPECT_NE(colour(10), colour(0));
}

// Rounds to the nearest whole percent with halves going up: 2.5 of 100 gives 3, and 0.005 of 1 is
// 0.5% and gives 1. A negative amount gives 0, and so does a base of 0, which can't be divided by.
TEST(CateTableViewPercentTest, BadgePercentages) {
    struct Case {
        double money, base;
        int percent;
    };
    const Case cases[] = {{100, 100, 100}, {-20, 100, 0}, {1, 0, 0},  {2.5, 100, 3},
                          {2.4, 100, 2},   {0, 80, 0},    {1, 3, 33}, {0.005, 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(CateTableView::percentOf(c.money, c.base), c.percent) << c.money;
    // No rows give a base of 0, the case percentOf answers with 0.
    EXPECT_DOUBLE_EQ(CategoryGraphView::shareBase({}, 0), 0);
}

// A group's share row opens the chart of its moved amounts; the budget
// page's group row opens the same chart with the group's budget.
TEST_F(StatisticsTabTest, TheGroupChartInTransferAndBudgetMode) {
    find<Asset>("2")->setTransferExpense(1);
    rec("T1", "3", "1", 40, dateAt(2024, 3, 15), "", "2");
    rec("T2", "4", "2", 40, dateAt(2024, 3, 15), "", "1");
    // The same transfer pair one month earlier gives the bar before the last a value of its own,
    // 15 against 40, so a shift by one month would show.
    rec("T3", "3", "1", 15, dateAt(2024, 2, 15), "", "2");
    rec("T4", "4", "2", 15, dateAt(2024, 2, 15), "", "1");
    saveAndReload();
    const std::string group = find<Asset>("2")->groupUid();
    // This month ends the list: no later month is drawn.
    constexpr std::size_t kAnchor = 15;
    using BudgetScreenSupport::money;

    openTab();
    run("tap Bank");
    auto transfers =
        std::dynamic_pointer_cast<AssetGraphTableViewController>(app->staticNavi()->topViewController());
    ASSERT_TRUE(transfers);
    settle();
    EXPECT_FALSE(transfers->topSummaryView) << "transfer mode has no summary";
    EXPECT_TRUE(transfers->chartView->isShowLineLabel());
    // Sixteen months: fifteen earlier ones and this one, so index 15 is March and index 14
    // February.
    ASSERT_EQ(transfers->arrayBarData.size(), 16u);
    EXPECT_EQ(transfers->arrayBarData[kAnchor], 40);
    EXPECT_EQ(transfers->arrayBarData[kAnchor - 1], 15);
    // The second series holds the budgets, and a transfer chart has none.
    EXPECT_TRUE(transfers->arrayData.empty());
    ASSERT_EQ(transfers->dpArray.size(), 1u);
    auto cell = std::dynamic_pointer_cast<CateTableCell>(
        transfers->cellForRowAtIndexPath(*transfers->myTableView, {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblPercent->text() + " " + cell->tLabel->text() + " " + cell->moneyLabel->text(),
              "100% " + find<Asset>("2")->NicName() + " $ 40.00");
    run("back");

    // 70 a month, 100 from March on.
    ASSERT_TRUE(BudgetRepository().updateBudget(3, group, 1, 0, 6, 0, 70));
    // The day number is the month from which the amount applies. The 70 was stored with 0 and so
    // holds for the months before March, which the budget line below shows as 70 and then 100.
    ASSERT_TRUE(BudgetRepository().updateBudget(3, group, 1, 20240301, 6, 0, 100));
    // The chart is opened with the group's budget row, as the budget page would do it. The row is
    // looked up by its key, and the optional makes a missing one stop the test instead of passing
    // on an empty model.
    std::optional<BudgetModel> row;
    for (auto& m : BudgetRepository().listBudgetWithData(1, 6, false, dateAt(2024, 3, 1), dateAt(2024, 3, 31)))
        if (m.key == group) row = m;
    ASSERT_TRUE(row);
    auto screen = std::dynamic_pointer_cast<AssetGraphTableViewController>(
        Navigator::current().makeBudgetGroupChart(group, 20240301, 6, 1, *row));
    ASSERT_TRUE(screen);
    app->staticNavi()->pushViewController(screen, false);
    settle();
    EXPECT_FALSE(screen->chartView->isShowLineLabel());
    ASSERT_EQ(screen->arrayData.size(), 16u);
    EXPECT_EQ(screen->arrayData[kAnchor], 100);
    EXPECT_EQ(screen->arrayData[kAnchor - 1], 70);
    // Budget, spent and left: 100 - 40 = 60.
    EXPECT_EQ(screen->summaryTexts(), (Texts{money(0, 100), money(0, 40), money(0, 60)}));
    // One period back: the summary takes February's budget, not the row's.
    screen->didSelectPeriod(*screen->periodView, PeriodView::kLeftTag);
    settle();
    // February has its own budget and its own transfer: 70 - 15 = 55.
    EXPECT_EQ(screen->summaryTexts(), (Texts{money(0, 70), money(0, 15), money(0, 55)}));
    screen->goBudetEdit();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<BudgetValueViewController>(app->staticNavi()->topViewController()));
}

// A user period: the table alone over the opener's dates, no chart.
TEST_F(StatisticsTabTest, TheGroupChartOfAUserPeriodShowsTheTableAlone) {
    find<Asset>("2")->setTransferExpense(1);
    rec("T1", "3", "1", 40, dateAt(2024, 3, 15), "", "2");
    rec("T2", "4", "2", 40, dateAt(2024, 3, 15), "", "1");
    rec("T3", "3", "1", 15, dateAt(2024, 2, 15), "", "2");
    rec("T4", "4", "2", 15, dateAt(2024, 2, 15), "", "1");
    saveAndReload();
    GroupChartOpening request;
    // The request is filled by hand, in place of tapping the row, so that the range can be chosen
    // freely. 1 February to 31 March covers both transfer pairs.
    request.assetGroupUid = find<Asset>("2")->groupUid();
    request.dayCalcInt = 20240320;
    request.dpType = mb::PeriodType::UserRange;
    request.startDate = dateAt(2024, 2, 1);
    request.endDate = dateAt(2024, 3, 31);
    openTab();
    auto screen = std::dynamic_pointer_cast<AssetGraphTableViewController>(
        Navigator::current().makeGroupChart(request));
    ASSERT_TRUE(screen);
    app->staticNavi()->pushViewController(screen, false);
    settle();
    // The chart takes no room, and the period bar above the table keeps its height.
    EXPECT_EQ(screen->chartView->frame().height(), 0);
    EXPECT_TRUE(screen->arrayBarData.empty()) << "the chart is never loaded";
    EXPECT_EQ(screen->periodView->frame().height(), 40);
    ASSERT_EQ(screen->dpArray.size(), 1u);
    // Both months of the range fall into the one row: 40 + 15 = 55.
    EXPECT_EQ(screen->dpArray[0].money, 55);

    // The tab's account filter colours the header while it is on.
    EXPECT_EQ(screen->periodView->backgroundColor(), AppTheme::header());
    // The filter is shared state, set here without going through the tab, so the screen has to be
    // told to look at it again. The fixture's destructor removes it.
    CommonFilter::setFilterCategoryTab(std::make_shared<std::vector<std::string>>(Texts{"1"}));
    screen->assetFilterMode();
    EXPECT_EQ(screen->periodView->backgroundColor(), AppTheme::base());
}

}  // namespace
}  // namespace statisticstest
