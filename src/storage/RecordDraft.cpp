/*
 * Copies a stored record into a draft that points back to it, so that writing the draft changes
 * that record. The caller must pass a record that is not null. The plan, fee, photos, other leg
 * and message texts are not filled here and keep their defaults.
 */
#include "storage/RecordDraft.h"

#include "storage/CurrencyRepository.h"
#include "storage/InOutCome.h"
#include "storage/TxTag.h"

RecordDraft RecordDraft::of(const std::shared_ptr<InOutCome>& record, CurrencyRepository& currencies) {
    RecordDraft draft;
    draft.record = record;
    draft.kind = record->kind();
    draft.assetUid = record->assetUid();
    draft.categoryUid = record->categoryUid();
    draft.toAssetUid = record->toAssetUid();
    draft.date = record->Date().value_or(fnd::Date::now());
    draft.content = record->Content();
    draft.memo = record->memo();
    draft.mark = record->mark();
    draft.amount = record->amount();
    draft.amountSub = record->amountSub();
    draft.currency = currencies.getCurrencyByUid(record->currencyUid());
    draft.cardTimeStampStr = record->cardTimeStampStr();
    for (const auto& link : record->getTxTagList()) draft.tagUids.push_back(link->tagUid());
    // A zero divisor gives 1: amount 1300 with amountSub 2 makes 650, with amountSub 0 makes 1.
    auto ratio = [](double a, double b) { return b != 0 ? a / b : 1.0; };
    draft.shownRatios = ShownRatios{ratio(record->amount(), record->amountSub()),
                                    ratio(record->amount(), record->amountAccount())};
    return draft;
}
