// The search and filter screens in the running program on the record book,
// driven through the console as a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../records/RecordsAppTest.h"
#include "ContrastCheck.h"
#include "screenkit/base/BottomFilterBar.h"
#include "app/MyTabBarController.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/lists/TxTableViewCell.h"
#include "searchscreens/filters/FilterViewController.h"
#include "searchscreens/filters/RingChartView.h"
#include "screenkit/lists/SearchFilterView.h"
#include "searchscreens/SearchViewController.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/InOutCome.h"
#include "storage/Memo.h"

namespace searchscreenstest {
namespace {

using mbtest::RecordBook;
using Ids = std::vector<std::string>;

std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

std::string money(double value) {
    return CalcCurrency::showMoneyByCurrecy(value,
                                            mb::CurrencySettings::shared().mainCurrency.get());
}

class SearchScreensTest : public recordsapptest::RecordsAppTest {
  protected:
    // Gives the book's records texts a person could type or tap, then clears the remembered filter
    // tab, which is kept in user defaults and would otherwise decide the tab the panel opens on.
    SearchScreensTest() {
        book->record("R2")->setContent("Corner Shop");
        book->record("R11")->setContent("Bistro");
        book->record("R14")->setContent("Lunch bar");
        book->record("R12")->setContent("Refund");
        // Both legs get the same text, so a search that listed a transfer twice would show here.
        book->record("T1-out")->setContent("Move");
        book->record("T1-in")->setContent("Move");
        // The first-run categories hold a "Food" of their own.
        CommonData::categoryByUid(RecordBook::FOOD)->setName("Groceries");
        (void)context().save();
        reload();
        if (auto suite = fnd::UserDefaults::initWithSuiteName(SearchFilterView::kLastTabSuite))
            (void)suite->removeObjectForKey(SearchFilterView::kLastTabKey);
    }

    // The cache again, with sub-categories in use.
    void reload() {
        CommonData::ReloadTheData();
        // Set after the cache is loaded, so that sub-categories are on whatever the reload leaves
        // in the setting.
        mb::DelegateSettings::shared().isUseSubCategory = true;
    }
    // Goes to the first tab before tapping, so it works from wherever a test stands. EXPECT is
    // used because ASSERT cannot return from a function with a value; the pointer may therefore be
    // null.
    std::shared_ptr<SearchViewController> openSearch() {
        run("tab 0");
        run("tap " + text("search_text"));
        auto screen = std::dynamic_pointer_cast<SearchViewController>(root()->searchView);
        EXPECT_TRUE(screen);
        return screen;
    }
    std::shared_ptr<FilterViewController> openFilter() {
        run("tab 0");
        run("tap " + text("filter"));
        auto screen = std::dynamic_pointer_cast<FilterViewController>(root()->filterViewController);
        EXPECT_TRUE(screen);
        return screen;
    }
    int count(const std::string& shown) {
        // The quotes make this a match on a whole shown text: "Bank" would not be counted inside
        // "Bank → Savings".
        const std::string screen = console->screen(), quoted = "\"" + shown + "\"";
        int n = 0;
        for (auto at = screen.find(quoted); at != std::string::npos; at = screen.find(quoted, at + 1))
            ++n;
        return n;
    }
    // Reads through the table's own row count and row lookup, so the uids come in the order the
    // person sees.
    std::vector<std::string> found(SearchViewController& s) {
        std::vector<std::string> uids;
        for (int row = 0; row < s.numberOfRowsInSection(*s.tableSubView, 0); ++row)
            uids.push_back(s.recordAtRow(row)->uid());
        return uids;
    }
};

TEST_F(SearchScreensTest, APersonSearchesAPayeeOpensTheRecordAndFiltersTheMonthByTwoCategories) {
    auto search = openSearch();
    // The blanks around the word are typed on purpose; the search bar holds the trimmed text
    // afterwards.
    run("type   corner ");
    run("return");
    EXPECT_EQ(found(*search), Ids{"R2"});
    EXPECT_EQ(search->sBar->text(), "corner");
    EXPECT_TRUE(shows("Corner Shop"));
    run("tap Corner Shop");
    auto entry = std::dynamic_pointer_cast<MoneyInputViewCon>(
        search->navigationController()->viewControllers().back());
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->record());
    EXPECT_EQ(entry->record()->uid(), "R2");
    run("back");

    auto filter = openFilter();
    run("tap " + Config::appTextExpenses());
    run("tap Groceries");
    // The second category is read from the tree and not written out, because the program's
    // first-run categories are in the list too.
    const auto second = filter->selection.arrayOutCategory[1];
    run("tap " + second->text);
    // A copy, since it is compared with the filter handed over after the screen has gone on.
    // Groceries alone puts three ids in front: the category, its sub-category and its other row.
    const Ids chosen = *filter->selection.arraySelectOutMenuId;
    EXPECT_EQ(Ids(chosen.begin(), chosen.begin() + 3), (Ids{"C-FOOD", "C-LUNCH", "C-FOOD#OTHER"}));
    EXPECT_EQ(chosen[3], second->menuId);
    run("tap " + text("filter_show_detail"));
    mbtest::pump(0.5);
    EXPECT_TRUE(CommonFilter::isFilter());
    EXPECT_EQ(*CommonFilter::getArraySelectedOutCategory(), chosen);
    // The two labels are joined before the comparison, so the check does not depend on where the
    // bar splits the summary.
    EXPECT_EQ(BottomFilterBar::shared().label(0)->text() + BottomFilterBar::shared().label(1)->text(),
              "Groceries, " + second->text);
    // February's list keeps the expenses of the two categories only.
    settle();
    EXPECT_TRUE(shows("Bistro"));
    EXPECT_TRUE(shows("Lunch bar"));
    // Refund is an income record, so a filter on two expense categories has to drop it.
    EXPECT_FALSE(shows("Refund"));
    // The bottom bar's edit button opens the same screen on the same tab.
    BottomFilterBar::shared().editButton()->tap();
    settle();
    // The same screen object is shown again, which is how its tab and its ticks are still there.
    EXPECT_EQ(root()->filterViewController, filter);
    EXPECT_EQ(filter->filterType, FilterTreeSelection::kExpense);
    EXPECT_TRUE(filter->selection.arrayOutCategory[0]->isChecked);
}

// A period of the person's own dates: the period button names it in full
// rather than with a bare letter.
TEST_F(SearchScreensTest, ThePeriodButtonNamesAPeriodOfItsOwnDates) {
    auto search = openSearch();
    ASSERT_TRUE(search);
    // The period button belongs to the filter part of the screen, so that part is opened before
    // the button is tapped.
    search->toggleFilter();
    settle();
    ASSERT_TRUE(search->periodBtn->tap());
    settle();
    run("tap " + text("period_user_title"));
    settle();
    EXPECT_EQ(search->periodBtn->currentTitle(), "Period");
    // shows() is asked for the bare letter as a text of its own, so the full word Period does not
    // count as a match.
    EXPECT_FALSE(shows("P")) << console->screen();
}

TEST_F(SearchScreensTest, TheWidgetsSearchLinkOpensTheSearch) {
    run("open " + AppWidgetName() + "://widgetsearch");
    mbtest::pump(0.5);
    settle();
    auto search = std::dynamic_pointer_cast<SearchViewController>(root()->searchView);
    ASSERT_TRUE(search);
    // The link presents the search over the tab bar controller, as tapping the search button does
    // by way of the first tab.
    EXPECT_TRUE(app->tabBarViewController()->presentedViewController());
    EXPECT_TRUE(search->viewResult->isHidden());  // nothing searched before a text
}

TEST_F(SearchScreensTest, MemosOnlyFoundSelectTheMemoTab) {
    for (const char* uid : {"M1", "M2"}) {
        auto memo = std::dynamic_pointer_cast<Memo>(context().insertObject(Memo::kEntityName, uid));
        memo->setTitle("Rent due");
        memo->setContent("Pay the landlord");
        memo->setMemoTime(DateHelper::timeIntervalMillisecond(RecordBook::at(2, 1)));
        // One memo is pinned and the other is not, so the count of 2 below includes both kinds.
        memo->setPinned(std::string(uid) == "M2" ? 1 : 0);
        memo->setIsDel(0);
    }
    (void)context().save();
    auto search = openSearch();
    // The word stands in the memos' content and not in their title, and no record has it.
    run("type landlord");
    run("return");
    EXPECT_EQ(search->results.count(), 0u);
    EXPECT_EQ(search->searchMemoCount, 2);
    EXPECT_FALSE(search->selectTabView->isHidden());
    EXPECT_EQ(search->selectTabView->selectIndex(), 1);
    EXPECT_FALSE(search->memoTableView->isHidden());
    // Records and no memo: back on the record list, the tabs hidden.
    search->sBar->setText("bistro");
    // Calls the search directly on the same screen, so the second result has to undo the memo tab
    // the first one selected.
    search->search();
    settle();
    EXPECT_EQ(search->searchMemoCount, 0);
    EXPECT_EQ(search->selectTabView->selectIndex(), 0);
    EXPECT_TRUE(search->selectTabView->isHidden());
}

TEST_F(SearchScreensTest, SearchListsATransferOnceAndSwapsARangeTheWrongWayRound) {
    auto search = openSearch();
    run("type move");
    run("return");
    EXPECT_EQ(found(*search), Ids{"T1-out"});
    EXPECT_EQ(count("Bank → Savings"), 1);
    // The sum is 100 and not 200: the transfer counts once, as it is listed once.
    EXPECT_EQ(search->lblSum->text(), money(100));
    search->numberMinMoney = 500;
    search->numberMaxMoney = 100;
    // With the text cleared, the amount range is the sole condition, and T1's 100 lies exactly on
    // its lower end.
    search->sBar->setText("");
    search->search();
    // The swap is written back to the screen's own fields and not just applied inside the search.
    EXPECT_EQ(*search->numberMinMoney, 100);
    EXPECT_EQ(*search->numberMaxMoney, 500);
    EXPECT_EQ(found(*search), Ids{"T1-out"});
    EXPECT_FALSE(search->btnMinMaxMoneyReset->isHidden());
}

TEST_F(SearchScreensTest, ALongPressStartsTheBulkEditBarOnTheRecord) {
    auto search = openSearch();
    // One letter that both Bistro and Lunch bar contain, so that two rows are there to select.
    run("type b");
    run("return");
    ASSERT_TRUE(shows("Bistro"));
    // The long press itself (the manual clock holds the gesture's timer).
    const auto uids = found(*search);
    // The row is looked up by uid because the single letter may match further records; the
    // assertion below guards the index taken from it.
    const auto row = std::find(uids.begin(), uids.end(), "R11");
    ASSERT_NE(row, uids.end());
    search->longPressRow(static_cast<int>(row - uids.begin()));
    settle();
    auto bar = MultiSelectView::sharedInstance();
    ASSERT_TRUE(search->isModeMultiSelect);
    ASSERT_TRUE(bar->arraySelectData);
    EXPECT_EQ(bar->arraySelectData->size(), 1u);
    EXPECT_EQ(bar->arraySelectData->front()->uid(), "R11");
    // In this mode a tap adds a record to the selection, and a tap on one already chosen takes it
    // out, as Bistro shows next.
    run("tap Lunch bar");
    EXPECT_EQ(bar->arraySelectData->size(), 2u);
    run("tap Bistro");
    EXPECT_EQ(bar->arraySelectData->size(), 1u);
    EXPECT_EQ(bar->lblLog()->text(), "1 selected");
}

// One panel serves both the category and the account button. Ticks live in the panel, while the
// search takes them over on OK, so the steps build on each other and their order matters.
TEST_F(SearchScreensTest, FilterPanelRemembersItsTabAndKeepsTicksThroughCancel) {
    auto search = openSearch();
    run("tap " + text("filter"));
    // With no category chosen the button's title is the income and the expense text joined by a
    // comma, so it is tapped by both.
    run("tap " + text("filter_category_in_all") + ", " + text("filter_category_out_all"));
    auto panel = search->searchFilterView;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->searchFilterType, FilterTreeSelection::kExpense);  // nothing remembered
    run("tap " + Config::appTextIncome());
    // The tab is remembered as soon as it is tapped, before OK.
    EXPECT_EQ(SearchFilterView::lastCategoryTab(), FilterTreeSelection::kIncome);
    run("tap " + text("select_all"));
    run("tap " + text("ok_text"));
    // The uncategorised row comes last in the tree, so its id at the end of the list shows that
    // select-all went all the way down.
    EXPECT_EQ(search->arrayFilterInCategory.back(), "-2");
    EXPECT_EQ(search->cateBtn->currentTitle().value_or(""), text("filter_category_in_all"));
    EXPECT_EQ(found(*search), (Ids{"R12", "R1"}));

    // The account button: the account tree, titled, without tabs.
    run("tap " + text("filter_asset_all"));
    EXPECT_EQ(panel->searchFilterType, FilterTreeSelection::kAccounts);
    EXPECT_TRUE(panel->selectTabView->isHidden());
    EXPECT_EQ(panel->lblTitle->text(), text("inout_edit_lable2"));
    run("tap Wallet");
    run("tap " + Config::appTextCancel());
    mbtest::pump(0.3);
    // Cancel leaves the search's own account list alone, although Wallet stays ticked in the
    // panel.
    EXPECT_TRUE(search->arrayFilterAsset.empty());
    // The category button opens the tab chosen last.
    run("tap " + text("filter_category_in_all"));
    EXPECT_EQ(panel->searchFilterType, FilterTreeSelection::kIncome);
    run("tap " + text("ok_text"));
    // The tick made before Cancel goes out with this OK.
    EXPECT_EQ(search->arrayFilterAsset, Ids{RecordBook::CASH});
}

TEST_F(SearchScreensTest, FilterScreenTotalsChartsAndSummary) {
    // A negative income in February: with the 5 already booked there, Salary comes to -15, which
    // the income chart below must not draw.
    book->add("X1", "0", RecordBook::CASH, -20, RecordBook::at(2, 3), RecordBook::SALARY);
    reload();
    auto filter = openFilter();
    EXPECT_EQ(filter->filterType, FilterTreeSelection::kAccounts);  // the first showing
    EXPECT_EQ(filter->lblFilterText->text(), text("filter_empty_desc"));
    EXPECT_TRUE(filter->btnShowDetail->isHidden());
    // Nothing ticked: the period's totals, both charts at 0.
    EXPECT_EQ(filter->lblOutTotal->text(), money(filter->outTotal));
    EXPECT_EQ(filter->circleChart->current(), 0);
    EXPECT_EQ(filter->circleChart2->current(), 0);

    // One account: its name on the first line, alone at y 16.
    run("tap Wallet");
    EXPECT_EQ(filter->lblFilterText->text(), "Wallet");
    EXPECT_EQ(filter->lblFilterText2->text(), "");
    EXPECT_EQ(filter->lblFilterText->frame().y(), 16);
    run("tap " + text("select_all"));
    EXPECT_EQ(filter->lblFilterText->text(), text("filter_asset_all"));
    // A second tap on select-all unticks the accounts again, so the category figures that follow
    // are not narrowed by account.
    run("tap " + text("select_all"));

    // One expense category: its expense and share; the income chart stays 0.
    run("tap " + Config::appTextExpenses());
    run("tap Groceries");
    EXPECT_EQ(filter->selectedOutTotal, 27);
    EXPECT_EQ(filter->lblOutTotal->text(), money(27));
    EXPECT_EQ(filter->circleChart2->current(), 27);
    // The chart is given the selected expense against the expense of the whole period, so its
    // share is 27 of outTotal.
    EXPECT_EQ(filter->circleChart2->total(), filter->outTotal);
    EXPECT_EQ(filter->circleChart->current(), 0);
    EXPECT_EQ(filter->lblFilterText2->text(), "Groceries");

    // A selection whose income is negative stands at 0.
    run("tap " + Config::appTextIncome());
    run("tap Salary");
    EXPECT_EQ(filter->selectedInTotal, -15);
    EXPECT_EQ(filter->circleChart->current(), 0);
    // Groceries is still ticked on the expense tab. Income is named first, and the two sides are
    // joined by a comma without a blank.
    EXPECT_EQ(filter->lblFilterText2->text(), "Salary,Groceries");

    // Two periods on, with no records: the ticks stay, the amounts are 0.
    run("tap \uF054");
    run("tap \uF054");
    // No other row in a month without records of Groceries itself.
    EXPECT_EQ(*filter->selection.arraySelectOutMenuId, (Ids{"C-FOOD", "C-LUNCH"}));
    // An empty tree would make the index below invalid, so the test stops here if no category is
    // listed.
    ASSERT_FALSE(filter->selection.arrayOutCategory.empty());
    EXPECT_TRUE(filter->selection.arrayOutCategory[0]->isChecked);
    EXPECT_EQ(filter->selection.arrayOutCategory[0]->money, 0);
    EXPECT_EQ(filter->lblOutTotal->text(), money(0));
}

// The kept filter screen opens on the records tab's period each time, also
// after the tab moved on.
TEST_F(SearchScreensTest, TheKeptFilterScreenOpensOnTheTabsPeriodEachTime) {
    // The screen is opened, closed by showing the details, and opened again from the bottom bar;
    // the period it shows must be read from the tab both times.
    auto filter = openFilter();
    EXPECT_EQ(filter->intDay, root()->dayCalcInt);
    EXPECT_EQ(filter->dpType, root()->periodType);
    run("tap Wallet");
    run("tap " + text("filter_show_detail"));
    settle();
    ASSERT_TRUE(CommonFilter::isFilter());
    EXPECT_EQ(BottomFilterBar::shared().label(0)->text(), "Wallet");

    const int before = root()->dayCalcInt;
    run("tap \uF054");
    settle();
    // If the tab had not moved, the comparison after reopening would hold even with a stale
    // period.
    ASSERT_NE(root()->dayCalcInt, before);
    BottomFilterBar::shared().editButton()->tap();
    settle();
    EXPECT_EQ(root()->filterViewController, filter);
    EXPECT_EQ(filter->intDay, root()->dayCalcInt);
    EXPECT_EQ(filter->dpType, root()->periodType);
}

// Unticked accounts' figures are dimmed and a ticked box carries a white
// tick: in the dark look both still read.
TEST_F(SearchScreensTest, TheFilterScreensTicksAndDimmedFiguresReadInTheDarkLook) {
    // The theme is stored before the filter screen is opened, so that the screen is shown in the
    // dark look.
    fnd::UserDefaults::standardUserDefaults().setObject("DARK", UserSettings::kAppThemeMode);
    auto filter = openFilter();
    run("tap Wallet");
    // Makes sure an account is ticked, and the others therefore dimmed, before contrast is
    // measured; otherwise neither case would be on screen.
    ASSERT_EQ(filter->lblFilterText->text(), "Wallet");
    for (const auto& faint : findLowContrast(*app->window())) {
        // ADD_FAILURE does not end the test, so one run names each faint text with its ratio and
        // colours.
        ADD_FAILURE() << '"' << faint.text << "\" " << faint.ratio << ":1 (" << faint.foreground
                      << " on " << faint.background << ")";
    }
}

// Korean dates of two-digit months are the longest; the row's date line
// shrinks to show them whole.
class KoreanSearchScreensTest : public recordsapptest::RecordsAppTest {
  protected:
    // The language is handed to the base fixture's constructor, hence a fixture of its own; it has
    // none of the texts or helpers of the one above.
    KoreanSearchScreensTest() : RecordsAppTest({}, 0.1, "ko_KR") {}
};

TEST_F(KoreanSearchScreensTest, ARowsLongDateShrinksInsteadOfBeingCut) {
    // 28 December has two digits in both month and day, and the category adds further text to the
    // same line.
    book->add("R-DEC", "1", RecordBook::CASH, 12, RecordBook::at(12, 28, 9), RecordBook::FOOD)
        ->setContent("December things");
    (void)context().save();
    CommonData::ReloadTheData();
    run("tab 0");
    run("tap " + text("search_text"));
    auto search = std::dynamic_pointer_cast<SearchViewController>(root()->searchView);
    ASSERT_TRUE(search);
    run("type December");
    run("return");
    ASSERT_EQ(search->results.count(), 1u);
    // Cells are made while the table lays itself out, so this comes before the cell is asked for;
    // the cell is laid out in turn before its text is measured.
    search->tableSubView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<TxTableViewCell>(
        search->tableSubView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    const std::string date = cell->categoryTop->text();
    // Without this check, a line that left the date out would also pass as not truncated.
    EXPECT_NE(date.find("12. 28."), std::string::npos) << date;
    EXPECT_FALSE(cell->categoryTop->displayedLayout().truncated) << date;
}

TEST_F(SearchScreensTest, AMonthStartingOnThe25thIsTitledWithTheFollowingMonth) {
    // Set before the screen opens. The month then runs from 25 January into February, and the
    // title is expected to name February.
    mb::PeriodSettings::shared().appStartDay = 25;
    auto filter = openFilter();
    EXPECT_EQ(filter->periodView->lblMonth()->text(),
              DateHelper::localStringWithFormat(RecordBook::day(2, 1), "y MMM"));
}

}  // namespace
}  // namespace searchscreenstest
