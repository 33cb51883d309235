/*
 * Hosts the budget view as its one child and decides when it reloads. The stale mark links the
 * steps: viewDidLoad sets it, viewWillAppear reloads only while it is set, and startView clears
 * it.
 */
#include "app/StatisticsTabStandIn.h"

#include "app/base/BaseViewController.h"
#include "app/base/TabRoots.h"
#include "budgets/BudgetMainView.h"
#include "budgets/BudgetScreens.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "storage/StoreChange.h"

namespace {

class StatisticsTabStandIn : public BaseViewController, public StatisticsTabRoot {
  public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        setTitle(NSStringLocalized::localizedXml("assets_button_stats"));
        budget_ = BudgetScreens::makeBudgetMainView();
        addChildViewController(budget_);
        view()->addSubview(budget_->view());
        budget_->didMoveToParentViewController(this);
        // Set by hand so that the first appearance loads the figures.
        stale_.set();
    }
    void viewWillAppear(bool animated) override {
        BaseViewController::viewWillAppear(animated);
        showTabbar();
        if (stale_.isSet()) startView();
    }
    void viewDidLayoutSubviews() override {
        BaseViewController::viewDidLayoutSubviews();
        budget_->view()->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
    }

    void startView() override {
        if (!isViewLoaded()) return;
        // Cleared before the reload, so a mark set while it runs is kept for the next appearance.
        stale_.clear();
        budget_->reloadCateView(budget_->dpType, budget_->dayCalcInt, budget_->inOutType);
    }
    void budgetViewShowByDay(int day) override {
        // Asking for the view runs viewDidLoad, which creates budget_; without this the next line
        // would use a null pointer.
        if (!isViewLoaded()) view();
        budget_->settingValues(day);
        startView();
    }

  private:
    std::shared_ptr<BudgetMainView> budget_;
    StoreChange::Mark stale_;
};

}  // namespace

std::shared_ptr<BaseViewController> makeStatisticsTabStandIn() {
    return std::make_shared<StatisticsTabStandIn>();
}
