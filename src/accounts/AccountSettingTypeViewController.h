#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountsList.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/TopSummaryView.h"
#include "platform/ui/TableView.h"

class Asset;
class AssetGroup;

// The per-account settings lists, one mode each: 2836 every account by
// group (open in the editor, add, and in edit mode reorder, hide, delete);
// 9673 whether each account counts in the totals, with the totals above;
// 9871 whether transfers into an account count as expenses.
class AccountSettingTypeViewController : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr double kHeaderHeight = 44;
    static constexpr int kFirstOrder = 100;

    static std::shared_ptr<AccountSettingTypeViewController> initAccountTypeSetting(int mode);

    int accountSettingType = 2836;
    std::vector<std::shared_ptr<AssetGroup>> accGroupArray;
    std::vector<std::shared_ptr<Asset>> accArray;
    // Per section: its group and its accounts' figures.
    struct Section {
        std::shared_ptr<AssetGroup> group;
        std::vector<AccountFigures> rows;
        mb::accounts::AccountSection totals;
    };
    std::vector<Section> sections;
    double assets = 0, liabilities = 0;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<TopSummaryView> topSummaryView;
    std::shared_ptr<ui::Label> memoTempView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void changeModeEditClose() override;

    // Flips the mode's flag of the account and saves.
    void toggleFlag(const std::shared_ptr<Asset>& asset);
    // Moves the account at `from` to `to` (the row past a section's last
    // row for its end) and renumbers every listed account in one save.
    bool moveAccount(ui::IndexPath from, ui::IndexPath to);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override {
        return kHeaderHeight;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return isEditMode; }
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void moveRowAtIndexPath(ui::TableView& tableView, ui::IndexPath from,
                            ui::IndexPath to) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<AccountSettingTypeViewController> self();
    void layoutRightButton();
    void makeDpData();
    void toggleHidden(const std::shared_ptr<Asset>& asset, ui::IndexPath path);
    const AccountFigures* rowFigures(ui::IndexPath path) const;
    void saved(bool ok);
};
