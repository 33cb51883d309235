// The records tab in the running program, on the hand-computed record book
// (tests/support/book/RecordBook.h) under the manual clock: what a person
// sees on the daily list and the summary bar, and what the bulk-edit bar
// stores.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecordsAppTest.h"
#include "../app/AppTestKit.h"
#include <nlohmann/json.hpp>

#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "screenkit/controls/CommonView.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "records/InOutRootViewController.h"
#include "screenkit/base/BottomFilterBar.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/RecordsFilterListener.h"
#include "platform/foundation/Installed.h"
#include "screenkit/lists/MultiSelectView.h"
#include "foundation/Util.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HActionSheet.h"
#include "accounts/PrepaymentHelp.h"
#include "storage/TxTag.h"
#include "support/ErrorLogCheck.h"
#include "support/QuietServices.h"
#include "screenkit/controls/NoticeBanner.h"
#include "screenkit/controls/NoticeAddress.h"
#include "screenkit/lists/TxTableHeaderView.h"
#include "screenkit/lists/TxTableViewCell.h"
#include "records/TxEntryRowSink.h"
#include "screenkit/controls/EntryCodes.h"
#include "search/CommonFilter.h"
#include "online/SaveDelta.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/Memo.h"
#include "storage/RepeatTransaction.h"
#include "storage/RecordWriter.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"
#include "platform/store/Connection.h"
#include "storage/StoreStack.h"
#include "support/RunLoopPump.h"
#include "support/book/RecordBook.h"

namespace recordstest {
namespace {

using mbtest::RecordBook;
using Keys = std::vector<std::string>;

// A day section of the list cut down to what the tests compare: its key, its rows in order and its
// two totals. Rows are named by uid, so an expectation fails when a record is missing, extra or in
// another place.
struct Day {
    std::string key;
    std::vector<std::string> rows;  // record uids, "carry" for a carry-over row, "memo"
    // The defaulted equality compares these exactly, which works because the expected amounts are
    // whole numbers. Both are 0 when the day's rows count in neither total, as with T2-out on the
    // 14th under the default settings.
    double in = 0, out = 0;
    bool operator==(const Day&) const = default;
};

// GoogleTest prints values through this operator when an expectation fails. It stands in the same
// namespace as Day so that argument-dependent lookup finds it, also for the elements of a vector.
std::ostream& operator<<(std::ostream& os, const Day& d) {
    os << d.key << " [";
    for (const auto& r : d.rows) os << r << " ";
    return os << "] in " << d.in << " out " << d.out;
}

// Adds reading helpers to the shared set-up. A test that changes a setting or the clock calls
// show() before it reads, and then days() and the inherited totals() give what the tab holds for
// the period of the clock's current time.
class RecordsTabTest : public recordsapptest::RecordsAppTest {
  protected:
    // The tab shown again, reloaded with the settings in force.
    std::shared_ptr<InOutRootViewController> show() {
        run("tab 0");
        auto r = root();
        // The reload goes back to the period around the clock's current time, so a period that an
        // earlier step moved to is left here.
        r->reload();
        settle();
        return r;
    }
    // Asks for the main page anew at each call: with three pages a period move can put another
    // table in the middle, and a pointer kept across the move would then read a page that is not
    // shown.
    std::shared_ptr<TxTableView> list() { return root()->threePageTxTableView->mainTxTableView(); }

    std::vector<Day> days() {
        std::vector<Day> out;
        for (const auto& s : list()->arrayGroupInOutCome) {
            // The amounts are the section's own and are not added up from the rows here. A record
            // that is listed but not counted therefore shows as a uid beside a total of 0.
            Day d{s.key, {}, s.inAmount, s.outAmount};
            for (const auto& row : s.arrayRowData) {
                // A row with a record is named first, then the carry-over type is tested, and what
                // is left is taken for a memo.
                if (auto r = row.record()) d.rows.push_back(r->uid());
                else if (row.type == TxTableViewRowModel::kCarryover) d.rows.push_back("carry");
                else d.rows.push_back("memo");
            }
            out.push_back(d);
        }
        return out;
    }
};

// ---- lists and totals -------------------------------------------------------

TEST_F(RecordsTabTest, OpensOnTheRecordsTabWithThisMonthsDaysAndTotals) {
    // The spending is 15 on the 10th plus 12 on the 16th, so 27, and the income is the 5 of the
    // 20th, which leaves 5 - 27 = -22. The days are expected newest first.
    auto tab = show();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->tabAction, "day");
    // February: the card payment and the transfer are listed but count in
    // neither total; the balance difference is not listed.
    EXPECT_EQ(days(), (std::vector<Day>{{"20240220", {"R12"}, 5, 0},
                                        {"20240216", {"R14"}, 0, 12},
                                        {"20240214", {"T2-out"}, 0, 0},
                                        {"20240210", {"R11"}, 0, 15},
                                        {"20240201", {"T3-out"}, 0, 0}}));
    EXPECT_EQ(totals(), (Keys{"5.00", "27.00", "-22.00"}));
    // What a person reads: the strip, the period, a header's totals, a row.
    for (const char* t : {"Feb 2024", "Wallet", "Bank → Visa", "Euro", "$ 5.00", "€ 10.00"})
        EXPECT_TRUE(shows(t)) << t << "\n" << console->screen();
}

TEST_F(RecordsTabTest, UnderCardAccountingTheCardsPaymentCountsInsteadOfItsSpending) {
    // Set before show(), whose reload reckons the totals with it. The spending becomes 27 - 12 +
    // 30 = 45 and the net 5 - 45 = -40.
    mb::DelegateSettings::shared().cardCashbookStr = "1";
    show();
    // February: the Visa lunch (12) leaves the spending, the payment into
    // the Visa (30) joins it.
    EXPECT_EQ(totals(), (Keys{"5.00", "45.00", "-40.00"}));
    // The third section is the 14th. Its own total follows the card setting too: T2-out, listed
    // with 0 under the default setting, now gives 30.
    EXPECT_EQ(days()[2], (Day{"20240214", {"T2-out"}, 0, 30}));
}

// One period setting, the time it is seen from and what the tab should then list. The tab picks
// the period that holds `now`, so the same settings give other days under another clock.
struct PeriodCase {
    const char* name;
    int periodType;
    int startDay;
    // 0 leaves a start day on a weekend where it is. 2 moves it on to Monday, which turns Saturday
    // 20 January into the 22nd.
    int weekendRule;
    fnd::Date now;
    Keys dayKeys;
    Keys totals;
};

TEST_F(RecordsTabTest, WeekMonthAndYearPeriodsWithStartDaysAndTheWeekendRule) {
    // The two start-day cases differ by the 20th alone: with it the spending is 177, without it
    // 147, so its section and its 30 go together. The income of 5 on 20 February lies past the end
    // of both. The year adds up January, February and March: 1,000 + 5 + 25 = 1,030 of income and
    // 190 + 27 + 10 = 227 of spending.
    const PeriodCase cases[] = {
        // Sunday 11 to Saturday 17 February.
        {"week", 8, 1, 0, RecordBook::at(2, 14, 10), {"20240216", "20240214"}, {"0.00", "12.00", "-12.00"}},
        // January: the transfer into the transfer-expense account is spending.
        {"month", 6, 1, 0, RecordBook::at(1, 20, 10),
         {"20240131", "20240125", "20240120", "20240110", "20240105"}, {"1,000.00", "190.00", "810.00"}},
        // 20 January (a Saturday) to 19 February.
        {"start day 20", 6, 20, 0, RecordBook::at(2, 14, 10),
         {"20240216", "20240214", "20240210", "20240201", "20240131", "20240125", "20240120"},
         {"0.00", "177.00", "-177.00"}},
        // The weekend rule moves the start to Monday 22 January.
        {"start day 20, on to Monday", 6, 20, 2, RecordBook::at(2, 14, 10),
         {"20240216", "20240214", "20240210", "20240201", "20240131", "20240125"},
         {"0.00", "147.00", "-147.00"}},
        // The year: out of the transfer-expense account is income.
        {"year", 4, 1, 0, RecordBook::at(2, 14, 10),
         {"20240303", "20240302", "20240301", "20240220", "20240216", "20240214", "20240210",
          "20240201", "20240131", "20240125", "20240120", "20240110", "20240105"},
         {"1,030.00", "227.00", "803.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock and all three settings are in place before show() runs, since its reload works
        // out the period from them. Each case sets every one of them, so nothing carries over from
        // the case before.
        clock.setNow(c.now);
        mb::PeriodSettings::shared().appPeriodType = c.periodType;
        mb::PeriodSettings::shared().appStartDay = c.startDay;
        mb::PeriodSettings::shared().appStartDayType = c.weekendRule;
        show();
        Keys keys;
        for (const auto& d : days()) keys.push_back(d.key);
        EXPECT_EQ(keys, c.dayKeys);
        EXPECT_EQ(totals(), c.totals);
    }
}

TEST_F(RecordsTabTest, TheCarryOverRowComesLastInTheFirstDayAndCountsInTheTotals) {
    // The carried 810 counts as income of the day it opens: 5 + 810 = 815, and 815 - 27 = 788. The
    // day's own total shows it too, because the transfer beside it counts for nothing.
    mb::DelegateSettings::shared().nextMonth = "1";
    show();
    // January leaves 810; it opens February on the 1st, after the transfer.
    const auto d = days();
    // back() on an empty vector is undefined, so the test stops here when no day is listed.
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), (Day{"20240201", {"T3-out", "carry"}, 810, 0}));
    EXPECT_EQ(totals(), (Keys{"815.00", "27.00", "788.00"}));
    EXPECT_TRUE(shows("[" + NSStringLocalized::localizedXml("main_day_list_draw_text") + "]"));

    // With a filter, no carry-over row.
    CommonFilter::setFilter(nullptr, std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{RecordBook::LUNCH}),
                            nullptr, nullptr);
    // The filter is shared state and not a part of the tab, so it takes effect with this reload.
    // The fixture's destructor removes it, which keeps it from reaching the next test.
    show();
    EXPECT_EQ(days(), (std::vector<Day>{{"20240216", {"R14"}, 0, 12}}));
    EXPECT_EQ(totals(), (Keys{"0.00", "12.00", "-12.00"}));
}

TEST_F(RecordsTabTest, ADayWithOnlyAMemoGetsASectionWithoutTotals) {
    auto memo = std::dynamic_pointer_cast<Memo>(context().insertObject(Memo::kEntityName, "M1"));
    memo->setTitle("Call the bank");
    // The memo's time is stored as a number of milliseconds, unlike a record's date, which is set
    // as a date.
    memo->setMemoTime(DateHelper::timeIntervalMillisecond(RecordBook::at(2, 12, 9)));
    memo->setIsDel(0);
    ASSERT_TRUE(context().save());
    show();
    const auto d = days();
    // February's five days and the memo's own. The 12th falls between the 14th and the 10th, which
    // puts it at index 3.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[3], (Day{"20240212", {"memo"}, 0, 0}));
    EXPECT_TRUE(shows("Call the bank"));
}

TEST_F(RecordsTabTest, FilterModeOffersThreeSubTabsAndEndsWithTheCloseButton) {
    auto tab = show();
    // The second argument holds category ids, here FOOD alone, so only R11 of February's records
    // passes. The last one is the first day of the period to show.
    tab->didSelectInOutComeShow(nullptr, std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{RecordBook::FOOD}),
                                nullptr, nullptr, 20240201);
    tab->reloadViewController();
    settle();
    EXPECT_EQ(tab->selectTabView->arrayNames, (Keys{"day", "calendar", "month"}));
    EXPECT_EQ(days(), (std::vector<Day>{{"20240210", {"R11"}, 0, 15}}));
    EXPECT_EQ(totals(), (Keys{"0.00", "15.00", "-15.00"}));
    run("tap \uF00D");  // the filter's close button
    EXPECT_FALSE(CommonFilter::isFilter());
    // Leaving the filter brings back the two sub-tabs it took away, and the totals again cover the
    // whole month without another reload by the test.
    EXPECT_EQ(tab->selectTabView->arrayNames.size(), 5u);
    EXPECT_EQ(totals(), (Keys{"5.00", "27.00", "-22.00"}));
}

// A navigator whose filter screen is a bare screen: the tab's side of the
// filter on its own.
class FilterScreenStandIn final : public mbtest::QuietNavigator {
  public:
    // Counts the screens asked for, which tells a kept filter screen from a newly made one.
    int made = 0;
    std::weak_ptr<RecordsFilterListener> listener;
    std::shared_ptr<ui::ViewController> makeRecordsFilter(std::weak_ptr<RecordsFilterListener> l) override {
        ++made;
        listener = std::move(l);
        return std::make_shared<BaseViewController>();
    }

  private:
    fnd::Installed<Navigator>::Scope scope_{*this};
};

TEST_F(RecordsTabTest, TheFilterScreenComesFromTheNavigatorAndItsChoiceFiltersTheTab) {
    auto tab = show();
    // Has to exist before the filter button is tapped, because the tab asks the installed
    // navigator for its filter screen at that moment.
    FilterScreenStandIn navigator;
    run("tap " + NSStringLocalized::localizedXml("filter"));
    ASSERT_EQ(navigator.made, 1);
    // The test holds the listener itself from here on and plays the filter screen's part by
    // calling it directly.
    auto listener = navigator.listener.lock();
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->filterShownDay(), tab->dayCalcInt);
    EXPECT_EQ(listener->filterShownPeriodType(), tab->periodType);

    // The bare screen does not close itself, so the test takes it down before it reports a choice.
    // The name given with the choice becomes the text of the bottom bar's first label.
    tab->dismissViewControllerAnimated(false);
    listener->filterChosen(nullptr, std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{RecordBook::FOOD}),
                           nullptr, nullptr, 20240201, "Groceries", "");
    tab->reloadViewController();
    settle();
    EXPECT_TRUE(CommonFilter::isFilter());
    EXPECT_EQ(BottomFilterBar::shared().label(0)->text(), "Groceries");
    EXPECT_EQ(days(), (std::vector<Day>{{"20240210", {"R11"}, 0, 15}}));

    // Shown again: the kept screen, not a new one.
    BottomFilterBar::shared().editButton()->tap();
    settle();
    EXPECT_EQ(navigator.made, 1);
    tab->dismissViewControllerAnimated(false);

    // Closed: the filter is off and the next showing makes a fresh screen.
    listener->filterClosed();
    // The local pointer would keep the listener alive by itself. Without this reset the expired()
    // check below would fail even though the tab had dropped its filter screen.
    listener.reset();
    EXPECT_FALSE(CommonFilter::isFilter());
    EXPECT_TRUE(navigator.listener.expired());
    run("tap " + NSStringLocalized::localizedXml("filter"));
    EXPECT_EQ(navigator.made, 2);
}

TEST_F(RecordsTabTest, TheTimeSettingOrdersADaysRows) {
    // The utime values run against the times of day: 8:00 has 300 and 18:00 has 100, with R14
    // between them in both. Ordering by time and ordering by utime, each highest first, therefore
    // give opposite lists and cannot be mistaken for each other.
    book->add("X1", "1", RecordBook::CASH, 1, RecordBook::at(2, 16, 8))->setUtime(300);
    book->add("X2", "1", RecordBook::CASH, 2, RecordBook::at(2, 16, 18))->setUtime(100);
    book->record("R14")->setUtime(200);
    ASSERT_TRUE(context().save());
    const struct {
        int setting;
        std::vector<std::string> rows;
    } cases[] = {{5, {"X1", "R14", "X2"}}, {0, {"X2", "R14", "X1"}}, {1, {"X2", "R14", "X1"}},
                 {3, {"X1", "R14", "X2"}}};
    for (const auto& c : cases) {
        mb::DelegateSettings::shared().inputTimeType = c.setting;
        show();
        // Index 1 is the 16th, after the 20th. Settings 0 and 1 put the latest time first, while 3
        // and 5 give the reverse, which is utime from high to low.
        EXPECT_EQ(days()[1].rows, c.rows) << "setting " << c.setting;
    }
    // Setting 1 shows each row's time.
    const std::string screen = console->screen();
    EXPECT_NE(screen.find("text=\"8:00"), std::string::npos) << screen;
}

// ---- periods ----------------------------------------------------------------

TEST_F(RecordsTabTest, PeriodArrowsMoveOnePeriodAndRecentreAtBothEnds) {
    auto tab = show();
    run("tap " + tab->periodView->rightButton()->currentTitle().value_or("?"));
    EXPECT_EQ(tab->dayCalcInt, 20240301);
    EXPECT_EQ(totals(), (Keys{"25.00", "10.00", "15.00"}));
    // Back past the start of the pages: the pager re-centres and the
    // periods go on.
    for (int i = 0; i < 25; ++i) tab->didSelectPeriod(*tab->periodView, PeriodView::kLeftTag), settle();
    EXPECT_EQ(tab->dayCalcInt, 20220201);
    EXPECT_GE(tab->scrollPoint, 1);
    EXPECT_LE(tab->scrollPoint, 38);
    for (int i = 0; i < 24; ++i) tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag), settle();
    EXPECT_EQ(tab->dayCalcInt, 20240201);
    EXPECT_EQ(totals(), (Keys{"5.00", "27.00", "-22.00"}));
    // Twenty months on from February 2024 is October 2025, a period without records. The list must
    // then be empty and the totals read zero instead of keeping the last period's figures.
    for (int i = 0; i < 20; ++i) tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag), settle();
    EXPECT_EQ(tab->dayCalcInt, 20251001);
    EXPECT_TRUE(days().empty());
    EXPECT_EQ(totals(), (Keys{"0.00", "0.00", "0.00"}));
    // The tab bar item brings today's period back.
    tab->reload();
    settle();
    EXPECT_EQ(tab->dayCalcInt, 20240201);
    EXPECT_EQ(tab->scrollPoint, BasicScrollView::kCentrePage);
}

// A move does not wait for the settings file: the selected month is written
// once the moves settle, or at once when the tab goes away or the program
// goes to the background.
TEST_F(RecordsTabTest, TheSelectedMonthIsWrittenOnceTheMovesSettle) {
    // Reads the stored value itself, since the tab's own day changes at once and would not show
    // whether the write has happened.
    auto stored = [] {
        return fnd::UserDefaults::standardUserDefaults().integerForKey(WeekMonthSumView::kSelectedMonthKey);
    };
    auto next = [&](InOutRootViewController& tab) {
        tab.didSelectPeriod(*tab.periodView, PeriodView::kRightTag);
        settle();
    };
    auto tab = show();
    // Waits out the delay once, so that the write for the opening month is done and cannot mix
    // with those of the moves that follow.
    mbtest::pump(SelectedMonthSetting::kSettleSeconds);
    EXPECT_EQ(stored(), 20240201);
    next(*tab);
    next(*tab);
    EXPECT_EQ(tab->dayCalcInt, 20240401);
    // Two moves have gone by, each with a settle() of about 0.2 seconds, and the stored month is
    // still the first one. Only the last of them is written after the wait, so April appears and
    // March is passed over.
    EXPECT_EQ(stored(), 20240201);
    mbtest::pump(SelectedMonthSetting::kSettleSeconds);
    EXPECT_EQ(stored(), 20240401);

    next(*tab);
    // No wait follows this call or the notification below, so the checks after them hold only if
    // the pending month is written within the call.
    tab->viewWillDisappear(false);
    EXPECT_EQ(stored(), 20240501);
    next(*tab);
    fnd::NotificationCenter::defaultCenter().post(ui::Application::kDidEnterBackgroundNotification);
    EXPECT_EQ(stored(), 20240601);
}

TEST_F(RecordsTabTest, AHandedOverDayOpensItsPeriodOnce) {
    auto tab = show();
    // The day need not be the first of its period: 5 January opens the month that starts on the
    // 1st.
    app->setCashbookDate("20240105");
    tab->reloadViewController();
    settle();
    EXPECT_EQ(tab->dayCalcInt, 20240101);
    // The reload uses the day up. Were it kept, each later reload would return to January.
    EXPECT_TRUE(app->cashbookDate().empty());
    EXPECT_EQ(totals(), (Keys{"1,000.00", "190.00", "810.00"}));
}

// ---- three pages and stamps ---------------------------------------------------

TEST_F(RecordsTabTest, NeighbourPagesAreReusedWithin3MinutesAndRefilledAfterASave) {
    // The pager takes its mode from this setting, so it is set before show(). The assertion below
    // makes sure that the three pages are in use before their places are examined.
    mb::DelegateSettings::shared().scrollMoveType = 1;
    auto tab = show();
    auto pager = tab->threePageTxTableView;
    ASSERT_TRUE(pager->isThreePage);
    // The pages stand in the order previous, shown, next, so index 2 is March. Keeping the pointer
    // lets the test tell whether the same table is moved or another one is filled.
    auto right = pager->threePageList[2];
    EXPECT_EQ(right->arrayGroupInOutCome.size(), 3u) << "March is filled beside February";

    tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag);
    settle();
    EXPECT_EQ(pager->mainTxTableView(), right) << "the right page moved to the middle";

    // Four minutes later nothing is reused.
    clock.advance(4 * 60);
    auto next = pager->threePageList[2];
    tab->didSelectPeriod(*tab->periodView, PeriodView::kLeftTag);
    settle();
    EXPECT_NE(pager->mainTxTableView(), pager->threePageList[0]);
    EXPECT_EQ(days().size(), 5u);

    // A save refills the open tab's pages at once (the neighbour too, though
    // it was filled within the 3 minutes), and the next move shows it.
    auto firstRows = [](const TxTableView& page) {
        // Gives the uids of a page's first day, and an empty list for a page without sections,
        // where front() must not be called.
        Keys rows;
        if (page.arrayGroupInOutCome.empty()) return rows;
        for (const auto& row : page.arrayGroupInOutCome.front().arrayRowData)
            if (auto r = row.record()) rows.push_back(r->uid());
        return rows;
    };
    // Shows that N1 is not on the page yet, so the same check after the save proves a refill. On 4
    // March it is later than the other March records and opens the list alone.
    ASSERT_NE(firstRows(*pager->threePageList[2]), Keys{"N1"});
    book->add("N1", "1", RecordBook::CASH, 9, RecordBook::at(3, 4, 9));
    // The notice tells the tab of the save. The refill runs during the settle() that follows,
    // before any period move.
    StoreChange::post();
    settle();
    EXPECT_EQ(firstRows(*pager->threePageList[2]), Keys{"N1"});
    tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag);
    settle();
    ASSERT_FALSE(days().empty());
    EXPECT_EQ(days().front().rows, Keys{"N1"});

    // A missing stamp is stale too.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey("LastDateLoad_ThreePageTxTableView");
    // Taken again because the moves have changed the pages' places. With the stamp gone, this
    // table must not be the one that reaches the middle.
    right = pager->threePageList[2];
    tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag);
    settle();
    EXPECT_NE(pager->mainTxTableView(), right);
}

TEST_F(RecordsTabTest, ThemeAndMoneyColourChangesShowOnRowsAndHeadersAtTheirNextLayout) {
    struct Case {
        const char* mode;
        int moneyColor;
        const char* base;
        const char* in;
        const char* out;
    };
    // Within each theme, money colour 1 exchanges the income and spending colours of setting 0.
    // The base colour depends on the theme alone.
    const Case cases[] = {{"LIGHT", 0, "#ffffff", "#1f88ff", "#ff603b"},
                          {"DARK", 0, "#26282e", "#52a2ff", "#fd5f59"},
                          {"DARK", 1, "#26282e", "#fd5f59", "#52a2ff"},
                          {"LIGHT", 1, "#ffffff", "#ff603b", "#1f88ff"}};
    show();
    auto table = list()->myTableView;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.moneyColor));
        fnd::UserDefaults::standardUserDefaults().setObject(c.mode, UserSettings::kAppThemeMode);
        mb::DelegateSettings::shared().moneyColor = c.moneyColor;
        auto header = std::dynamic_pointer_cast<TxTableHeaderView>(table->headerViewForSection(0));
        ASSERT_TRUE(header);
        // The tab is not reloaded between the cases. Marking the view and laying it out at once is
        // all that happens, so the new colours must come from the layout itself and not from a
        // rebuilt list.
        header->setNeedsLayout();
        header->layoutIfNeeded();
        EXPECT_EQ(header->backgroundColor(), Util::colorFromHexString(c.base));
        EXPECT_EQ(header->inLabel->textColor(), Util::colorFromHexString(c.in));
        EXPECT_EQ(header->outLabel->textColor(), Util::colorFromHexString(c.out));
        const auto cells = table->visibleCells();
        ASSERT_FALSE(cells.empty());
        for (const auto& cell : cells) {
            cell->setNeedsLayout();
            cell->layoutIfNeeded();
            EXPECT_EQ(cell->backgroundColor(), Util::colorFromHexString(c.base));
        }
    }
}

// In the period swipe mode each page lists its own period: a next period
// holding more records than a list places leaves the shown one whole.
TEST_F(RecordsTabTest, EachPageListsItsOwnPeriodWhateverItsNeighbourHolds) {
    mb::DelegateSettings::shared().scrollMoveType = 1;
    show();
    // Kept from before the many records are added, to compare with the same page afterwards.
    const auto february = days();
    ASSERT_FALSE(february.empty());

    // The bound is inclusive, so one record more is made than a list places. At least one of them
    // therefore has to be left out of March's list.
    for (std::size_t i = 0; i <= TxTableView::kMaxEntries; ++i) {
        auto r = std::dynamic_pointer_cast<InOutCome>(
            context().insertObject(InOutCome::kEntityName, "M" + std::to_string(i)));
        r->setDo_Type("1");
        r->setAssetUid(RecordBook::CASH);
        r->setAmount(1);
        // The remainder keeps the day between 1 and 28, so all of the records fall in March
        // however many there are.
        r->setDate(RecordBook::at(3, 1 + static_cast<int>(i % 28), 12));
        r->setIsDel(0);
    }
    ASSERT_TRUE(context().save());
    StoreChange::post();

    auto pager = show()->threePageTxTableView;
    EXPECT_EQ(days(), february);
    EXPECT_EQ(pager->threePageList[2]->arrayInOutCome.size(), TxTableView::kMaxEntries);
    // March lists only the newest records a list places, and its totals
    // still count every record of the month.
    root()->didSelectPeriod(*root()->periodView, PeriodView::kRightTag);
    settle();
    EXPECT_EQ(list()->arrayInOutCome.size(), TxTableView::kMaxEntries);
    // The totals go past what is listed: March's spending was 10, and 2,212 - 10 = 2,202 new
    // records at 1 each. The net is 25 - 2,212 = -2,187.
    EXPECT_EQ(totals(), (Keys{"25.00", "2,212.00", "-2,187.00"}));
}

// A page's read fills the entries it is handed in place: rows, carry-over
// rows and records an earlier fill left there are overwritten or dropped,
// and the page holds the period's rows as a fresh read gives them.
TEST_F(RecordsTabTest, APageRefilledInPlaceHoldsOnlyItsPeriodsRows) {
    InOutComeRepository repo;
    const fnd::Date from = RecordBook::day(2, 1), to = RecordBook::day(2, 29);
    // The expected result, read once without a sink. Its five rows make the counts below cover an
    // empty list, a shorter one, one of equal length and a longer one.
    const auto fresh = repo.getListRowsByDate(from, to, TxTableView::kMaxEntries);
    ASSERT_EQ(fresh.size(), 5u);
    for (std::size_t earlier : {0, 2, 5, 8}) {
        TxTableView::Entries entries;
        for (std::size_t i = 0; i < earlier; ++i) {
            // Filled with values that none of the period's rows should keep, so a field the refill
            // left alone can be seen in the comparison with the fresh rows.
            InOutComeRow stale;
            stale.key = 1000 + static_cast<std::int64_t>(i);
            stale.uid = std::string(40, 'x');
            stale.memo = "an earlier page's memo";
            stale.cardTimeStampStr = "stamp";
            stale.isDel = 1;
            entries.emplace_back(stale);
        }
        // Puts the other two kinds of entry among the plain rows, a carry-over row and a stored
        // record. The refill has to change the kind of such an entry and not just write its
        // fields.
        if (earlier > 1) entries[1] = CarryoverRow{std::string(mb::PseudoUid::CarryOver), "[carried]", from, "0", "1", "1"};
        if (earlier > 2) entries.back() = book->record("R11");
        // The sink works on `entries` itself, so the vector has to outlive it. The entries are
        // read only after finish(); with eight earlier ones, three must be gone by then.
        TxEntryRowSink sink(entries);
        repo.getListRowsByDate(from, to, TxTableView::kMaxEntries, sink);
        sink.finish();
        std::vector<InOutComeRow> rows;
        for (const auto& e : entries) {
            ASSERT_TRUE(std::holds_alternative<InOutComeRow>(e)) << earlier << " earlier entries";
            rows.push_back(std::get<InOutComeRow>(e));
        }
        // Compares length, order and content at once, so a leftover entry at the end fails as
        // surely as a row that kept an old field.
        EXPECT_EQ(rows, fresh) << earlier << " earlier entries";
    }
}

// A save that only added records is taken into the list it held, where a
// fresh read of the period puts them: a tie with a listed record's time
// after it, a transfer's incoming leg and another month's record left out,
// a full page keeping its newest rows. An edit reads the period again.
TEST_F(RecordsTabTest, SavedRecordsJoinTheListWhereAFreshReadPutsThem) {
    show();
    InOutComeRepository repo;
    const fnd::Date from = RecordBook::day(2, 1), to = RecordBook::day(2, 29);
    // Collects only the plain rows of the list, the form in which the repository returns them, so
    // the two can be compared directly.
    auto listed = [&] {
        std::vector<InOutComeRow> rows;
        for (const auto& e : list()->arrayInOutCome)
            if (const auto* r = std::get_if<InOutComeRow>(&e)) rows.push_back(*r);
        return rows;
    };
    // Makes a draft for a new cash expense of 3. The transfer and the edit below start from it and
    // replace what differs.
    auto expense = [](fnd::Date date, const std::string& content) {
        RecordDraft d;
        d.amountSub = d.amount = 3;
        d.assetUid = RecordBook::CASH;
        d.categoryUid = RecordBook::FOOD;
        d.date = date;
        d.content = content;
        return d;
    };
    RecordDraft transfer = expense(RecordBook::at(2, 12, 9), "To cash");
    transfer.kind = mb::RecordKind::TransferOut;
    transfer.assetUid = RecordBook::BANK;
    transfer.toAssetUid = RecordBook::CASH;
    transfer.categoryUid.clear();
    RecordDraft edit = expense(RecordBook::at(2, 20, 12), "Refund, edited");
    edit.kind = mb::RecordKind::Income;
    edit.categoryUid = RecordBook::SALARY;
    // A draft that names a record changes that record. Without one, writing the draft adds a new
    // record.
    edit.record = book->record("R12");
    // As many drafts as a list places, spread over 15 to 26 February. They leave the page full for
    // the case that comes after them.
    std::vector<RecordDraft> many;
    for (int i = 0; i < static_cast<int>(TxTableView::kMaxEntries); ++i)
        many.push_back(expense(RecordBook::at(2, 15 + i % 12, i % 24), "Many"));

    struct Case {
        const char* what;
        std::vector<RecordDraft> drafts;
        bool takenInPlace;
    };
    // The cases build on one another, since each write stays in the store. The last one needs the
    // page filled by the case before it: the record of the 28th enters at the top and the one of
    // the 1st lies below the last row that fits.
    const std::vector<Case> cases = {
        {"a tie with R11 and a new day",
         {expense(RecordBook::at(2, 10, 12), "Tie"), expense(RecordBook::at(2, 13, 9), "New day")},
         true},
        {"a transfer", {transfer}, true},
        {"another month", {expense(RecordBook::at(3, 5, 9), "March")}, true},
        {"an edit", {edit}, false},
        {"more than a page", many, false},
        {"newer and older than a full page's last row",
         {expense(RecordBook::at(2, 28, 23), "Newest"), expense(RecordBook::at(2, 1, 1), "Oldest")},
         true},
    };
    for (const auto& c : cases) {
        // Taken before the write, so its mark stands for the state the list was read from.
        // Together with the mark taken after the write it brackets exactly this case's records.
        const auto held = list()->ownRead;
        ASSERT_TRUE(held) << c.what;
        ASSERT_TRUE(RecordWriter().write(c.drafts)) << c.what;
        const auto now = repo.listMark();
        ASSERT_TRUE(now) << c.what;
        const auto added = app->storeStack()->recordChanges().addedBetween(held->mark, *now);
        // False has two causes: the changes between the marks are not additions alone, as with the
        // edit, or more records were added than kMostSlotted, as with the full page of drafts.
        EXPECT_EQ(added && added->size() <= ThreePageTxTableView::kMostSlotted, c.takenInPlace)
            << c.what;
        show();
        // Whichever way the list took, it must equal a fresh read with the same limit, in order as
        // well as in content.
        EXPECT_EQ(listed(), repo.getListRowsByDate(from, to, TxTableView::kMaxEntries)) << c.what;
    }
    EXPECT_EQ(listed().size(), TxTableView::kMaxEntries);
    EXPECT_EQ(listed().front().content, "Newest");
}

// ---- actions ------------------------------------------------------------------

// The list holds its records as plain rows. A reload keeps them while
// nothing was saved, and reads them again after another program changed
// the file, though no store-change notice came.
TEST_F(RecordsTabTest, TheListReadsItsRowsAgainOnlyAfterTheFileChanged) {
    show();
    std::size_t records = 0;
    for (const auto& section : list()->arrayGroupInOutCome)
        for (const auto& row : section.arrayRowData)
            if (row.listed()) {
                ++records;
                // listed() gives the plain row, while `object` would be a stored record. Finding
                // one here would mean that the list had loaded records it can do without.
                EXPECT_FALSE(row.object) << row.listed()->uid << " is a plain row";
            }
    EXPECT_EQ(records, 5u);
    EXPECT_TRUE(shows("Euro"));
    show();
    EXPECT_TRUE(shows("Euro"));

    const auto file = app->storeStack()->dbFilePath();
    // A second connection to the same file acts as the other program. Its write goes past the
    // running program's own context, and the test posts no notice, so the reload has to notice the
    // change by itself.
    auto other = store::Connection::open(file);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->exec("UPDATE ZINOUTCOME SET ZCONTENT = 'Changed elsewhere' WHERE ZUID = 'R11'"));
    show();
    EXPECT_TRUE(shows("Changed elsewhere")) << console->screen();
}

// Another device's record, applied by the sync, shows on the open tab
// without the tab being shown again; an applied file that changes nothing
// leaves the tab as it was.
TEST_F(RecordsTabTest, ASyncedRecordShowsOnTheOpenTabThroughTheStoreChange) {
    show();
    const auto before = days();
    // The sync format carries times as milliseconds since 1970, so the seconds are multiplied by
    // 1,000. The change time is set one second after the record's own.
    const double at = RecordBook::at(2, 15, 12).timeIntervalSince1970() * 1000;
    const nlohmann::json tx = {{"dt",
                                {{"uid", "S1"},
                                 {"asUid", RecordBook::CASH},
                                 {"amt", 6},
                                 {"amtSub", 6},
                                 {"amtAs", 6},
                                 {"ctgUid", RecordBook::FOOD},
                                 {"curUid", RecordBook::USD},
                                 {"doType", 1},
                                 {"isDel", 0},
                                 {"content", "From the other device"},
                                 {"txDate", at},
                                 {"txDateStr", "2024-02-15"},
                                 {"mDate", at + 1000}}},
                               {"sv", 19},
                               {"tp", "tx"}};
    ASSERT_TRUE(SaveDelta(*app->storeStack()).saveBodies({tx.dump() + ","}, 0));
    // Checked before the run loop goes on. The save has returned, but the open tab still holds the
    // old days until settle() lets the change be told.
    EXPECT_EQ(days(), before) << "the tab reloads once the change has been told";
    settle();
    auto now = days();
    ASSERT_EQ(now.size(), before.size() + 1) << console->screen();
    // The 15th is a new section between the 16th and the 14th, so it stands at index 2. Its 6
    // raises the spending from 27 to 33.
    EXPECT_EQ(now[2], (Day{"20240215", {"S1"}, 0, 6}));
    EXPECT_EQ(totals(), (Keys{"5.00", "33.00", "-28.00"}));
    EXPECT_TRUE(shows("From the other device")) << console->screen();

    // The same file again: nothing newer, so nothing is told.
    int told = 0;
    // The observer refers to the local counter, so it is removed before the test ends. It is added
    // after the first save has settled and therefore counts only what the second one posts.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        StoreChange::kNotification, [&](const fnd::Notification&) { ++told; });
    ASSERT_TRUE(SaveDelta(*app->storeStack()).saveBodies({tx.dump() + ","}, 0));
    settle();
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(days(), now);
    EXPECT_EQ(totals(), (Keys{"5.00", "33.00", "-28.00"}));
}

// After a sync, the recurring records that fell due show on the open tab.
TEST_F(RecordsTabTest, ASyncsDueRecurringRecordsShowOnTheOpenTab) {
    show();
    // The rule is stored like one that came from elsewhere: no record is made from it until the
    // sync reports its end.
    auto rule = std::dynamic_pointer_cast<RepeatTransaction>(
        context().insertObject(RepeatTransaction::kEntityName, "RULE"));
    rule->setRepeatType(5);  // every day
    rule->setDoType(1);
    rule->setAmountSub(2);
    rule->setAssetUid(RecordBook::CASH);
    rule->setCategoryUid(RecordBook::FOOD);
    rule->setIsDel(0);
    // Due on the 13th at 9:00, with the clock at the 14th, 10:00. A daily rule has thus fallen due
    // twice, on the 13th and on the 14th.
    rule->setNextDate(DateHelper::timeIntervalMillisecond(RecordBook::at(2, 13, 9)));
    ASSERT_TRUE(context().save());
    const auto before = days();
    SyncService::current().syncCompleted();
    settle();
    auto now = days();
    // Two records but only one new section, because the 14th is already there for the transfer.
    // Each adds 2, so the spending becomes 27 + 4 = 31.
    ASSERT_EQ(now.size(), before.size() + 1) << console->screen();
    EXPECT_EQ(now[2].key, "20240214");
    EXPECT_EQ(now[2].out, 2);
    EXPECT_EQ(now[3].key, "20240213");
    EXPECT_EQ(now[3].out, 2);
    EXPECT_EQ(totals(), (Keys{"5.00", "31.00", "-26.00"}));
}

TEST_F(RecordsTabTest, RowsAndHeadersOpenTheEntryScreen) {
    show();
    run("tap Euro");
    auto entry = std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController());
    ASSERT_TRUE(entry);
    // Compares the record itself, so the tap must open the very record behind the row and not a
    // new one with the same values.
    EXPECT_EQ(entry->record(), book->record("R11"));
    run("back");
    // A day header: a new expense on that day at its first record's time.
    auto header = list()->viewForHeaderInSection(*list()->myTableView, 3);
    ASSERT_TRUE(header);
    run("tap " + std::dynamic_pointer_cast<TxTableHeaderView>(header)->secBtn->accessibilityLabel());
    mbtest::pump(0.3);
    entry = std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController());
    ASSERT_TRUE(entry);
    // The day is optional and is read with * below, so the test stops here if none was handed
    // over. The expected 12:00 is the time of R11.
    ASSERT_TRUE(entry->selectedDay());
    EXPECT_EQ(DateHelper::stringWithFormat(*entry->selectedDay(), "yyyyMMdd HH:mm"),
              "20240210 12:00");
    run("back");
    // The add button and the deep link of a new income.
    run("tap " + NSStringLocalized::localizedXml("config_add_button"));
    entry = std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind(), mb::RecordKind::Expense);
}

// ---- bulk edit ------------------------------------------------------------------

class BulkEditTest : public RecordsTabTest {
  protected:
    // Selects records of the shown period by uid and returns the shared bar. The first is pressed
    // long, which starts the selection, and the others are tapped. A test that works on January's
    // records sets the clock first, because show() goes to the clock's month.
    std::shared_ptr<MultiSelectView> select(const std::vector<std::string>& uids) {
        show();
        auto l = list();
        bool first = true;
        for (const auto& uid : uids) {
            // A path that stands for "not found" until the search meets the uid. The search is
            // made anew for each record, after the settle() of the one before, so it goes by the
            // list as it is then.
            ui::IndexPath at{-1, -1};
            for (std::size_t s = 0; s < l->arrayGroupInOutCome.size(); ++s)
                for (std::size_t r = 0; r < l->arrayGroupInOutCome[s].arrayRowData.size(); ++r)
                    if (auto rec = l->arrayGroupInOutCome[s].arrayRowData[r].record(); rec && rec->uid() == uid)
                        at = {static_cast<int>(s), static_cast<int>(r)};
            EXPECT_GE(at.section, 0) << uid;
            if (first) l->handleLongPressAt(at);
            else l->didSelectRowAtIndexPath(*l->myTableView, at);
            first = false;
            settle();
        }
        return MultiSelectView::sharedInstance();
    }
};

TEST_F(BulkEditTest, ALongPressShowsTheBarWithCountAndSum) {
    // R1, R2 and T1-out are January records, so the clock moves there before select() shows the
    // tab.
    clock.setNow(RecordBook::at(1, 20, 10));
    auto bar = select({"R1", "R2", "T1-out"});
    EXPECT_TRUE(bar->presentingViewController()) << "the bar is shown";
    EXPECT_EQ(bar->lblLog()->text(), "3 selected");
    // The bar's sum differs from the summary here: January's spending counts T1-out with 100, as
    // the transfer goes into the transfer-expense account, but the bar leaves it out.
    EXPECT_EQ(bar->lblAmountSum()->text(), "$ 960.00") << "the transfer is left out";
    // Selecting them all off hides the bar; the list is back in its place.
    auto l = list();
    // Each uid is looked up again and tapped once more, which takes it out of the selection. After
    // the third tap nothing is left selected.
    for (const char* uid : {"R1", "R2", "T1-out"}) {
        for (std::size_t s = 0; s < l->arrayGroupInOutCome.size(); ++s)
            for (std::size_t r = 0; r < l->arrayGroupInOutCome[s].arrayRowData.size(); ++r)
                if (auto rec = l->arrayGroupInOutCome[s].arrayRowData[r].record(); rec && rec->uid() == uid)
                    l->didSelectRowAtIndexPath(*l->myTableView, {static_cast<int>(s), static_cast<int>(r)});
        settle();
    }
    mbtest::pump(0.1);
    EXPECT_FALSE(l->isModeMultiSelect);
    // The table itself must be a child of the list again, which the mode flag alone would not
    // show.
    EXPECT_EQ(l->myTableView->superview().get(), l.get());
}

TEST_F(BulkEditTest, MovingATransferLegToADateKeepsItsTimeAndMovesItsPartner) {
    clock.setNow(RecordBook::at(1, 20, 10));
    auto bar = select({"T1-out"});
    // Midnight is handed in, but only the day of it is used: the legs end at their own 23:59. Only
    // T1-out was selected, so T1-in follows through the pair.
    bar->applyDate(DateHelper::makeDate(2024, 3, 5, 0, 0, 0));
    settle();
    for (const char* uid : {"T1-out", "T1-in"}) {
        auto r = book->record(uid);
        EXPECT_EQ(DateHelper::stringWithFormat(*r->Date(), "yyyy-MM-dd HH:mm"), "2024-03-05 23:59") << uid;
        // The day is stored a second time as text. Both forms have to move together, or a record
        // would carry two different days.
        EXPECT_EQ(r->txDateStr(), "2024-03-05") << uid;
    }
    // The 100 of the transfer leaves January: 190 - 100 = 90, and 1,000 - 90 = 910. The tab stays
    // on January, although the records have gone to March.
    EXPECT_EQ(totals(), (Keys{"1,000.00", "90.00", "910.00"})) << "January without the transfer";
}

TEST_F(BulkEditTest, ACategoryOnATransferOutMakesItAnExpenseAndDeletesItsPartner) {
    auto bar = select({"T3-out"});
    auto food = std::dynamic_pointer_cast<CategoryMO>(CommonData::getCategoryByCategoryId(RecordBook::FOOD));
    bar->applyPicked(mb::entry::Picker::ExpenseCategories, food, nullptr);
    settle();
    EXPECT_EQ(book->record("T3-out")->Do_Type(), "1");
    EXPECT_EQ(book->record("T3-out")->categoryUid(), RecordBook::FOOD);
    // The partner is marked as deleted and still found in the store. Were it left as it was, the
    // former transfer would keep an incoming leg with nothing going out.
    EXPECT_EQ(book->record("T3-in")->isDel(), 1);
    // As a transfer it counted in neither total. As an expense its 50 joins the spending: 27 + 50
    // = 77, and 5 - 77 = -72.
    EXPECT_EQ(totals(), (Keys{"5.00", "77.00", "-72.00"}));
}

TEST_F(BulkEditTest, TwoAccountsTurnRecordsIntoTransfers) {
    auto bar = select({"R14"});
    // The first account is the one the money leaves and the second the one it reaches, as the
    // checks on assetUid and toAssetUid below confirm.
    bar->applyPicked(mb::entry::Picker::TransferPair, CommonData::assetByUid(RecordBook::CASH),
                     CommonData::assetByUid(RecordBook::BANK));
    settle();
    auto out = book->record("R14");
    EXPECT_EQ(out->Do_Type(), "3");
    EXPECT_EQ(out->assetUid(), RecordBook::CASH);
    EXPECT_EQ(out->toAssetUid(), RecordBook::BANK);
    // The two legs are tied by a shared value in txUidTrans. An empty one would make the query
    // below match unpaired records, so the test stops here if it is missing.
    ASSERT_FALSE(out->txUidTrans().empty());
    auto rows = context().fetch(store::FetchRequest(
        InOutCome::kEntityName, store::Predicate::equal("txUidTrans", out->txUidTrans())));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u) << "the incoming leg was made";
    // The lunch of 12 no longer counts as spending: 27 - 12 = 15.
    EXPECT_EQ(totals(), (Keys{"5.00", "15.00", "-10.00"}));
}

TEST_F(BulkEditTest, CardTagsGoOnlyToEligibleRecordsAndOnlyOnce) {
    clock.setNow(RecordBook::at(1, 20, 10));
    auto bar = select({"R3", "R1"});
    // The flag alone does not bring the card rows into the menu. With R1 selected as well,
    // menuKeys() still leaves them out.
    bar->isCardUsageException = true;
    EXPECT_EQ(bar->menuKeys().size(), 4u) << "an ordinary account removes the card rows";
    // Called directly, past the menu that does not offer it here, which shows that the tagging
    // itself passes over records that do not qualify.
    bar->tagSelection(mb::SystemTag::CardUsageException);
    settle();
    EXPECT_TRUE(book->record("R3")->isCardUsageException());
    EXPECT_FALSE(book->record("R1")->isCardUsageException()) << "an income is skipped";

    bar = select({"R3"});
    bar->isCardUsageException = true;
    EXPECT_EQ(bar->menuKeys(), (Keys{MultiSelectView::kUpdateAllDate, MultiSelectView::kUpdateAllCategory,
                                     MultiSelectView::kUpdateAllAsset, MultiSelectView::kUpdateAllContent,
                                     MultiSelectView::kCardUsageException, MultiSelectView::kPrepayment}));
    // The same tag a second time on a record that has it already. It must not add another link, so
    // the list of tags still has one entry.
    bar->tagSelection(mb::SystemTag::CardUsageException);
    settle();
    EXPECT_EQ(book->record("R3")->getTxTagList().size(), 1u) << "tagged once";
}

// Tagging as prepaid first explains prepayment; the tagging follows the
// help's close. Once the person asked not to see it, the tagging runs at once.
TEST_F(BulkEditTest, PrepaymentTaggingShowsItsHelpFirst) {
    clock.setNow(RecordBook::at(1, 20, 10));
    // The order matters: the first pass needs the help to be still wanted, and the second stores
    // the choice not to see it.
    for (const bool helpWanted : {true, false}) {
        SCOPED_TRACE(helpWanted);
        if (!helpWanted) {
            Util::setUserDefaultStandard("IsDoNotShowPrepaymentHelp", "YES");
            // Takes off the tag the first pass set. Otherwise the record would already be prepaid
            // and the last check would pass without any tagging.
            for (const auto& link : book->record("R3")->getTxTagList()) context().deleteObject(link);
            ASSERT_TRUE(context().save());
        }
        auto bar = select({"R3"});
        bar->isCardUsageException = true;
        bar->editData();
        settle();
        auto sheet = std::dynamic_pointer_cast<HActionSheet>(bar->presentedViewController());
        ASSERT_TRUE(sheet);
        // Counts from 0, so this is the sixth row, the prepayment entry at the end of the menu for
        // a card record.
        sheet->selectRow(5);
        // Gives the menu time to close before the next screen is looked for, since both are read
        // from the same presentedViewController().
        mbtest::pump(1);
        settle();
        auto help = std::dynamic_pointer_cast<PrepaymentHelp>(bar->presentedViewController());
        // The cast gives null when no help is shown, so this one check covers both passes.
        EXPECT_EQ(static_cast<bool>(help), helpWanted);
        if (help) {
            EXPECT_FALSE(book->record("R3")->isPrepayment()) << "tagged only after the help";
            help->close();
            mbtest::pump(1);
            settle();
        }
        EXPECT_TRUE(book->record("R3")->isPrepayment());
    }
}

// The prepayment row's help link shows the help; its close brings the menu
// back.
TEST_F(BulkEditTest, TheMenusPrepaymentHelpLinkReturnsToTheMenu) {
    clock.setNow(RecordBook::at(1, 20, 10));
    auto bar = select({"R3"});
    bar->isCardUsageException = true;
    bar->editData();
    settle();
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(bar->presentedViewController());
    ASSERT_TRUE(sheet);
    // The help links run beside the menu's rows, one for each. A row without help has an empty
    // string, as the date row at 0 does.
    ASSERT_EQ(sheet->arrayHelpLink().size(), 6u);
    EXPECT_TRUE(sheet->arrayHelpLink()[0].empty());
    auto link = std::make_shared<CommonButton>();
    // The handler takes the link from the button that was touched, so a button made here with the
    // same value does for the one on the sheet.
    link->setCustomValue(sheet->arrayHelpLink()[5]);
    sheet->btnLinkTouch(*link);
    settle();
    auto help = std::dynamic_pointer_cast<PrepaymentHelp>(bar->presentedViewController());
    ASSERT_TRUE(help);
    help->close();
    mbtest::pump(1);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<HActionSheet>(bar->presentedViewController()));
    EXPECT_FALSE(book->record("R3")->isPrepayment()) << "a help link tags nothing";
}

TEST_F(BulkEditTest, ContentOfWhiteSpaceIsRefusedAndATextIsTrimmed) {
    auto bar = select({"R11", "R14"});
    // Refused before anything is written, so the content stays empty and the selection is still
    // there for the second try on the same bar.
    EXPECT_FALSE(bar->applyContent("   "));
    EXPECT_TRUE(book->record("R11")->Content().empty());
    EXPECT_TRUE(bar->presentingViewController()) << "the bar stays";
    EXPECT_TRUE(bar->applyContent("  Groceries "));
    settle();
    EXPECT_EQ(book->record("R11")->Content(), "Groceries");
    EXPECT_EQ(book->record("R14")->Content(), "Groceries");
}

// A bulk change is one transaction: when the store refuses the second of
// two records, neither changes, the bar stays with the error toast, and no
// screen is told of a change.
TEST_F(BulkEditTest, ARefusedBulkChangeWritesNothingAndKeepsTheBarWithAnError) {
    // The refusals below make the program log errors on purpose. These two objects declare them as
    // expected for the rest of the test, one for each log source.
    mbtest::ExpectedErrorLog provoked("BaseRepository");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    auto& db = app->storeStack()->myDB();
    // R14 is refused for inserts and updates alike, so it does not matter which statement the
    // store writes with. R11 is left writable: without a common transaction its change would stay
    // behind. RAISE(ABORT) undoes only the failing statement, so taking back R11 is up to the
    // program.
    for (const char* when : {"INSERT", "UPDATE"})
        ASSERT_TRUE(db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                            " ON ZINOUTCOME WHEN NEW.ZUID = 'R14' BEGIN SELECT RAISE(ABORT, "
                            "'refused'); END"));
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_tags BEFORE INSERT ON ZTXTAG WHEN NEW.ZTXUID = "
                        "'R14' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto rows = [&] {
        // Builds one line for each record from the columns the changes touch: type, account,
        // category, day, content and deletion. IFNULL is needed because joining text with NULL
        // gives NULL in SQLite and would blank the whole line. The fixed order by uid makes two
        // snapshots comparable.
        Keys out;
        store::Statement st = db.prepare(
            "SELECT ZUID || ' ' || ZDO_TYPE || ' ' || ZASSETUID || ' ' || IFNULL(ZCATEGORYUID, '') "
            "|| ' ' || ZTXDATESTR || ' ' || IFNULL(ZCONTENT, '') || ' ' || IFNULL(ZISDEL, 0) FROM "
            "ZINOUTCOME ORDER BY ZUID");
        while (st.next()) out.push_back(st.columnText(0));
        // The tag case writes links and no records, so their number is added as the last line.
        // Otherwise a link left on R11 would go unseen.
        store::Statement links = db.prepare("SELECT COUNT(*) FROM ZTXTAG");
        out.push_back(links.next() ? "links " + std::to_string(links.columnInt64(0)) : "no count");
        return out;
    };
    const Keys before = rows();
    // The kinds of change the bar can make, each run against the same two records. applyContent()
    // returns true here although the store refuses: it answers for the text and not for the write.
    // Deleting asks first, so that case also taps the confirmation.
    const std::pair<const char*, std::function<void(MultiSelectView&)>> changes[] = {
        {"date", [](MultiSelectView& b) { b.applyDate(DateHelper::makeDate(2024, 2, 3, 0, 0, 0)); }},
        {"category",
         [](MultiSelectView& b) {
             b.applyPicked(mb::entry::Picker::ExpenseCategories,
                           CommonData::getCategoryByCategoryId(RecordBook::LUNCH), nullptr);
         }},
        {"account",
         [](MultiSelectView& b) {
             b.applyPicked(mb::entry::Picker::Account, CommonData::assetByUid(RecordBook::BANK),
                           nullptr);
         }},
        {"content", [](MultiSelectView& b) { EXPECT_TRUE(b.applyContent("Groceries")); }},
        {"tag", [](MultiSelectView& b) { b.tagSelection(mb::SystemTag::Prepayment); }},
        {"delete",
         [this](MultiSelectView& b) {
             b.deleteSelection();
             settle();
             run("tap " + NSStringLocalized::localizedXml("yes_text"));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Selecting again reloads the list, so each change starts from what is stored and not from
        // values a refused change may have left on the screen.
        auto bar = select({"R11", "R14"});
        ASSERT_TRUE(bar);
        int posted = 0;
        // Added after the selection and removed before the checks, so it counts the notices of
        // this change alone. It refers to a local of the loop body and must not outlive it.
        auto token = fnd::NotificationCenter::defaultCenter().addObserver(
            StoreChange::kNotification, [&](const fnd::Notification&) { ++posted; });
        change(*bar);
        settle();
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(posted, 0);
        // The label may be null when no toast is up. An empty text then fails the comparison
        // instead of crashing the test.
        auto label = CommonView::toastLabel();
        EXPECT_EQ(label ? label->text() : std::string(),
                  NSStringLocalized::localizedXml("inout_save_fail"));
        EXPECT_TRUE(bar->presentingViewController()) << "the bar stays";
        // The refused change leaves the bar up, so the test closes it before the next case makes
        // its own selection.
        bar->hide();
        settle();
    }
}

// ---- start-up chain and banner ------------------------------------------------

TEST_F(RecordsTabTest, TheStartUpChainRunsToItsEndOnceAndEndsTheFirstRun) {
    // Marks the run as the first one. The chain has to turn this to NO, so the value is set before
    // the chain is started.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("YES"), "isFirstApp");
    auto tab = show();
    // Puts the chain's step counter back to its start, whatever the launch in the fixture has
    // done, so that the notification runs it from the beginning.
    tab->isStartChecked = 0;
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    // The steps go on over the run loop and are not finished when post() returns, so the test lets
    // it go for 3 seconds before it reads the last step, 10.
    mbtest::pump(3);
    EXPECT_EQ(tab->isStartChecked, 10);
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("isFirstApp"), "NO");
}

TEST(NoticeAddress, OpensOnlyOverHttpsToTheListedHosts) {
    const std::string hosts = "notice.example.org,example.net";
    const struct {
        const char* address;
        bool opens;
    } cases[] = {{"https://notice.example.org/a?b", true},
                 {"https://www.example.net/x", true},
                 {"https://example.net", true},
                 {"http://notice.example.org/a", false},
                 {"https://evil.org/notice.example.org", false},
                 {"https://notice.example.org.evil.org/", false},
                 {"https://notice.example.org@evil.org/", false},
                 {"https://badexample.net/", false},
                 {"javascript:alert(1)", false}};
    for (const auto& c : cases)
        EXPECT_EQ(mb::notice::isTrustedNoticeAddress(c.address, hosts), c.opens) << c.address;
    // Without listed hosts nothing opens, even an address that passes with the list above.
    EXPECT_FALSE(mb::notice::isTrustedNoticeAddress("https://notice.example.org/", ""));
}

// ---- pictures -------------------------------------------------------------------

TEST_F(BulkEditTest, Pictures) {
    const std::filesystem::path dir = MB_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    // Set before show() so that the picture of the list has the carry-over row in it as well.
    mb::DelegateSettings::shared().nextMonth = "1";
    show();
    run("screenshot " + (dir / "InOutRootViewController.png").string());
    // Leaves the bar up with two records selected, which is the state the second picture takes.
    select({"R11", "R14"});
    run("screenshot " + (dir / "MultiSelectView.png").string());
    // A coarse check that both files were written and hold more than a near-empty image; their
    // content is not compared. file_size() throws for a missing file, which fails the test too.
    for (const char* name : {"InOutRootViewController.png", "MultiSelectView.png"})
        EXPECT_GT(std::filesystem::file_size(dir / name), 10000u) << name;
}

}  // namespace
}  // namespace recordstest
