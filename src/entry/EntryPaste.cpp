// The message paste hand-off: the screen fills itself from the message
// queue's current message, warns about a message already entered, steps
// through further waiting messages, and links the chosen account to the
// macro that matched.
#include <cstdio>

#include "screenkit/base/Navigator.h"
#include "screenkit/controls/CommonView.h"
#include "entry/EntryPaste.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LanguageFunc.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "messages/MessageMacroRepository.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "foundation/DateHelper.h"
namespace Back = mb::entry::Back;

namespace {

// The account marker of a message whose macro names no account.
constexpr const char* kNoAccount = "123456712";
// A longer message is cut in the duplicate alert: one of 200 characters shows its first 80 and
// "...".
constexpr std::size_t kAlertChars = 80;

using LocalizedText::text;

std::string savedTitle(int count) {
    return text("save_short_text") + " (" + std::to_string(count) + ")";
}

}  // namespace

EntryPaste::EntryPaste(MoneyInputViewCon& form) : form_(form) {}

// Fills the form through methodForPaste, then, if the message led to no account, asks whether to
// add one. Declining picks the first live account, so the entry does not keep the no-account
// marker while there are accounts.
void EntryPaste::setCopyAndPasteData() {
    const std::string& marker = form_.reopenMarker();
    // Under these markers the form keeps its values; a refill would overwrite them with the
    // message's.
    if (marker == "helpView" || marker == "repeatView" || marker == "installMent") return;
    methodForPaste();
    // Under "addAsset", which pasteAlertFunc sets, the form is filled again but the question is
    // not repeated.
    if (form_.reopenMarker() == "addAsset" || form_.accountUid() != kNoAccount) return;
    macroStr_ = theMacroObject_ ? theMacroObject_->smsString : std::string();
    if (macroStr_.empty()) return;
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    fnd::RunLoop::main().after(0.3, [weak] {
        auto s = weak.lock();
        if (!s) return;
        CommonView::ShowNewAlert(
            s, LanguageFunc::copyPasteInputLangWithAccStr(s->paste().macroStr_), text("ok_text"),
            text("config_button_text1_add"), [weak](int answer) {
                auto s = weak.lock();
                if (!s) return;
                // Answer 1 opens the account editor, which still needs macroStr_; the other answer
                // clears it.
                if (answer == 1) {
                    s->paste().pasteAlertFunc();
                    return;
                }
                s->paste().macroStr_.clear();
                fnd::RunLoop::main().after(0.1, [weak] {
                    auto s = weak.lock();
                    // Looked at again after the delay, as the helper may have an account by now
                    // that must not be replaced.
                    if (!s || (s->paste().smsParsingHelper_ && s->paste().smsParsingHelper_->assetObject)) return;
                    const auto live = s->assetRepository->assetListNotDelete();
                    if (!live.empty()) s->assetTypeButtonSelected(live.front());
                });
            });
    });
}

RecordDraft EntryPaste::draftOf(const SmsParseResult& r, const SmsResolvedParse& resolved,
                                const std::string& accountUid) {
    RecordDraft draft;
    draft.kind = r.kind;
    draft.currency = resolved.currency ? resolved.currency : mb::CurrencySettings::shared().mainCurrency;
    draft.amountSub = r.amount;
    // Converted at the currency's rate: 10 at a rate of 1300 gives an amountSub of 10 and an
    // amount of 13000. With no currency the rate counts as 1.
    draft.amount = r.amount * (draft.currency ? draft.currency->rate() : 1);
    draft.assetUid = accountUid;
    // The subcategory wins, but only when cateObject was resolved too; without cateObject the
    // category stays unset.
    if (resolved.cateSubObject && resolved.cateObject)
        draft.categoryUid = resolved.cateSubObject->uid();
    else if (resolved.cateObject)
        draft.categoryUid = resolved.cateObject->uid();
    draft.content = r.payee;
    draft.cardTimeStampStr = r.timeText();
    draft.smsParseContents = r.payee;
    return draft;
}

// Reads the queue's current message into a draft, fills the rows, sets the buttons by the number
// of messages waiting, then the date, time and instalments, and last warns of a duplicate. Without
// a parse result the rows still get a draft, with the main currency and the account.
void EntryPaste::methodForPaste() {
    smsParsingHelper_ = nullptr;
    // The queue is made once and kept, so pasteNextAction steps through the same messages.
    if (!smsParsingMulti_) smsParsingMulti_ = std::make_shared<SmsParsingMulti>();
    SmsParsingMulti& queue = *smsParsingMulti_;
    queue.parsing();
    smsParsingHelper_ = queue.smsParsingHelper;
    if (smsParsingHelper_) smsParsingHelper_->pastDate = form_.recordDate();
    const std::optional<SmsParseResult>& r = queue.smsParsing;
    // The conditional yields a temporary copy, which this reference keeps alive to the end of the
    // method; later changes in the helper do not reach it.
    const auto& cut = smsParsingHelper_ ? smsParsingHelper_->resultSmsStrCut
                                       : std::optional<ResultSmsStrCut>();

    std::string message;
    // A single collected message is kept as it was pasted, apart from removeLineChange; otherwise
    // the parse result's own text is used.
    if (cut && cut->collectCount == 1)
        message = SmsParsing::removeLineChange(cut->orgPasteStr);
    else if (r)
        message = r->message;
    // The category, the currency row and the duplicate check come from the
    // book, once the message is known.
    const SmsResolvedParse resolved = r ? queue.resolver().resolve(*r, message) : SmsResolvedParse{};

    const auto account = smsParsingHelper_ ? smsParsingHelper_->assetObject : nullptr;
    const std::string accountUid = account ? account->uid() : std::string(kNoAccount);
    RecordDraft draft;
    if (r) {
        draft = draftOf(*r, resolved, accountUid);
    } else {
        draft.currency = mb::CurrencySettings::shared().mainCurrency;
        draft.assetUid = accountUid;
    }
    draft.smsOrigine = message;
    form_.fillRows(draft);
    // No message read: the amount row stays blank.
    if (!r) form_.amounts().blankAmount();
    form_.keepMessage(draft);

    form_.controls().btnContinue->setHidden(true);
    const auto& save = form_.controls().btnSave;
    const int n = queue.getCountSms();
    // Type 1 offers the skip button from two messages on, other types already for one. The save
    // title carries the count from two on in both cases: 3 gives the save text and " (3)". For
    // other types a count of 0 leaves both buttons as they are.
    if (queue.smsParsingType == 1) {
        if (n >= 2) {
            save->setTitle(savedTitle(n));
            form_.drawSkipBtn(text("skip_text"));
        } else {
            if (const auto& skip = form_.controls().skipBtn) {
                skip->setHidden(true);
                skip->setTag(0);
            }
            save->setTitle(text("save_short_text"));
        }
    } else if (n >= 1) {
        form_.drawSkipBtn(text("skip_text"));
        if (const auto& skip = form_.controls().skipBtn) skip->setHidden(false);
        save->setTitle(n >= 2 ? savedTitle(n) : text("save_short_text"));
    }

    // A copy, so the macro does not depend on the helper, which is replaced with each message;
    // macroModiassetAuto reads it later.
    theMacroObject_ = smsParsingHelper_ && smsParsingHelper_->theMacroObject
                         ? std::make_shared<MessageMacroData>(*smsParsingHelper_->theMacroObject)
                         : nullptr;

    const std::optional<fnd::Date> when = r ? r->dateWithTime() : std::nullopt;
    form_.dpSelectedDate(when);
    form_.dpSelectedTime(when);
    form_.schedule().doneDividReaction(r ? r->instalment : 0);

    if (!r || !resolved.isPastOverlap) return;
    std::string shown = r->message;
    if (fnd::text::length(shown) > kAlertChars)
        shown = fnd::text::substringTo(shown, kAlertChars) + "...";
    // Only a paste of several messages moves on after the alert; with a single one the form stays
    // filled.
    const bool several = cut && cut->collectCount > 1;
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    CommonView::ShowNewAlert(form_.self(), "'" + shown + "'\n\n" + text("sms_already_exist"), "",
                             text("ok_text"), [weak, several](int) {
                                 if (!several) return;
                                 fnd::RunLoop::main().after(0.5, [weak] {
                                     if (auto s = weak.lock()) s->paste().pasteNextAction();
                                 });
                             });
}

void EntryPaste::pasteNextAction() {
    if (!smsParsingMulti_) smsParsingMulti_ = std::make_shared<SmsParsingMulti>();
    SmsParsingMulti& queue = *smsParsingMulti_;
    queue.next();
    // The form is reset before it is filled from the next message. If that one is a duplicate too,
    // its alert can lead back here, until the queue is empty and the screen closes.
    if (queue.getCountSms() != 0) {
        form_.beginNextPastedRecord();
        setCopyAndPasteData();
        viewExchange();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    fnd::RunLoop::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
}

void EntryPaste::viewExchange() {
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    ui::View::animate(0.5, [] {});
    fnd::RunLoop::main().after(0.2, [weak] {
        auto s = weak.lock();
        if (!s || !s->controls().scrollView) return;
        s->controls().scrollView->removeFromSuperview();
        s->view()->addSubview(s->controls().scrollView);
    });
}

void EntryPaste::pasteAlertFunc() {
    auto nav = form_.navigationController();
    if (nav)
        if (auto editor = Navigator::current().makeAccountAddNamed(macroStr_)) {
            // Set before the editor is pushed, and only when there is one, so a later
            // setCopyAndPasteData does not ask again.
            form_.setReopenMarker("addAsset");
            nav->pushViewController(editor, true);
        }
    macroStr_.clear();
}

bool EntryPaste::macroModiassetAuto() {
    if (!theMacroObject_ || theMacroObject_->uid.empty()) return false;
    MessageMacroRepository macros;
    // theMacroObject_ is only a copy, so the stored row is loaded by its uid; if it is gone, the
    // answer is false and nothing changes.
    auto row = macros.messageMacro2WithUid(theMacroObject_->uid);
    if (!row) return false;
    row->setConAssetUid(form_.accountUid());
    // The next message of this macro comes with the account.
    return macros.update(row, true);
}
