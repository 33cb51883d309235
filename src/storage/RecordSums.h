#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Date.h"
#include "platform/store/Connection.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRow.h"
#include "storage/CategorySumSource.h"
#include "storage/InOutValues.h"
#include "storage/RecordRepositoryBase.h"
#include "storage/SumCategoryAsset.h"

// The sums over the records: period sums and filtered lists, the raw-SQL
// aggregates and the widget figures.
class RecordSums : public RecordRepositoryBase, public CategorySumSource {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;
    using RecordRepositoryBase::Assets;

    // ---- period sums and filtered lists
    // Sum of "amount", "amountSub" or "amountAccount" over the live records
    // meeting the conditions; prepayment 0 none, 1 prepaid only, 2 not
    // prepaid; sign 0 none, 1 positive, 2 negative.
    double getAmountSum(const std::string& attribute, const Assets& assets,
                        const Categories& categories, const Strings& doTypes, OptDate start,
                        OptDate end, int prepaymentType = 0, int minusPlus = 0);
    double getAmountSum(const std::string& attribute, const Assets& assets, const Strings& doTypes,
                        OptDate start, OptDate end) {
        return getAmountSum(attribute, assets, {}, doTypes, start, end);
    }
    // The same toward the target accounts `toAssets`.
    double sumAmountTransInOut(const std::string& attribute, const Assets& assets,
                               const Strings& doTypes, const Assets& toAssets, OptDate start,
                               OptDate end);
    double getSumCheckCard(const Asset& asset, const Strings& doTypes, OptDate start, OptDate end,
                           int minusPlus);
    double getSumCheckCardTotalTrend(const Asset& asset, const Strings& doTypes, OptDate start,
                                     OptDate end);
    // The counted transfers into (4) or out of (3) the transfer-expense
    // accounts (narrowed to `filter` when given, even empty); nothing when
    // no such account remains.
    std::optional<TransferSum> sumTransAmount(const std::string& attribute,
                                              const std::optional<Assets>& filter, int moveType,
                                              OptDate start, OptDate end,
                                              const std::string& content = "",
                                              int sumType = 1) override;
    double sumAmountMoveOutTransCardAsset(const std::string& attribute, const Assets& cardFilter,
                                          const Assets& assetFilter, OptDate start, OptDate end);
    // [income, expense, income - expense].
    std::vector<double> getInOutSumMoneyByDate(OptDate start, OptDate end,
                                               const Strings& assetUids = {},
                                               const Strings& categoryUids = {},
                                               const Strings& cateAssetIds = {});
    Records txListByFilter(OptDate start, OptDate end, const Strings& assetUids,
                           const Strings& categoryUids, const Strings& cateAssetIds);
    std::vector<double> getInOutSumMoneyByDateForCategory(OptDate start, OptDate end,
                                                          const Strings& assetUids);
    std::vector<SumCategoryAsset> sumCategoryTransferByDoTypeStartEndDate(int doType, OptDate start,
                                                                          OptDate end);
    // The balance carried into the day `date` from [first, date); 0 while
    // the carry-over setting is off.
    double getAmountCarryover(fnd::Date first, fnd::Date date);
    // The carry-over rows of the previous, current and next period.
    ThreeCarryover threeMonthCarryover(fnd::Date previousStart, fnd::Date start,
                                       fnd::Date nextStart);
    // The carry-over row, or nothing for 0 or with the setting off.
    std::optional<CarryoverRow> makeCarryoverDic(fnd::Date date, double sumTotal);
    InOutMoney inOutMoney(double moneyIn, double moneyOut, OptDate start, OptDate end,
                          int orgIntYear, const Asset* asset);

    // ---- raw-SQL aggregates ("amount" or "amountAccount")
    // multiDoType sums the kinds 0, 4, 7 against 1, 3, 8, else 0 against 1.
    InOutAmount sumInOutAmount(const std::string& column, bool multiDoType, const Assets& assets,
                               OptDate start, OptDate end);
    InOutAmount sumInOutAmount(const std::string& column, const Assets& assets, OptDate start,
                               OptDate end);
    // One row per account with records.
    std::vector<AssetInOut> sumAssetInOutForFilter(const std::string& column, OptDate start,
                                                   OptDate end, const Strings& cardUids);
    std::vector<AssetCount> countTxListGroupByAsset(const Assets& assets, const Strings& doTypes,
                                                    OptDate start, OptDate end);
    // One row per category uid, the total of `amount`.
    // The days' income and expense as period figures count them
    // (CommonData::displayDoType): live incomes, expenses and outgoing
    // transfer legs in one pass, without reading the records.
    InOutTotal sumInOutForPeriod(OptDate start, OptDate end);
    // sumInOutForPeriod's totals of the days start to end as read under the
    // store's mark and the accounts' classes of the time.
    struct PeriodTotals {
        fnd::Date start, end;
        CommonData::TransferLegClasses classes;
        std::optional<store::Connection::FileMark> mark;  // none: unsaved changes
        InOutTotal totals;
    };
    // The period's totals: `held` taken forward by the records saved since
    // its mark when the record writer's log says they were only additions
    // (RecordChangeLog), else read again. Call it under one read batch, so
    // that the mark is the one the totals were read under.
    PeriodTotals periodTotals(fnd::Date start, fnd::Date end, const std::optional<PeriodTotals>& held);
    // What the rows add to sumInOutForPeriod(start, end)'s totals under the
    // classes: the statement's rule for one row.
    static InOutTotal addedToPeriod(const std::vector<InOutComeRow>& rows, fnd::Date start, fnd::Date end,
                                    const CommonData::TransferLegClasses& classes);
    // One window [from, to) of sumByWindowKindAndAccounts.
    using DateWindow = std::pair<fnd::Date, fnd::Date>;
    // The rows of one window of one kind and pair of accounts.
    struct WindowKindSum {
        std::size_t window = 0;  // index into the windows given
        KindAccountsSum sum;
        int count = 0;
    };
    // The live income, expense and outgoing transfer legs of many windows
    // (they may overlap, as a week does the months it spans), summed by
    // kind and, where the kind's class depends on them, by pair of accounts
    // (CommonData::displayDoType classes each row): one statement in which each window
    // is a range of the date index, so days, weeks and months of a span are
    // summed without reading their records.
    std::vector<WindowKindSum> sumByWindowKindAndAccounts(const std::vector<DateWindow>& windows);
    // The live expenses and outgoing transfer legs of the days summed by
    // kind and pair of accounts, in one statement: the dashboard's spending
    // by means of payment.
    std::vector<KindAccountsSum> sumSpendingByAccounts(OptDate start, OptDate end);
    std::vector<CategorySum> sumTxGroupByCategory(const Assets& assets, const Strings& doTypes,
                                                  OptDate start, OptDate end) override;
    double getAmountSumByContent(const std::string& column, const std::string& content,
                                 int inOutType, OptDate start, OptDate end);
    // The live records of the days that carry a note text and count as
    // `countedAs` (income or expense) in period figures, as
    // CommonData::displayDoType classes them, by exact text.
    std::vector<ContentSum> sumByContentCountedAs(OptDate start, OptDate end,
                                                  mb::RecordKind countedAs);
    // Removes the account's uid from the two lists, which stay changed.
    MoveAmount sumTransFilter(const std::string& column, const Asset& asset, OptDate start,
                              OptDate end, Strings& transferUids, Strings& cardUids);
    // One period of a series: [start, end + 1 day).
    struct DateRange {
        fnd::Date sDate;
        fnd::Date eDate;
    };
    // One entry per period; the expression name is "amount",
    // "amountAccount" or "" (account amounts in the main currency). Empty
    // for an empty list or another name.
    std::vector<PeriodInOut> normalTotalAssetSumAmount(const Assets& assets,
                                                       const std::vector<DateRange>& dateList,
                                                       const std::string& strAmount);
    // The running balance of every counted account at the end of each period.
    std::vector<double> sumTrend(const std::vector<EasyDate>& periods, int dpType);

    // ---- widget
    // The widget's figures at the clock's now: today's (yyyyMMdd) and
    // yesterday's expense, and the current period's spending with a deficit
    // carried in.
    struct WidgetFigures {
        int today = 0;
        double todayAmount = 0, yesterdayAmount = 0, periodSpending = 0;
        fnd::Date periodStart, periodEnd;
    };
    WidgetFigures widgetFigures();
    // Publishes the widget's figures (WidgetPublisher).
    void calcTodayAndYesterdayForWidget();

  private:
    // The spending (display type 1, as the period figures count it) of the
    // live records of kinds 0, 1 and 3 in each window [from, to): one
    // statement over the span of the windows.
    std::vector<double> sumPeriodSpending(const std::vector<DateWindow>& windows);
};
