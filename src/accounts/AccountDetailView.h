#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/AccountDetailSums.h"
#include "storage/RecordKind.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/SelectTabView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "screenkit/lists/TxTableView.h"
#include "storage/InOutValues.h"
#include "storage/StoreChange.h"

class Asset;
class Currency;
class InOutCome;

// One account's screen: its records of a month period with the balance
// after each (daily tab), the month rows of a year (monthly tab) and the
// year rows (annual tab), each period with income, expense, their
// difference and the closing balance, under a period bar, the tab strip
// and the summary bar. The pen opens the account editor, the chart button
// the account graph. Year and month rows are recomputed only when the
// store changed or the year changed; the daily list at every reload. The
// lists lie on a sideways pager: a swipe switches the tab, or with the
// period swipe setting moves the period. A long press on a record starts
// the bulk-edit bar over the daily list.
class AccountDetailView : public BaseViewController,
                          public PeriodViewDelegate,
                          public SelectTabViewDelegate,
                          public TxTableViewDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    static constexpr double kBarHeight = 40;
    static constexpr double kPeriodRowHeight = 48;
    // Pages of the period pager; it starts, and starts again at its ends,
    // in the middle.
    static constexpr int kPeriodPages = 40;
    static constexpr int kMiddlePage = 21;
    static constexpr const char* kCardUsageExceptionHelpKey = "2.6.0CardUsageExceptionHelp";
    static constexpr const char* kReloadName = "AccountDetailViewReload";

    AccountDetailView();

    std::string assetUid;
    int dayCalcInt = 0;  // yyyyMMdd; 0 until set
    int dpType = 0;      // the opener's period type; then 0 daily, 6 monthly, 4 annual
    std::shared_ptr<Asset> asset;
    std::vector<InOutMoney> arrayYearData;   // newest first
    std::vector<InOutMoney> arrayMonthData;  // December first
    std::vector<InOutMoney> dpBalanceRows;   // the daily list, in display order
    std::vector<std::string> dpBalanceMoneyArray;
    std::string msgCumulativeHelp;
    int tabIndex = 0;
    int selectedYear = 0;
    std::shared_ptr<Currency> thisCurrency;

    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<SelectTabView> selectTabView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<ui::ScrollView> myScrollView;  // the sideways pager of the lists
    std::shared_ptr<TxTableView> txTableView;      // the daily list
    std::shared_ptr<ui::TableView> tableSubView;  // month and year rows
    std::shared_ptr<ui::Button> buttonInput2;      // add a record
    std::shared_ptr<ui::Button> buttonInput;       // pay a credit card
    // A card's usage toward its target (Korean only), over the daily list.
    std::shared_ptr<ui::Button> viewCardUsage;
    std::vector<std::shared_ptr<ui::Label>> cardUsageLabels;  // captions and amounts
    std::shared_ptr<ui::Label> cardUsageCheck;  // the target is reached
    // The card-usage-exception help over the daily list, until dismissed.
    std::shared_ptr<ui::Button> viewHelpCardUsageException;
    int scrollPoint = kMiddlePage;  // the pager's page the lists lie on
    bool isMoveScrollDay = false;   // a swipe moves the period, not the tab
    int daySelectScrollInt = -1;    // the day the daily list scrolls to once

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Reloads on every appearance after the first, then the rating prompt.
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    void didSelectPeriod(PeriodView& view, int tagNum) override;
    // The middle of the period bar: the month picker (daily tab).
    void didSelectPeriodViewCenter(PeriodView& view) override;
    // A month chosen in the picker (yyyyMM).
    void didSelectMonth(int yearMonth);
    void didSelectTab(SelectTabView& view, int selectIndex) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    // The end of a swipe of the pager.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // The daily list.
    void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectHeaderTxTableView(fnd::Date date) override;
    void didSelectMemoListTxTableView(fnd::Date date) override;
    // The bulk-edit bar over the daily list, when its list starts
    // multi-select.
    void showMultiSelectViewForList();
    // The help panel's buttons: the help page, and never again.
    void didTabBtnHelpMore();
    void didTabBtnHelpClose();

    // Months between the calendar month in which the current card period
    // is shown and today's (-1, 0 or 1).
    int getAddMonthCardUsage() const;
    // Whether the card usage bar shows: a card, the daily tab, Korean.
    bool showsCardUsage() const;

    // The summary bar's four values as shown (the fourth "null" when none).
    std::vector<std::string> summaryValues() const { return summary_; }

  private:
    bool isFist_ = true;  // until the end of the first appearance
    std::shared_ptr<AccountDetailView> self();
    double plusBtnWidth() const;
    void changeSelectedYear(int year);
    void recompute();
    void showData();
    void showDayData();
    void setNewRightBtn();
    void naviButtonTapped(int tag);
    void topSummaryViewHelp();
    void showCardUsage();
    void showHelpCardUsageException();
    // One period back (-1) or forward (+1) in the daily and monthly tabs.
    void movePeriod(int step);
    void layoutPager(double width, double height);
    void goMoneyInput(int modiType, mb::RecordKind doType, int backType, std::shared_ptr<InOutCome> record);
    const InOutMoney* monthRowOf(int intDpDate) const;
    // The first and last day of the daily tab's period, named by dayCalcInt.
    std::optional<std::vector<fnd::Date>> shownPeriod() const;
    std::string periodTitle() const;

    std::optional<mb::accounts::DetailAccount> account_;
    bool isReloadMonth_ = false;
    bool needsYears_ = true;
    bool cardUsageBarMade_ = false;
    ObserverSet multiSelectObserver_;
    std::vector<std::string> summary_;
    StoreChange::Mark reloadMark_;
};
