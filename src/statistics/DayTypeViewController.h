#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "screenkit/lists/WeekMonthSumView.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "storage/InOutValues.h"

class HMonthView;
class HSegment;
class TopSummaryView;

// The statistics tab's period list: income and expense of the weeks of a
// month, the months of a year, or every year with records, so that the
// user picks the tab's period. Picking hands the period type and day back
// and closes the screen.
class DayTypeViewController : public BaseViewController,
                              public BasicScrollViewDelegate,
                              public PeriodViewDelegate,
                              public WeekMonthSumViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr double kBarHeight = 40;
    static constexpr double kRowHeight = 48;

    // The picked period: type, reference day, selected day.
    using Delegate = std::function<void(int dpType, int day, int selectDayInt)>;

    DayTypeViewController();

    int dpType = 0;
    int dayCalcInt = 0;
    Delegate delegate;
    int scrollPoint = BasicScrollView::kCentrePage;
    std::vector<InOutMoney> yearRows;
    std::shared_ptr<HSegment> segmentedControl;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<WeekMonthSumView> weekMonthSumView;
    std::shared_ptr<ui::TableView> yearTable;
    std::shared_ptr<HMonthView> monthPicker;

    // The year rows over the accounts (none: all), newest first: each
    // candidate year from a year before the first record's (less a month)
    // to a year after the last record's (plus a month) that has income or
    // expense, with the running total of the years up to it.
    static std::vector<InOutMoney> getDataYear(const std::vector<std::string>& accountUids);
    // The accounts the year sums are limited to: the records tab's filter
    // while on, else the statistics tab's.
    static std::vector<std::string> yearAccounts();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void closeModalView();
    void segmentChosen(int index);

    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void didSelectedWeekMonthSumView(int dpType, int intDay, int selectedIntDay) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<DayTypeViewController> self();
    void pick(int type, int day, int selected);
};
