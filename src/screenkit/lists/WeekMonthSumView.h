#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "storage/InOutComeRepository.h"
#include "storage/InOutValues.h"

// What the sums list tells its owner: a period type, the chosen period's
// display day and the chosen week's first day (0 for a month).
class WeekMonthSumViewDelegate {
  public:
    virtual ~WeekMonthSumViewDelegate() = default;
    virtual void didSelectedWeekMonthSumView(int /*dpType*/, int /*intDay*/,
                                             int /*selectedIntDay*/) {}
};

// The list of period sums. Month mode (period type 6): the months of one
// year, newest first, one of which can be expanded into its weeks; week
// mode (8): the weeks of one month period. In the records tab the sums come
// from the day sums it is given (DaySums: income and expense as the tab
// counts records); in the statistics mode they are read per period from
// the store, narrowed to the filter's accounts, and header taps go to the
// delegate.
class WeekMonthSumView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr const char* kSelectedMonthKey = "TxTabMonthSumViewSelectedMonth";
    static constexpr int kMonthMode = 6;
    static constexpr int kWeekMode = 8;
    static constexpr int kNoneSelected = -1;

    static std::shared_ptr<WeekMonthSumView> initWithFrame(const ui::Rect& frame);

    // The one entry point: the day (its year, its month for week mode), the
    // list mode, the statistics amount kind (0 income, 1 expense, else both)
    // and, in the records tab, the day sums of the page.
    void showView(int intDay, int dpType, int inOutType, std::vector<InOutMoney> daySums);
    void showView(int intDay, int dpType, std::vector<InOutMoney> daySums) {
        showView(intDay, dpType, -1, std::move(daySums));
    }
    // Records tab, month mode: expands the stored month.
    void selectedMonthShow();
    // Empties the weeks.
    void selectedMonthHide();
    // The header's tap: expands or collapses the month (records tab) or
    // reports it (statistics).
    void sectionSelect(int section);

    std::weak_ptr<WeekMonthSumViewDelegate> delegate;
    std::shared_ptr<ui::TableView> myTableView;
    int intDay = 0;
    int dpType = 0;
    int inOutType = -1;
    std::optional<fnd::Date> startDate, endDate;
    double allInTotal = 0, allOutTotal = 0, allTotal = 0;
    bool isShowNoData = false;
    bool isStatistics = false;
    std::shared_ptr<ui::View> noDataImg;
    std::shared_ptr<ui::Label> noDataLabel;
    std::vector<InOutSimple> monthList, weekList;

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void layoutSubviews() override;
    std::string className() const override { return "WeekMonthSumView"; }

  private:
    void addTableView(int type);
    void settingStartEndDate(int day);
    void showInOutWeekMonth();
    void showInOutWeekWeek(int day);
    void selectSection(int month);
    // Income and expense of [first, last] (days).
    std::pair<double, double> sumOf(fnd::Date first, fnd::Date last);
    int storedSelectedMonth() const;
    bool holdsTotal(bool isToDay, std::size_t index) const;
    int currentDisplayMonth_ = 0;  // yyyyMMdd of today's month period's display day
    bool isToMonth_ = false;
    bool isRecordsTab_ = true;
    std::vector<InOutMoney> daySums_;
    InOutComeRepository repository_;
};
