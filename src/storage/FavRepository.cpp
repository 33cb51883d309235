/*
 * Looks up, stamps, clears and migrates the favourites. A candidate for favoriteObjAlready,
 * whether a map or a stored object, is wrapped in a lookup function, so one private overload
 * builds the query for both. The migration has two entries that differ in the rows they choose,
 * and both end in the overload taking a list, which fills the fields and saves once. The writing
 * methods check the context first and change nothing without one.
 */
#include "storage/FavRepository.h"

#include <cmath>

#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavTransaction.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

namespace {

constexpr std::string_view kFavRepositoryTag = "FavRepository";

// nil, the empty text, null and "0" name no row.
bool emptyUid(const store::Value& v) {
    return v.isNull() || v.asText().empty() || v.asText() == "0";
}

}  // namespace

// No sort is set here, so a caller that picks a row by position, as favoriteObjAlready does,
// depends on the order the store returns.
FavRepository::FavList FavRepository::fetch(const store::Predicate& predicate) {
    return fetchEntities<FavTransaction>(
        store::FetchRequest(FavTransaction::kEntityName, predicate));
}

FavRepository::FavList FavRepository::getListAll() {
    return fetch(store::Predicate());
}

// The lambda holds the candidate by reference, which is enough because the lookup is used only
// during this call.
FavRepository::FavPtr FavRepository::favoriteObjAlready(const FavValues& candidate) {
    return favoriteObjAlready([&candidate](std::string_view key) {
        auto it = candidate.find(key);
        return it == candidate.end() ? store::Value() : it->second;
    });
}

FavRepository::FavPtr FavRepository::favoriteObjAlready(const store::ManagedObject& candidate) {
    return favoriteObjAlready([&candidate](std::string_view key) { return candidate.value(key); });
}

// The kind only decides which fields are compared. The query has no condition on uid, so a
// candidate that is itself stored can be answered with itself.
FavRepository::FavPtr FavRepository::favoriteObjAlready(
    const std::function<store::Value(std::string_view)>& valueOf) {
    const mb::RecordKind kind =
        mb::RecordKind::fromCode(static_cast<int>(valueOf(FavTransaction::Key::doType).asInt64()));
    const store::Value asset = valueOf(FavTransaction::Key::assetUid);
    const store::Value amount = valueOf(FavTransaction::Key::amountSub);
    const store::Value payee = valueOf(FavTransaction::Key::payee);
    const store::Value memo = valueOf(FavTransaction::Key::memo);
    const store::Value currency = valueOf(FavTransaction::Key::currencyUid);
    store::Predicate predicate;
    // A transfer is matched on its target account; categoryUid is left out, so favourites
    // differing only there count as equal.
    if (kind.isTransferChoice() || kind.isTransfer()) {
        predicate = store::Predicate::parse(
            "assetUid = %@ && amountSub = %@ && toAssetUid = %@ && payee = %@  && memo = %@ && "
            "currencyUid = %@",
            {asset, amount, valueOf(FavTransaction::Key::toAssetUid), payee, memo, currency});
    } else if (kind.isIncomeOrExpense()) {
        predicate = store::Predicate::parse(
            "assetUid = %@ && amountSub = %@ && categoryUid = %@ && payee = %@  && memo = %@ && "
            "currencyUid = %@",
            {asset, amount, valueOf(FavTransaction::Key::categoryUid), payee, memo, currency});
    } else {
        // For other kinds the stored row must have neither category nor target account, whatever
        // the candidate holds in those two fields.
        predicate = store::Predicate::parse(
            "assetUid = %@ && amountSub = %@ && (categoryUid == null && toAssetUid == null) && "
            "payee = %@  && memo = %@ && currencyUid = %@",
            {asset, amount, payee, memo, currency});
    }
    auto rows = fetch(predicate);
    return rows.empty() ? nullptr : rows.back();
}

bool FavRepository::updateFav(const FavPtr& fav, bool isAdd) {
    return updateFav(fav, isAdd, true);
}

bool FavRepository::updateFav(const FavPtr& fav, bool isAdd, bool /*isSync*/) {
    store::Context* ctx = getContext();
    if (!fav || !ctx) return false;
    // The state, time and sync mark are all set before the one save, so they are written together.
    // An edit leaves isDel as it was.
    if (isAdd) fav->setIsDel(mb::IsDel::Live);
    fav->setUtime(DateHelper::timeIntervalMillisecondNow());
    fav->setIsSynced(mb::SyncState::Pending);
    return save("updateFav").ok();
}

void FavRepository::deleteAll() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    // The rows themselves are deleted, not marked through isDel; the single save after the loop
    // writes the removal.
    for (const FavPtr& fav : fetch(store::Predicate::parse("1=1"))) ctx->deleteObject(fav);
    saveLogged("deleteAll");
}

void FavRepository::migration2192() {
    migration2192(getListAll());
}

// Selects by uid alone: a favourite that has its uid but lacks, say, a currency is reached only
// through migration2192(). With no match it returns before logging or saving.
void FavRepository::migration2192Fix() {
    FavList favs =
        fetch(store::Predicate::parse("uid == nil || uid == %@ || uid == %@", {"", "0"}));
    if (favs.empty()) return;
    fnd::Log::info(kFavRepositoryTag, "fav migration fix");
    migration2192(favs);
}

void FavRepository::migration2192(const FavList& favs) {
    store::Context* ctx = getContext();
    if (!ctx) return;
    CurrencyRepository currencies(*appDelegate());
    for (const FavPtr& fav : favs) {
        if (!fav) continue;
        if (emptyUid(fav->value(FavTransaction::Key::uid)))
            fav->setUid(fav->value(FavTransaction::Key::aId).asText());
        // A usable uid wins over the legacy id, and a legacy id of 0 means no row. With assetUid
        // "0" and account_id 7 the field becomes "7"; with account_id 0 it stays "0".
        if (emptyUid(fav->value(FavTransaction::Key::assetUid)) && fav->account_id() != 0)
            fav->setAssetUid(std::to_string(fav->account_id()));
        if (emptyUid(fav->value(FavTransaction::Key::categoryUid)) && fav->categoryId() != 0)
            fav->setCategoryUid(std::to_string(fav->categoryId()));
        if (emptyUid(fav->value(FavTransaction::Key::toAssetUid)) && fav->to_account_id() != 0)
            fav->setToAssetUid(std::to_string(fav->to_account_id()));
        if (emptyUid(fav->value(FavTransaction::Key::currencyUid))) {
            // The legacy id is tried first and the main currency is only the fallback; when
            // neither is found the field stays empty.
            auto currency = currencies.getCurrencyByAid(fav->currencyId());
            if (!currency) currency = currencies.getMainCurrency();
            if (currency) fav->setCurrencyUid(currency->uid());
        }
        const store::Value amount = fav->value(FavTransaction::Key::amountSub);
        if (amount.isNull() || std::trunc(amount.asDouble()) == 0.0) {
            // The legacy amount is text and is read as a number here; when it is null, no number
            // is made up for it.
            const store::Value legacy = fav->value(FavTransaction::Key::amount_sub);
            fav->setAmountSub(legacy.isNull() ? std::nullopt : std::optional(legacy.asDouble()));
        }
    }
    saveLogged("migration2192");
}
