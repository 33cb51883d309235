#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/SelectTabView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "search/FilterTreeSelection.h"

class InOutComeRepository;
class SearchFilterView;

// What the filter panel tells the search screen; both optional.
class SearchFilterViewDelegate {
  public:
    using IdList = FilterTreeSelection::IdList;
    virtual ~SearchFilterViewDelegate() = default;
    virtual void didSelectFilter(SearchFilterView& /*view*/, IdList /*inCatgoryIds*/,
                                 IdList /*outCategoryIds*/, IdList /*assetIds*/,
                                 IdList /*categoryAssetIds*/, const std::string& /*assetNames*/) {}
    virtual void didCloseFilterViewController(SearchFilterView& /*view*/) {}
};

// The search screen's filter panel: a sheet over the dimmed screen with the
// income and expense category trees (two tabs) or the account tree, ticked
// as on the records filter screen, without amounts or pseudo rows. OK
// reports the ticks; Cancel keeps them for the next showing.
class SearchFilterView : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public SelectTabViewDelegate {
  public:
    static constexpr const char* kLastTabSuite = "lastSearchFilterInOut";
    static constexpr const char* kLastTabKey = "lastSearchFilterInOut";
    static constexpr double kRowHeight = 44;
    static constexpr double kButtonBarHeight = 50;
    static constexpr double kSelectAllHeight = 50;

    SearchFilterView();
    ~SearchFilterView() override;

    // The remembered category tab: 0 when "0" is stored, else 1.
    static int lastCategoryTab();

    // 0 income, 1 expense categories, 2 accounts.
    int searchFilterType = FilterTreeSelection::kExpense;
    std::weak_ptr<SearchFilterViewDelegate> delegate;
    int intDay = 0, dpType = 0;  // kept for the caller
    FilterTreeSelection selection;
    double headerHeight = 46;

    std::shared_ptr<ui::View> viewBg, viewTop, viewBottom, middelView, middleLine, buttonLine;
    std::shared_ptr<ui::Button> btnBg, btnCheckAll, btnSelectAllRow2, btnAllOpenButton, btnCancel, btnOkButton;
    std::shared_ptr<ui::Label> lblTitle, lblSelectAll;
    std::shared_ptr<SelectTabView> selectTabView;
    std::shared_ptr<ui::TableView> tableViewInCome;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void show();
    void reLoad();
    void btnOk();
    void didTabBtnCancel();
    void hide();
    void removeArrayAssetId();
    void removeArrayCatgory();
    // The summaries the search screen's buttons show.
    std::string getTextCheckCategory2() const;
    std::string getTextCheckCategory3() const;
    void selectAllRow();
    void btnAllOpen();
    void selectHeader(const std::string& menuId);
    void selectHeaderCheck(const std::string& menuId);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override {
        return headerHeight;
    }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectTab(SelectTabView& view, int selectIndex) override;

  private:
    std::shared_ptr<SearchFilterView> self();
    void refreshLists();
    std::unique_ptr<InOutComeRepository> repo_;
};
