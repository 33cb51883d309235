#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/SelectTabView.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class Asset;
class CateAccSelectView;

// What the picker tells its owner; every method has an empty default.
class CateAccSelectViewDelegate {
  public:
    virtual ~CateAccSelectViewDelegate() = default;
    // A choice: the result code (mb::entry::Picker, or the list type), the
    // main object (account, category or account group) and the sub object
    // (sub-category or account), or nullptr.
    virtual void doneCateAccSelect(int /*code*/, const store::ObjectPtr& /*main*/,
                                   const store::ObjectPtr& /*sub*/) {}
    // The add cell of the list of that type.
    virtual void doneCateAccAddSelect(int /*inputType*/) {}
    // The edit button; the panel leaves the screen right after.
    virtual void doneCateAccViewChangeAction(CateAccSelectView& /*view*/) {}
    // The close button; the panel leaves the screen right after.
    virtual void didHideCateAccSelectView(CateAccSelectView& /*view*/) {}
};

// The bottom panel in which a person picks a category (with its
// sub-categories), an account from a flat list or by account group, or, in
// tab mode, an income or expense category or a transfer's source and
// destination accounts. It reports choices and never writes anything; a
// choice leaves it on screen, its owner closes it. Made once by its owner
// and opened with cateAccRestart (or showCateAssetTab) each time. Main
// thread only.
class CateAccSelectView : public ui::View, public SelectTabViewDelegate {
  public:
    // The add cell's uid and the marker of "no row open".
    static constexpr const char* kAddUid = "2738";
    static constexpr const char* kNoRowOpen = "10380";

    struct Item {
        std::string name;
        std::string uid;
        bool hidden = false;  // a hidden account (drawn light)
    };

    explicit CateAccSelectView(int inputType);
    static std::shared_ptr<CateAccSelectView> initCateAccSeleViewType(
        int inputType, std::weak_ptr<CateAccSelectViewDelegate> delegate);

    void cateAccRestart(int inputType, const std::shared_ptr<ui::View>& parentView);
    void showCateAssetTab(int inputType, const std::shared_ptr<ui::View>& parentView);
    void reload();
    // Off the screen without a message.
    void hide();
    // The close button: the owner is told, then the panel goes.
    void hide(ui::Control* sender);

    std::weak_ptr<CateAccSelectViewDelegate> delegate;
    bool isHideAddBtn = false;
    bool isShowEditButton = false;
    bool isHideArrow = false;
    std::shared_ptr<Asset> firstAsset;
    std::shared_ptr<Asset> secondAsset;

    int inputType = 0;
    int showType = 0;
    bool isShowed = false;
    bool isShowSubCategory = false;
    bool isShowCateAssetTab = false;
    std::string selectedId = kNoRowOpen;
    double heightSelf = 0;
    double cateButtonHeight = 55;
    const std::vector<Item>& dpArray() const { return dpArray_; }
    // Every cell of the grid (main cells and open sub-cells), in order.
    const std::vector<std::shared_ptr<HButton>>& buttonViewArray() const { return cells_; }
    const std::vector<std::shared_ptr<HButton>>& secondColumnCells() const { return secondCells_; }
    const std::shared_ptr<ui::Label>& dpTitleLabel() const { return titleLabel_; }
    const std::shared_ptr<CommonButton>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<CommonButton>& btnEdit() const { return btnEdit_; }
    const std::shared_ptr<CommonButton>& btnShowAssetGroup() const { return btnShowAssetGroup_; }
    const std::shared_ptr<SelectTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<ui::ScrollView>& scrollSubView() const { return scrollSubView_; }
    const std::shared_ptr<ui::ScrollView>& scrollViewSecond() const { return scrollViewSecond_; }

    // Steps, open to owners and tests.
    void drawFirstSet();
    void drawButton(const std::string& openUid, const std::vector<Item>& items,
                    const std::vector<Item>& subItems);
    void selectedAction(ui::Control& sender);
    void selectedSubCategoryAction(ui::Control& sender);
    void showAssetGroup();
    void didTabBtnEdit();
    void drawTransferFirst();
    void drawTransferSecond();
    void selectFirstAsset(ui::Control& sender);
    void selectSecondAsset(ui::Control& sender);
    void didSelectTab(SelectTabView& view, int selectIndex) override;

    void layoutSubviews() override;
    std::string className() const override { return "CateAccSelectView"; }

  private:
    bool isAccountList() const { return inputType == 0 || inputType == 1; }
    bool isCategoryList() const { return inputType == 2 || inputType == 3; }
    std::vector<Item> subItemsOf(const std::string& uid) const;
    std::shared_ptr<HButton> makeCell(const Item& item, bool isSub);
    void placeOnParent();
    void removeCells();
    void layoutFrame();
    void styleTitleButtons();
    std::shared_ptr<CateAccSelectViewDelegate> owner() const { return delegate.lock(); }

    std::weak_ptr<ui::View> parentView_;
    std::vector<Item> dpArray_;
    std::vector<std::shared_ptr<HButton>> cells_;
    std::vector<std::shared_ptr<HButton>> secondCells_;
    std::shared_ptr<Asset> orgFirstAsset_;
    bool isFirstAssetScrollMove_ = true;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<CommonButton> cancelBtn_;
    std::shared_ptr<CommonButton> btnEdit_;
    std::shared_ptr<CommonButton> btnShowAssetGroup_;
    std::shared_ptr<SelectTabView> tabView_;
    std::shared_ptr<ui::ScrollView> scrollSubView_;
    std::shared_ptr<ui::ScrollView> scrollViewSecond_;
};
