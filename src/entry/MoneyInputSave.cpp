// The entry screen's save: the draft of what the form shows (RecordWriter writes it), and what happens when the store refuses
// the write.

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

using namespace mb::entry;

namespace {

// Both delays hand control back to the main loop before the write begins, so the loading view
// requested just before can be drawn.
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

// ---- the save button

void MoneyInputViewCon::dataSavedButton(CommonButton& button) {
    // One save per screen at a time: presses while a save waits or runs do
    // nothing, so two quick presses never write two records.
    if (isSavePending_) return;
    if (moneyInputButtonType == Editor::AmountKeypad || moneyInputButtonType == Editor::FeeKeypad) {
        amounts_->hideKeypad();
        closeOpenAction(Editor::AllClosed);
    }
    // Just a blank account or category stops the save here; another answer lets it go on.
    // Returning before isSavePending_ is set leaves the buttons usable.
    const std::string blank = blankWalk_->openFirstBlank(true);
    if (blank == "blankAsset" || blank == "blankCate") {
        const bool transfer = doType == mb::RecordKind::TransferChoice;
        CommonView::ShowToastViewByType(transfer                ? kToastBlankTransfer
                                        : blank == "blankAsset" ? kToastBlankAccount
                                                                : kToastBlankCategory);
        return;
    }

    // On a shown record the continue button serves as cancel and nothing is saved. Otherwise it
    // sets isSaveContinue, which saveFailed takes back.
    if (button.tag() == Tag::ContinueButton && !controls_.btnContinue->isHidden()) {
        if (modiType == Mode::Show) {
            if (moneyInputBackType == Back::RecurringRule)
                backButtonSelected();
            else
                updateCancel();
            return;
        }
        isSaveContinue = true;
    }
    // Set after the last early return. From here a path that leaves the form open has to reach
    // savePendingEnded, else further presses are ignored.
    isSavePending_ = true;
    controls_.btnSave->setEnabled(false);
    controls_.btnContinue->setEnabled(false);

    std::weak_ptr<MoneyInputViewCon> weak = self();
    // A repeat type goes before an instalment count: with both set, the rule is saved.
    if (repeatType != 0) {
        plans_->askRepeatSave(saveDate.value_or(fnd::Date::now()));
        return;
    }
    // A plan is written for a new entry or for a record whose month number is 0. A record that
    // already has one, such as 10001, takes the plain save, so its plan is not written out a
    // second time.
    const bool planned =
        plans_->months() > 0 &&
        (!modiInOutCome || fnd::text::intValue(modiInOutCome->cardDivideMonth()) == 0);
    if (!photos_->all().empty() || plans_->months() > 0) CommonView::ShowLoadingWaiting();
    if (planned) {
        fnd::RunLoop::main().after(kInstalmentSaveDelay, [weak] {
            if (auto s = weak.lock()) s->plans().funcSaveCardInstallment();
        });
        return;
    }
    fnd::RunLoop::main().after(kPlainSaveDelay, [weak] {
        if (auto s = weak.lock()) s->forAlertFuncSave();
    });
}

void MoneyInputViewCon::savePendingEnded() {
    isSavePending_ = false;
    controls_.btnSave->setEnabled(true);
    controls_.btnContinue->setEnabled(true);
    CommonView::HideLoadingWaiting();
}

void MoneyInputViewCon::saveFailed() {
    // Cleared so that the next press decides anew whether to continue; a press on the save button
    // does not reset it.
    isSaveContinue = false;
    savePendingEnded();
    CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
}

// Guards the write itself, where isSavePending_ guards the buttons. After a true answer the caller
// owes an endSave on each way out, as forAlertFuncSave does.
bool MoneyInputViewCon::beginSave() {
    if (isSaving) return false;
    isSaving = true;
    return true;
}

void MoneyInputViewCon::restore(const Held& held) {
    modiInOutCome = held.record;
    moveOppositeData = held.otherLeg;
    modifyToggle = held.toggle;
}

void MoneyInputViewCon::forgetRecord() {
    modiInOutCome.reset();
    moveOppositeData.reset();
}

bool MoneyInputViewCon::forAlertFuncSave() {
    if (!beginSave()) return false;
    auto keep = self();
    const auto photosBefore = photos_->all();
    // Photo files are stored before the record is written, so a refused record has to take back
    // the files made here; photosBefore gives dropPhotoFiles the earlier list.
    const auto madeFiles = photos_->storePhotoFiles();
    const Record saved = funcSaved(saveDate.value_or(fnd::Date::now()), true);
    if (!saved) {
        photos_->dropPhotoFiles(madeFiles, photosBefore);
        endSave();
        saveFailed();
        return false;
    }
    SyncService::current().cloudSync(this);
    // isSaving stays set while the form closes, so a save started from within the closing is
    // refused by beginSave.
    backButtonSelected(true);
    endSave();
    return true;
}

// ---- writing the record

std::shared_ptr<Currency> MoneyInputViewCon::recordCurrency() const {
    return amounts_->currency() ? amounts_->currency() : mainCurrency();
}

std::string MoneyInputViewCon::draftContent() const {
    // Blanks alone count as empty. With AutoSaveTxContent at 0 an empty text is filled from the
    // rows: "Cash → Bank" for a transfer, the category title for the other kinds.
    std::string text = NSStringEasy::trimWhitespaceAndNewline(controls_.content->text());
    if (text.empty() && UserSettings::AutoSaveTxContent() == 0) {
        text = doType == mb::RecordKind::TransferChoice
                   ? fnd::format("%@ → %@", controls_.accBtn->title(ui::ControlState::Normal).value_or(""),
                                 controls_.cateBtn->title(ui::ControlState::Normal).value_or(""))
                   : controls_.cateBtn->title(ui::ControlState::Normal).value_or("");
    }
    return text;
}

RecordDraft MoneyInputViewCon::makeDraft(fnd::Date date, bool withPhotos) {
    // What the rows hold, with what the other controls show.
    RecordDraft draft = draft_;
    const bool transfer = doType == mb::RecordKind::TransferChoice;
    draft.kind = transfer ? mb::RecordKind::TransferOut : doType;
    // A recurring rule's record is always a new one; a shown record is
    // changed once the person touched it.
    if (modifyToggle != 0 && moneyInputBackType != Back::RecurringRule && modiInOutCome)
        draft.record = modiInOutCome;
    draft.otherLeg = moveOppositeData;

    double s = amounts_->amountInCurrency();
    double m = amounts_->amountInMain();
    const bool convertedShown = !controls_.viewCurrencyAmount->isHidden();
    // draft.record has to be set by now: its month label tells applyInstalmentShare not to split
    // again. The main amount has three sources: the plan share, the converted amount on display,
    // or else the amount times the rate, such as 10 at 1.2 giving 12. Without a currency both
    // amounts are equal.
    const bool shared = plans_->applyInstalmentShare(draft.record.get(), draft, s, m, convertedShown);
    if (!convertedShown && !shared) {
        const auto c = recordCurrency();
        m = c ? s * c->rate() : s;
    }
    draft.amountSub = s;
    draft.amount = m;
    draft.currency = amounts_->currency();
    if (modiType == Mode::Show) draft.shownRatios = amounts_->shownRatios();

    draft.date = date;
    // A transfer has a receiving account, the others a category.
    (transfer ? draft.categoryUid : draft.toAssetUid).clear();
    draft.memo = controls_.memoTextView->text();
    draft.content = draftContent();
    draft.tagUids = controls_.tagView->arrayTag();
    if (moneyInputBackType != Back::Paste) draft.cardTimeStampStr.clear();
    // A hidden fee row means no fee, whatever amount it still holds.
    if (!controls_.feeBtn->isHidden()) draft.fee = RecordDraft::Fee{amounts_->feeAmount(), amounts_->feeCurrency()};
    if (withPhotos) draft.photos = photos_->all();
    return draft;
}

MoneyInputViewCon::Record MoneyInputViewCon::funcSaved(fnd::Date date, bool withPhotos) {
    const RecordDraft draft = makeDraft(date, withPhotos);
    bool macroChanged = false;
    // The macro change runs inside the write; the cached macros are reloaded after it, and not at
    // all when the write was refused.
    auto written = RecordWriter().write(draft, [&] {
        if (moneyInputBackType == Back::Paste) macroChanged = paste_->macroModiassetAuto();
        return true;
    });
    if (!written) return nullptr;
    if (macroChanged) CommonData::ReloadAppDataMacro();
    Record record = written->record;
    // The form's photos are stored rows now.
    photos_->takeStoredRows(written->photos);
    // Kept so that the next draft hands this same incoming leg back to the writer through
    // otherLeg.
    if (draft.kind.isTransferOut()) moveOppositeData = written->otherLeg;
    // The first month's uid becomes the plan's, and the months after it are written under it.
    if (draft.plan && plans_->planUid().empty()) plans_->setPlanUid(record->cardDivideUid());
    if (moneyInputBackType == Back::Paste && paste_->queue())
        paste_->queue()->noteSavedRecord(*record);
    ShellServices::current().setCashbookDate(DateHelper::stringWithFormat(date, "yyyyMMdd"));
    // With the toggle at 0 makeDraft no longer attaches the shown record, so a further save makes
    // a new one. A plan or a rule keeps the toggle.
    if (repeatType == 0 && plans_->months() == 0) modifyToggle = 0;
    // The imported line is in the book now: it leaves its file.
    if (moneyInputBackType == Back::ImportLine && recoveryData && !recoveryData->saveAction())
        fnd::Log::error("entry", "the saved imported line could not be taken out of its file");
    return record;
}
