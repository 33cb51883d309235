#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "charts/ChartBudgetView.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "foundation/EasyDate.h"
#include "screenkit/lists/TxTableView.h"
#include "storage/BudgetModel.h"
#include "storage/StoreChange.h"


// One category budget over time: the period bar, the budget, used and left
// amounts of the selected period, the bar chart of the used amounts under
// the budget line over 16 weeks or months (8 years), and the records of the
// selected period on a sideways pager. A tapped bar, a swipe and the period
// arrows move the same selection; the chart pages itself when the
// selection leaves it.
class BudgetChartViewController : public BaseViewController,
                                  public ChartBudgetViewDelegate,
                                  public BasicScrollViewDelegate,
                                  public PeriodViewDelegate,
                                  public TxTableViewDelegate {
  public:
    static constexpr double kBarHeight = 40;
    static constexpr double kShowChartDelay = 0.01;

    BudgetChartViewController();

    void setInOutType(int v) { inOutType = v; }
    void setBudgetModel(const BudgetModel& m) { budgetModel = m; }
    void setDayCalcInt(int v) { dayCalcInt = v; }
    void setDpType(int v) { dpType = v; }
    void setCategoryType(int v) { categoryType = v; }

    BudgetModel budgetModel;
    int inOutType = 1;
    int dpType = 6;
    int dayCalcInt = 20170101;
    int pageType = 1;
    int selectedDayInt = 0;
    int categoryType = 15;
    std::optional<fnd::Date> fromDate, toDate;
    std::vector<EasyDate> arrayPeriod;
    std::vector<double> arrayData;     // budget per period (the line)
    std::vector<double> arrayBarData;  // used per period (the bars)
    bool isReload = true;
    int daySelectScrollInt = -1;
    int scrollPoint = BasicScrollView::kCentrePage;

    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<ChartBudgetView> chartView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<TxTableView> txTableView;
    std::shared_ptr<ui::ViewController> moneyInputViewCon;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    // Computes the chart's periods and both series and draws them.
    void showChart();
    // The records of the selected period.
    void showTableView();
    // The navigation bar's edit button: the budget's amounts by period.
    void goBudetEdit();
    // The summary as shown: budget, used, left.
    std::vector<std::string> summaryTexts() const;

    void didSelectPointOfChart(ChartBudgetView& chart, int dayInt) override;
    void moveLeftRightOfChart(ChartBudgetView& chart, int dayInt, int pageType) override;
    void didShowChart(ChartBudgetView& chart, int dayInt, double budgetAmount,
                      double amount) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectHeaderTxTableView(fnd::Date date) override;
    void didSelectMemoListTxTableView(fnd::Date date) override;


  private:
    std::shared_ptr<BudgetChartViewController> self();
    // The categories summed: the key and, for a main category, all its
    // sub-categories, deleted ones too.
    std::vector<std::shared_ptr<CategoryMO>> summedCategories() const;
    void showMultiSelectViewForList();
    double tableHeight_ = 0;
    StoreChange::Mark reloadMark_;
    ObserverSet multiSelectObserver_;
    std::shared_ptr<fnd::Timer> chartTimer_;
};
