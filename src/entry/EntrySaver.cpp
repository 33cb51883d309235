// The entry screen's save: the draft of what the form shows (RecordWriter writes it), and what happens when the store refuses
// the write.

#include "entry/EntrySaver.h"

#include "screenkit/base/SyncService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "backup/RecoveryData.h"
#include "entry/MoneyInputViewCon.h"
#include "messages/SmsParsingMulti.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/RecordWriter.h"
#include "storage/RecordKind.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;

namespace {

// Seconds on the main run loop between the press and the write; a plan waits longer than a plain
// record.
constexpr double kPlainSaveDelay = 0.01;
constexpr double kInstalmentSaveDelay = 0.1;
// Toast types of a blank account (5 for a transfer) and category.
constexpr int kToastBlankAccount = 4;
constexpr int kToastBlankTransfer = 5;
constexpr int kToastBlankCategory = 6;

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

}  // namespace

EntrySaver::EntrySaver(MoneyInputViewCon& form) : form_(form) {}

// ---- the save button

void EntrySaver::dataSavedButton(CommonButton& button) {
    // One save per screen at a time: presses while a save waits or runs do
    // nothing, so two quick presses never write two records.
    if (isSavePending_) return;
    // From here a press passes through the keypad, the blank rows and the meaning of the button
    // before the save becomes pending. It then goes to one of three ways: a recurring rule, a plan
    // or a plain record.
    const auto& controls = form_.controls();
    // An open keypad is closed before the rows are checked and the amounts are read.
    if (form_.openEditor() == Editor::AmountKeypad || form_.openEditor() == Editor::FeeKeypad) {
        form_.amounts().hideKeypad();
        form_.closeOpenAction(Editor::AllClosed);
    }
    // Runs before anything is locked, so returning on a blank account or category leaves nothing
    // to undo.
    const std::string blank = form_.blankWalk().openFirstBlank(true);
    if (blank == "blankAsset" || blank == "blankCate") {
        const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
        CommonView::ShowToastViewByType(transfer                ? kToastBlankTransfer
                                        : blank == "blankAsset" ? kToastBlankAccount
                                                                : kToastBlankCategory);
        return;
    }

    if (button.tag() == mb::entry::Tag::ContinueButton && !controls.btnContinue->isHidden()) {
        // On a shown record this button does not save: it leaves the rule editor, or cancels the
        // changes to a record.
        if (form_.mode() == Mode::Show) {
            if (form_.backType() == Back::RecurringRule)
                form_.backButtonSelected();
            else
                form_.updateCancel();
            return;
        }
        isSaveContinue_ = true;
    }
    // From here on, each way that stays on the screen has to end in savePendingEnded, or the
    // buttons remain disabled.
    isSavePending_ = true;
    controls.btnSave->setEnabled(false);
    controls.btnContinue->setEnabled(false);

    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // A repeat code comes before a plan: with both set, the rule is stored and no instalments are
    // written.
    if (form_.repeatCode() != 0) {
        form_.plans().askRepeatSave(form_.recordDate().value_or(fnd::Date::now()));
        return;
    }
    const auto& shown = form_.record();
    // A shown record that already belongs to a plan is saved as a plain record, so that editing
    // one month does not write the whole plan again.
    const bool planned = form_.plans().months() > 0 &&
                         (!shown || fnd::text::intValue(shown->cardDivideMonth()) == 0);
    if (!form_.photos().all().empty() || form_.plans().months() > 0) CommonView::ShowLoadingWaiting();
    if (planned) {
        fnd::RunLoop::main().after(kInstalmentSaveDelay, [weak] {
            if (auto s = weak.lock()) s->plans().funcSaveCardInstallment();
        });
        return;
    }
    // The block checks that the form still exists, because the screen can close during the delay.
    fnd::RunLoop::main().after(kPlainSaveDelay, [weak] {
        if (auto s = weak.lock()) s->saver().forAlertFuncSave();
    });
}

// Undoes what dataSavedButton locked. It does not release the guard of beginSave, which covers the
// write itself.
void EntrySaver::savePendingEnded() {
    isSavePending_ = false;
    form_.controls().btnSave->setEnabled(true);
    form_.controls().btnContinue->setEnabled(true);
    CommonView::HideLoadingWaiting();
}

void EntrySaver::saveFailed() {
    // A failed save must not carry its "continue" over to the next press, which may be on the
    // plain save button.
    isSaveContinue_ = false;
    savePendingEnded();
    CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
}

// Guards the write, while isSavePending_ guards the button from the press on. A caller that gets
// true has to call endSave on each way out; one that gets false must leave without it.
bool EntrySaver::beginSave() {
    if (isSaving_) return false;
    isSaving_ = true;
    return true;
}

// Reading the wish also clears it, so one press leads to one continued entry at most.
bool EntrySaver::takeContinue() {
    const bool asked = isSaveContinue_;
    isSaveContinue_ = false;
    return asked;
}

bool EntrySaver::forAlertFuncSave() {
    if (!beginSave()) return false;
    // Keeps the form, and this helper with it, alive through backButtonSelected.
    auto keep = form_.self();
    const auto photosBefore = form_.photos().all();
    // Files are written before the record, since the draft takes the photos from the form. If the
    // record is refused, the new files are dropped and the former list returns.
    const auto madeFiles = form_.photos().storePhotoFiles();
    const Record saved = funcSaved(form_.recordDate().value_or(fnd::Date::now()), true);
    if (!saved) {
        form_.photos().dropPhotoFiles(madeFiles, photosBefore);
        endSave();
        saveFailed();
        return false;
    }
    SyncService::current().cloudSync(&form_);
    form_.backButtonSelected(true);
    // Released last, so no second save can begin while the form is closing.
    endSave();
    return true;
}

// ---- writing the record

std::shared_ptr<Currency> EntrySaver::recordCurrency() const {
    // Without a chosen currency the main one applies, which may itself be null; makeDraft then
    // uses the amount unconverted.
    return form_.amounts().currency() ? form_.amounts().currency() : mainCurrency();
}

std::string EntrySaver::draftContent() const {
    const auto& controls = form_.controls();
    std::string text = NSStringEasy::trimWhitespaceAndNewline(controls.content->text());
    // An empty text is filled from the buttons when the setting is 0: "Cash → Bank" for a
    // transfer, otherwise the category's title. With another value it stays empty.
    if (text.empty() && UserSettings::AutoSaveTxContent() == 0) {
        text = form_.kind() == mb::RecordKind::TransferChoice
                   ? fnd::format("%@ → %@", controls.accBtn->title(ui::ControlState::Normal).value_or(""),
                                 controls.cateBtn->title(ui::ControlState::Normal).value_or(""))
                   : controls.cateBtn->title(ui::ControlState::Normal).value_or("");
    }
    return text;
}

// Gathers the form's state without changing it, so a refused write needs nothing undone here.
// funcSaved calls it anew for each month of a plan.
RecordDraft EntrySaver::makeDraft(fnd::Date date, bool withPhotos) const {
    // What the rows hold, with what the other controls show.
    const auto& controls = form_.controls();
    const auto& amounts = form_.amounts();
    RecordDraft draft = form_.draft();
    const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
    // The form's kind for a transfer is replaced by the outgoing side, the one this draft
    // describes.
    draft.kind = transfer ? mb::RecordKind::TransferOut : form_.kind();
    // A recurring rule's record is always a new one; a shown record is
    // changed once the person touched it.
    if (form_.isTouched() && form_.backType() != Back::RecurringRule && form_.record())
        draft.record = form_.record();
    draft.otherLeg = form_.otherLeg();

    // s is the amount in its own currency, m the same in the main currency.
    double s = amounts.amountInCurrency();
    double m = amounts.amountInMain();
    const bool convertedShown = !controls.viewCurrencyAmount->isHidden();
    // Needs draft.record set above, because a record that already has a plan label is not divided
    // again.
    const bool shared = form_.plans().applyInstalmentShare(draft.record.get(), draft, s, m, convertedShown);
    // An amount shown in the converted row is kept as it stands. Otherwise m follows from the
    // rate: 10 at a rate of 1.2 becomes 12.
    if (!convertedShown && !shared) {
        const auto c = recordCurrency();
        m = c ? s * c->rate() : s;
    }
    draft.amountSub = s;
    draft.amount = m;
    draft.currency = amounts.currency();
    if (form_.mode() == Mode::Show) draft.shownRatios = amounts.shownRatios();

    draft.date = date;
    // A transfer has a receiving account, the others a category.
    (transfer ? draft.categoryUid : draft.toAssetUid).clear();
    draft.memo = controls.memoTextView->text();
    draft.content = draftContent();
    draft.tagUids = controls.tagView->arrayTag();
    // The time stamp belongs to pasted messages; one left in the draft would go into an unrelated
    // record.
    if (form_.backType() != Back::Paste) draft.cardTimeStampStr.clear();
    // A fee still held while its button is hidden is not saved.
    if (!controls.feeBtn->isHidden()) draft.fee = RecordDraft::Fee{amounts.feeAmount(), amounts.feeCurrency()};
    if (withPhotos) draft.photos = form_.photos().all();
    return draft;
}

// Writes one record and then brings the form in line with the store. Null means refused, and none
// of the steps after the write has run. The plain save calls it once; a plan calls it for each
// month, inside its own transaction.
EntrySaver::Record EntrySaver::funcSaved(fnd::Date date, bool withPhotos) {
    const RecordDraft draft = makeDraft(date, withPhotos);
    const bool pasted = form_.backType() == Back::Paste;
    bool macroChanged = false;
    auto written = RecordWriter().write(draft, [&] {
        // The macro change is made as part of the write, but the app's data is reloaded only after
        // the write succeeded.
        if (pasted) macroChanged = form_.paste().macroModiassetAuto();
        return true;
    });
    if (!written) return nullptr;
    if (macroChanged) CommonData::ReloadAppDataMacro();
    Record record = written->record;
    // The form's photos are stored rows now.
    form_.photos().takeStoredRows(written->photos);
    if (draft.kind.isTransferOut()) form_.setOtherLeg(written->otherLeg);
    auto& plans = form_.plans();
    // The first month written gives the plan its uid. Later drafts carry it through
    // applyInstalmentShare, which is what joins the months.
    if (draft.plan && plans.planUid().empty()) plans.setPlanUid(record->cardDivideUid());
    if (pasted && form_.paste().queue()) form_.paste().queue()->noteSavedRecord(*record);
    ShellServices::current().setCashbookDate(DateHelper::stringWithFormat(date, "yyyyMMdd"));
    // A plan or rule is not finished with this one record, so only a plain save clears the touched
    // mark.
    if (form_.repeatCode() == 0 && plans.months() == 0) form_.markUntouched();
    // The imported line is in the book now: it leaves its file.
    const auto& line = form_.importedLine();
    // The record is already stored at this point, so a line that stays in its file is logged and
    // the save still counts as done.
    if (form_.backType() == Back::ImportLine && line && !line->saveAction())
        fnd::Log::error("entry", "the saved imported line could not be taken out of its file");
    return record;
}
