/*
 * Turns one imported line into a record draft. The kind is settled first, because it decides
 * whether the line's categoryUid is read as a category or as the other account of a transfer.
 */
#include "entry/ImportedLineDraft.h"

#include "backup/RecoveryData.h"
#include "platform/foundation/Text.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace mb::entry {

namespace {

// Grouping commas are removed before parsing, so "1,234.50" gives 1234.5.
double importedAmount(const std::string& text) {
    return fnd::text::doubleValue(fnd::text::replaceOccurrences(text, ",", ""));
}

}  // namespace

RecordDraft importedLineDraft(const RecoveryData& line, CurrencyRepository& currencies) {
    const bool incoming = line.doTypeInt == RecoveryData::kTransferIn;
    RecordKind kind = RecordKind::fromCode(line.doTypeInt);
    if (incoming) kind = RecordKind::TransferChoice;
    if (!kind.isIncomeOrExpense() && !kind.isTransferChoice()) kind = RecordKind::Expense;
    auto main = CurrencySettings::shared().mainCurrency;

    RecordDraft draft;
    draft.kind = kind;
    draft.currency = currencies.getCurrencyByMainIsoAndIso(main ? main->iso() : std::string(), line.currency);
    draft.content = line.content;
    draft.memo = line.memo;
    // A line without an amountSub uses its amount for both fields.
    draft.amountSub = importedAmount(line.amountSub.empty() ? line.amount : line.amountSub);
    draft.amount = importedAmount(line.amount);
    // An incoming leg names the receiver in assetUid and the sender in categoryUid, so the two
    // swap. With assetUid B and categoryUid A, the draft sends from A to B.
    const std::string& sending = incoming ? line.categoryUid : line.assetUid;
    const std::string& other = incoming ? line.assetUid : line.categoryUid;
    if (CommonData::assetByUid(sending)) draft.assetUid = sending;
    if (kind == RecordKind::TransferChoice) {
        if (CommonData::assetByUid(other)) draft.toAssetUid = other;
    } else {
        draft.categoryUid = line.categoryUid;
    }
    return draft;
}

}  // namespace mb::entry
