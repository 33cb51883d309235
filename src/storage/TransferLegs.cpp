/*
 * Checks and repairs transfers, each kept as two records, an out leg and an in leg, tied by a
 * shared txUidTrans, and values an account's records in another currency. One pass only reports
 * legs whose partner is missing or does not match. A second re-ties such legs through store
 * queries, and a third ties legs that are alone under their key, using an index in memory. All
 * three rely on consistentPair() to tell a whole tie from a broken one, so a change there alters
 * what each of them reports or rewrites.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/FetchRequest.h"
#include "storage/CachedLookups.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/TransferLegs.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

namespace {

constexpr const char* kInOutComeRepositoryTransferTag = "InOutComeRepository";
using Predicate = store::Predicate;
using Record = TransferLegs::Record;

// The repairs work on legs whose isDel is 0 or null only.
bool isLive(const InOutCome& r) {
    // Null is tested on the raw value, since a row that never had isDel set counts as live here.
    return r.value(InOutCome::Key::isDel).isNull() || r.isDel() == 0;
}

bool isLeg(const InOutCome& r) { return r.kind().isTransfer(); }

// For an out leg this is the code of the in kind, and the other way round; partner lookups need it
// because both legs share one key.
int otherKind(const InOutCome& r) { return r.kind().otherLeg().code(); }

bool sameWhole(double a, double b) { return std::trunc(a) == std::trunc(b); }

// The two legs name each other and agree on accounts and amounts.
bool consistentPair(const InOutCome& leg, const InOutCome* partner) {
    if (!partner || !isLeg(*partner)) return false;
    // The accounts must be mirrored: a leg with assetUid A and toAssetUid B needs a partner with
    // assetUid B and toAssetUid A. Both amounts, amountSub and amount, must agree in their whole
    // part.
    return sameWhole(leg.amountSub(), partner->amountSub()) &&
           leg.assetUid() == partner->toAssetUid() && partner->assetUid() == leg.toAssetUid() &&
           sameWhole(leg.amount(), partner->amount()) && leg.txUidTrans() == partner->txUidTrans();
}

std::string dayText(const InOutCome& r) {
    const auto date = r.Date();
    // An undated record gives an empty text.
    return date ? std::to_string(DateHelper::intDefault(*date)) : std::string();
}

void logRetie(const InOutCome& leg, const InOutCome* partner, const InOutCome& counterpart,
              const std::string& day) {
    // Uids, kind and day only: the texts and amounts are the user's.
    fnd::Log::info(kInOutComeRepositoryTransferTag, fnd::format("transfer leg %@ (partner %@) tied to %@: kind %@, day %@",
                                     leg.uid(), partner ? partner->uid() : std::string("none"),
                                     counterpart.uid(), leg.Do_Type(), day));
}

}  // namespace

bool TransferLegs::hasDeletedPartner(const InOutCome& leg) {
    // An empty key ties nothing; searching for it would bring in unrelated records that have none
    // either.
    if (leg.txUidTrans().empty()) return false;
    const auto rows = fetch(store::FetchRequest(
        InOutCome::kEntityName, Predicate::equal(InOutCome::Key::txUidTrans, leg.txUidTrans()) &&
                                    mb::kindIn({leg.kind().otherLeg()})));
    return std::any_of(rows.begin(), rows.end(), [](const Record& r) { return !isLive(*r); });
}

// Changes nothing: it walks every record, keeps the live transfer legs and returns those without a
// consistent partner. A partner that is found but differs in account or amount is reported as
// well.
TransferLegs::Records TransferLegs::moveInOutComeProblem() {
    Records broken;
    for (const auto& leg : fetch(store::FetchRequest(InOutCome::kEntityName))) {
        if (!isLive(*leg) || !isLeg(*leg)) continue;
        const Record partner = recordStore().inOutComeWithTxUidTransDoType(leg->txUidTrans(), otherKind(*leg));
        if (consistentPair(*leg, partner.get())) continue;
        // The person deleted the other leg: that is no broken tie.
        if (!partner && hasDeletedPartner(*leg)) continue;
        fnd::Log::info(kInOutComeRepositoryTransferTag, fnd::format("transfer leg %@ has no matching partner: kind %@, day %@",
                                         leg->uid(), leg->Do_Type(), dayText(*leg)));
        broken.push_back(leg);
    }
    return broken;
}

// Live legs of the other kind on the leg's local day between the same two
// accounts, mirrored, that are not already tied to a consistent partner:
// re-tying a leg that has its pair would break that pair.
static TransferLegs::Records counterparts(InOutComeRepository& repo,
                                                 const std::function<TransferLegs::Records(
                                                     const store::FetchRequest&)>& fetch,
                                                 const InOutCome& leg) {
    const auto date = leg.Date();
    if (!date) return {};
    // The local day becomes a half-open range from its midnight to the next one, so a record at
    // exactly the next midnight belongs to the following day.
    const auto midnight = DateHelper::dateFromInt(DateHelper::intDefault(*date));
    if (!midnight) return {};
    const fnd::Date next = DateHelper::addDay(*midnight, 1);
    store::FetchRequest request(
        InOutCome::kEntityName,
        Predicate::parse("Do_Type == %@ && Date >= %@ && Date < %@ && toAssetUid = %@ && "
                         "assetUid = %@ && (isDel == null || isDel == 0)",
                         {std::to_string(otherKind(leg)), *midnight, next, leg.assetUid(),
                          leg.toAssetUid()}));
    TransferLegs::Records out;
    for (const auto& candidate : fetch(request)) {
        // Each candidate is checked against its own partner, not against the leg being repaired,
        // to see whether it is free.
        const Record its = repo.inOutComeWithTxUidTransDoType(candidate->txUidTrans(),
                                                              otherKind(*candidate));
        if (!consistentPair(*candidate, its.get())) out.push_back(candidate);
    }
    return out;
}

void TransferLegs::fixMoveInOutComeData() {
    // counterparts() is a free function and cannot call the member fetch() itself, so it is handed
    // this wrapper.
    auto fetcher = [this](const store::FetchRequest& r) { return fetch(r); };
    std::vector<store::ObjectPtr> retied;
    for (const auto& leg : fetch(store::FetchRequest(InOutCome::kEntityName))) {
        if (!isLive(*leg) || !isLeg(*leg)) continue;
        const Record partner = recordStore().inOutComeWithTxUidTransDoType(leg->txUidTrans(), otherKind(*leg));
        // Evaluated anew for each leg, so a leg that was tied as the counterpart of an earlier one
        // is judged by its new key.
        if (consistentPair(*leg, partner.get())) continue;
        InOutComeRepository store = recordStore();
        for (const auto& c : counterparts(store, fetcher, *leg)) {
            // What this adds to the query is the amount: of the free mirrored legs of that day,
            // the first with the same whole amountSub is taken.
            if (c == leg || dayText(*c) != dayText(*leg) || c->toAssetUid() != leg->assetUid() ||
                !sameWhole(c->amountSub(), leg->amountSub()))
                continue;
            logRetie(*leg, partner.get(), *c, dayText(*leg));
            // Both legs get a fresh key. Keeping the old one could leave a mismatched partner
            // under it, and a lookup by key and kind might then answer with that one.
            const std::string key = newUid();
            leg->setTxUidTrans(key);
            c->setTxUidTrans(key);
            retied.push_back(leg);
            retied.push_back(c);
            break;
        }
    }
    // The new keys must reach the other devices too.
    if (!retied.empty()) recordStore().appSyncUpdate(retied);
}

// The live transfer legs of the book, read once and looked up in memory: the
// key conversion runs inside a migration whose unsaved changes every store
// fetch would walk again, so one fetch per leg grew with the square of the
// book.
namespace {

// Files each leg twice: by its key, to find its partner, and by second, kind and accounts, to find
// a possible counterpart. It is a snapshot, so while it is in use keys must be changed through
// rekey(), or lookups by key go stale.
class LegIndex {
  public:
    LegIndex(const TransferLegs::Records& legs, const TransferLegs::DateText& dateText)
        : dateText_(dateText) {
        for (const auto& leg : legs) {
            byKey_[leg->txUidTrans()].push_back(leg);
            // Filed under the leg's own kind and accounts. An out leg from A to B lies under (out,
            // A, B); mirrored() called for the in leg with assetUid B and toAssetUid A swaps them
            // and asks for (out, A, B), which is this entry.
            bySecond_[secondKey(*leg, std::to_string(leg->kind().code()), leg->assetUid(),
                                leg->toAssetUid())]
                .push_back(leg);
        }
    }

    // The first live leg of the kind under the key, as the store's lookup by
    // key and kind answers it.
    Record withKey(const std::string& key, int kind) const {
        // An empty key and the None placeholder are no tie, though many legs may be filed under
        // them.
        if (key.empty() || key == mb::PseudoUid::None) return nullptr;
        auto it = byKey_.find(key);
        if (it == byKey_.end()) return nullptr;
        for (const auto& leg : it->second)
            if (leg->kind().code() == kind) return leg;
        return nullptr;
    }

    // Live legs of the other kind in the same second between the same two
    // accounts, mirrored.
    const TransferLegs::Records& mirrored(const InOutCome& leg) const {
        // Shared empty list, so that a reference can be returned when nothing matches.
        static const TransferLegs::Records none;
        auto it = bySecond_.find(
            secondKey(leg, std::to_string(otherKind(leg)), leg.toAssetUid(), leg.assetUid()));
        return it == bySecond_.end() ? none : it->second;
    }

    // Moves the leg between key lists and sets the record's key in the same step. bySecond_ stays
    // as it is, because its key does not contain txUidTrans. `leg` must not refer to an element of
    // byKey_, since the erase shifts those.
    void rekey(const Record& leg, const std::string& key) {
        auto& old = byKey_[leg->txUidTrans()];
        old.erase(std::remove(old.begin(), old.end(), leg), old.end());
        leg->setTxUidTrans(key);
        byKey_[key].push_back(leg);
    }

  private:
    std::string secondKey(const InOutCome& r, const std::string& kind, const std::string& asset,
                          const std::string& toAsset) const {
        const auto d = r.Date();
        if (!d) return {};
        std::string key = dateText_(*d, "yyyyMMddHHmmss");
        for (const std::string* part : {&kind, &asset, &toAsset}) {
            // The separator keeps the parts apart: without it, accounts "ab" and "c" would give
            // the same key as "a" and "bc".
            key += '\x1f';
            key += *part;
        }
        return key;
    }

    // Held by reference, so the formatter has to outlive the index.
    const TransferLegs::DateText& dateText_;
    std::unordered_map<std::string, TransferLegs::Records> byKey_;
    std::unordered_map<std::string, TransferLegs::Records> bySecond_;
};

}  // namespace

// Runs the repair with the program's usual date formatter; the overload below takes any other.
void TransferLegs::fixMoveInOutComeData2192() {
    fixMoveInOutComeData2192(DateHelper::stringWithFormat);
}

void TransferLegs::fixMoveInOutComeData2192(const DateText& dateText) {
    fnd::Log::info(kInOutComeRepositoryTransferTag, "fixMoveInOutComeData2192");
    // Counts the rows under each key with no filter on isDel. A live leg whose partner is marked
    // deleted therefore counts 2 and is not taken for a lone one, so a transfer half deleted by
    // the user is not tied to something else.
    store::AggregateRequest countRequest(InOutCome::kEntityName);
    countRequest.groupBy = {"txUidTrans"};
    countRequest.columns = {{store::AggregateRequest::Function::Count, "", "txUidTransCount"}};
    store::Context* ctx = getContext();
    if (!ctx) return;
    auto counted = ctx->aggregate(countRequest);
    if (!counted) return;
    // Only live legs enter the index, so a deleted one can be neither the lone leg nor its
    // counterpart.
    LegIndex legs(fetch(store::FetchRequest(
        InOutCome::kEntityName,
        mb::liveRows() &&
            mb::kindIn({mb::RecordKind::TransferOut, mb::RecordKind::TransferIn}))),
        dateText);
    Records lone;
    for (const auto& row : *counted) {
        if (row["txUidTransCount"].asInt64() != 1) continue;
        const std::string key = row["txUidTrans"].asText();
        if (key.empty() || key == mb::PseudoUid::None) continue;
        // The count gives only the key, not the kind, so both kinds are tried. A key whose single
        // row is deleted or no transfer finds nothing and drops out.
        Record leg = legs.withKey(key, mb::RecordKind::TransferOut.code());
        if (!leg) leg = legs.withKey(key, mb::RecordKind::TransferIn.code());
        if (leg) lone.push_back(leg);
    }
    fnd::Log::info(kInOutComeRepositoryTransferTag, fnd::format("tempArrayFix count %d", static_cast<int>(lone.size())));
    int tied = 0;
    for (const auto& leg : lone) {
        for (const auto& c : legs.mirrored(*leg)) {
            // The index already matched second, kind and accounts, so only the amount is left to
            // compare.
            if (c == leg || !sameWhole(c->amountSub(), leg->amountSub())) continue;
            // A leg already tied to a consistent partner keeps it.
            if (consistentPair(*c, legs.withKey(c->txUidTrans(), otherKind(*c)).get())) continue;
            const auto day = leg->Date();
            logRetie(*leg, nullptr, *c, day ? dateText(*day, "yyyyMMdd") : std::string());
            // The counterpart takes over the lone leg's key; no new one is needed, as no other row
            // was counted under it. Only byKey_ changes, so the list being walked here stays
            // valid. If the counterpart is itself in `lone`, its turn comes later and finds this
            // leg already paired.
            legs.rekey(c, leg->txUidTrans());
            ++tied;
            break;
        }
    }
    fnd::Log::info(kInOutComeRepositoryTransferTag, fnd::format("transfer legs tied: %d", tied));
    // One save at the end writes all the ties together.
    saveLogged("fixMoveInOutComeData2192");
}

namespace {

// The record's value in the currency: its own amount when it is in that
// currency, else its main-currency amount converted by the rate.
double valueIn(const InOutCome& r, const Currency& currency) {
    // The record's own amount is preferred, as it needs no conversion. Otherwise the rate is main
    // currency per unit: an amount of 13000 at rate 1300 gives 10.
    if (r.currencyUid() == currency.uid()) return r.amountSub();
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (main && main->uid() == currency.uid()) return r.amount();
    return r.amount() / currency.rate();
}

}  // namespace

// Sums the records of the account and of the cards the cache lists for it, each valued in
// newCurrency. Kinds that add to the account count as plus and all others as minus, so 10 in and 4
// out give 6. Only records are summed; no opening balance is added.
double TransferLegs::getInOutComeAmountAccountByCurrnecy(const Asset& asset,
                                                                const Currency* /*orgCurrency*/,
                                                                const Currency& newCurrency) {
    Records records = recordStore().inOutComeByAssetUid(asset.uid());
    for (const auto& card : CachedLookups::current().checkCardListByAsset(asset.uid(), true)) {
        Records more = recordStore().inOutComeByAssetUid(card->uid());
        records.insert(records.end(), more.begin(), more.end());
    }
    double total = 0;
    for (const auto& r : records) {
        total += r->kind().addsToAccount() ? valueIn(*r, newCurrency) : -valueIn(*r, newCurrency);
    }
    return total;
}

// Rewrites amountAccount on the asset's own records, without those of its cards, which the sum
// above includes.
bool TransferLegs::updateInOutComeAmountAccountByCurrnecy(const Asset& asset,
                                                                 const Currency& currency) {
    const Records records = recordStore().inOutComeByAssetUid(asset.uid());
    for (const auto& r : records) r->setAmountAccount(valueIn(*r, currency));
    // The save comes before the sync call, so after a failed save nothing is handed on for other
    // devices.
    if (!save("updateInOutComeAmountAccountByCurrnecy")) return false;
    // Copied into a new vector because a vector of records does not convert to a vector of object
    // pointers.
    recordStore().appSyncUpdate(std::vector<store::ObjectPtr>(records.begin(), records.end()));
    return true;
}
