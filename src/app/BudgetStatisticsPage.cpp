/*
 * Adapts a BudgetMainView to the StatisticsPage interface by hosting it as a child that fills the
 * page. Commands go down through loaded(), and a period, day or direction chosen in the budget
 * view comes back up through onSettingValues to the CategoryBaseView. The money texts and the
 * table are read without forcing a load, so they are empty or null until the view exists.
 */
#include "app/BudgetStatisticsPage.h"

#include "screenkit/base/BaseViewController.h"
#include "budgets/BudgetMainView.h"
#include "budgets/BudgetScreens.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/StatisticsPage.h"

namespace {

class BudgetStatisticsPage : public BaseViewController, public StatisticsPage {
  public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        budget_ = BudgetScreens::makeBudgetMainView();
        // The budget view keeps the tab's period, day and direction in step.
        budget_->onSettingValues = [this](int dpType, int day, int inOutType) {
            // Before setCategoryBaseView, or once the root is gone, the lock fails and the change
            // stays in the budget view.
            if (auto r = root_.lock()) {
                r->dpType = dpType;
                r->dayCalcInt = day;
                r->inOutType = inOutType;
            }
        };
        addChildViewController(budget_);
        view()->addSubview(budget_->view());
        budget_->didMoveToParentViewController(this);
    }
    void viewDidLayoutSubviews() override {
        BaseViewController::viewDidLayoutSubviews();
        budget_->view()->setFrame(view()->bounds());
    }

    void setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) override {
        root_ = root;
    }
    void settingDefaultValue() override { loaded().settingDefaultValue(); }
    void reloadCateView(int dpType, int dayInt, int inOutType) override {
        loaded().reloadCateView(dpType, dayInt, inOutType);
    }
    std::string inMoneyStr() const override { return budget_ ? budget_->inMoneyStr : ""; }
    std::string outMoneyStr() const override { return budget_ ? budget_->outMoneyStr : ""; }
    std::shared_ptr<ui::TableView> pageTableView() const override {
        return budget_ ? budget_->budgetTableView() : nullptr;
    }
    void settingValues(int day) override { loaded().settingValues(day); }
    void reloadPage() override {
        // Passes the budget view its own current values, so the reload keeps period, day and
        // direction.
        BudgetMainView& b = loaded();
        b.reloadCateView(b.dpType, b.dayCalcInt, b.inOutType);
    }

  private:
    // budget_ is made in viewDidLoad, which the first view() call triggers. Without that call a
    // command arriving before the page is shown would dereference null.
    BudgetMainView& loaded() {
        if (!budget_) view();
        return *budget_;
    }

    std::shared_ptr<BudgetMainView> budget_;
    std::weak_ptr<CategoryBaseView> root_;
};

}  // namespace

std::shared_ptr<BaseViewController> makeBudgetStatisticsPage() {
    return std::make_shared<BudgetStatisticsPage>();
}
