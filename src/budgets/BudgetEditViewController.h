#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "storage/BudgetModel.h"

class HMonthView;

// A row of the budget settings: the name and the amount in force.
class BudgetEditCell : public ui::TableViewCell {
  public:
    explicit BudgetEditCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                            std::string reuseIdentifier = {});
    const std::shared_ptr<ui::Label>& budgetName() const { return budgetName_; }
    const std::shared_ptr<ui::Label>& budgetMoney() const { return budgetMoney_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    double nameX = 35;
    std::string className() const override { return "BudgetEditCell"; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> budgetName_;
    std::shared_ptr<ui::Label> budgetMoney_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};

// The budget settings of one direction, period type and period: one
// section per main category of the direction and per account group with
// transfer-expense accounts, each with its amount in force (or the sum of
// its sub-budgets). A section with sub-rows opens to the parent's own row
// and one row per sub-category or account; at most one is open. A target
// without a budget opens amount entry, one with a budget the amounts by
// period. The screen writes nothing and reads the store each time it shows.
//
// Full mode (from the settings menu) has the income and expense buttons and
// the period-type button; simple mode (from the budget tab) has neither.
class BudgetEditViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public PeriodViewDelegate,
                                 public BasicScrollViewDelegate {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr int kGroupOrderOffset = 80000;
    static constexpr double kOpenDelay = 0.1;
    static constexpr double kDirectionDelay = 0.01;

    BudgetEditViewController();

    void replaceData(bool simple, int pDpType, int dayCalInt, int inOut);
    void setIsShowRightButton(bool show) { isShowRightButton = show; }

    int inOutType = 1;
    int dpType = 6;
    int dayCalcInt = 0;
    int scrollPoint = BasicScrollView::kCentrePage;
    bool isShowRightButton = true;
    bool isSimple = false;
    int selectedOpen = -1;
    int selectedHeader = -1;
    bool isMoveScrollDay = false;
    std::string incomeStr, outcomeStr;
    const std::vector<BudgetModel>& dpArray() const { return dpArray_; }
    const std::vector<BudgetModel>& openRows() const { return assetCategoryBudgetListByGroup_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    const std::shared_ptr<BasicScrollView>& basicScrollView() const { return basicScrollView_; }
    const std::shared_ptr<ui::Button>& inBtn() const { return inBtn_; }
    const std::shared_ptr<ui::Button>& outBtn() const { return outBtn_; }
    // The amount shown on a section header.
    static std::string headerMoney(const BudgetModel& m);

    void reloadViewController() override;
    void reload();
    void plusBtnSelect();
    void minusBtnSelect();
    void touchHeader(int section);
    void touchHeaderSubCategory(int section);
    void newRightBtn();

    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void didSelectCaledar(PeriodView& view) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override {
        return kRowHeight;
    }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  private:
    void open(const BudgetModel& m);
    void directionButtons();
    void layoutViews();
    void showKMonth();

    std::vector<BudgetModel> dpArray_;
    std::vector<BudgetModel> assetCategoryBudgetListByGroup_;
    std::shared_ptr<PeriodView> periodView_;
    std::shared_ptr<ui::Button> inBtn_, outBtn_;
    std::shared_ptr<ui::View> underline_, viewBtnShadowLine_;
    std::shared_ptr<ui::ScrollView> directionScroll_;
    std::shared_ptr<BasicScrollView> basicScrollView_;
    std::shared_ptr<ui::TableView> tableSubView_;
    std::shared_ptr<HMonthView> monthView_;
    std::shared_ptr<ui::ViewController> budgetValueViewCon_;
    bool dragging_ = false;
};
