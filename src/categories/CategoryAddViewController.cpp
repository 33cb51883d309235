/*
 * Runs a one-field form that adds or renames a category, or adds or changes a filter word, and
 * moves a category within the tree. The mode code and its object must be set before the view
 * loads, because viewDidLoad builds the rows from them. The save button and the Return key both
 * reach didTabBtnSave, which after a short delay writes through one of two save methods and pops
 * the screen. The moves start from the navigation bar and write on their own, without the name
 * field.
 */
#include "categories/CategoryAddViewController.h"

#include <utility>

#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"

namespace {

namespace CategoryAddCode = mb::categories::CategoryAddCode;
namespace CategoryEditMode = mb::categories::CategoryEditMode;

constexpr double kFieldRowHeight = 44;
constexpr double kParentTop = 16;
constexpr double kCaptionWidth = 85;
constexpr double kCaptionedFieldX = 90;
constexpr double kPlainFieldX = 25;

std::string strings(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

}  // namespace

// The category plays a different part in each mode: for AddSubCategory it is the parent of the row
// to be made, for Rename the row to be changed. The modes that add a main category can pass null.
std::shared_ptr<CategoryAddViewController> CategoryAddViewController::initCateAddViewCon(
    int code, std::shared_ptr<CategoryMO> category) {
    auto screen = std::make_shared<CategoryAddViewController>();
    screen->categoryAddType = code;
    screen->category = std::move(category);
    return screen;
}

std::shared_ptr<CategoryAddViewController> CategoryAddViewController::initEtcAddViewCon(
    int code, std::shared_ptr<Etc> smsFilter) {
    auto screen = std::make_shared<CategoryAddViewController>();
    screen->categoryAddType = code;
    screen->smsFilter = std::move(smsFilter);
    return screen;
}

CategoryAddViewController::CategoryAddViewController() {
    categoryRepository = std::make_shared<CategoryRepository>();
    etcRepository = std::make_shared<EtcRepository>();
}

// False without a category. In AddSubCategory mode it looks at the parent, not at the row to be
// made, so code that asks about the form's layout has to test the mode as well.
bool CategoryAddViewController::isSubCategory() const {
    return category && category->Status() == mb::CategoryStatus::Sub;
}

// viewDidLoad builds the parent button by this test and saveCategory writes a parent uid by it, so
// a change here alters both the form and what is stored.
bool CategoryAddViewController::hasParentRow() const {
    return (categoryAddType == CategoryAddCode::Rename && isSubCategory()) ||
           categoryAddType == CategoryAddCode::AddSubCategory;
}

// The view is loaded first because the text field does not exist before viewDidLoad.
// viewWillAppear fills the field again, so a name for the first appearance of an add form belongs
// in startName.
void CategoryAddViewController::settingCateName(const std::string& name) {
    loadViewIfNeeded();
    titleTextField_->setText(name);
}

void CategoryAddViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    // The screen owns the buttons and the buttons own these closures; a strong pointer in them
    // would form a cycle and keep the screen alive.
    std::weak_ptr<CategoryAddViewController> weak = self;

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->setTitle(xml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    btnSave_->layer().cornerRadius = 8;
    btnSave_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnSave();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnSave_);

    // The parent has to be known before the button below takes its title from it. For a
    // sub-category being renamed it is looked up by the stored parent uid; if none is found the
    // title is empty.
    if (categoryAddType == CategoryAddCode::AddSubCategory) parentCategory = category;
    if (categoryAddType == CategoryAddCode::Rename && isSubCategory())
        parentCategory = CommonData::categoryByUid(category->pUid());
    if (hasParentRow()) {
        phCategory_ = std::make_shared<PlaceholderButton>();
        phCategory_->setPlaceholder(xml("category"), kCaptionWidth);
        phCategory_->setAccessibilityLabel(xml("category"));
        phCategory_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        phCategory_->setTitleEdgeInsets({0, kCaptionedFieldX, 0, 10});
        phCategory_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        phCategory_->titleLabel()->setMinimumScaleFactor(0.5);
        phCategory_->setTitle(parentCategory ? parentCategory->Name() : std::string());
        phCategory_->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->inputAssetModalView();
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(phCategory_);
    }

    phCategoryName_ = std::make_shared<PlaceholderButton>();
    // viewDidLayoutSubviews repeats this condition to choose the field's left edge. The two must
    // agree, or the text would start at 25 and run over the 85-point caption.
    if (isSubCategory() || categoryAddType == CategoryAddCode::AddSubCategory)
        phCategoryName_->setPlaceholder(xml("config2_list1_title4"), kCaptionWidth);
    view()->addSubview(phCategoryName_);

    titleTextField_ = std::make_shared<ui::TextField>();
    titleTextField_->setFont(AppTheme::fontR(15));
    titleTextField_->setBorderStyle(ui::TextBorderStyle::None);
    titleTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleTextField_->setDelegate(self);
    titleTextField_->setAccessibilityLabel(xml("config2_list1_title4"));
    phCategoryName_->addSubview(titleTextField_);
}

std::string CategoryAddViewController::screenTitle() const {
    switch (categoryAddType) {
        case CategoryAddCode::AddIncome:
            return xml("config2_list1_title");
        case CategoryAddCode::AddExpense:
            return xml("config2_list2_title");
        case CategoryAddCode::AddSubCategory:
            return category ? category->Name() : std::string();
        case CategoryAddCode::AddFilterWord:
            return xml("config_add_button");
        default:
            return xml("assets_button_modify");
    }
}

// Runs on each appearance, so it follows the current sub-category setting. Only Rename gets a
// button: a sub-category can become a main category whatever the setting, while a main category
// can move under another only when the setting is on.
void CategoryAddViewController::setRightButton() {
    const bool on = mb::DelegateSettings::shared().isUseSubCategory;
    std::weak_ptr<CategoryAddViewController> weak =
        std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    if (categoryAddType == CategoryAddCode::Rename && category && isSubCategory()) {
        ViewGlobal().setNaviRightBtnBoarderText(
            xml("config2_category_change"),
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->moveCate();
            },
            shared_from_this());
    } else if (categoryAddType == CategoryAddCode::Rename && category && on) {
        ViewGlobal().setNaviRightBtnBoarderText(
            xml("config_move_button"),
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->moveSubCate();
            },
            shared_from_this());
    } else {
        ViewGlobal().removeNaviRight(shared_from_this());
    }
}

void CategoryAddViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideLineTop();
    baseRegistNotification();
    setTitle(screenTitle());
    switch (categoryAddType) {
        case CategoryAddCode::AddIncome:
        case CategoryAddCode::AddExpense:
            // Takes the offered name and empties startName in one step: with "Lunch" in it, the
            // first appearance shows "Lunch" and a later one an empty field.
            titleTextField_->setText(std::exchange(startName, {}));
            titleTextField_->setPlaceholder(strings("Category Name"));
            break;
        case CategoryAddCode::Rename:
            titleTextField_->setText(category ? category->Name() : std::string());
            break;
        case CategoryAddCode::EditFilterWord:
            titleTextField_->setText(smsFilter ? smsFilter->Data() : std::string());
            break;
        default:
            titleTextField_->setText(std::exchange(startName, {}));
            break;
    }
    setRightButton();
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    hideTabbar();
    isShowAd = false;
}

void CategoryAddViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    titleTextField_->becomeFirstResponder();
}

// The platform also calls this when another screen is pushed on top, so the delegate can be told
// more than once for one form, for example when the move list opens.
void CategoryAddViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (auto d = delegate.lock()) d->didCloseCategoryAddViewController(*this);
}

void CategoryAddViewController::baseDidEnterBackground() {
    if (mb::DelegateSettings::shared().passObject) view()->endEditing(true);
}

// Frames and colours are set together, so each layout pass takes the current width and theme
// values. With a parent row the name row starts at 16 + 44 + 5 = 65 and the save button at 65 + 44
// + 35 = 144; without one, at 20 and 99.
void CategoryAddViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    view()->setBackgroundColor(AppTheme::base());
    double nameTop = 20;
    // Tests the button rather than hasParentRow(): the button stays once viewDidLoad has built it,
    // while moveCate() can change the status that hasParentRow() reads.
    if (phCategory_) {
        phCategory_->setFrame({0, kParentTop, width, kFieldRowHeight});
        phCategory_->titleLabel()->setFont(AppTheme::fontR(14));
        phCategory_->setTitleColor(AppTheme::textMedium());
        nameTop = kParentTop + kFieldRowHeight + 5;
    }
    phCategoryName_->setFrame({0, nameTop, width, kFieldRowHeight});
    const bool captioned = isSubCategory() || categoryAddType == CategoryAddCode::AddSubCategory;
    if (captioned) {
        titleTextField_->setFrame({kCaptionedFieldX, 0, width - 110, kFieldRowHeight});
    } else {
        titleTextField_->setFrame({kPlainFieldX, 0, width - 40, kFieldRowHeight});
    }
    titleTextField_->setTextColor(AppTheme::reversal());
    btnSave_->setFrame({15, nameTop + kFieldRowHeight + 35, width - 30, 44});
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setCustomHighliteBgColor(AppTheme::highlightActive());
    btnSave_->setTitleColor(AppTheme::white());
}

bool CategoryAddViewController::textFieldShouldReturn(ui::TextField&) {
    didTabBtnSave();
    return false;
}

void CategoryAddViewController::textFieldDidBeginEditing(ui::TextField&) {
    if (cateAccSeleView_ && cateAccSeleView_->isShowed) cateAccSeleView_->hide();
}

void CategoryAddViewController::didTabBtnSave() {
    if (titleTextField_->text().empty()) {
        CommonView::ShowToastView(xml("popup_message7"), 0);
        return;
    }
    // Further taps within the 0.2 seconds are dropped; without the flag a double tap on an add
    // form would insert two rows.
    if (saving_) return;
    saving_ = true;
    std::weak_ptr<CategoryAddViewController> weak =
        std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    fnd::RunLoop::main().after(kSaveDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        // Cleared before the save, so a refused save can be tried again from the open form.
        s->saving_ = false;
        // The mode picks the save method. Both methods read the text field at this point, not at
        // the moment of the tap.
        const bool filter = s->categoryAddType == CategoryAddCode::AddFilterWord ||
                            s->categoryAddType == CategoryAddCode::EditFilterWord;
        if (!(filter ? s->saveFilter() : s->saveCategory())) {
            CategoryScreenSupport::showSaveFailed();
            return;
        }
        s->view()->endEditing(true);
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
}

// The name is kept exactly as typed: not trimmed, not shortened, and two
// categories of one direction may share it.
bool CategoryAddViewController::saveCategory() {
    std::shared_ptr<CategoryMO> target;
    bool isNew = true;
    // Asked for in every mode but used only by insert(); a renamed category keeps its order.
    const int order =
        static_cast<int>(categoryRepository->nextAvailble(CategoryMO::Key::Order,
                                                          CategoryMO::kEntityName));
    auto insert = [this, order] {
        auto row = mb::entity::as<CategoryMO>(
            categoryRepository->newObjectForEntityForName(CategoryMO::kEntityName));
        if (row) row->setOrder(order);
        return row;
    };
    switch (categoryAddType) {
        case CategoryAddCode::AddIncome:
        case CategoryAddCode::AddExpense:
            target = insert();
            if (!target) return false;
            target->setDoType(categoryAddType == CategoryAddCode::AddExpense
                                  ? mb::CategoryKind::Expense
                                  : mb::CategoryKind::Income);
            target->setStatus(mb::CategoryStatus::Main);
            break;
        case CategoryAddCode::AddSubCategory:
            if (!category) return false;
            target = insert();
            if (!target) return false;
            // The direction comes from the category the form was opened with, even if another
            // parent was picked. The picker is opened for that same direction, so the two agree.
            target->setDoType(category->doType());
            target->setStatus(mb::CategoryStatus::Sub);
            break;
        // Rename: the row is fetched again by uid, and if it is not found the save fails before
        // anything is written.
        default:
            if (!category) return false;
            target = categoryRepository->categoryByUId(category->uid());
            if (!target) return false;
            isNew = false;
            break;
    }
    target->setName(titleTextField_->text());
    // A main category names no parent; a sub-category the one in its row.
    if (hasParentRow() && parentCategory)
        target->setPUid(parentCategory->uid());
    else
        target->setPUid(std::nullopt);
    if (!categoryRepository->updateCategory(target, isNew)) return false;
    CategoryScreenSupport::storeChanged(this);
    return true;
}

bool CategoryAddViewController::saveFilter() {
    bool saved = false;
    if (categoryAddType == CategoryAddCode::EditFilterWord) {
        if (!smsFilter) return false;
        smsFilter->setData(titleTextField_->text());
        // The callback writes to a local by reference and the result is read right below, so this
        // depends on updateEtc calling it before it returns.
        etcRepository->updateEtc(smsFilter, false, false, [&saved](bool ok) { saved = ok; });
    } else {
        saved = etcRepository->addEtcUserSettingByType(mb::EtcDataType::sms_remove_text,
                                                       titleTextField_->text());
    }
    if (saved) CategoryScreenSupport::cloudSync(this);
    return saved;
}

void CategoryAddViewController::inputAssetModalView() {
    view()->endEditing(true);
    // Made on the first tap and then reused. An expense category opens the expense picker; an
    // income category, or none, opens the income picker.
    if (!cateAccSeleView_) {
        const int type = category && category->doType() == mb::CategoryKind::Expense
                             ? mb::entry::Picker::ExpenseCategories
                             : mb::entry::Picker::IncomeCategories;
        cateAccSeleView_ = CateAccSelectView::initCateAccSeleViewType(
            type, std::static_pointer_cast<CategoryAddViewController>(shared_from_this()));
        cateAccSeleView_->isHideArrow = true;
        cateAccSeleView_->isShowEditButton = false;
        cateAccSeleView_->isHideAddBtn = true;
    }
    cateAccSeleView_->cateAccRestart(cateAccSeleView_->inputType, view());
}

// Only the first object counts, because a parent has to be a main category. The choice stays in
// memory until saveCategory() writes its uid.
void CategoryAddViewController::doneCateAccSelect(int, const store::ObjectPtr& main,
                                                  const store::ObjectPtr&) {
    auto chosen = mb::entity::as<CategoryMO>(main);
    if (!chosen) return;
    parentCategory = chosen;
    if (phCategory_) phCategory_->setTitle(chosen->Name());
    if (cateAccSeleView_) cateAccSeleView_->hide();
}

// Ends editing first and asks 0.3 seconds later. The screen can be gone by then or by the time of
// the answer, so both closures lock a weak pointer.
void CategoryAddViewController::moveCate() {
    view()->endEditing(true);
    std::weak_ptr<CategoryAddViewController> weak =
        std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    fnd::RunLoop::main().after(kAlertDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        CommonView::ShowNewAlert(s, xml("popup_message4"), xml("no_text"), xml("yes_text"),
                                 [weak](int answer) {
                                     auto s = weak.lock();
                                     // Answers follow the order of the button texts, so 1 is yes;
                                     // any other answer changes nothing.
                                     if (!s || answer != 1 || !s->category) return;
                                     // Level and parent change together; a main category that
                                     // still named a parent would break the two-level tree.
                                     s->category->setStatus(mb::CategoryStatus::Main);
                                     s->category->setPUid(std::string());
                                     if (!s->categoryRepository->updateCategory(s->category,
                                                                                false)) {
                                         CategoryScreenSupport::showSaveFailed();
                                         return;
                                     }
                                     CategoryScreenSupport::storeChanged(s.get());
                                     CategoryScreenSupport::popToSecondScreen(*s, true);
                                 });
    });
}

void CategoryAddViewController::moveSubCate() {
    auto nav = navigationController();
    if (!nav || !category) return;
    auto list = std::make_shared<CategoryEditViewController>();
    // The list gets the category's own direction, 1 for expense and 0 for income, so a move cannot
    // cross from one to the other.
    list->changeCateType(category->doType() == mb::CategoryKind::Expense ? 1 : 0,
                         CategoryEditMode::Move);
    // Set before the push, because the list leaves this uid out when it builds its rows on
    // appearing.
    list->movingCategoryUid = category->uid();
    list->delegate = std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    // Kept so that moveUnder() can reset the list after a refused save; the navigation stack is
    // what owns it.
    moveList_ = list;
    nav->pushViewController(list, true);
}

void CategoryAddViewController::didSelectCategory(CategoryEditViewController& list,
                                                  const std::shared_ptr<CategoryMO>& target) {
    if (!category || !target) return;
    selectCategory = target;
    // The localized text has to take four names in this order: moved, target, moved, target.
    const std::string message =
        fnd::format(strings("changeCategoryText"), category->Name(), target->Name(),
                    category->Name(), target->Name());
    std::weak_ptr<CategoryAddViewController> weak =
        std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    std::weak_ptr<ui::ViewController> weakList = list.shared_from_this();
    // The list is on top of this form at this point, so the alert is shown from the list.
    CommonView::ShowNewAlert(list.shared_from_this(), message, xml("no_text"), xml("yes_text"),
                             [weak, weakList](int answer) {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 if (answer == 1) {
                                     s->moveUnder(s->selectCategory);
                                     return;
                                 }
                                 // On no, the check mark comes off: the cells compare their uid
                                 // with selectedCategoryUid, so clearing it and reloading is
                                 // enough. The cast holds because weakList was made from such a
                                 // list.
                                 if (auto l = std::static_pointer_cast<CategoryEditViewController>(
                                         weakList.lock())) {
                                     l->selectedCategoryUid.clear();
                                     l->tableSubView()->reloadData();
                                 }
                             });
}

// The tree keeps two levels: the category's own sub-categories become its
// siblings under the target, all in one save; names, directions, orders and
// the records' category uids stay.
void CategoryAddViewController::moveUnder(const std::shared_ptr<CategoryMO>& target) {
    if (!category || !target) return;
    // Moving "Food" with "Lunch" and "Snacks" under "Living" gathers Lunch, Snacks and Food, and
    // all three end as sub-categories with Living's uid. The children are read first, while they
    // still name Food as their parent.
    CategoryRepository::Categories rows = categoryRepository->subCategoryByPuid(category->uid());
    rows.push_back(category);
    for (const auto& row : rows) {
        row->setStatus(mb::CategoryStatus::Sub);
        row->setPUid(target->uid());
    }
    if (!categoryRepository->updateCategories(rows, false)) {
        // The list stays open with its check removed and its rows read again, so another target
        // can be chosen.
        CategoryScreenSupport::showSaveFailed();
        if (auto list = moveList_.lock()) {
            list->selectedCategoryUid.clear();
            list->reloadViewController();
        }
        return;
    }
    CategoryScreenSupport::storeChanged(this);
    std::weak_ptr<CategoryAddViewController> weak =
        std::static_pointer_cast<CategoryAddViewController>(shared_from_this());
    fnd::RunLoop::main().after(kSaveDelay, [weak] {
        if (auto s = weak.lock()) CategoryScreenSupport::popToSecondScreen(*s, true);
    });
}
