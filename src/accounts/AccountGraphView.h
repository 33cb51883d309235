#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartView.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/PeriodView.h"
#include "platform/ui/TableView.h"

class Asset;
class AssetGroup;
class Currency;
class InOutCome;

// One row of the account graph's breakdown: a category (a sub-category's
// amounts fold into their main category) or a counterpart account.
struct AccountGraphRow {
    std::string uid;
    std::string name;
    double money = 0;
    bool transfer = false;
};

// The breakdown of one period: income and expense by category, transfers in
// and out by counterpart account, balance adjustments; each with its total
// (records of an unknown category count in their total without a row).
struct AccountGraphBreakdown {
    std::vector<AccountGraphRow> income, expense, moveIn, moveOut, diff;
    double cateInMoney = 0, cateOutMoney = 0, moveInMoney = 0, moveOutMoney = 0, cateDiffMoney = 0;
    bool empty() const {
        return income.empty() && expense.empty() && moveIn.empty() && moveOut.empty() && diff.empty();
    }
};
AccountGraphBreakdown makeAccountGraphBreakdown(const std::vector<std::shared_ptr<InOutCome>>& records);

// One account over time: its trend chart over weeks, months or years, and
// for the chosen period five collapsible sections breaking its movements
// down, on a sideways period pager. The pager, the period bar's arrows and
// the chart's points choose the period.
class AccountGraphView : public BaseViewController,
                         public ChartViewDelegate,
                         public BasicScrollViewDelegate,
                         public PeriodViewDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 44;

    static std::shared_ptr<AccountGraphView> initAccountGraphView(int dpType);
    // The request a row of the section makes (none for adjustments).
    std::optional<AccountGraphDrillDown> drillDownRequest(int section, int row) const;
    void replaceGraphAndData(const std::string& assetUid, std::shared_ptr<Currency> currency);

    std::string dataIdInt;
    std::shared_ptr<Currency> thisCurrency;
    std::shared_ptr<Asset> asset;
    std::shared_ptr<AssetGroup> assetGroup;
    int dpType = 6;
    int dayCalcInt = 0;
    int selectedDayInt = 0;
    int pageType = 1;
    int sectionToggle = 0;
    int scrollPoint = BasicScrollView::kCentrePage;
    AccountGraphBreakdown breakdown;
    std::shared_ptr<ChartView> trendGraphView;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<HActionSheet> hActionSheet;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Chooses the period type from the sheet's row (0 weeks, 1 months, 2 years).
    void periodTypeChosen(int row);
    void makeTableView(int dayInt);

    void didSelectPointOfChart(ChartView& chart, int dayInt) override;
    void moveLeftRightOfChart(int dayInt, int pageType) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 5; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<AccountGraphView> self();
    const std::vector<AccountGraphRow>& rowsOf(int section) const;
    double totalOf(int section) const;
    void reLoad();
    void drawChart();
    void setPeriodButton();
    int startDay() const;
    bool isCreditCard() const;
};
