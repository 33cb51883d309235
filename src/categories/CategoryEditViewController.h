#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

class CategoryEditViewController;
class CategoryMO;

// What the category list tells its owner; every method has an empty default.
class CategoryEditViewControllerDelegate {
  public:
    virtual ~CategoryEditViewControllerDelegate() = default;
    // Move mode: the person tapped a category as the new parent.
    virtual void didSelectCategory(CategoryEditViewController& /*list*/,
                                   const std::shared_ptr<CategoryMO>& /*category*/) {}
    // Sent each time the list disappears.
    virtual void didCloseCategoryEditViewController(CategoryEditViewController& /*list*/) {}
};

// The main categories of one direction: reordered by dragging, deleted
// (with their live sub-categories while sub-categories are on), opened for
// editing, and the book's sub-category switch. In move mode the same list,
// without the category being moved, lets a person pick a new parent.
class CategoryEditViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    // One listed main category.
    struct Row {
        std::shared_ptr<CategoryMO> category;
        std::string name;         // with "(n)" when it has sub-categories
        std::string subNames;     // the sub-categories' names, ", " between
        int subCount = 0;
        int order = 0;
    };

    static constexpr double kTopBarHeight = 50;
    static constexpr double kTableTop = 44;

    CategoryEditViewController();

    // Direction (0 income, 1 expense) and mode (CategoryEditMode); before
    // the screen is pushed.
    void changeCateType(int inOutType, int categoryEditType);

    int inOutType = 0;
    int categoryEditType = 0;
    bool isEdit = true;
    std::string selectedCategoryUid;
    // Move mode: the category being moved, which the list leaves out.
    std::string movingCategoryUid;
    std::weak_ptr<CategoryEditViewControllerDelegate> delegate;
    const std::vector<Row>& dpArray() const { return dpArray_; }
    int arrayCount() const { return static_cast<int>(dpArray_.size()); }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
    const std::shared_ptr<ui::Switch>& subCategorySwitch() const { return switch_; }
    const std::shared_ptr<ui::View>& topBar() const { return topBar_; }

    // Re-reads the switch and the categories and redraws.
    void reloadViewController() override;
    void changeSwitch();
    void goAddCategory();
    void goEidtCategory(const std::shared_ptr<CategoryMO>& category);
    void didTabBtnEdit(ui::Control& sender);
    // The rows of the direction as the list shows them.
    void categorySetting();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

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
    bool isMoveMode() const;
    void deleteRow(int row);
    void renumber();

    std::vector<Row> dpArray_;
    std::shared_ptr<ui::TableView> tableSubView_;
    std::shared_ptr<ui::View> topBar_;
    std::shared_ptr<ui::View> topBarLine_;
    std::shared_ptr<ui::Label> topLabel_;
    std::shared_ptr<ui::Switch> switch_;
};
