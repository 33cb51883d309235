/*
 * Declares a table screen that is its own data source and delegate. Two arrays, filled together by
 * reloadViewController, drive the whole table: one gives the sections, the other supplies the rows
 * that rowsOf filters for a section. The public restore and removeForGood change an account's
 * state and then refresh those arrays.
 */
#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class Asset;
class AssetGroup;

// The deleted accounts (isDel 1) by their group, for live groups only. A
// tap asks and restores an account with its whole history; the delete
// action removes it for good (isDel 2) without asking. Records are never
// touched.
class DeleteAssetViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr double kHeaderHeight = 44;

    // Groups with at least one deleted account; the index is the table's section number.
    std::vector<std::shared_ptr<AssetGroup>> accGroupArray;
    // Deleted accounts of all listed groups in one flat list, so an index here is not a row
    // number.
    std::vector<std::shared_ptr<Asset>> accArray;
    std::shared_ptr<ui::TableView> tableSubView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void changeModeEditClose() override;

    void restore(const std::shared_ptr<Asset>& asset);
    void removeForGood(const std::shared_ptr<Asset>& asset);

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
    // Every row can be edited, which lets the table offer the delete action that
    // commitEditingStyle handles.
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<DeleteAssetViewController> self();
    // Returns a new vector of shared pointers, so its accounts survive a reload that clears
    // accArray.
    std::vector<std::shared_ptr<Asset>> rowsOf(int section) const;
    void layoutRightButton();
};
