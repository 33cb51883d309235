/*
 * Switches the main currency of the stored book: every currency filed under the old main one is
 * refiled under the chosen one, its rate is restated and the records' amounts are recomputed. The
 * steps work on the same store context and depend on their order, since each reads what the one
 * before it wrote. The old rates are captured first because the later steps overwrite them.
 * Changes reach the store through one save at the end, and the shared currency settings follow
 * only when that save succeeds.
 */
#include "online/MainCurrencyChange.h"

#include <cmath>

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

constexpr std::string_view kMainCurrencyChangeTag = "MainCurrencyChange";

using mb::entity::CommonKey::isSynced;
using mb::entity::CommonKey::utime;

// Marks a changed row for the next upload.
void stamp(store::ManagedObject& row, std::int64_t now) {
    row.setValue(utime, store::Value(now));
    row.setValue(isSynced, store::Value(mb::SyncState::Pending));
}

// Rates are both multiplied by and divided by here, so zero, negative, infinite and NaN values
// count as no rate at all.
bool isUsable(double rate) {
    return std::isfinite(rate) && rate > 0;
}

// The rate server keeps the old Taiwanese code under its current one.
std::string replyKey(const std::string& iso) {
    return iso == "NTD" ? "TWD" : iso;
}

// Yields nullopt for a missing reply, an empty code, a code the reply lacks or an unusable number,
// so callers need only one test before turning to a fallback.
std::optional<double> replyRate(const std::optional<CurrencyRateReply>& reply,
                                const std::string& iso) {
    if (!reply || iso.empty()) return std::nullopt;
    const auto it = reply->find(replyKey(iso));
    if (it == reply->end() || !isUsable(it->second)) return std::nullopt;
    return it->second;
}

bool isCustom(const Currency& currency) {
    return currency.insertType() == CurrencyRepository::kInsertCustom;
}

// Re-points the rows of one entity whose currency moved to a new uid.
template <class Row>
void moveRows(const std::vector<std::shared_ptr<Row>>& rows,
              const std::map<std::string, std::string>& newUids, std::int64_t now) {
    // A uid missing from the map, such as that of a custom currency, leaves its row alone. So does
    // a uid that maps to itself, which keeps an unmoved row from being marked for upload.
    for (const auto& row : rows) {
        if (!row) continue;
        const auto it = newUids.find(row->currencyUid());
        if (it == newUids.end() || it->second == it->first) continue;
        row->setCurrencyUid(it->second);
        stamp(*row, now);
    }
}

}  // namespace

MainCurrencyChange::Outcome MainCurrencyChange::changeMainCurrency(
    const std::string& selectedIso, const std::optional<CurrencyRateReply>& reply,
    const std::function<bool()>& safetyCopy) {
    // makeMainCurrency uses the catalogue entry of this code without testing it again, so an
    // unknown code has to be turned away here.
    if (!getContext() || selectedIso.empty() || !CalcCurrency::getAppCurrencyFromIso(selectedIso))
        return Outcome::NothingToChange;
    Before before = takeBefore(selectedIso);
    if (!before.oldMain || before.oldMain->iso() == selectedIso) return Outcome::NothingToChange;
    // The reply's price of the old main currency is fresher than the rate
    // the book kept for the chosen one (and the only one when it was none).
    if (auto oldMainInSelected = replyRate(reply, before.oldMain->iso()))
        before.selectedInOldMain = 1.0 / *oldMainInSelected;
    // This is the last exit before rows are modified. An empty callback counts as a failed copy.
    if (!safetyCopy || !safetyCopy()) {
        fnd::Log::error(kMainCurrencyChangeTag, "no safety copy of the store: the main currency stays");
        return Outcome::NoSafetyCopy;
    }
    // The order matters: rekeying may give an existing row the very uid that makeMainCurrency
    // looks up, and the rows must carry their new uids and rates before the amounts are
    // recomputed.
    const auto newUids = rekeyCurrencies(before, selectedIso);
    CurrencyPtr main = makeMainCurrency(selectedIso);
    moveCurrencyUids(newUids);
    setRates(before, selectedIso, reply);
    recomputeRecords(main);
    if (!save("changeMainCurrency")) {
        // The rollback left the book as it was; so is what the delegate holds.
        return Outcome::SaveFailed;
    }
    auto& settings = mb::CurrencySettings::shared();
    settings.mainCurrency = main;
    settings.countryMoney = main->symbol();
    return Outcome::Changed;
}

// Captures what each currency was worth in the old main one. The values are keyed by the row
// object rather than by uid, so they can still be found after rekeyCurrencies has changed the
// uids.
MainCurrencyChange::Before MainCurrencyChange::takeBefore(const std::string& selectedIso) {
    Before before;
    CurrencyRepository currencies(*appDelegate());
    before.oldMain = currencies.getMainCurrency();
    if (!before.oldMain) return before;
    before.converted = currencies.getListCurrencyByMainIso(before.oldMain->mainIso());
    before.converted.push_back(before.oldMain);
    for (const auto& c : before.converted) {
        // The old main currency is worth exactly 1 in itself, whatever rate its row holds. A row
        // with an unusable rate gets no entry, which sends fallbackRate to its second way.
        const double value = c == before.oldMain ? 1.0 : c->rate();
        if (isUsable(value)) before.valueInOldMain[c.get()] = value;
        if (c != before.oldMain && c->iso() == selectedIso && isUsable(value))
            before.selectedInOldMain = value;
    }
    return before;
}

std::map<std::string, std::string> MainCurrencyChange::rekeyCurrencies(
    const Before& before, const std::string& selectedIso) {
    CurrencyRepository currencies(*appDelegate());
    store::Context* ctx = getContext();
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    std::map<std::string, std::string> newUids;
    for (const CurrencyPtr& c : before.converted) {
        const std::string oldUid = c->uid();
        c->setMainIso(selectedIso);
        // The old main currency is in this list too, so it loses its flag here; makeMainCurrency
        // then sets the flag on the chosen one.
        c->setIsMainCurrency(0);
        // A currency of the user's own has no code: its uid names it alone,
        // and two of them must never be merged into one "<ISO>_" row.
        if (!isCustom(*c)) {
            const std::string newUid = CurrencyRepository::catalogueUid(selectedIso, c->iso());
            // Another row may already hold the target uid from an earlier time under the chosen
            // currency. It is deleted so that the uid stays unique, while the test against c keeps
            // a row from deleting itself.
            if (auto other = currencies.getCurrencyByUid(newUid); other && other != c)
                ctx->deleteObject(other);
            c->setUid(newUid);
            newUids[oldUid] = newUid;
        }
        c->setModifyDate(fnd::Date::now());
        stamp(*c, now);
    }
    return newUids;
}

MainCurrencyChange::CurrencyPtr MainCurrencyChange::makeMainCurrency(
    const std::string& selectedIso) {
    CurrencyRepository currencies(*appDelegate());
    const std::string uid = CurrencyRepository::catalogueUid(selectedIso, selectedIso);
    CurrencyPtr main = currencies.getCurrencyByUid(uid);
    // Only a new row is given an order number; one that already exists, perhaps just rekeyed,
    // keeps its place in the list.
    if (!main) {
        main = mb::entity::as<Currency>(newObjectForEntityForName(Currency::kEntityName, uid));
        main->setOrderSeq(
            static_cast<int>(nextAvailble(Currency::Key::orderSeq, Currency::kEntityName)));
        main->setIsDel(mb::IsDel::Live);
    }
    const AppCurrency* entry = CalcCurrency::getAppCurrencyFromIso(selectedIso);
    main->setMainIso(selectedIso);
    main->setIso(selectedIso);
    main->setIsMainCurrency(1);
    main->setIsShow(1);
    main->setSymbol(entry->simpleSymbol);
    main->setRate(1.0);
    main->setPoint(entry->point);
    main->setInsertType(std::string(CurrencyRepository::kInsertCatalogue));
    main->setSymbolPosition(entry->locationSymbol);
    main->setMemo(entry->longIso);
    main->setModifyDate(fnd::Date::now());
    stamp(*main, DateHelper::timeIntervalMillisecondNow());
    return main;
}

// Must run before recomputeRecords: a record still holding an old uid would find no currency there
// and be counted as if it were in the main one.
void MainCurrencyChange::moveCurrencyUids(const std::map<std::string, std::string>& newUids) {
    StoreStack& stack = *appDelegate();
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    moveRows(AssetRepository(stack).getAssetList(true), newUids, now);
    moveRows(FavRepository(stack).getListAll(), newUids, now);
    moveRows(RepeatTransactionRepository(stack).getListAll(), newUids, now);
    moveRows(InOutComeRepository(stack).inOutComeAll(), newUids, now);
}

std::optional<double> MainCurrencyChange::fallbackRate(const Currency& currency,
                                                       const Before& before,
                                                       const std::string& selectedIso) {
    // Through the old main currency: what the currency was worth there over
    // what the chosen one was worth there.
    if (const auto value = before.valueInOldMain.find(&currency);
        value != before.valueInOldMain.end() && before.selectedInOldMain)
        return value->second / *before.selectedInOldMain;
    // From a time when this currency was the main one.
    if (!currency.iso().empty())
        if (auto kept = CurrencyRepository(*appDelegate())
                            .getCurrencyByMainIsoAndIso(currency.iso(), selectedIso);
            kept && isUsable(kept->rate()))
            return 1.0 / kept->rate();
    return std::nullopt;
}

void MainCurrencyChange::setRates(const Before& before, const std::string& selectedIso,
                                  const std::optional<CurrencyRateReply>& reply) {
    CurrencyRepository currencies(*appDelegate());
    for (const CurrencyPtr& c : currencies.getListCurrencyByMainIso(selectedIso)) {
        const bool converted = before.valueInOldMain.count(c.get()) > 0;
        // A custom currency is never looked up in the reply, so its rate can come only from the
        // fallbacks.
        std::optional<double> rate = isCustom(*c) ? std::nullopt : replyRate(reply, c->iso());
        if (!rate) {
            fnd::Log::info(kMainCurrencyChangeTag, fnd::format("nocurrency %@", replyKey(c->iso())));
            rate = fallbackRate(*c, before, selectedIso);
        }
        // A row that was already kept under the chosen currency holds a rate
        // in it; only a converted row with nothing better falls back to 1.
        if (!rate) {
            if (!converted) continue;
            rate = 1.0;
        }
        // An equal rate is not written again, which spares rows already kept under the chosen
        // currency a needless upload.
        if (c->rate() == *rate) continue;
        c->setRate(*rate);
        stamp(*c, DateHelper::timeIntervalMillisecondNow());
    }
}

// Derives each amount afresh from amountSub, the sum in the record's own currency, so the previous
// main amount plays no part. With a rate of 0.8, an amountSub of 10 gives an amount of 8, held to
// the main currency's fraction digits.
void MainCurrencyChange::recomputeRecords(const CurrencyPtr& main) {
    StoreStack& stack = *appDelegate();
    std::map<std::string, CurrencyPtr> byUid;
    for (const CurrencyPtr& c : CurrencyRepository(stack).getListCurrencyAll())
        if (c && !c->uid().empty()) byUid.emplace(c->uid(), c);
    const int mainPoint = main->point();
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    for (const auto& record : InOutComeRepository(stack).inOutComeAll()) {
        if (!record) continue;
        const auto it = byUid.find(record->currencyUid());
        // A record whose currency uid matches no row is treated as being in the main currency.
        const Currency& currency = it != byUid.end() ? *it->second : *main;
        const double a = record->amountSub();
        const double amount = Util::getAmountByMaximumFractionDigits(a * currency.rate(), mainPoint);
        const double amountSub = Util::getAmountByMaximumFractionDigits(a, currency.point());
        // Records whose two amounts come out the same are left unstamped and so are not queued for
        // upload.
        if (record->amount() == amount && record->amountSub() == amountSub) continue;
        record->setAmount(amount);
        record->setAmountSub(amountSub);
        stamp(*record, now);
    }
}
