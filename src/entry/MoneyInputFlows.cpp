// The entry screen's imported lines, instalment plans and recurring rules as
// the rest of the screen calls them. Until their editors exist each does the
// least the screen needs. The message paste is EntryPaste, the photos
// EntryPhotos, the plan and rule saves EntryPlanner.

#include "backup/RecoveryData.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/MoneyInputViewCon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

double importedAmount(const std::string& text) {
    return fnd::text::doubleValue(fnd::text::replaceOccurrences(text, ",", ""));
}

}  // namespace

void MoneyInputViewCon::recoveryCashData() {
    const auto line = recoveryData;
    if (!line) return;
    // An incoming leg is shown as the transfer it belongs to (its other
    // account sends); a type the file did not name starts as an expense.
    const bool incoming = line->doTypeInt == RecoveryData::kTransferIn;
    mb::RecordKind kind = mb::RecordKind::fromCode(line->doTypeInt);
    if (incoming) kind = mb::RecordKind::TransferChoice;
    if (!kind.isIncomeOrExpense() && !kind.isTransferChoice()) kind = mb::RecordKind::Expense;
    auto main = mb::CurrencySettings::shared().mainCurrency;
    const auto currency = currencyRepository->getCurrencyByMainIsoAndIso(
        main ? main->iso() : std::string(), line->currency);
    if (line->date) {
        dpSelectedDate(*line->date);
        dpSelectedTime(*line->date);
    }

    RecordDraft draft;
    draft.kind = kind;
    draft.currency = currency;
    draft.content = line->content;
    draft.memo = line->memo;
    draft.amountSub = importedAmount(line->amountSub.empty() ? line->amount : line->amountSub);
    draft.amount = importedAmount(line->amount);
    // Names of accounts the book does not hold are left blank.
    const std::string sending = incoming ? line->categoryUid : line->assetUid;
    const std::string other = incoming ? line->assetUid : line->categoryUid;
    if (CommonData::assetByUid(sending)) draft.assetUid = sending;
    if (kind == mb::RecordKind::TransferChoice) {
        if (CommonData::assetByUid(other)) draft.toAssetUid = other;
    } else {
        draft.categoryUid = line->categoryUid;
    }
    draft.mark = draft_.mark;
    fillRows(draft);
    // An unknown currency stays none, as the line names it.
    amounts_->setCurrency(currency);
    amounts_->showAmount();
}


