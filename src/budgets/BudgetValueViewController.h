#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/PeriodView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/TableView.h"
#include "storage/BudgetModel.h"

class BudgetAmount;

// One budget: its default amount and the amount in force in each of twelve
// consecutive periods (latest first, the period holding today marked).
// The default row and each period row open amount entry; the trash button
// deletes the budget with all its amounts after a confirmation. The
// periods: the twelve months of the reference day's year, the twelve years
// from six before it, or the twelve weeks from six before its week; the
// period arrows move a whole page of twelve.
class BudgetValueViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public PeriodViewDelegate {
  public:
    static constexpr int kPeriods = 12;
    static constexpr double kDefaultRowHeight = 48;
    static constexpr double kPeriodRowHeight = 50;

    static std::shared_ptr<BudgetValueViewController> make(const BudgetModel& model, int pInOutType,
                                                           int dayInt, int p_dpType,
                                                           int totalType_);
    BudgetValueViewController(const BudgetModel& model, int pInOutType, int dayInt, int p_dpType,
                              int totalType_);

    BudgetModel budgetModel;
    int inOutType = 1;
    int dayCalcInt = 0;
    int dpType = 6;
    int totalType = 0;
    std::shared_ptr<BudgetAmount> budgetDefaultAmount;
    // The periods shown, latest first, with the money text in force.
    const std::vector<fnd::Date>& arrayBudgetDate() const { return arrayBudgetDate_; }
    const std::vector<std::pair<fnd::Date, std::string>>& arrayBudgetDefault() const {
        return arrayBudgetDefault_;
    }
    const std::shared_ptr<ui::TableView>& myTableView() const { return myTableView_; }
    const std::shared_ptr<PeriodView>& periodView() const { return periodView_; }
    // The period's left label and whether it holds today.
    std::string periodText(fnd::Date date) const;
    bool isToDay(fnd::Date date) const;

    void reloadViewController() override;
    void deleteBudget();
    // Deletes the budget after the confirmation; false when the store refused.
    [[nodiscard]] bool confirmDelete();

    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  private:
    std::shared_ptr<ui::View> makeHelpView(double width);
    void leave();

    std::vector<fnd::Date> arrayBudgetDate_;
    std::vector<std::pair<fnd::Date, std::string>> arrayBudgetDefault_;
    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<PeriodView> periodView_;
    std::shared_ptr<ui::View> helpView_;
    fnd::Date toDayDate_;
};
