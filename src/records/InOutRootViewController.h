#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/CloudSyncView.h"
#include "screenkit/base/RecordsFilterListener.h"
#include "screenkit/base/TabRoots.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "platform/ui/ScrollView.h"
#include "records/ThreePageCalendarTxView.h"
#include "records/ThreePageDashBoard.h"
#include "records/ThreePageMemoTableView.h"
#include "records/ThreePageTxTableView.h"
#include "records/ThreePageWeekMonthSumView.h"
#include "records/DayInOutComeView.h"
#include "records/SelectedMonthSetting.h"
#include "records/TxTabView.h"
#include "search/CommonFilter.h"
#include "storage/InOutValues.h"
#include "storage/RecordSums.h"

class HMonthView;
class SmsParsingMulti;

// The records tab's root: one period of the book in a sub-tab ("day",
// "calendar", "month", "summary", "memo"), each drawn by a three-page
// pager, under the period bar, the sub-tab strip and the summary bar of the
// period's income, expense and total. An invisible period pager holds the
// period arithmetic. Floating buttons open a new expense, the message paste
// and a memo; rows and headers open the entry screen. It also runs the
// chain of start-up checks and shows the server notice banner.
//
// Only the shown period's records are fetched (with the neighbours in the
// period swipe mode), at most as many as the list places; the totals come
// from one grouped statement.
class InOutRootViewController : public BaseViewController,
                                public RecordsTabRoot,
                                public BasicScrollViewDelegate,
                                public PeriodViewDelegate,
                                public ui::ScrollViewDelegate,
                                public ThreePageTxTableViewDelegate,
                                public ThreePageCalendarTxViewDelegate,
                                public ThreePageWeekMonthSumViewDelegate,
                                public DayInOutComeViewDelegate,
                                public ThreePageDashBoardDelegate,
                                public ThreePageMemoTableViewDelegate {
  public:
    static constexpr double kHeightSelectTab = 40;
    static constexpr double kPeriodBarHeight = 40;
    static constexpr int kPasteBadgeTag = 6789;
    static constexpr int kWeekViewTag = 444555;

    InOutRootViewController();
    ~InOutRootViewController() override;

    // Screen.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void changeTheme() override;
    void showFilterViewControl() override;

    // RecordsTabRoot.
    void reload() override;
    void addSmsCountOfButtonSmsPaste() override;

    // Sub-tabs and periods.
    void loadSelectTabData();
    void layoutSelectTab();
    void periodTypeByTabAction();
    void didSelectTab();
    void layoutBasicScrollPeriodView();
    void showKMonth();
    void didSelectMonth(int yearMonth);
    void topNaviBarSegment();
    void layoutFilter();
    void movePage(double offsetX);

    // Actions.
    void inputViewControl();
    void inputInControl();
    void smsInputViewControl();
    // Shows the copy-and-paste help where that screen exists; whether it did.
    bool smsHelper();
    void smsSaveViewControl();
    void smsSaveAutoSaveViewControl();
    void favBtnSelected();
    void searchViewControl();
    void disMissFilterViewController();
    void didCloseFilter();
    // The filter screen applied: the day and the income category, expense
    // category, account and category-account ids.
    void didSelectInOutComeShow(CommonFilter::IdList inCategoryIds, CommonFilter::IdList outCategoryIds,
                                CommonFilter::IdList assetIds, CommonFilter::IdList categoryAssetIds,
                                int pDayCalcInt);
    void showMultiSelectViewForList();
    // The entry screen on a new record (mode, kind, back type) or on a
    // record, pushed onto the tab's stack.
    void openEntry(int mode, mb::RecordKind kind, int backType, const std::shared_ptr<InOutCome>& record,
                   std::optional<fnd::Date> date);

    // Start-up chain and banners.
    void checkStart();
    // The start-up chain's service-stop step: the banner on the page.
    // Shows the service-stop banner when it is due; whether it did.
    bool showServiceStopBanner();
    void showInAppUpdate();
    void showMainBanner();

    // Delegates.
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity,
                                   ui::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void didSelectHeaderThreePageTxTableView(fnd::Date date) override;
    void didSelectRowThreePageTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectMemoListThreePageTxTableView(fnd::Date date) override;
    // Calendar, sums and day pop-up (InOutRootCalendar.cpp).
    void didSelectDayThreePageCalendarTxView(int day) override;
    void didSelectMonthThreePageWeekMonthSumView(int dpType, int intDay, int selectedIntDay) override;
    void didSelectDayInOutCome(const std::shared_ptr<InOutCome>& record) override;
    void didAddDayInOutCome(int day) override;
    void didAddMemo(int day) override;
    void didSelectMemoRow(const std::shared_ptr<Memo>& memo) override;
    // Opens the day pop-up on the day (open type 1 from a memo row, 2 from
    // the calendar).
    void showDayInOutComeView(int day, int openType);
    // The weekday row the records tab pins over the calendar (tag 444555).
    std::shared_ptr<ui::View> findWeekView();
    void didSelectThreePageDashBoardMemoMessage(DashboardView& view) override;
    void didSelectThreePageDashBoardRepeatSetting(DashboardView& view) override;
    void didSelectThreePageMemoTableView(const std::shared_ptr<Memo>& memo) override;

    // The memo editor on a new memo dated now, or on the day (yyyyMMdd) at
    // the current time of day.
    void goAddMemoToDay();
    void goAddMemo(int day);

    // State.
    std::string tabAction;
    int periodType = 6;
    int dayCalcInt = 0;
    int daySelectScrollInt = 0;
    int scrollPoint = BasicScrollView::kCentrePage;
    bool isMoveScrollDay = false;
    bool isFirst = true;
    std::string tabText1 = "day", tabText2 = "calendar";
    std::vector<std::string> arrayTabData1, arrayTabData2;
    double plusBtnWidth = 50;
    int isStartChecked = 0;
    // The chain's consent step ran (it runs once, at its end).
    bool isConsentChecked = false;
    bool isShowServerStopBanner = false;

    std::shared_ptr<TxTabView> selectTabView;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<ui::ScrollView> myScrollView;
    std::shared_ptr<ThreePageTxTableView> threePageTxTableView;
    std::shared_ptr<ThreePageCalendarTxView> threePageCalendarTxView;
    std::shared_ptr<ThreePageWeekMonthSumView> threePageWeekMonthSumView;
    std::shared_ptr<DayInOutComeView> dayInOutComeView;
    std::shared_ptr<ThreePageDashBoard> threePageDashBoard;
    std::shared_ptr<ThreePageMemoTableView> threePageMemoTableView;
    std::shared_ptr<CommonButton> buttonInput, buttonInputSms;
    std::shared_ptr<OverlapAwesomeButton> buttonAddMemo;
    std::shared_ptr<ui::ViewController> moneyInputViewCon;
    // The app's message queue, which the paste button's entry screen steps
    // through; a tab made without one keeps its own.
    std::shared_ptr<SmsParsingMulti> smsParsingMulti;
    std::shared_ptr<ui::ViewController> searchView;
    // The filter screen from its first opening until it is closed, and the
    // listener that brings its hand-over here.
    std::shared_ptr<ui::ViewController> filterViewController;
    std::shared_ptr<RecordsFilterListener> filterListener;
    std::shared_ptr<ui::View> noticeMainBanner;
    // "Sync now" with the last sync time, made once; shown on the day and
    // calendar pages while signed in.
    std::shared_ptr<CloudSyncView> cloudSyncView;
    // The older edition's end-of-service banner, from the start-up chain.
    std::shared_ptr<ui::View> serviceStopBanner;
    std::shared_ptr<HMonthView> monthPicker;
    // The totals the summary bar shows.
    InOutTotal summaryTotals;

  private:
    void makeFloatingButtons();
    // The summary and memo pagers (InOutRootSummaryMemo.cpp).
    void settingSummaryMemoPages(double width, double height);
    void layoutSummaryMemoPages(double width, double height);
    void showSummaryMemoPage();
    void layoutFloatingButtons(double pageBottom);
    void settingView();
    void settingMyScrollView();
    double pageIndexOf(const std::string& tab) const;
    void loadDayPage(const ThreeCarryover& carry);
    void settingCalendarViews(double width, double height);
    void layoutCalendarViews(double pageTop);
    void loadCalendarPage(const ThreeCarryover& carry);
    void loadSumsPage();
    void showTotals(const InOutTotal& totals);
    void presentDayInOutComeViewAgain();
    void putAwayDayInOutComeView();
    // `listed`: the period's figures already summed from the daily list,
    // when it holds every record of the period.
    void showSummaryTotals(const std::vector<std::shared_ptr<InOutCome>>& records,
                           const std::optional<CarryoverRow>& current,
                           const std::optional<InOutTotal>& listed = std::nullopt);
    void observe(const char* name, std::function<void()> handler);
    // Reloads at the next turn of the run loop when the tab is in the window.
    void reloadSoonIfShown();
    std::vector<fnd::ObserverToken> tokens_;
    bool storeReloadQueued_ = false;
    SelectedMonthSetting selectedMonth_;
    // The period totals last read, taken forward by the records saved since.
    std::optional<RecordSums::PeriodTotals> periodTotals_;
};
