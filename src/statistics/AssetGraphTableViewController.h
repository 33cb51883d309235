#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "charts/ChartBudgetView.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "platform/ui/TableView.h"
#include "storage/BudgetModel.h"
#include "storage/InOutValues.h"
#include "storage/StoreChange.h"

class Asset;

// One account group's transfers to or from its transfer-expense accounts
// per period: a chart over 16 weeks or months (8 years) and, on a sideways
// pager, the share table of those accounts for the selected period. In
// budget mode the chart draws the group's budget as a line over the moved
// amounts, a summary shows budget, used and left, and an edit button opens
// the budget's amounts by period. A user period shows the table alone.
class AssetGraphTableViewController : public BaseViewController,
                                      public ChartBudgetViewDelegate,
                                      public BasicScrollViewDelegate,
                                      public PeriodViewDelegate,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    static constexpr double kBarHeight = 40;
    static constexpr double kRowHeight = 44;

    static std::shared_ptr<AssetGraphTableViewController> initViewController(
        const std::string& groupID, int pdayCalcInt, int pDpType, int pColor, int pInOutType,
        bool pIsBudget);
    AssetGraphTableViewController(const std::string& groupID, int pdayCalcInt, int pDpType,
                                  int pColor, int pInOutType, bool pIsBudget);

    void setBudgetModel(const BudgetModel& m) { budgetModel = m; }

    std::string groupID;
    int dayCalcInt = 0;
    int dpType = 6;
    int trendColorInt = 0;
    int inOutType = 1;
    bool isBudget = false;
    BudgetModel budgetModel;
    std::optional<fnd::Date> startDate, endDate;
    int selectedDayInt = 0;
    int pageType = 1;
    int scrollPoint = BasicScrollView::kCentrePage;
    double totalMoney = 0;
    std::vector<AssetTransfer> dpArray;
    std::vector<EasyDate> arrayPeriod;
    std::vector<double> arrayBarData;
    std::vector<double> arrayData;

    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<ChartBudgetView> chartView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<ui::TableView> myTableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    void showChart();
    void showTable();
    void goBudetEdit();
    // The statistics tab's account filter: its notice and the header's
    // colour while it is on.
    void assetFilterMode();
    // The share text of a row ("37%").
    std::string percentText(const AssetTransfer& row) const;
    // The summary as shown (budget mode): budget, used, left.
    std::vector<std::string> summaryTexts() const;
    bool isUserPeriod() const;

    void didSelectPointOfChart(ChartBudgetView& chart, int dayInt) override;
    void moveLeftRightOfChart(ChartBudgetView& chart, int dayInt, int pageType) override;
    void didShowChart(ChartBudgetView& chart, int dayInt, double budgetAmount,
                      double amount) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectCaledar(PeriodView& view) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<AssetGraphTableViewController> self();
    std::vector<std::shared_ptr<Asset>> groupAccounts() const;
    StoreChange::Mark reloadMark_;
};
