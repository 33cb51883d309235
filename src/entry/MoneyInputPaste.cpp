// The message paste hand-off: the screen fills itself from the message
// queue's current message, warns about a message already entered, steps
// through further waiting messages, and links the chosen account to the
// macro that matched.
#include <cstdio>

#include "screenkit/base/AppServices.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/controls/CommonView.h"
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

namespace Kind = mb::entry::Kind;
namespace Back = mb::entry::Back;

namespace {

// The account marker of a message whose macro names no account.
constexpr const char* kNoAccount = "123456712";
// Longest part of a message quoted in the duplicate alert.
constexpr std::size_t kAlertChars = 80;

using LocalizedText::text;

// The count goes after the localized word in brackets, as in " (3)" for three messages.
std::string savedTitle(int count) {
    return text("save_short_text") + " (" + std::to_string(count) + ")";
}

}  // namespace

void MoneyInputViewCon::setCopyAndPasteData() {
    // With one of these markers set the form is left alone, since filling it again would overwrite
    // what the user has already changed.
    if (addStr == "helpView" || addStr == "repeatView" || addStr == "installMent") return;
    methodForPaste();
    // Tested after methodForPaste(), which sets assetId to the marker when the message has no
    // account. Only then is the user offered to add one, and not while the account editor is
    // already open.
    if (addStr == "addAsset" || assetId != kNoAccount) return;
    macroStr = theMacroObject ? theMacroObject->smsString : std::string();
    // Without a macro text there is no name to suggest for a new account.
    if (macroStr.empty()) return;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(0.3, [weak] {
        auto s = weak.lock();
        if (!s) return;
        CommonView::ShowNewAlert(
            s, LanguageFunc::copyPasteInputLangWithAccStr(s->macroStr), text("ok_text"),
            text("config_button_text1_add"), [weak](int answer) {
                auto s = weak.lock();
                if (!s) return;
                // Answer 1 is the add button. Any other answer drops the macro text and falls back
                // to the first account in the list.
                if (answer == 1) {
                    s->pasteAlertFunc();
                    return;
                }
                s->macroStr.clear();
                fnd::RunLoop::main().after(0.1, [weak] {
                    auto s = weak.lock();
                    // Checked again after the delay, because the current message may have an
                    // account by now. With no live accounts the marker stays in assetId.
                    if (!s || (s->smsParsingHelper && s->smsParsingHelper->assetObject)) return;
                    const auto live = s->assetRepository->assetListNotDelete();
                    if (!live.empty()) s->assetTypeButtonSelected(live.front());
                });
            });
    });
}

// Parses the queue's current message, resolves it against the book and fills every row from the
// result. Without a result the form is still reset, to an expense of zero with no payee, so
// nothing of an earlier message remains in those fields.
void MoneyInputViewCon::methodForPaste() {
    smsParsingHelper = nullptr;
    smsOrigine.clear();
    // The queue is kept between calls, which lets pasteNextAction() move on within the same paste.
    if (!smsParsingMulti) smsParsingMulti = std::make_shared<SmsParsingMulti>();
    SmsParsingMulti& queue = *smsParsingMulti;
    queue.parsing();
    smsParsingHelper = queue.smsParsingHelper;
    if (smsParsingHelper) smsParsingHelper->pastDate = saveDate;
    const std::optional<SmsParseResult>& r = queue.smsParsing;
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // method, where the duplicate alert reads it once more.
    const auto& cut = smsParsingHelper ? smsParsingHelper->resultSmsStrCut
                                       : std::optional<ResultSmsStrCut>();

    // A paste holding a single message keeps its whole original text, with the line breaks
    // removed. Otherwise the parsed message is used, and without a result the text stays empty.
    if (cut && cut->collectCount == 1)
        smsOrigine = SmsParsing::removeLineChange(cut->orgPasteStr);
    else if (r)
        smsOrigine = r->message;
    // The category, the currency row and the duplicate check come from the
    // book, once the message is known.
    const SmsResolvedParse resolved =
        r ? queue.resolver().resolve(*r, smsOrigine) : SmsResolvedParse{};

    doType = r ? r->kind.code() : Kind::Expense;
    // Comes before the category is filled in below, because it clears the category and its row.
    topSegmentActionDetail(doType);
    thisCurrency = resolved.currency ? resolved.currency : mb::CurrencySettings::shared().mainCurrency;
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1") lblOrgSms->setText(smsOrigine);

    btnContinue->setHidden(true);
    const int n = queue.getCountSms();
    // For type 1, two waiting messages give a save title with "(2)" and a skip button, while one
    // gives the plain title and hides skip. For the other types one message already brings the
    // skip button, and with none both buttons stay as they are.
    if (queue.smsParsingType == 1) {
        if (n >= 2) {
            btnSave->setTitle(savedTitle(n));
            drawSkipBtn(text("skip_text"));
        } else {
            if (skipBtn) {
                skipBtn->setHidden(true);
                skipBtn->setTag(0);
            }
            btnSave->setTitle(text("save_short_text"));
        }
    } else if (n >= 1) {
        drawSkipBtn(text("skip_text"));
        if (skipBtn) skipBtn->setHidden(false);
        btnSave->setTitle(n >= 2 ? savedTitle(n) : text("save_short_text"));
    }

    const auto account = smsParsingHelper ? smsParsingHelper->assetObject : nullptr;
    assetId = account ? account->uid() : std::string(kNoAccount);
    accBtn->setTitle(account ? account->NicName() : std::string());
    // Copied, so the macro stays available to macroModiassetAuto() when the helper is replaced.
    theMacroObject = smsParsingHelper && smsParsingHelper->theMacroObject
                         ? std::make_shared<MessageMacroData>(*smsParsingHelper->theMacroObject)
                         : nullptr;

    const std::optional<fnd::Date> when = r ? r->dateWithTime() : std::nullopt;
    dpSelectedDate(when);
    dpSelectedTime(when);

    mainMoney = r ? r->amount : 0;
    const double rate = thisCurrency ? thisCurrency->rate() : 1;
    mainAmount = mainMoney * rate;
    mainCurrencyRate = rate;
    if (r) amoBtn->setTitle(CalcCurrency::showMoneyByCurrecy(0, mainMoney, thisCurrency.get()));

    installment = r ? r->instalment : 0;
    doneDividReaction(installment);

    if (resolved.cateObject) {
        std::string title = resolved.cateObject->Name();
        categoryId = resolved.cateObject->uid();
        // The subcategory's uid replaces the main one, while the title names both: main "Food"
        // with sub "Lunch" shows "Food/Lunch" and stores Lunch.
        if (resolved.cateSubObject) {
            title += "/" + resolved.cateSubObject->Name();
            categoryId = resolved.cateSubObject->uid();
        }
        cateBtn->setTitle(title);
    }

    cardTimeStampStr = r ? r->timeText() : std::string();
    content->setText(r ? r->payee : std::string());
    // Read back from the field, so it holds the payee as the field has it.
    smsParseContents = content->text();

    // A message already entered leads only to a warning; the form is filled by now and can still
    // be saved.
    if (!r || !resolved.isPastOverlap) return;
    std::string shown = r->message;
    // A message of 100 characters is cut to its first 80 plus "...", while one of exactly 80 is
    // shown whole.
    if (fnd::text::length(shown) > kAlertChars)
        shown = fnd::text::substringTo(shown, kAlertChars) + "...";
    const bool several = cut && cut->collectCount > 1;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    CommonView::ShowNewAlert(self(), "'" + shown + "'\n\n" + text("sms_already_exist"), "",
                             text("ok_text"), [weak, several](int) {
                                 // With several messages, closing the alert moves on to the next
                                 // one. A single message stays on the form.
                                 if (!several) return;
                                 fnd::RunLoop::main().after(0.5, [weak] {
                                     if (auto s = weak.lock()) s->pasteNextAction();
                                 });
                             });
}

void MoneyInputViewCon::pasteNextAction() {
    if (!smsParsingMulti) smsParsingMulti = std::make_shared<SmsParsingMulti>();
    SmsParsingMulti& queue = *smsParsingMulti;
    // Moves first and counts afterwards, so the count tells whether anything is left to show.
    queue.next();
    if (queue.getCountSms() != 0) {
        resetAllVariable();
        // The next message is a new record, with its own save and plan.
        modiInOutCome.reset();
        planDone_ = false;
        savePendingEnded();
        // Mode and fastInputHiddenInt are set after resetAllVariable(), so the reset cannot undo
        // them, and before the form is filled from the new message.
        moneyInputBackType = Back::Paste;
        fastInputHiddenInt = 1;
        setCopyAndPasteData();
        viewExchange();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = self();
    // Leaving is put off to the next turn of the run loop, so the button or alert callback that
    // led here finishes first.
    fnd::RunLoop::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
}

void MoneyInputViewCon::viewExchange() {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    ui::View::animate(0.5, [] {});
    fnd::RunLoop::main().after(0.2, [weak] {
        auto s = weak.lock();
        if (!s || !s->scrollView) return;
        // Removing the scroll view and adding it again puts it above its siblings. The shared
        // pointer keeps it alive while it has no parent.
        s->scrollView->removeFromSuperview();
        s->view()->addSubview(s->scrollView);
    });
}

void MoneyInputViewCon::pasteAlertFunc() {
    auto nav = navigationController();
    if (nav)
        if (auto editor = Navigator::current().makeAccountAddNamed(macroStr)) {
            addStr = "addAsset";
            nav->pushViewController(editor, true);
        }
    // Cleared last, since the editor takes its suggested name from it.
    macroStr.clear();
}

// Stores the chosen account with the macro that matched. False means there was no macro with a
// uid, its row is gone, or the update failed.
bool MoneyInputViewCon::macroModiassetAuto() {
    if (!theMacroObject || theMacroObject->uid.empty()) return false;
    MessageMacroRepository macros;
    // Looked up afresh by uid, because theMacroObject is only a copy from the parse and the row
    // may have been deleted since.
    auto row = macros.messageMacro2WithUid(theMacroObject->uid);
    if (!row) return false;
    row->setConAssetUid(assetId);
    // The next message of this macro comes with the account.
    return macros.update(row, true);
}
