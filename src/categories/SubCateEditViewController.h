/*
 * Lets the user maintain the children of one category in a table for which the screen is both data
 * source and delegate. The owner calls setCategoryParent and then shows the screen; viewWillAppear
 * loads dpArray_, and the table callbacks work on that list. Row taps and the cells' edit buttons
 * meet in goEidtCategory.
 */
#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class CategoryMO;

// The live sub-categories of one main category: reordered by dragging,
// deleted, opened for renaming or moving; its buttons add a sub-category and
// open the parent itself for renaming or moving under another category.
class SubCateEditViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    SubCateEditViewController();

    const std::shared_ptr<CategoryMO>& categoryParent() const { return categoryParent_; }
    // Stores the parent and nothing more; the title changes at the next viewWillAppear, the rows
    // there or at a reloadViewController.
    void setCategoryParent(std::shared_ptr<CategoryMO> parent) {
        categoryParent_ = std::move(parent);
    }
    // A reference to the live list: a reload, deletion or drop changes it, so don't hold iterators
    // across those.
    const std::vector<std::shared_ptr<CategoryMO>>& dpArray() const { return dpArray_; }
    int subArrayCount() const { return static_cast<int>(dpArray_.size()); }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    bool isEdit = true;

    void reloadViewController() override;
    // Tag 0 (plus): a new sub-category; any other (pen): the parent itself.
    void didTabNaviRight(ui::Control& sender);
    // Opens the category for renaming; does nothing for null or outside a navigation stack.
    void goEidtCategory(const std::shared_ptr<CategoryMO>& category);
    void didTabBtnEdit(ui::Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void moveRowAtIndexPath(ui::TableView& tableView, ui::IndexPath from,
                            ui::IndexPath to) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;


  private:
    // Null until set; the list is then empty and the navigation buttons do nothing.
    std::shared_ptr<CategoryMO> categoryParent_;
    // In display order: a row's index is its index here.
    std::vector<std::shared_ptr<CategoryMO>> dpArray_;
    // Null until viewDidLoad.
    std::shared_ptr<ui::TableView> tableSubView_;
};
