#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "budgets/BudgetTableView.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "storage/BudgetModel.h"

class HMonthView;

// The budgets of one parent row for one period: a category with its
// sub-categories, or an account group with its accounts. The first row is
// the parent as the page's total (its own records and all children's; its
// own budget, or the children's when it has none). A period bar on top and
// a pager below move one period at a time; the bar's title opens a month
// picker. Rows lead to the chart screens, the account detail, amount entry
// or the amounts by period.
class BudgetSubViewCon : public BaseViewController,
                         public BudgetTableViewDelegate,
                         public BasicScrollViewDelegate,
                         public PeriodViewDelegate {
  public:
    static std::shared_ptr<BudgetSubViewCon> initBudgetSubViewCon();
    BudgetSubViewCon();

    void replaceData(const BudgetModel& parent, int pDpType, int day, int pInOutType,
                     int budgetScreenType_);
    void setIsOnlyEdit(bool onlyEdit) { isOnlyEdit = onlyEdit; }

    BudgetModel parentBudget;
    std::string cateKeyStr;
    int dpType = 6;
    int dayCalcInt = 0;
    int inOutType = 1;
    int budgetScreenType = 0;
    int scrollPoint = BasicScrollView::kCentrePage;
    bool isOnlyEdit = false;
    const std::vector<BudgetModel>& dpBudgetArray() const { return dpBudgetArray_; }
    const std::vector<BudgetModel>& noBudgetArray() const { return noBudgetArray_; }
    const std::shared_ptr<BudgetTableView>& budgetTableView() const { return budgetTableView_; }
    const std::shared_ptr<BasicScrollView>& basicScrollView() const { return basicScrollView_; }
    const std::shared_ptr<PeriodView>& periodView() const { return periodView_; }

    void reload();
    void didSelectMonth(int yearMonth);
    // Finishes the rows and sorts them into the two sections; answers the
    // number of rows with a budget record whose amount is not 0.
    int calcBudgetData(std::vector<BudgetModel> rows);

    void didSelectRowBudgetTable(BudgetTableView& table, bool isGraph,
                                 const BudgetModel& budgetModel) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

  private:
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::vector<BudgetModel> dpBudgetArray_;
    std::vector<BudgetModel> noBudgetArray_;
    std::shared_ptr<BasicScrollView> basicScrollView_;
    std::shared_ptr<BudgetTableView> budgetTableView_;
    std::shared_ptr<PeriodView> periodView_;
    std::shared_ptr<HMonthView> monthView_;
    std::shared_ptr<ui::ViewController> budgetValueViewCon_;
};
