/*
 * Lets the person choose an account or a category for the entry form and carries the choice back
 * into it. A tapped row and the record's kind decide which list the panel shows; the panel reports
 * back through the done callbacks, which turn the result code into an account or category for the
 * form. Its edit and add callbacks push another screen and leave a marker on the form saying what
 * was being added. The panel is created on first use and reused, so the list has to be set again
 * at each opening.
 */
#include "entry/EntryPicker.h"

#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/controls/EntryCodes.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"

namespace Editor = mb::entry::Editor;
namespace Picker = mb::entry::Picker;

namespace {

// The picker list the category row opens for a kind.
int categoryListOf(mb::RecordKind kind) {
    // A balance increase shares the income list; kinds matching neither test, such as a plain
    // expense, get the expense list.
    if (kind.isIncome() || kind.isBalanceIncrease()) return Picker::IncomeCategories;
    if (kind.isTransferChoice()) return Picker::ReceivingAccount;
    return Picker::ExpenseCategories;
}

// Gives null when the object is empty or of another type.
std::shared_ptr<Asset> accountOf(const store::ObjectPtr& o) {
    return std::dynamic_pointer_cast<Asset>(o);
}

std::shared_ptr<CategoryMO> categoryOf(const store::ObjectPtr& o) {
    return std::dynamic_pointer_cast<CategoryMO>(o);
}

}  // namespace

EntryPicker::EntryPicker(MoneyInputViewCon& form) : form_(form) {}

// The pointer shares ownership of the form while pointing at this object, so a holder keeps the
// form alive and no separate owner could delete the picker.
std::shared_ptr<EntryPicker> EntryPicker::owner() {
    return std::shared_ptr<EntryPicker>(form_.self(), this);
}

void EntryPicker::open(const ui::Control& row) {
    form_._modifySubFunc();
    int list = Picker::Account;
    if (row.tag() == mb::entry::Tag::CategoryRow) {
        const mb::RecordKind kind = form_.kind();
        // A kind the category row has no list for becomes an expense first; the list is therefore
        // chosen from the form's kind read again, not from the local copy.
        if (!kind.isIncomeOrExpense() && !kind.isTransferChoice() && !kind.isBalanceDifference())
            form_.setKind(mb::RecordKind::Expense);
        list = categoryListOf(form_.kind());
        form_.closeOpenAction(Editor::CategoryPicker);
    } else {
        form_.closeOpenAction(Editor::AccountPicker);
    }
    // The type given here matters for the first opening; cateAccRestart sets the list each time,
    // which lets one panel serve both rows.
    if (!panel_) panel_ = CateAccSelectView::initCateAccSeleViewType(list, owner());
    panel_->cateAccRestart(list, form_.view());
    const auto& controls = form_.controls();
    if (Config::IS_IPHONE_5() && row.tag() == mb::entry::Tag::CategoryRow &&
        form_.inputOrder() == 1 && !controls.feeBtn->isHidden())
        form_.reOffsetScroll(controls.cateBtn, controls.btnSave, panel_, 90, 30);
}

void EntryPicker::hide() {
    if (panel_) panel_->hide();
}

void EntryPicker::doneCateAccSelect(int code, const store::ObjectPtr& main, const store::ObjectPtr& sub) {
    switch (code) {
        case Picker::Account:
        case Picker::GroupAccount:
            // A plain account arrives in main; for the group code main is passed over and the
            // account is taken from sub.
            form_.assetTypeButtonSelected(accountOf(code == Picker::Account ? main : sub));
            break;
        case Picker::ReceivingAccount:
        case Picker::GroupReceivingAccount:
            form_.receivingAccountSelected(accountOf(code == Picker::ReceivingAccount ? main : sub));
            break;
        case Picker::IncomeCategories:
        case Picker::ExpenseCategories:
            // With a sub-category its own uid is stored and both names are shown, for example
            // "Food/Lunch"; without one the main category supplies both.
            if (auto c = categoryOf(main)) {
                if (auto s = categoryOf(sub))
                    form_.categorySelected(s->uid(), c->Name() + "/" + s->Name());
                else
                    form_.categorySelected(c->uid(), c->Name());
            }
            break;
        case Picker::CategoryRowToggled:
            if (auto c = categoryOf(main)) form_.categorySelected(c->uid(), c->Name());
            // The panel stays open for the sub-categories.
            return;
        default:
            break;
    }
    form_.blankOpenView();
    // Runs after the account was handed to the form above, and just for the paying side of a
    // transfer.
    if ((code == Picker::Account || code == Picker::GroupAccount) &&
        form_.kind() == mb::RecordKind::TransferChoice)
        form_.amounts().showFeeByAsset();
    form_.viewWillLayoutSubviews();
}

// Opens the list for editing accounts or categories. Other types leave screen null, and then no
// marker is set and nothing is pushed.
void EntryPicker::doneCateAccViewChangeAction(CateAccSelectView& panel) {
    auto& shell = Navigator::current();
    std::shared_ptr<ui::ViewController> screen;
    const int type = panel.inputType;
    if (type == Picker::Account || type == Picker::ReceivingAccount) {
        screen = shell.makeAccountSettingList();
        if (screen) form_.setReopenMarker(type == Picker::Account ? "addAsset" : "addAssetIn");
    } else if (type == Picker::IncomeCategories || type == Picker::ExpenseCategories) {
        screen = shell.makeCategoryEdit(type == Picker::ExpenseCategories);
        if (screen) form_.setReopenMarker("addCategory");
    }
    auto nav = form_.navigationController();
    if (nav && screen) nav->pushViewController(screen, true);
}

void EntryPicker::doneCateAccAddSelect(int type) {
    auto& shell = Navigator::current();
    std::shared_ptr<ui::ViewController> screen;
    if (type == Picker::Account || type == Picker::ReceivingAccount) {
        screen = shell.makeAccountAdd();
        // The marker tells the paying account from the receiving one, and is set only once a
        // screen exists.
        if (screen) form_.setReopenMarker(type == Picker::Account ? "addAsset" : "addAssetIn");
    } else if (type == Picker::IncomeCategories || type == Picker::ExpenseCategories) {
        screen = shell.makeCategoryAdd(type == Picker::ExpenseCategories);
        if (screen) form_.setReopenMarker("addCategory");
    }
    auto nav = form_.navigationController();
    if (nav && screen) nav->pushViewController(screen, true);
}

// Brings the form's editor state in line when the panel has gone.
void EntryPicker::didHideCateAccSelectView(CateAccSelectView&) {
    form_.closeOpenAction(Editor::AllClosed);
}
