#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class FavTransaction;
class FavViewController;
class MoneyInputViewCon;

// The favourites, grouped by kind (expense, income, transfer, balance
// adjustment; larger `order` first). In manage mode (opened from the
// records tab) favourites are added from the record picker, reordered within
// their kind, deleted, and a tap opens a new entry filled from one; in pick
// mode (opened from the entry screen) a tap closes the list and hands the
// favourite to the select handler.
class MyFavViewController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kManageMode = 38321;
    static constexpr int kPickMode = 68473;
    // Section kinds in display order.
    static constexpr int kSectionExpense = 1, kSectionIncome = 0, kSectionTransfer = 2,
                         kSectionAdjustment = 6;
    using FavPtr = std::shared_ptr<FavTransaction>;
    using SelectHandler = std::function<void(const FavPtr&)>;

    static std::shared_ptr<MyFavViewController> initFavSelectViewCon(
        int dataType, SelectHandler myFavSelectHandler, std::function<void()> myFavDidCloseHandler);

    void reloadViewController() override;
    // Live favourites by order (descending), split into the non-empty kinds.
    void takeOutData();
    std::shared_ptr<ui::View> makeSectionHeaderView(int section);
    // Collapses every section, or opens them and shows the tapped one.
    void sectionSelect(int section);
    void layoutRightButton();
    // Tag 0 pushes the record picker; any other toggles edit mode.
    void didTabRightBtn(ui::Control& sender);
    void closeBtnFunc();
    void editActionFunc();
    void layoutEditMode();
    void changeModeEditClose() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    int dataType = kManageMode;
    std::vector<std::vector<FavPtr>> dpArray;
    std::vector<int> typeArray;
    int sectionToggle = 0;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<FavViewController> favDetailViewCon;
    std::shared_ptr<MoneyInputViewCon> moneyInputViewCon;

  private:
    std::shared_ptr<MyFavViewController> self();
    SelectHandler myFavSelectHandler_;
    std::function<void()> myFavDidCloseHandler_;
};
