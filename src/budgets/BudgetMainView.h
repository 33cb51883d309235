#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/TableView.h"
#include "storage/BudgetModel.h"

class BudgetCell;

// The budget segment of the statistics tab: the total budget of the period
// on top (with the rest, a button to the budget settings and the "Today"
// marker) and below it the budget rows of the period, each with its amount,
// use, rest, percent and gauge. The statistics root embeds it and drives it
// (reloadCateView); pushed on its own it shows the period given by
// settingValues. Taps open the budget screens on the navigation stack the
// view is in.
class BudgetMainView : public BaseViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 64;
    static constexpr double kPlainRowHeight = 46;
    static constexpr double kHeaderWithToday = 110;
    static constexpr double kHeaderPlain = 80;
    static constexpr double kFooterHeight = 8;

    BudgetMainView();

    // Period type, display day and direction of the root.
    int inOutType = 1;
    int dpType = 6;
    int dayCalcInt = 0;
    std::string inMoneyStr, outMoneyStr;
    float percentToDay = -1;
    double sumBudgetMoney = 0;
    const std::vector<BudgetModel>& budgetArray() const { return budgetArray_; }
    const std::vector<BudgetModel>& totalBudgetArray() const { return totalBudgetArray_; }
    const std::shared_ptr<ui::TableView>& budgetTableView() const { return budgetTableView_; }
    // The root's copy of period type, day and direction (settingValues).
    std::function<void(int dpType, int dayCalcInt, int inOutType)> onSettingValues;

    // The app's period type and the period holding today, expense.
    void settingDefaultValue();
    // The same for the period holding the day (yyyyMMdd).
    void settingValues(int day);
    void reloadCateView(int dpType, int dayInt, int pInOut);
    void reloadViewController() override;
    void setBtnMoney(double cateInNum, double cateOutNum);
    void didTabBtnAddBudget();
    void showNativeAdd(const std::shared_ptr<ui::View>& view) override;
    // The total row's title for the period type.
    static std::string totalTitle(int dpType);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  private:
    struct Period {
        fnd::Date start, end, display;
    };
    std::optional<Period> period() const;
    void buildRows(const Period& p);
    const BudgetModel* modelAt(ui::IndexPath path) const;
    // The row has an amount in force other than 0, or sub-budgets.
    bool hasBudget(const BudgetModel& m) const;
    // Its amount in force (0 when none), from the reload's one read.
    double amountInForce(const BudgetModel& m) const;
    void fillCell(BudgetCell& cell, const BudgetModel& m, ui::IndexPath path);
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::TableView> budgetTableView_;
    std::vector<BudgetModel> budgetArray_;
    std::vector<BudgetModel> totalBudgetArray_;
    // The rows' amounts in force by amount uid, read once per reload.
    std::unordered_map<std::string, double> amountsInForce_;
    std::shared_ptr<ui::ViewController> budgetValueViewCon_, budgetSubViewCon_, budgetChartViewCon_;
};
