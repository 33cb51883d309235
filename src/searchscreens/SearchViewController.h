#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/PeriodView.h"
#include "screenkit/controls/SelectTabView.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "screenkit/lists/MemoTableView.h"
#include "screenkit/lists/SearchFilterView.h"
#include "search/RecordSearch.h"

class AutoCompleteViewController;
class HActionSheet;
class HMonthView;
class InOutCome;
class InOutComeRepository;
class MemoRepository;

// The record search: a text, a period, accounts, categories and an amount
// range; the records found with their income, expense and transfer totals,
// and the memos that hold the text. A tap opens the record in the entry
// screen. Opened from the records tab's search button and the search link.
class SearchViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate,
                             public SelectTabViewDelegate,
                             public PeriodViewDelegate,
                             public BasicScrollViewDelegate,
                             public SearchFilterViewDelegate,
                             public MoneyCalcViewDelegate,
                             public MemoTableViewDelegate {
  public:
    static constexpr int kAllTime = 0, kYear = 4, kMonth = 6, kWeek = 8, kUserPeriod = 237491;
    static constexpr double kRowHeight = 47;
    static constexpr int kMinTag = 0, kMaxTag = 1;
    static constexpr int kPeriodButtonTag = 7101;

    static std::shared_ptr<SearchViewController> initSearchView(int type);
    SearchViewController();
    ~SearchViewController() override;

    int searchViewControllerType = 0;
    int dpType = kAllTime;
    int dayCalcInt = 0;
    std::optional<fnd::Date> dateStart, dateEnd;
    std::optional<double> numberMinMoney, numberMaxMoney;
    std::vector<std::string> arrayFilterAsset;
    std::vector<std::string> arrayFilterInCategory, arrayFilterOutCategory;
    // The records found, read a page at a time as the list shows them.
    RecordSearch::Result results;
    int searchMemoCount = 0;
    bool isFilterShow = false;
    bool isModeMultiSelect = false;
    std::shared_ptr<std::vector<std::shared_ptr<InOutCome>>> arraySelectData;
    bool isFirst = true;
    double totalIn = 0, totalOut = 0, totalTransfer = 0;
    bool hasSearched = false;

    std::shared_ptr<ui::SearchBar> sBar;
    std::shared_ptr<ui::View> viewFilter, phMinMaxMoney;
    std::shared_ptr<ui::Button> periodBtn, accBtn, cateBtn, btnMinMoney, btnMaxMoney,
        btnMinMaxMoneyReset;
    std::vector<std::shared_ptr<ui::Label>> placeholders;
    std::shared_ptr<ui::Label> lblTilde;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<SelectTabView> selectTabView;
    std::shared_ptr<ui::View> viewResult;
    std::shared_ptr<ui::Label> lblInTitle, lblOutTitle, lblSumTitle, lblInMoney, lblOutMoney, lblSum;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<MemoTableView> memoTableView;
    std::shared_ptr<SearchFilterView> searchFilterView;
    std::shared_ptr<MoneyCalcView> moneyCalcView;
    std::shared_ptr<AutoCompleteViewController> autoComplete;
    std::shared_ptr<HMonthView> kMonthView;
    std::shared_ptr<HActionSheet> periodSheet;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Runs the search with the bar's text and the chosen filters.
    void search();
    void setNewRightBtn(int type);
    void closeSearch();
    void toggleFilter();
    void showPeriodSheet();
    void choosePeriod(int row);
    void showFilterPanel(int tag);
    void showMoneyKeypad(int tag);
    void resetMoney();
    void showKMonth();
    // A long press on a row: the bulk-edit bar on that record, or, while it
    // shows, the record in or out of the selection.
    void longPressRow(int row);
    // The record on the row, reading the list's pages up to it; nullptr
    // for a row past the end.
    std::shared_ptr<InOutCome> recordAtRow(int row);

    // Table.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    // A drag on the list closes the keyboard.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // Search bar.
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;

    void didSelectTab(SelectTabView& view, int selectIndex) override;
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;
    void didSelectCaledar(PeriodView& view) override;
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectFilter(SearchFilterView& view, IdList inCatgoryIds, IdList outCategoryIds,
                         IdList assetIds, IdList categoryAssetIds,
                         const std::string& assetNames) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;
    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) override;

  private:
    std::shared_ptr<SearchViewController> self();
    void searchText(std::optional<fnd::Date> start, std::optional<fnd::Date> end);
    void periodBounds();
    void fillResultHeader();
    void retitleMoney();
    void startAutoComplete();
    void layoutPeriodHeader();
    void showMultiSelectView();
    void toggleSelected(const std::shared_ptr<InOutCome>& record);
    bool isSelected(const InOutCome& record) const;
    std::string moneyText(double value) const;

    std::unique_ptr<InOutComeRepository> repo_;
    std::unique_ptr<MemoRepository> memos_;
    int moneyTag_ = kMinTag;
    bool reloadPending_ = false;
    fnd::ObserverToken storeChange_;
};
