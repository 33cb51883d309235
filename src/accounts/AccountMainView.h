#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountsList.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "screenkit/controls/CommonTableView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "platform/store/Connection.h"
#include "platform/ui/TableView.h"
#include "storage/StoreChange.h"

class AccountMainTrendViewCon;
class AssetGroup;
class Asset;

// The accounts tab's root: every account under its group with its figures,
// the assets, liabilities and their sum in the summary bar, and the list's
// own actions: collapse a group, reorder, hide and delete accounts (in edit
// mode), add an account, open an account, open the total-assets trend.
// The figures come from the shared cache's table, recomputed on each reload;
// a signed-out book also runs the day's automatic card payment then.
class AccountMainView : public BaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public AccountsTabRoot {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr double kHeaderHeight = 44;

    AccountMainView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    void reloadViewController() override;
    void changeModeEditClose() override;

    // The tab tapped again while this screen shows: to the top, then reload.
    void viewReload() override;
    // Set by a pull to refresh until the reload after it.
    bool isNeedReload() override { return isNeedReload_; }

    // Rebuilds sections, rows, headers and totals from the figures as they
    // are, without computing them again.
    void makeDpData();

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void moveRowAtIndexPath(ui::TableView& tableView, ui::IndexPath from,
                            ui::IndexPath to) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override {
        return kHeaderHeight;
    }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // What the list shows now.
    const mb::accounts::AccountsList& list() const { return list_; }
    // The sections collapsed in every accounts tab of the process, by index.
    static std::vector<std::string>& collapsedSections();

    std::shared_ptr<CommonTableView> tableSubView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::vector<std::shared_ptr<AssetGroup>> accGroupArray;
    std::vector<std::string> groupIntArray;
    std::vector<std::shared_ptr<ui::View>> assetGroupHearderViewList;
    std::vector<std::shared_ptr<Asset>> arrayAssetOrder;
    std::shared_ptr<AccountMainTrendViewCon> accountMainTrendViewCon;

  private:
    std::shared_ptr<AccountMainView> self();
    void layoutNavigationButtons();
    void naviButtonTapped(ui::Control& sender);
    void toggleEditMode();
    void toggleSection(int section);
    void toggleHidden(const std::string& value);
    // The error toast of a change the store did not take.
    void showSaveFailure();
    void openTrend();
    void openGroupHelp(const std::string& groupUid);
    std::shared_ptr<ui::View> makeHeader(const mb::accounts::AccountSection& section, int index);
    const AccountFigures* rowFigures(ui::IndexPath indexPath) const;

    // Whether the figures shown may differ from the book's: a store change
    // was posted, the file changed, or the day did since they were read.
    bool figuresMayHaveChanged() const;

    mb::accounts::AccountsList list_;
    bool isNeedReload_ = false;
    bool hasAccounts_ = false;
    StoreChange::Mark reloadMark_;
    store::Connection::FileMark shownMark_;
    int shownDay_ = 0;
};
