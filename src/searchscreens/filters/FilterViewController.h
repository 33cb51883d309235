/*
 * Presents a filter over income, expense and account records and keeps the state behind it in one
 * object. The class implements the table's data source and delegate interfaces as well as the
 * delegates of the tab strip, period bar and paging scroll view, so their callbacks can all work
 * on the same members. The ticks sit in selection, the tab in filterType and the loaded records in
 * period_. The totals are separate stored numbers, so a change to the ticks or the period reaches
 * them only when they are worked out again.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/RecordsFilterListener.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/SelectTabView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "search/FilterTreeSelection.h"

// Forward declarations are enough for the pointers below, but destroying the repository's
// unique_ptr needs the complete class. That is why the destructor is only declared here:
// defaulting it in this header would break files that include it without the repository's
// definition.
class HMonthView;
class InOutComeRepository;
class InOutCome;
class RingChartView;

// The records tab's filter screen: income and expense categories with their
// card and transfer rows, and accounts, on three tabs; the period's income
// and expense against the ticked selection's in two ring charts; the moved
// in and out sums of the ticked accounts; a two-line summary and the button
// that hands the choice back. Made once by the records tab and kept until
// closed, so its ticks survive between showings.
class FilterViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public SelectTabViewDelegate,
                             public PeriodViewDelegate,
                             public BasicScrollViewDelegate {
  public:
    static constexpr double kRowHeight = 40;
    static constexpr double kBottomHeight = 60;
    static constexpr double kTabHeight = 40;
    static constexpr double kSelectAllHeight = 40;

    FilterViewController();
    ~FilterViewController() override;

    // Taken from the listener as the screen appears.
    int intDay = 0;
    int dpType = 6;
    // Held weakly, so this screen does not keep the listener alive. lock() gives null once the
    // listener is gone, and each use has to allow for that.
    std::weak_ptr<RecordsFilterListener> listener;

    FilterTreeSelection selection;
    // A plain int holding a FilterTreeSelection constant; the compiler will not reject a value
    // outside that set.
    int filterType = FilterTreeSelection::kAccounts;
    double inTotal = 0, outTotal = 0;
    double selectedInTotal = 0, selectedOutTotal = 0;
    double selectedMoveInTotal = 0, selectedMoveOutTotal = 0;
    // Returned for every section alike. The table receives a copy of the number, so a new value
    // counts only when the table asks again.
    double headerHeight = 30;

    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<ui::View> topView, fakeChart1, fakeChart2;
    std::shared_ptr<RingChartView> circleChart, circleChart2;
    std::shared_ptr<ui::Label> lblInTitle, lblInTotal, lblOutTitle, lblOutTotal, lblSumTitle,
        lblTotalMoney, lblMoveInTotal, lblMoveOutTotal, lblMoveTotal;
    std::shared_ptr<SelectTabView> selectTabView;
    std::shared_ptr<ui::View> middelView, viewMiddleLine;
    std::shared_ptr<ui::Label> lblSelectAll, lblAmountTitle, lblAssetTitle;
    std::shared_ptr<ui::Label> lblColOut, lblColIn, lblColMoveOut, lblColMoveIn;
    std::shared_ptr<ui::View> assetDot;
    std::shared_ptr<ui::Button> btnCheckAll, btnSelectAllRow2, btnAllOpenButton;
    std::shared_ptr<ui::TableView> tableViewInCome;
    std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<ui::Label> lblFilterText, lblFilterText2;
    std::shared_ptr<ui::Button> btnShowDetail;
    std::shared_ptr<HMonthView> monthPicker;

    void viewDidLoad() override;
    // Because the screen is kept between showings, this can run again on an object whose selection
    // and totals still hold their earlier values.
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The screen's actions, as the controls call them.
    void reLoad();
    void inOutShow();
    void closeModalView();
    void selectAllRow();
    void btnAllOpen();
    // Both header actions take a menuId rather than a section index, so the caller must map a
    // section to its id first.
    void selectHeader(const std::string& menuId);
    void selectHeaderCheck(const std::string& menuId);
    void checkNO();
    void showKMonth();
    void didSelectMonth(int yearMonth);
    void selectTab(int index);

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override {
        return headerHeight;
    }
    // With the default header height, a section of three rows takes 30 + 3 * 40 + 0.01 = 150.01.
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void didSelectTab(SelectTabView& view, int selectIndex) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;

  private:
    // The result is an owning pointer: a control that belongs to this screen and stores it, for
    // instance in a callback, would form a cycle and keep both alive.
    std::shared_ptr<FilterViewController> self();
    void buildTrees();
    void takeCurrentTree();
    void getSelectedMoneyByAssetCategory2();
    void periodTotals();
    void getTotalMoney();
    void showMoveInOutMoney();
    void changeTabViewText();
    void hiddenViewByType();
    void btnCheckAllSetBackImage();
    void changePeriodViewText();
    void changeFilterText();
    void makeCharts();
    std::string money(double value) const;

    std::unique_ptr<InOutComeRepository> repo_;
    // Copying this vector copies pointers, not records, so a change made to a record through one
    // copy shows in the others.
    std::vector<std::shared_ptr<InOutCome>> period_;
};
