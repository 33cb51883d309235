/*
 * Walks the entry form's fields in an order chosen by the input setting and the record kind, stops
 * at the first blank one, opens its editor and answers a marker. openFirstBlank picks the order,
 * walk runs it, and isBlank judges each field from the form's current state. Nothing is kept here
 * between calls. A blank account, category, amount or fee whose own editor is already open is
 * passed, so a call from an open keypad moves on; a save does not pass account and category this
 * way.
 */
#include "entry/EntryBlankWalk.h"

#include "entry/MoneyInputViewCon.h"
#include "screenkit/controls/EntryCodes.h"
#include "storage/CommonData.h"

namespace Editor = mb::entry::Editor;

EntryBlankWalk::EntryBlankWalk(MoneyInputViewCon& form) : form_(form) {}

std::string EntryBlankWalk::openFirstBlank(bool saveForm) {
    if (form_.inputOrder() != 1)
        return walk({Step::Account, Step::Category, Step::Amount, Step::Fee, Step::Content}, saveForm,
                    false);
    if (form_.kind() == mb::RecordKind::TransferChoice)
        return walk({Step::Amount, Step::Account, Step::Category, Step::Fee, Step::Content}, saveForm,
                    true);
    // With the amount first, a save with both amount and category blank skips the amount, opens
    // the category picker and answers "blankCate".
    return walk({Step::Amount, Step::Category, Step::Account, Step::Fee, Step::Content}, saveForm, true);
}

bool EntryBlankWalk::isBlank(Step step) const {
    switch (step) {
        case Step::Account:
            return !CommonData::assetByUid(form_.accountUid());
        case Step::Category:
            // For a transfer this step checks the receiving account, so a blank one answers
            // "blankCate" too.
            if (form_.kind() == mb::RecordKind::TransferChoice)
                return !CommonData::assetByUid(form_.toAccountUid());
            return CommonData::getCategoryFullNameByCategoryId(form_.categoryUid()).empty();
        case Step::Amount:
            return !form_.amounts().entered();
        case Step::Fee:
            return !form_.amounts().feeEntered();
        case Step::Content:
            return form_.controls().content->text().empty();
    }
    return true;
}

std::string EntryBlankWalk::walk(const std::vector<Step>& steps, bool saveForm, bool amountFirst) {
    const auto& controls = form_.controls();
    const int open = form_.openEditor();
    for (Step step : steps) {
        switch (step) {
            // A save never passes a blank account or category, also while its
            // picker is the open editor.
            case Step::Account:
                if (isBlank(step) && (saveForm || open != Editor::AccountPicker)) {
                    form_.picker().open(*controls.accBtn);
                    return "blankAsset";
                }
                break;
            case Step::Category:
                if (isBlank(step) && (saveForm || open != Editor::CategoryPicker)) {
                    form_.picker().open(*controls.cateBtn);
                    return "blankCate";
                }
                break;
            case Step::Amount:
                // The amount-first walks leave a blank amount to the save.
                if (saveForm && amountFirst) break;
                if (isBlank(step) && open != Editor::AmountKeypad) {
                    form_.amounts().openAmountKeypad();
                    return "blankMoney";
                }
                break;
            case Step::Fee:
                if (isBlank(step) && open != Editor::FeeKeypad && !controls.feeBtn->isHidden()) {
                    form_.amounts().openFeeKeypad();
                    return "blankFeeMoney";
                }
                break;
            case Step::Content:
                // Content is the last step of each order, and both ways out of it return. An
                // answer of "" does not prove that an amount was given, as an amount-first save
                // passes a blank one.
                if (!isBlank(step)) {
                    form_.closeOpenAction(Editor::AllClosed);
                    return {};
                }
                if (!saveForm) {
                    form_.closeOpenAction(Editor::ContentKeyboard);
                    controls.content->becomeFirstResponder();
                }
                return "blankContent";
        }
    }
    return {};
}
