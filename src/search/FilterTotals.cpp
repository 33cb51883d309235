/*
 * Adds up the income and expense of what is ticked on the filter trees, in two ways that have to
 * agree: one turns the selection lists into a store condition and reads grouped sums, the other
 * walks records already in memory. Both narrow by account, accept a record through a category or a
 * transfer pseudo id, and leave it to CommonData whether it counts as income, expense or neither.
 * A rule changed in choice() needs the same change in the lambdas of the in-memory version, or the
 * two figures drift apart.
 */
#include "search/FilterTotals.h"

#include <unordered_set>

#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"
#include "search/FilterTreeSelection.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/RecordFilterIds.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"

namespace FilterTotals {
namespace {

using Set = std::unordered_set<std::string>;

Set setOf(const std::vector<std::string>& ids) {
    return Set(ids.begin(), ids.end());
}

template <typename Objects>
Set uidsOf(const Objects& objects) {
    Set out;
    for (const auto& o : objects)
        if (o) out.insert(o->uid());
    return out;
}

using store::Predicate;
using Ids = std::vector<std::string>;

Predicate inTexts(const std::string& key, const Ids& texts) {
    return Predicate::in(key, std::vector<store::Value>(texts.begin(), texts.end()));
}

template <typename Objects>
Ids uidListOf(const Objects& objects) {
    Ids out;
    for (const auto& o : objects)
        if (o) out.push_back(o->uid());
    return out;
}

// What the lists choose, as one condition on the records.
Predicate choice(const FilterTreeSelection& lists) {
    const Predicate income = mb::kindIn({mb::RecordKind::Income});
    const Predicate expense = mb::kindIn({mb::RecordKind::Expense});
    const Predicate incomeOrExpense = mb::kindIn({mb::RecordKind::Income, mb::RecordKind::Expense});
    const Predicate transferOut = mb::kindIn({mb::RecordKind::TransferOut});
    const std::string from = InOutCome::Key::assetUid, to = InOutCome::Key::toAssetUid;
    std::vector<Predicate> alternatives;
    // The lists can hold an other row's own id, which is not what records carry in categoryUid, so
    // the ids go through categoryUids() before they are matched.
    const Ids in = mb::FilterId::categoryUids(*lists.arraySelectInMenuId);
    const Ids out = mb::FilterId::categoryUids(*lists.arraySelectOutMenuId);
    // Tied to the kind, so an id in the income list cannot let an expense through. An empty list
    // adds no alternative: it means no choice, not a choice of nothing.
    if (!in.empty()) alternatives.push_back(income && inTexts(InOutCome::Key::categoryUid, in));
    if (!out.empty()) alternatives.push_back(expense && inTexts(InOutCome::Key::categoryUid, out));
    const auto pseudo = mb::FilterId::splitPseudoIds(*lists.arraySelectCategoryAssetId);
    const bool card = mb::DelegateSettings::shared().cardCashbookStr == "1";
    const Ids cards = uidListOf(CommonData::getArrayCardAsset(false));
    const Ids transferExpense = uidListOf(CommonData::getAssetTransferList());
    // Leaves out the records whose key is among ids. With no ids there is nothing to leave out, so
    // p stays as it is.
    auto unless = [](Predicate p, const std::string& key, const Ids& ids) {
        return ids.empty() ? p : p && !inTexts(key, ids);
    };
    // A target is the receiving account. With target T, card C and ordinary account B, a transfer
    // from B to T passes under either setting, one from C to T only while card accounting is off.
    if (!pseudo.targets.empty()) {
        Predicate t = inTexts(to, pseudo.targets);
        alternatives.push_back(transferOut && (card ? unless(t, from, cards) : t));
    }
    if (!pseudo.sources.empty()) {
        Predicate s = inTexts(from, pseudo.sources);
        alternatives.push_back(transferOut && (card ? unless(s, to, cards) : s));
    }
    // The side changes with the setting. Under card accounting a card is matched as the receiver,
    // unless the money comes from a transfer-expense account; otherwise it is matched as the
    // sender.
    if (!pseudo.cards.empty())
        alternatives.push_back(transferOut &&
                               (card ? unless(inTexts(to, pseudo.cards), from, transferExpense)
                                     : inTexts(from, pseudo.cards)));
    // Each alternative names its kinds; without one, every counted kind.
    Predicate p = alternatives.empty() ? incomeOrExpense || transferOut
                                       : Predicate::anyOf(std::move(alternatives));
    // Accounts narrow the alternatives instead of adding to them, hence the &&. With account A
    // chosen, transfers from A to B and from B to A both pass, an expense only when it is booked
    // on A.
    if (const Ids& assets = *lists.arraySelectAssetId; !assets.empty())
        p = p && ((incomeOrExpense && inTexts(from, assets)) ||
                  (transferOut && (inTexts(from, assets) || inTexts(to, assets))));
    return p;
}

// Whether a transfer can pass the lists: then its two accounts decide how
// it counts.
bool transfersPass(const FilterTreeSelection& lists) {
    // Category ids match income and expense only, so once some are chosen a transfer needs a
    // pseudo id to get in.
    const bool categories =
        !lists.arraySelectInMenuId->empty() || !lists.arraySelectOutMenuId->empty();
    return !categories || mb::FilterId::splitPseudoIds(*lists.arraySelectCategoryAssetId).any();
}

}  // namespace

Selected selectedTotals(fnd::Date first, fnd::Date last, const FilterTreeSelection& lists) {
    Selected totals;
    StoreStack* stack = StoreStack::shared();
    store::Context* ctx = stack ? stack->managedObjectContext() : nullptr;
    if (!ctx) return totals;
    // The upper bound is the day after last and is itself excluded, so the last day counts in
    // full: for 1 to 31 March, given at midnight, the range ends just before 1 April.
    const Predicate days =
        Predicate::compare(InOutCome::Key::Date, Predicate::Op::GreaterEqual, first) &&
        Predicate::compare(InOutCome::Key::Date, Predicate::Op::Less, DateHelper::addDay(last, 1));
    store::AggregateRequest request(InOutCome::kEntityName, mb::liveRows() && days && choice(lists));
    // How a transfer counts depends on its two accounts, and under card
    // accounting an expense on its account: then one row per account pair.
    const bool card = mb::DelegateSettings::shared().cardCashbookStr == "1";
    // Amounts that count differently must not fall into one group, since a sum cannot be split
    // afterwards.
    request.groupBy = {InOutCome::Key::Do_Type};
    if (card || transfersPass(lists)) request.groupBy.push_back(InOutCome::Key::assetUid);
    if (transfersPass(lists)) request.groupBy.push_back(InOutCome::Key::toAssetUid);
    request.columns = {{store::AggregateRequest::Function::Sum, InOutCome::Key::amount, "sum"}};
    auto rows = ctx->aggregate(request);
    // A failed query gives zeros, the same answer as for a period without records.
    if (!rows) return totals;
    for (const auto& row : *rows) {
        const CommonData::CountedAs type = CommonData::displayDoType(
            mb::RecordKind::of(row[InOutCome::Key::Do_Type].asText()),
            row[InOutCome::Key::assetUid].asText(), row[InOutCome::Key::toAssetUid].asText(), 1);
        if (type == mb::RecordKind::Income) totals.inmoney += row["sum"].asDouble();
        if (type == mb::RecordKind::Expense) totals.outmoney += row["sum"].asDouble();
    }
    return totals;
}

Selected selectedTotals(const Records& period, const FilterTreeSelection& lists) {
    const Set in = setOf(mb::FilterId::categoryUids(*lists.arraySelectInMenuId));
    const Set out = setOf(mb::FilterId::categoryUids(*lists.arraySelectOutMenuId));
    const Set assets = setOf(*lists.arraySelectAssetId);
    const mb::FilterId::PseudoIds pseudo = mb::FilterId::splitPseudoIds(*lists.arraySelectCategoryAssetId);
    const Set outTrans = setOf(pseudo.targets), inTrans = setOf(pseudo.sources),
              outCard = setOf(pseudo.cards);
    const bool card = mb::DelegateSettings::shared().cardCashbookStr == "1";
    const Set transferExpense = uidsOf(CommonData::getAssetTransferList());
    const Set cards = uidsOf(CommonData::getArrayCardAsset(false));
    const bool anyCategory = !in.empty() || !out.empty();
    const bool anyPseudo = pseudo.any();

    auto accountOk = [&](const InOutCome& r, mb::RecordKind kind) {
        if (assets.empty()) return true;
        if (kind.isIncomeOrExpense()) return assets.count(r.assetUid()) > 0;
        return kind.isTransferOut() && (assets.count(r.assetUid()) || assets.count(r.toAssetUid()));
    };
    auto categoryOk = [&](const InOutCome& r, mb::RecordKind kind) {
        return (kind.isIncome() && in.count(r.categoryUid())) ||
               (kind.isExpense() && out.count(r.categoryUid()));
    };
    // Follows the three pseudo alternatives of choice(), including the change of the card's side
    // when card accounting is off.
    auto pseudoOk = [&](const InOutCome& r, mb::RecordKind kind) {
        if (!kind.isTransferOut()) return false;
        const std::string from = r.assetUid(), to = r.toAssetUid();
        if (card)
            return (outTrans.count(to) && !cards.count(from)) ||
                   (inTrans.count(from) && !cards.count(to)) ||
                   (outCard.count(to) && !transferExpense.count(from));
        return outTrans.count(to) || inTrans.count(from) || outCard.count(from);
    };

    Selected totals;
    for (const auto& r : period) {
        if (!r) continue;
        const mb::RecordKind kind = r->kind();
        // A transfer counts once, by its outgoing leg.
        if (kind.isTransferIn() || !accountOk(*r, kind)) continue;
        // One match is enough: with category Food and target T chosen, an expense in Food passes
        // by categoryOk and a transfer into T by pseudoOk. With neither chosen the stage is
        // skipped, not failed.
        if ((anyCategory || anyPseudo) &&
            !((anyCategory && categoryOk(*r, kind)) || (anyPseudo && pseudoOk(*r, kind))))
            continue;
        // The record's own kind does not settle the sum, because a transfer can count as income or
        // expense depending on its accounts.
        const CommonData::CountedAs type = CommonData::displayDoTypeByInOutCome(*r, 1);
        if (type == mb::RecordKind::Income) totals.inmoney += r->amount();
        if (type == mb::RecordKind::Expense) totals.outmoney += r->amount();
    }
    return totals;
}

// Only the lower end is held: -500 of 1000 gives 0, while 1200 of 1000 stays 1200.
double chartValue(double selected, double total, bool anyTicked) {
    if (!anyTicked || total == 0) return 0;
    return selected < 0 ? 0 : selected;
}

}  // namespace FilterTotals
