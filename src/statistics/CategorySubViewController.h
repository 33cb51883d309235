#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartView.h"
#include "platform/foundation/Date.h"
#include "screenkit/lists/TxTableView.h"
#include "screenkit/lists/WeekMonthSumView.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/ObserverSet.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "statistics/CateTableView.h"
#include "statistics/CategorySubRecords.h"
#include "storage/StoreChange.h"
#include "storage/SumCategoryAsset.h"

class Asset;
class HSegment;

// The records behind one statistics figure: the period bar, the trend of
// the subject over the periods around the reference day, and a sideways
// pager whose page lists the subject's records of the period, or, for a
// category with sub-categories, their share table, which drills down again.
// The subject is the direction's total (presented on its own, with a week /
// month / year switch), a category, a sub-category, a main category's own
// records, a note text, or the transfers between two accounts.
class CategorySubViewController : public BaseViewController,
                                  public ChartViewDelegate,
                                  public BasicScrollViewDelegate,
                                  public PeriodViewDelegate,
                                  public TxTableViewDelegate,
                                  public WeekMonthSumViewDelegate,
                                  public CateTableViewDelegate {
  public:
    static constexpr double kBarHeight = 40;
    static constexpr double kShowChartDelay = 0.01;
    static constexpr int kPageCount = 40;

    explicit CategorySubViewController(bool modal);
    static std::shared_ptr<CategorySubViewController> init(bool modal) {
        return std::make_shared<CategorySubViewController>(modal);
    }

    int categoryType = CategorySubRecords::kCategory;
    int inOutType = 1;
    int periodType = 6;
    int dayCalcInt = 0;
    int selectedDayInt = 0;
    int pageType = 1;
    int trendColorInt = 0;
    std::string categoryUid;
    std::string payeeStr;
    std::string assetUid;
    std::string toAssetUid;
    std::optional<fnd::Date> fromDate, toDate;

    bool isModal() const { return isModal_; }
    bool isReload = true;
    int scrollPoint = BasicScrollView::kCentrePage;
    int daySelectScrollInt = -1;
    int chartY = 40;
    double tableY = 0;

    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<ChartView> chartView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<TxTableView> txTableView;
    std::shared_ptr<CateTableView> cateTableView;
    std::shared_ptr<WeekMonthSumView> monthTable;
    std::shared_ptr<HSegment> segmentedControl;
    std::vector<SumCategoryAsset> dpSubArray;
    std::shared_ptr<ui::ViewController> moneyInputViewCon;
    std::shared_ptr<CategorySubViewController> cateSubViewCon;

    // The subject as the record queries take it.
    CategorySubRecords::Subject subject() const;
    // The start day the pager and the chart use.
    int startDay() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    void showChart();
    void showTableView();
    void closeModalView();
    // The switch's choice: 0 weeks, 1 months, 2 years.
    void periodTypeChosen(int index);

    void didSelectPointOfChart(ChartView& chart, int dayInt) override;
    void moveLeftRightOfChart(int dayInt, int pageType) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectCaledar(PeriodView& view) override;
    void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectHeaderTxTableView(fnd::Date date) override;
    void didSelectMemoListTxTableView(fnd::Date date) override;
    void didSelectedWeekMonthSumView(int dpType, int intDay, int selectedIntDay) override;
    void didSelectedCateTableViewRow(const std::string& uid, int selectedRowIndex) override;

  private:
    std::shared_ptr<CategorySubViewController> self();
    bool isUserPeriod() const;
    bool usesShareTable() const;
    void takeOutDataByDate();
    void takeOutDataByDateSubGraph();
    void showMonthTable();
    void buildSegment();
    void assetFilterMode();
    void showMultiSelectViewForList();
    double pageHeight() const;

    bool isModal_ = false;
    std::shared_ptr<Asset> account_;
    StoreChange::Mark reloadMark_;
    ObserverSet multiSelectObserver_;
    std::shared_ptr<fnd::Timer> chartTimer_;
};
