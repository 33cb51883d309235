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
constexpr std::size_t kAlertChars = 80;

using LocalizedText::text;

std::string savedTitle(int count) {
    return text("save_short_text") + " (" + std::to_string(count) + ")";
}

}  // namespace

EntryPaste::EntryPaste(MoneyInputViewCon& form) : form_(form) {}

void EntryPaste::setCopyAndPasteData() {
    if (form_.addStr == "helpView" || form_.addStr == "repeatView" || form_.addStr == "installMent") return;
    methodForPaste();
    if (form_.addStr == "addAsset" || form_.assetId != kNoAccount) return;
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
                if (answer == 1) {
                    s->paste().pasteAlertFunc();
                    return;
                }
                s->paste().macroStr_.clear();
                fnd::RunLoop::main().after(0.1, [weak] {
                    auto s = weak.lock();
                    if (!s || (s->paste().smsParsingHelper_ && s->paste().smsParsingHelper_->assetObject)) return;
                    const auto live = s->assetRepository->assetListNotDelete();
                    if (!live.empty()) s->assetTypeButtonSelected(live.front());
                });
            });
    });
}

void EntryPaste::methodForPaste() {
    smsParsingHelper_ = nullptr;
    form_.smsOrigine.clear();
    if (!smsParsingMulti_) smsParsingMulti_ = std::make_shared<SmsParsingMulti>();
    SmsParsingMulti& queue = *smsParsingMulti_;
    queue.parsing();
    smsParsingHelper_ = queue.smsParsingHelper;
    if (smsParsingHelper_) smsParsingHelper_->pastDate = form_.saveDate;
    const std::optional<SmsParseResult>& r = queue.smsParsing;
    const auto& cut = smsParsingHelper_ ? smsParsingHelper_->resultSmsStrCut
                                       : std::optional<ResultSmsStrCut>();

    if (cut && cut->collectCount == 1)
        form_.smsOrigine = SmsParsing::removeLineChange(cut->orgPasteStr);
    else if (r)
        form_.smsOrigine = r->message;
    // The category, the currency row and the duplicate check come from the
    // book, once the message is known.
    const SmsResolvedParse resolved =
        r ? queue.resolver().resolve(*r, form_.smsOrigine) : SmsResolvedParse{};

    form_.doType = r ? r->kind : mb::RecordKind::Expense;
    form_.topSegmentActionDetail(form_.doType);
    form_.thisCurrency = resolved.currency ? resolved.currency : mb::CurrencySettings::shared().mainCurrency;
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1") form_.lblOrgSms->setText(form_.smsOrigine);

    form_.btnContinue->setHidden(true);
    const int n = queue.getCountSms();
    if (queue.smsParsingType == 1) {
        if (n >= 2) {
            form_.btnSave->setTitle(savedTitle(n));
            form_.drawSkipBtn(text("skip_text"));
        } else {
            if (form_.skipBtn) {
                form_.skipBtn->setHidden(true);
                form_.skipBtn->setTag(0);
            }
            form_.btnSave->setTitle(text("save_short_text"));
        }
    } else if (n >= 1) {
        form_.drawSkipBtn(text("skip_text"));
        if (form_.skipBtn) form_.skipBtn->setHidden(false);
        form_.btnSave->setTitle(n >= 2 ? savedTitle(n) : text("save_short_text"));
    }

    const auto account = smsParsingHelper_ ? smsParsingHelper_->assetObject : nullptr;
    form_.assetId = account ? account->uid() : std::string(kNoAccount);
    form_.accBtn->setTitle(account ? account->NicName() : std::string());
    theMacroObject_ = smsParsingHelper_ && smsParsingHelper_->theMacroObject
                         ? std::make_shared<MessageMacroData>(*smsParsingHelper_->theMacroObject)
                         : nullptr;

    const std::optional<fnd::Date> when = r ? r->dateWithTime() : std::nullopt;
    form_.dpSelectedDate(when);
    form_.dpSelectedTime(when);

    form_.mainMoney = r ? r->amount : 0;
    const double rate = form_.thisCurrency ? form_.thisCurrency->rate() : 1;
    form_.mainAmount = form_.mainMoney * rate;
    form_.mainCurrencyRate = rate;
    if (r) form_.amoBtn->setTitle(CalcCurrency::showMoneyByCurrecy(0, form_.mainMoney, form_.thisCurrency.get()));

    form_.installment = r ? r->instalment : 0;
    form_.doneDividReaction(form_.installment);

    if (resolved.cateObject) {
        std::string title = resolved.cateObject->Name();
        form_.categoryId = resolved.cateObject->uid();
        if (resolved.cateSubObject) {
            title += "/" + resolved.cateSubObject->Name();
            form_.categoryId = resolved.cateSubObject->uid();
        }
        form_.cateBtn->setTitle(title);
    }

    form_.cardTimeStampStr = r ? r->timeText() : std::string();
    form_.content->setText(r ? r->payee : std::string());
    form_.smsParseContents = form_.content->text();

    if (!r || !resolved.isPastOverlap) return;
    std::string shown = r->message;
    if (fnd::text::length(shown) > kAlertChars)
        shown = fnd::text::substringTo(shown, kAlertChars) + "...";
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
        if (!s || !s->scrollView) return;
        s->scrollView->removeFromSuperview();
        s->view()->addSubview(s->scrollView);
    });
}

void EntryPaste::pasteAlertFunc() {
    auto nav = form_.navigationController();
    if (nav)
        if (auto editor = Navigator::current().makeAccountAddNamed(macroStr_)) {
            form_.addStr = "addAsset";
            nav->pushViewController(editor, true);
        }
    macroStr_.clear();
}

bool EntryPaste::macroModiassetAuto() {
    if (!theMacroObject_ || theMacroObject_->uid.empty()) return false;
    MessageMacroRepository macros;
    auto row = macros.messageMacro2WithUid(theMacroObject_->uid);
    if (!row) return false;
    row->setConAssetUid(form_.assetId);
    // The next message of this macro comes with the account.
    return macros.update(row, true);
}
