#include "RecordBookTest.h"
#include "foundation/Config.h"
#include "foundation/EasyDate.h"
#include "foundation/WidgetPublisher.h"
#include "platform/foundation/UserDefaults.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using InOutComeSeriesTest = RecordBookTest;

// The months January to March 2024 as the chart passes them.
std::vector<EasyDate> months() {
    return {EasyDate(20240101, 6, false, 1), EasyDate(20240201, 6, false, 1),
            EasyDate(20240301, 6, false, 1)};
}

TEST_F(InOutComeSeriesTest, BalanceOfAnOrdinaryAccountIncludesItsDebitCard) {
    // BANK: +1000, -100 and DEBIT's -20 in January; -50 and -30 in
    // February; +25 in March.
    EXPECT_EQ(series.getInOutForChartByAsset(months(), RecordBook::BANK, 6),
              (std::vector<double>{880, 800, 825}));
    EXPECT_EQ(series.getInOutForChartByAsset(months(), "nope", 6), std::nullopt);
    EXPECT_EQ(series.getInOutForChartByCardAsset(months(), "nope", 6), std::nullopt);
}

TEST_F(InOutComeSeriesTest, CreditCardFollowsItsBillingCycle) {
    // Cycles from the 15th: the January purchase and its payment on
    // 14 February fall in one cycle; the 16 February purchase in the next.
    EXPECT_EQ(series.getInOutForChartByAsset(months(), RecordBook::CARD, 6),
              (std::vector<double>{0, -12, -12}));
    EXPECT_EQ(series.getInOutForChartByCardAsset(months(), RecordBook::CARD, 6),
              (std::vector<double>{30, 12, 0}));
}

TEST_F(InOutComeSeriesTest, TrendOfAllCountedAccountsInTheMainCurrency) {
    // Every account but the debit-card group's own (DEBIT counts through
    // BANK); the euro expense counts as 15.
    EXPECT_EQ(sums.sumTrend(months(), 6), (std::vector<double>{910, 896, 886}));
}

TEST_F(InOutComeSeriesTest, TrendCountsGroupsWithoutADeletionMarkButNotDeletedGroups) {
    // Groups written at first run carry no isDel at all: they are live.
    exec("UPDATE ZASSETGROUP SET ZISDEL = NULL");
    context().refreshAll();
    reload();
    EXPECT_EQ(sums.sumTrend(months(), 6), (std::vector<double>{910, 896, 886}));

    // A deleted group's accounts leave the trend (SAVE: +100 in January,
    // -25 in March).
    exec("UPDATE ZASSETGROUP SET ZISDEL = 1 WHERE ZUID = 'G-SAVINGS'");
    context().refreshAll();
    reload();
    EXPECT_EQ(sums.sumTrend(months(), 6), (std::vector<double>{810, 796, 811}));
}

TEST_F(InOutComeSeriesTest, AccountHistoryHeadersCloseEachMonthRun) {
    auto rows = repo.inOutComeByAssetUid(RecordBook::BANK);  // oldest first
    auto headers = series.ChangeDataAssetDetail(rows, 1, true, asset(RecordBook::BANK).get());
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].intStartDate, 20240101);
    EXPECT_EQ(headers[0].inmoney, 1000);
    EXPECT_EQ(headers[0].outmoney, 100);  // T1 at 23:59 on the last day
    EXPECT_EQ(headers[0].inOutCome->uid(), "T1-out");
    EXPECT_EQ(headers[1].outmoney, 80);
    EXPECT_EQ(*headers[1].endDate, day(2, 29));
    EXPECT_EQ(headers[2].inmoney, 25);
    EXPECT_EQ(headers[2].hourMinute, 1200);

    auto each = series.listInOutComeByAssetDate(RecordBook::BANK, std::nullopt, std::nullopt);
    EXPECT_EQ(each.size(), rows.size());
}

TEST_F(InOutComeSeriesTest, CalendarCells) {
    const auto surplus = sums.makeCarryoverDic(day(2, 1), 810);
    const auto deficit = sums.makeCarryoverDic(day(2, 10), -5);
    ASSERT_TRUE(surplus && deficit);
    std::vector<InOutComeRepository::DayItem> items = {*surplus, *deficit};
    auto feb = repo.listInOutCome({}, {}, {}, day(2, 1), day(2, 29));
    for (auto it = feb.rbegin(); it != feb.rend(); ++it) items.push_back(*it);
    auto cells = series.changeInOutMoneyForCalendar(items);

    auto cell = [&](int date) {
        for (auto& c : cells)
            if (c.intStartDate == date) return c;
        ADD_FAILURE() << date;
        return InOutMoney();
    };
    EXPECT_EQ(cells.front().intStartDate, 20240201);
    EXPECT_EQ(cell(20240201).inmoney, 810);
    EXPECT_EQ(cell(20240201).countMove, 2);
    EXPECT_EQ(cell(20240210).outmoney, 20);  // 15 spent and a carried deficit of 5
    EXPECT_EQ(cell(20240214).inmoney, 0);    // only the card payment's two legs
    EXPECT_EQ(cell(20240214).outmoney, 0);
    EXPECT_EQ(cell(20240214).countMove, 2);
    EXPECT_EQ(cell(20240221).inmoney, 0);  // a balance difference counts in neither
    EXPECT_EQ(cells.size(), 6u);
}

TEST_F(InOutComeSeriesTest, DateBoundsGroupRowsAndFilteredTotals) {
    auto bounds = series.firstLastDateWithAssetUid(RecordBook::BANK);  // with DEBIT
    EXPECT_EQ(bounds.minDate, RecordBook::at(1, 5, 9));
    EXPECT_EQ(bounds.maxDate, RecordBook::at(3, 1, 12));
    auto none = series.firstLastDateWithAssetUid("A-NONE");
    EXPECT_EQ(none.minDate, fnd::Date::now());
    EXPECT_EQ(none.maxDate, fnd::Date::now());

    auto group =
        series.getAssetTransferByDayAndGroup(day(1, 1), day(3, 31), RecordBook::G_SAVINGS, 1, 6);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].key, RecordBook::SAVE);
    EXPECT_EQ(group[0].money, 100);
    // A deleted transfer-expense account through which nothing moved is left out.
    asset(RecordBook::SAVE)->setIsDel(1);
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(
        series.getAssetTransferByDayAndGroup(day(4, 1), day(4, 30), RecordBook::G_SAVINGS, 1, 6)
            .empty());

    auto all = repo.listInOutCome();
    auto food = series.getTotalMoneyByCategoryAsset(all, {RecordBook::FOOD}, {}, {});
    EXPECT_EQ(food.outmoney, 82);
    auto cashFood = series.getTotalMoneyByCategoryAsset(
        all, {RecordBook::FOOD}, {std::string(RecordBook::SAVE) + "#OUTCOMETRANS"},
        {RecordBook::BANK});
    EXPECT_EQ(cashFood.outmoney, 100);  // the transfer into savings; BANK has no food
    EXPECT_EQ(cashFood.arrayInOut.size(), 1u);
}

// ---- widget

class InOutComeWidgetTest : public RecordBookTest {
  protected:
    std::optional<std::string> key(const char* name) {
        auto suite = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
        suite->synchronize();
        return suite->stringForKey(name);
    }
};

TEST_F(InOutComeWidgetTest, FiguresOfTodayYesterdayAndThePeriod) {
    settings().smsPasteBtnShow = "1";
    sums.calcTodayAndYesterdayForWidget();  // Saturday 2 March 2024, 15:00
    EXPECT_EQ(key("widgetadd_today_date"), "20240302");
    EXPECT_EQ(key("widgetadd_today_amount"), "7.00");
    // Yesterday held only money out of the savings account: income.
    EXPECT_EQ(key("widgetadd_yesterday_amount"), "0.00");
    EXPECT_EQ(key("widgetadd_btn"), "1");
    // March so far and tomorrow's expense; the surplus carried in does not
    // lower it.
    EXPECT_EQ(key("widgetadd_thismonth_amount"), "10.00");
    EXPECT_EQ(key("widgetadd_ToMonthPeriod"), "3. 1. ~ 3. 31.");
    EXPECT_EQ(key("widgetadd_ExpensesColor"), "blue");
    EXPECT_EQ(key("widgetadd_iconName"), std::nullopt);
    EXPECT_TRUE(fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName())
                    ->objectForKey("WidgetTimelineReload")
                    .isNull() == false);
}

TEST_F(InOutComeWidgetTest, ADeficitCarriedInCountsAsSpending) {
    book.add("BIG", "1", RecordBook::CASH, 838, day(2, 25));  // carry-over 788 - 838 = -50
    settings().moneyColor = 1;
    WidgetPublisher::setAlternateIconName([] { return "Dark"; });
    sums.calcTodayAndYesterdayForWidget();
    WidgetPublisher::setAlternateIconName(nullptr);
    settings().moneyColor = 0;
    EXPECT_EQ(key("widgetadd_thismonth_amount"), "60.00");
    EXPECT_EQ(key("widgetadd_ExpensesColor"), "red");
    EXPECT_EQ(key("widgetadd_iconName"), "Dark");

    settings().nextMonth = "0";
    sums.calcTodayAndYesterdayForWidget();
    EXPECT_EQ(key("widgetadd_thismonth_amount"), "10.00");
    EXPECT_EQ(key("widgetadd_iconName"), std::nullopt);
}

TEST_F(InOutComeWidgetTest, WeekPeriodAndCardAccounting) {
    mb::PeriodSettings::shared().appPeriodType = 8;  // weeks from Sunday
    settings().cardCashbookStr = "1";
    book.add("CARD-TODAY", "1", RecordBook::CARD, 9, RecordBook::at(3, 2, 10));
    sums.calcTodayAndYesterdayForWidget();
    EXPECT_EQ(key("widgetadd_ToMonthPeriod"), "2. 25. ~ 3. 2.");
    EXPECT_EQ(key("widgetadd_today_amount"), "7.00");  // the card purchase waits
    EXPECT_EQ(key("widgetadd_thismonth_amount"), "7.00");
}

// The figures are summed by one statement per kind and account pair; they
// must stay the expenses of the records of each day and the period totals.
TEST_F(InOutComeWidgetTest, FiguresEqualTheRecordsAndPeriodTotalsTheyStandFor) {
    const struct {
        int month, day, hour;
    } nows[] = {{1, 31, 23}, {2, 1, 0}, {2, 15, 12}, {2, 21, 0}, {3, 2, 15}};
    for (const char* card : {"", "1"})
        for (int periodType : {6, 8, 4})
            for (const auto& n : nows) {
                settings().cardCashbookStr = card;
                mb::PeriodSettings::shared().appPeriodType = periodType;
                clock.setNow(RecordBook::at(n.month, n.day, n.hour));
                const auto f = sums.widgetFigures();
                const fnd::Date d0 = day(n.month, n.day);
                double today = 0, yesterday = 0;
                for (auto& r : repo.getListByDate(DateHelper::addDay(d0, -1), d0))
                    if (CommonData::displayDoTypeByInOutCome(*r, 1) == mb::RecordKind::Expense)
                        (DateHelper::intDefault(*r->Date()) == DateHelper::intDefault(d0)
                             ? today
                             : yesterday) += r->amount();
                EasyDate period(DateHelper::intDefault(d0), periodType, true,
                                mb::PeriodSettings::shared().appStartDay);
                const double spent =
                    sums.getInOutSumMoneyByDate(period.startDate, period.endDate)[1];
                const double carried = sums.getAmountCarryover(
                    DateHelper::addYear(*period.startDate, -100), *period.startDate);
                const auto where = ::testing::Message()
                                   << card << " " << periodType << " " << n.month << "-" << n.day
                                   << " " << n.hour << "h";
                EXPECT_DOUBLE_EQ(f.todayAmount, today) << where;
                EXPECT_DOUBLE_EQ(f.yesterdayAmount, yesterday) << where;
                EXPECT_DOUBLE_EQ(f.periodSpending, carried < 0 ? spent - carried : spent) << where;
            }
}

}  // namespace

}  // namespace storagetest
