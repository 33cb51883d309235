#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ScrollView.h"
#include "storage/StoreChange.h"

class HActionSheet;
class HMonthView;
class HSegment;
class StatisticsPage;
namespace ui {
class Button;
}

// The statistics tab's root: the period and direction its three segment
// pages share (by category, budgets, by note text), a period header and
// pager, the income and expense buttons with the pages' totals, a segment
// control and a period-type button in the navigation bar. The chosen
// segment is kept in the user default "statsTabType". A store change marks
// the tab for a refresh when it next appears.
class CategoryBaseView : public BaseViewController,
                         public StatisticsTabRoot,
                         public BasicScrollViewDelegate,
                         public PeriodViewDelegate,
                         public ui::ScrollViewDelegate {
  public:
    static constexpr int kSegmentCategory = 0;
    static constexpr int kSegmentBudget = 1;
    static constexpr int kSegmentNoteText = 2;
    static constexpr int kInButtonTag = 1;
    static constexpr int kOutButtonTag = 2;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kButtonHeight = 44;
    static constexpr double kSelectLineHeight = 3;
    static constexpr double kSegmentRightWidth = 55;
    static constexpr const char* kStatsTabTypeKey = "statsTabType";

    CategoryBaseView();

    // Shared period state.
    int inOutType = 1;
    int dpType = 6;
    int dayCalcInt = 0;
    int scrollPoint = BasicScrollView::kCentrePage;
    bool isMoveScrollDay = false;

    std::shared_ptr<HSegment> segmentedControl;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<ui::Button> inBtn;
    std::shared_ptr<ui::Button> outBtn;
    std::shared_ptr<ui::View> inOutTabSelectLine;
    std::shared_ptr<ui::View> inOutTabBottomLine;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<ui::ScrollView> myScroll;
    std::shared_ptr<BaseViewController> cateGraphView;
    std::shared_ptr<BaseViewController> budgetMainView;
    std::shared_ptr<BaseViewController> payeeView;
    std::shared_ptr<HActionSheet> hActionSheet;
    std::shared_ptr<HMonthView> monthPicker;

    // The selected segment (the app's statsTabType).
    static int statsTabType();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    void reloadViewController() override;

    // StatisticsTabRoot.
    void startView() override;
    void budgetViewShowByDay(int day) override;

    void selectedSegment(int index);
    void plusBtnSelect();
    void minusBtnSelect();
    void setNewRightBtn(int periodType);
    void newRightBtn();
    // The period sheet's rows for the showing segment, and its choice.
    std::vector<std::string> periodSheetRows() const;
    int periodSheetMarkedRow() const;
    void periodSheetChosen(int row);
    void didSelectMonth(int yearMonth);
    void didSelectRowTypeViewController(int periodType, int day, int selectDayInt);
    void didSelectFilter(const std::vector<std::string>& assetIds, const std::string& assetNames);
    void closeAssetFilter();
    void assetFilterMode();

    // The shown period: the header's dates in a user period (the earlier
    // one first), else the pager's current period.
    std::optional<fnd::Date> periodStart() const;
    std::optional<fnd::Date> periodEnd() const;
    // The page of the selected segment; none for another value.
    std::shared_ptr<BaseViewController> shownPageController() const;
    StatisticsPage* shownPage() const;

    // Pager, header, direction scroller.
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void didSelectCaledar(PeriodView& view) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    std::shared_ptr<CategoryBaseView> self();
    void makePages();
    std::shared_ptr<BaseViewController> makePage(int segment);
    void placePages();
    void refreshPeriod();
    void showPage();
    void setCaptions();
    void layoutDirection();
    void delayedReload(double seconds);

    StoreChange::Mark reloadMark_;
    bool isScrolling_ = false;
    std::optional<fnd::Date> userStart_, userEnd_;
};
