#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/HCircleCheck.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

class AssetGroup;

// The account groups: listed in order with their kind, opened in the group
// editor, added, and in edit mode reordered (the list renumbered from 100)
// and deleted when no account is left in them (hidden ones count).
class AccGroupSetViewCon : public BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 44;
    static constexpr int kFirstOrder = 100;

    static std::shared_ptr<AccGroupSetViewCon> initAccGroupSetViewCon(int naviType);

    int naviType = 0;
    std::vector<std::shared_ptr<AssetGroup>> dpArray;
    std::shared_ptr<ui::TableView> tableSubView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void changeModeEditClose() override;

    // Deletes the group unless accounts remain in it; false when refused.
    bool deleteGroup(const std::shared_ptr<AssetGroup>& group);
    // Moves the group at `from` to `to` and numbers the list from 100.
    bool moveGroup(int from, int to);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return isEditMode; }
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return isEditMode; }
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void moveRowAtIndexPath(ui::TableView& tableView, ui::IndexPath from,
                            ui::IndexPath to) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<AccGroupSetViewCon> self();
    void layoutButtons();
    void editActionFunc();
};

// One group's name and kind (ordinary, credit card, debit card). The kind
// of a first-run group (uids "1" … "11") is fixed to its own; any other
// group may change it. Saving without a name does nothing.
class AccGroupAddViewCon : public BaseViewController, public ui::TextFieldDelegate {
  public:
    static std::shared_ptr<AccGroupAddViewCon> initAccGroupAddViewCon(
        std::shared_ptr<AssetGroup> group);

    std::shared_ptr<AssetGroup> assetGroup;
    int cardSelectedCheck = 0;
    std::shared_ptr<ui::TextField> titleTextField;
    std::shared_ptr<ui::Label> lblTypeDes;
    std::shared_ptr<ui::Button> saveBtn;
    std::vector<std::shared_ptr<ui::Button>> typeButtons;  // kinds 0, 2, 3
    std::vector<std::shared_ptr<HCircleCheck>> typeChecks;

    // Whether the kind is fixed: a first-run group of its own kind.
    bool isTypeLocked() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void checkType(int type);
    void saveAccountGroup();

  private:
    std::shared_ptr<AccGroupAddViewCon> self();
};
