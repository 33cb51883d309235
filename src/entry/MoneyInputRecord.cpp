// Showing a stored record's plan, the rows from a draft, a stored rule and
// the card payment.

#include <cmath>

#include "screenkit/base/DataService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "entry/TemplateDraft.h"
#include "entry/EntryPlans.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/Repeat.h"
#include "storage/RepeatTransaction.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;

namespace {

using LocalizedText::text;
using LocalizedText::bundleText;

}  // namespace

// ---- the plan or repeat line of a shown record

void MoneyInputViewCon::showPlanLine(const InOutCome& record) {
    controls_.lblInstallment->setText("");
    controls_.lblInstallmentDes->setText("");
    // The month number has two meanings: 10001, or nothing above 0 beside a label, marks an
    // instalment plan whose label is read below; another positive number is a repeat code, named
    // at the end.
    const int mark = fnd::text::intValue(record.cardDivideMonth());
    if (modiType == Mode::Copy || (record.cardDivideMonthStr().empty() && mark < 1)) {
        emptyDivide();
        return;
    }
    if (mark < 1 || mark == 10001) {
        std::string plain;
        for (char c : record.cardDivideMonthStr())
            if (c != '(' && c != ')') plain += c;
        // A label "(2/12)" has lost its brackets by now and gives month 2 of 12. Without a slash
        // the method stops here, with both captions still empty.
        const auto slash = plain.find('/');
        if (slash == std::string::npos) return;
        plans_->setMonths(fnd::text::intValue(plain.substr(slash + 1)));
        plans_->setMonth(fnd::text::intValue(plain.substr(0, slash)));
        controls_.lblInstallment->setText(record.cardDivideMonthStr());
        // The sums run over the plan's records: at month 2 of 12, with 100 each, total is 1200 and
        // rest 1000. k is the position in the list, so rest relies on the repository returning the
        // months in order.
        double total = 0, rest = 0;
        int k = 0;
        for (const auto& r : inOutComeRepository->getInOutComeByCardDivideUid(record.cardDivideUid())) {
            // A transfer month has two records; counting the incoming leg too would double the
            // sums and push k ahead of the month.
            if (mb::RecordKind::of(r->Do_Type()).isTransferIn()) continue;
            ++k;
            total += r->amountSub();
            if (k > plans_->month()) rest += r->amountSub();
        }
        const Currency* c = amounts_->currency().get();
        controls_.lblInstallmentDes->setText(
            fnd::format("%@   %@", text("left_amount") + " " + CalcCurrency::showMoneyByCurrecy(0, rest, c),
                        fnd::format("%@ : %@", text("stats_user_total"),
                                    CalcCurrency::showMoneyByCurrecy(0, total, c))));
        controls_.btnFeeEnable->setHidden(false);
        return;
    }
    controls_.lblInstallment->setText(Repeat::getName(mark).value_or(""));
}

// ---- rows from a draft

void MoneyInputViewCon::fillRows(const RecordDraft& draft) {
    // Either transfer leg shows as the form's single transfer kind; makeDraft turns it back into
    // an outgoing leg on save.
    const bool transfer = draft.kind.isTransfer() || draft.kind.isTransferChoice();
    topSegmentActionDetail(transfer ? mb::RecordKind::TransferChoice : draft.kind);
    auto nickname = [](const std::string& uid) {
        auto account = CommonData::assetByUid(uid);
        return account ? account->NicName() : std::string();
    };
    draft_.assetUid = draft.assetUid;
    controls_.accBtn->setTitle(nickname(draft_.assetUid));
    // One of target account and category is filled here; the other keeps its earlier value, which
    // makeDraft clears before a save.
    if (transfer) {
        draft_.toAssetUid = draft.toAssetUid;
        controls_.cateBtn->setTitle(nickname(draft_.toAssetUid));
    } else {
        draft_.categoryUid = draft.categoryUid;
        controls_.cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(draft_.categoryUid));
    }
    draft_.mark = draft.mark;
    controls_.importBtn->setTitleColor(draft_.mark ? AppTheme::Label() : AppTheme::icon());
    controls_.content->setText(draft.content);
    controls_.memoTextView->setText(draft.memo);
    amounts_->take(draft);
    amounts_->showAmount();
}

void MoneyInputViewCon::keepMessage(const RecordDraft& draft) {
    // Kept in draft_, which makeDraft copies as its starting point, so the message fields travel
    // into the saved draft although no row edits them. The text is displayed just when the setting
    // is "1".
    draft_.smsOrigine = draft.smsOrigine;
    draft_.smsParseContents = draft.smsParseContents;
    draft_.cardTimeStampStr = draft.cardTimeStampStr;
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1") controls_.lblOrgSms->setText(draft_.smsOrigine);
}

void MoneyInputViewCon::fillFromTemplate(const std::optional<RecordDraft>& draft) {
    fastInputHiddenInt = 1;
    navigationItem()->setRightBarButtonItem(nullptr);
    controls_.btnContinue->setHidden(false);
    controls_.btnSave->setHidden(false);
    // Without a template the form starts as an expense and keeps its rows as they are.
    if (!draft) {
        topSegmentActionDetail(mb::RecordKind::Expense);
        return;
    }
    fillRows(*draft);
    amounts_->showFeeByAsset();
    viewWillLayoutSubviews();
}

// ---- a stored rule

void MoneyInputViewCon::modifyRepeatCashData() {
    auto rule = selectedRepeat;
    if (!rule) return;
    controls_.btnSave->setHidden(false);
    controls_.btnContinue->setHidden(true);
    controls_.btnFeeEnable->setHidden(true);
    controls_.btnImagePicker->setHidden(true);
    // A rule stored as the incoming leg is shown as the transfer it stands
    // for: its target account sends, so a save keeps both apart.
    fillRows(mb::entry::templateDraft(*rule, *currencyRepository));
    // A repeat type other than 0 also steers dataSavedButton to the rule save instead of the
    // record save.
    repeatType = rule->repeatType();
    controls_.btnRepeat->setTitle(Repeat::getName(repeatType).value_or(text("inout_edit_button1")));
    const fnd::Date next = DateHelper::dateWithNumber(static_cast<double>(rule->nextDate()));
    // The stored next date carries day and time in one value, so both pickers take it.
    dpSelectedDate(next);
    dpSelectedTime(next);
    viewWillLayoutSubviews();
}

// ---- card payment

void MoneyInputViewCon::moveCardAsset(int mode) {
    auto card = selectedAsset;
    if (!card) return;
    std::optional<double> due;
    // Just this mode proposes an amount. The sign is dropped, so a due of -350 fills in 350; in
    // another mode due stays empty.
    if (mode == Mode::CardPayment) due = std::fabs(DataService::current().cardPaymentDue(card->uid()));
    amounts_->setCardPayment(currencyRepository->getCurrencyByUid(card->currencyUid()), due);
    // If the lookup finds no linked account for the card, the sending uid and its title are left
    // empty while the card still becomes the target.
    auto from = assetRepository->assetByUidNotDelete(card->cardAssetUid());
    draft_.assetUid = from ? from->uid() : std::string();
    draft_.toAssetUid = card->uid();
    controls_.accBtn->setTitle(from ? from->NicName() : std::string());
    controls_.cateBtn->setTitle(card->NicName());
    controls_.content->setText(text("inout_edit_lable11"));
    // A zero amount leaves the row blank instead of showing 0.
    if (amounts_->amountInCurrency() != 0)
        amounts_->showAmount();
    else
        amounts_->blankAmount();
    viewWillLayoutSubviews();
}
