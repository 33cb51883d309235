#pragma once

// Helpers shared by the classes of the records table. Internal to storage.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "platform/store/Predicate.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CachedLookups.h"
#include "storage/LiveRows.h"
#include "storage/RecordFilterIds.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

namespace mb::records {

inline bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == PseudoUid::None;
}

// [start, end + 1 day) when both days are given, else no condition.
inline std::optional<store::Predicate> dateRange(std::optional<fnd::Date> start,
                                                 std::optional<fnd::Date> end) {
    if (!start || !end) return std::nullopt;
    return store::Predicate::compare(InOutCome::Key::Date, store::Predicate::Op::GreaterEqual,
                                     *start) &&
           store::Predicate::compare(InOutCome::Key::Date, store::Predicate::Op::Less,
                                     DateHelper::addDay(*end, 1));
}

inline store::Predicate inTexts(const std::string& key, const std::vector<std::string>& texts) {
    std::vector<store::Value> values(texts.begin(), texts.end());
    return store::Predicate::in(key, std::move(values));
}

// The distinct uids of the objects, in first-seen order.
template <typename T>
std::vector<std::string> distinctUids(const std::vector<std::shared_ptr<T>>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) {
        if (!o) continue;
        std::string uid = o->uid();
        if (std::find(out.begin(), out.end(), uid) == out.end()) out.push_back(std::move(uid));
    }
    return out;
}

inline bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

inline bool cardAccounting() {
    return DelegateSettings::shared().cardCashbookStr == "1";
}

inline bool carryOverOn() {
    const std::string& v = DelegateSettings::shared().nextMonth;
    return !v.empty() && std::atoi(v.c_str()) == 1;
}

inline std::shared_ptr<Asset> cachedAsset(const std::string& uid) {
    return isNoUid(uid) ? nullptr : CachedLookups::current().assetByUid(uid);
}

inline std::vector<std::shared_ptr<Asset>> linkedCards(const std::string& uid) {
    return CachedLookups::current().checkCardListByAsset(uid, true);
}

// The kinds that add to an account's balance and those that take from it.
inline std::vector<std::string> inKinds() {
    return kindTexts({RecordKind::Income, RecordKind::TransferIn, RecordKind::BalanceIncrease});
}
inline std::vector<std::string> outKinds() {
    return kindTexts({RecordKind::Expense, RecordKind::TransferOut, RecordKind::BalanceDecrease});
}

// Filter ids of the filter screen (the format of RecordFilterIds.h), with
// the accounts their conditions need.
struct FilterIds {
    std::vector<std::string> outTrans, inTrans, outCard;
    // Loaded only when an id is given.
    std::vector<std::string> transferExpense, cards;

    bool any() const { return !outTrans.empty() || !inTrans.empty() || !outCard.empty(); }
};

inline FilterIds readFilterIds(const std::vector<std::string>& ids, AssetRepository& assets) {
    FilterId::PseudoIds split = FilterId::splitPseudoIds(ids);
    FilterIds f;
    f.outTrans = std::move(split.targets);
    f.inTrans = std::move(split.sources);
    f.outCard = std::move(split.cards);
    if (f.any()) {
        f.transferExpense = distinctUids(assets.getAssetTransferExpenseList(false));
        f.cards = distinctUids(assets.cardAssetList());
    }
    return f;
}

}  // namespace mb::records
