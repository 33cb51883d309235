#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "categories/CategoryEditViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/controls/CateAccSelectView.h"
#include "platform/ui/TextField.h"

class CategoryAddViewController;
class CategoryMO;
class Etc;

// Told when the add screen disappears; the method has an empty default.
class CategoryAddViewControllerDelegate {
  public:
    virtual ~CategoryAddViewControllerDelegate() = default;
    virtual void didCloseCategoryAddViewController(CategoryAddViewController& /*screen*/) {}
};

// One small form with six uses (CategoryAddCode): a new main category of
// either direction, a new sub-category, the renaming of a category (and from
// there its move between the levels of the tree or under another parent),
// and a new or changed message filter word.
//
// A save the store refuses keeps the form open with an error toast.
class CategoryAddViewController : public BaseViewController,
                                  public ui::TextFieldDelegate,
                                  public CateAccSelectViewDelegate,
                                  public CategoryEditViewControllerDelegate {
  public:
    // Seconds between the save button and the save, and before the pops and
    // alerts that follow the moves.
    static constexpr double kSaveDelay = 0.2;
    static constexpr double kAlertDelay = 0.3;

    static std::shared_ptr<CategoryAddViewController> initCateAddViewCon(
        int categoryAddType, std::shared_ptr<CategoryMO> category);
    static std::shared_ptr<CategoryAddViewController> initEtcAddViewCon(
        int categoryAddType, std::shared_ptr<Etc> smsFilter);
    CategoryAddViewController();

    // Puts the text into the name field.
    void settingCateName(const std::string& name);

    // What a new category's name field shows when the screen first appears
    // (a name offered by the opener); empty after that.
    std::string startName;
    int categoryAddType = 0;
    std::shared_ptr<CategoryMO> category;
    std::shared_ptr<Etc> smsFilter;
    std::shared_ptr<CategoryMO> parentCategory;
    std::shared_ptr<CategoryMO> selectCategory;
    std::weak_ptr<CategoryAddViewControllerDelegate> delegate;
    const std::shared_ptr<ui::TextField>& titleTextField() const { return titleTextField_; }
    const std::shared_ptr<PlaceholderButton>& phCategory() const { return phCategory_; }
    const std::shared_ptr<PlaceholderButton>& phCategoryName() const { return phCategoryName_; }
    const std::shared_ptr<CommonButton>& btnSave() const { return btnSave_; }
    const std::shared_ptr<CateAccSelectView>& cateAccSeleView() const { return cateAccSeleView_; }

    // Actions.
    void didTabBtnSave();
    void inputAssetModalView();
    // Makes the sub-category a main category (after a confirmation).
    void moveCate();
    // Opens the category list in move mode to choose the new parent.
    void moveSubCate();

    // Whether the category passed in is a sub-category.
    bool isSubCategory() const;
    bool hasParentRow() const;

    // The move list's answer.
    void didSelectCategory(CategoryEditViewController& list,
                           const std::shared_ptr<CategoryMO>& target) override;
    // The parent picker's answer.
    void doneCateAccSelect(int code, const store::ObjectPtr& main,
                           const store::ObjectPtr& sub) override;

    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void baseDidEnterBackground() override;


  private:
    bool saveCategory();
    bool saveFilter();
    void moveUnder(const std::shared_ptr<CategoryMO>& target);
    std::string screenTitle() const;
    void setRightButton();

    std::shared_ptr<ui::TextField> titleTextField_;
    std::shared_ptr<PlaceholderButton> phCategory_;
    std::shared_ptr<PlaceholderButton> phCategoryName_;
    std::shared_ptr<CommonButton> btnSave_;
    std::shared_ptr<CateAccSelectView> cateAccSeleView_;
    std::weak_ptr<CategoryEditViewController> moveList_;
    bool saving_ = false;
};
