#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "storage/BudgetModel.h"

class BudgetCell;
class BudgetTableView;

// What the budget list tells its owner.
class BudgetTableViewDelegate {
  public:
    virtual ~BudgetTableViewDelegate() = default;
    // A row was tapped: isGraph says whether it leads to the row's chart
    // (a budgeted row with a budget record, or one of several budgeted rows).
    virtual void didSelectRowBudgetTable(BudgetTableView& /*table*/, bool /*isGraph*/,
                                         const BudgetModel& /*budgetModel*/) {}
};

// The budget list of one period: section 0 the budgeted rows as gauge rows,
// section 1 the rows without a budget as plain rows, and over section 0 a
// "Today" badge with a caret where today lies in the period. The owner hands
// it finished rows (rest, percent and gauge width set) and the share of the
// period gone; the list only shows and reports taps.
class BudgetTableView : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
  public:
    static constexpr double kGaugeRowHeight = 64;
    static constexpr double kPlainRowHeight = 46;
    static constexpr double kMarkerHeaderHeight = 28;
    static constexpr double kHairHeaderHeight = 0.5;

    static std::shared_ptr<BudgetTableView> initBudgetTableView(int screenType);
    explicit BudgetTableView(int screenType);

    // Stores the rows and reloads; the direction (0 income, 1 expense)
    // picks the used amounts' colour. The category type is kept only.
    void replaceDataOfBudget(std::vector<BudgetModel> budget, std::vector<BudgetModel> noBudget,
                             int categoryType, int inOutType);
    void setPercentToDay(float percent) { percentToDay_ = percent; }
    float percentToDay() const { return percentToDay_; }
    std::weak_ptr<BudgetTableViewDelegate> delegate;
    int budgetScreenType = 0;

    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    const std::vector<BudgetModel>& dpBudgetArray() const { return dpBudgetArray_; }
    const std::vector<BudgetModel>& noBudgetArray() const { return noBudgetArray_; }
    // Whether the row shows as a plain row (title and one amount).
    bool isPlainRow(ui::IndexPath path) const;

    void layoutSubviews() override;
    std::string className() const override { return "BudgetTableView"; }

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  private:
    const BudgetModel* modelAt(ui::IndexPath path) const;
    void fillGauge(BudgetCell& cell, const BudgetModel& model);
    void fillPlain(BudgetCell& cell, const BudgetModel* model);

    std::shared_ptr<ui::TableView> tableSubView_;
    std::vector<BudgetModel> dpBudgetArray_;
    std::vector<BudgetModel> noBudgetArray_;
    float percentToDay_ = -1;
    int categoryType_ = 0;
    int inOutType_ = 1;
};

// The marker over a budget list: a caret whose tip points at today's place
// on the gauges and a "Today" badge above it. x is today's place; the badge
// never starts further right than maxLeft.
void placeTodayMarker(ui::View& header, double x, double bottom, double maxLeft);
