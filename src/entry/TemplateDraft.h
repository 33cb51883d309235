#pragma once

#include "storage/CurrencyRepository.h"
#include "storage/RecordDraft.h"

// The draft a stored template (a favourite or a recurring rule) stands for.
// A transfer reads from its sending account to its receiving one whichever
// leg the template names: a template stored as the incoming leg is the
// transfer it belongs to, so its accounts swap. The amount in the main
// currency is converted at the currency's rate.
namespace mb::entry {

template <class Template>
RecordDraft templateDraft(const Template& t, CurrencyRepository& currencies) {
    RecordDraft draft;
    const RecordKind kind = RecordKind::fromCode(t.doType());
    draft.kind = kind.isTransfer() || kind.isTransferChoice() ? RecordKind::TransferOut : kind;
    const bool incoming = kind.isTransferIn();
    draft.assetUid = incoming ? t.toAssetUid() : t.assetUid();
    if (draft.kind.isTransferOut())
        draft.toAssetUid = incoming ? t.assetUid() : t.toAssetUid();
    else
        draft.categoryUid = t.categoryUid();
    draft.currency = currencies.getCurrencyByUid(t.currencyUid());
    draft.amountSub = t.amountSub();
    draft.amount = draft.amountSub * (draft.currency ? draft.currency->rate() : 1);
    draft.content = t.payee();
    draft.memo = t.memo();
    draft.mark = t.mark();
    return draft;
}

}  // namespace mb::entry
