/*
 * Turns a drill-down subject into store predicates, fetches the matching records and orders them
 * for display. takeOutDataByDate fetches for the account itself and again for each linked debit
 * card, removes records of the wrong direction in memory and sorts by date.
 * takeOutDataByDateSubGraph fetches in the same two steps, but takes the direction from the
 * category and sorts by category uid. The functions keep no state between calls; the tab's account
 * filter is read anew when a predicate is built.
 */
#include "statistics/CategorySubRecords.h"

#include "storage/RecordKind.h"

#include <algorithm>

#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "search/CommonFilter.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"

namespace CategorySubRecords {

namespace {

using store::Predicate;
using Key = InOutCome::Key;

Predicate textIn(const std::string& key, const std::vector<std::string>& texts) {
    std::vector<store::Value> values(texts.begin(), texts.end());
    return Predicate::in(key, std::move(values));
}

// The end is exclusive at toDate plus one day, so records made during the last day count: a toDate
// of 31 March at midnight admits a record of 31 March 18:00 but not one of 1 April 00:00. If
// either date is missing, the period does not restrict the fetch.
Predicate inPeriod(const Subject& s) {
    Predicate p = mb::liveRows();
    if (s.fromDate && s.toDate)
        p = p && Predicate::compare(Key::Date, Predicate::Op::GreaterEqual, *s.fromDate) &&
            Predicate::compare(Key::Date, Predicate::Op::Less, DateHelper::addDay(*s.toDate, 1));
    return p;
}

// "assetUid IN" the statistics tab's accounts while its filter lists any.
std::optional<Predicate> tabFilter() {
    if (!CommonFilter::isCategoryTabAssetFilter()) return std::nullopt;
    auto ids = CommonFilter::getArraySelectAssetIdCategoryTab();
    // An empty selection means no restriction; an IN condition over an empty list would match
    // nothing.
    if (!ids || ids->empty()) return std::nullopt;
    return textIn(Key::assetUid, *ids);
}

Predicate withTabFilter(Predicate p) {
    if (auto f = tabFilter()) return p && *f;
    return p;
}

std::vector<std::string> categoryAndSubs(const std::string& uid, std::optional<std::vector<std::string>> subs) {
    // The category itself comes first, so the list handed to the IN condition is not empty even
    // without sub-categories.
    std::vector<std::string> out{uid};
    if (subs) out.insert(out.end(), subs->begin(), subs->end());
    return out;
}

// The debit cards paid from the account (not the account itself), deleted
// ones too.
std::vector<std::string> linkedDebitCards(const std::string& assetUid) {
    std::vector<std::string> out;
    // Without this return, an empty uid would equal the empty link of debit cards that have no
    // paying account, and those would be taken as linked.
    if (assetUid.empty()) return out;
    for (const auto& a : CommonData::assetList()) {
        if (!a || CommonData::getAssetGroupTypeAsset(a) != mb::AssetGroupStatus::DebitCard) continue;
        // A card that names itself as its paying account is left out, since the caller has already
        // fetched that account's records.
        if (a->cardAssetUid() == assetUid && a->uid() != a->cardAssetUid()) out.push_back(a->uid());
    }
    return out;
}

Records fetch(const Predicate& p) {
    Records out;
    // A missing context and a failed fetch both give an empty list, so callers cannot tell them
    // from a period without records.
    store::Context* context = InOutComeRepository().getContext();
    if (!context) return out;
    auto rows = context->fetch(store::FetchRequest(InOutCome::kEntityName, p));
    if (!rows) return out;
    for (const auto& row : *rows)
        if (auto r = std::dynamic_pointer_cast<InOutCome>(row)) out.push_back(r);
    return out;
}

}  // namespace

Predicate predTakeOutDataByDate(const Subject& s, const std::string& X, bool isCard) {
    Predicate p = inPeriod(s);
    const std::string direction = std::to_string(s.inOutType);
    switch (s.categoryType) {
        case kNoteText: return p && Predicate::equal(Key::Content, s.payeeStr);
        case kTotal: return withTabFilter(p);
        // Both transfer codes are fetched here; passesDirection later keeps the one that was asked
        // for.
        case kTransfers:
            return p && Predicate::equal(Key::assetUid, isCard ? X : s.toAssetUid) &&
                   Predicate::equal(Key::toAssetUid, s.assetUid) &&
                   textIn(Key::Do_Type, {"3", "4"});
        case kCategoryWithSubs:
            p = p && textIn(Key::categoryUid,
                            categoryAndSubs(s.categoryUid, CommonData::getSubCategoryIdsByParentId(s.categoryUid, true))) &&
                textIn(Key::Do_Type, {"0", "1"});
            if (!X.empty()) p = p && Predicate::equal(Key::assetUid, X);
            return p;
        case kSubCategory:
        // Matches this one uid without adding sub-categories, which is what separates a main
        // category's own records from its total.
        case kParentOwn:
            p = p && Predicate::equal(Key::categoryUid, s.categoryUid);
            if (X.empty()) return withTabFilter(p && Predicate::equal(Key::Do_Type, direction));
            return p && Predicate::equal(Key::assetUid, X);
        default:  // one category
            if (X.empty())
                return withTabFilter(
                    p &&
                    textIn(Key::categoryUid,
                           categoryAndSubs(s.categoryUid, CommonData::getSubCategoryIdsByParentId(s.categoryUid))) &&
                    Predicate::equal(Key::Do_Type, direction));
            return p && Predicate::equal(Key::categoryUid, s.categoryUid) && Predicate::equal(Key::assetUid, X) &&
                   Predicate::equal(Key::Do_Type, direction);
    }
}

// Works in two stages: the stored code must belong to the wanted side, then the way the record
// counts in category statistics must agree. For inOutType 1 the codes of expense and outgoing
// transfer pass the first stage, and the transfer stays only if it is counted as an expense. For
// inOutType 3 an ordinary expense passes the first stage but fails the last test, because its kind
// is not the transfer.
bool passesDirection(const Subject& s, const InOutCome& record) {
    if (s.categoryType != kNoteText && s.categoryType != kTotal && s.categoryType != kTransfers) return true;
    // The direction filter holds a record kind's code.
    const mb::RecordKind wanted = mb::RecordKind::fromCode(s.inOutType);
    const bool outward = wanted == mb::RecordKind::Expense || wanted == mb::RecordKind::TransferOut;
    const mb::RecordKind plain = outward ? mb::RecordKind::Expense : mb::RecordKind::Income;
    const mb::RecordKind leg = outward ? mb::RecordKind::TransferOut : mb::RecordKind::TransferIn;
    // The stored text exactly, as the list's fetch compares it.
    const std::string& text = record.Do_Type();
    if (text != plain.text() && text != leg.text()) return false;
    const mb::RecordKind kind = text == plain.text() ? plain : leg;
    const CommonData::CountedAs shown =
        CommonData::displayDoTypeByInOutCome(record, CommonData::kSumTypeCategory);
    // A record that counts as nothing is dropped here, even when the subject is transfers.
    if (!shown) return false;
    return (wanted.isIncomeOrExpense() && shown == wanted) || (wanted.isTransfer() && kind == wanted);
}

Records takeOutDataByDate(const Subject& s) {
    Records out = fetch(predTakeOutDataByDate(s, s.assetUid, false));
    // With no account the card list is empty and the first fetch is the whole result.
    for (const auto& card : linkedDebitCards(s.assetUid)) {
        Records more = fetch(predTakeOutDataByDate(s, card, true));
        out.insert(out.end(), more.begin(), more.end());
    }
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const auto& r) { return !r || !passesDirection(s, *r); }),
              out.end());
    // Null entries are gone by now, which the comparison relies on. Records with equal dates keep
    // their fetch order, the account's before its cards'; a record without a date is placed as a
    // default Date.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->Date().value_or(fnd::Date()) > b->Date().value_or(fnd::Date());
    });
    return out;
}

Records takeOutDataByDateSubGraph(const Subject& s) {
    // The category supplies the direction below, so an unknown uid ends in an empty result.
    auto category = CommonData::categoryByUid(s.categoryUid);
    if (!category) return {};
    auto condition = [&](const std::string& account) {
        Predicate p = inPeriod(s) && Predicate::equal(Key::Do_Type, std::to_string(category->doType())) &&
                      textIn(Key::categoryUid,
                             categoryAndSubs(s.categoryUid, CommonData::getSubCategoryIdsByParentId(s.categoryUid)));
        // The tab's filter applies when no account is given; a given account or card is itself the
        // restriction.
        if (account.empty()) return withTabFilter(p);
        return p && Predicate::equal(Key::assetUid, account);
    };
    Records out = fetch(condition(s.assetUid));
    for (const auto& card : linkedDebitCards(s.assetUid)) {
        Records more = fetch(condition(card));
        out.insert(out.end(), more.begin(), more.end());
    }
    // Brings the records of one category next to each other, in uid order and not in display
    // order.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->categoryUid() < b->categoryUid(); });
    return out;
}

}  // namespace CategorySubRecords
