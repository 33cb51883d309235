/*
 * Finds, creates, updates and converts the currency rows of the book. Lookups build a predicate
 * and go through fetch or first. Catalogue and custom rows are filled in and then handed to
 * updateCurrency, which stamps, marks and saves them, while the Old variants used for converting
 * earlier data save on their own. Lookups without an explicit main code depend on the main
 * currency held in CurrencySettings, so that must be set before they can find anything. The
 * conversions at the end rebuild rows from legacy Etc data and give rows their uids.
 */
#include "storage/CurrencyRepository.h"

#include "storage/CommonData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/FavTransaction.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

constexpr std::string_view kCurrencyRepositoryTag = "CurrencyRepository";

// The code the rate server uses for a currency the catalogue keeps under an
// older code.
std::string rateKey(const std::string& iso) {
    return iso == "NTD" ? "TWD" : iso;
}

// A downloaded rate as a number; nothing when it is missing, empty, "NaN",
// zero, negative or not finite, or not a number or text at all.
std::optional<double> downloadedRate(const nlohmann::json& dicData, const std::string& key) {
    auto it = dicData.find(key);
    if (it == dicData.end()) return std::nullopt;
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        if (text.empty() || text == "NaN") return std::nullopt;
        value = fnd::text::doubleValue(text);
    } else {
        return std::nullopt;
    }
    // Runs after both branches, so a JSON number 0 and the text "0" are refused alike.
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

// Both the empty text and the None marker mean that no currency is referenced, so lookups by uid
// can answer null without a query.
bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == mb::PseudoUid::None;
}

// The parts of a legacy symbol list: split at "◆■" when the text holds it,
// else at ".".
std::vector<std::string> legacyParts(const std::string& text) {
    // The mark lets a symbol contain a dot: "A.B◆■C" gives "A.B" and "C", while "A.B" without the
    // mark gives "A" and "B".
    constexpr std::string_view kListMark = "◆■";
    return fnd::text::componentsSeparatedBy(
        text, text.find(kListMark) != std::string::npos ? kListMark : std::string_view("."));
}

// In a legacy rate row the rate is text in zData2, beside the two symbols of the pair in zData and
// zData1.
double legacyRate(const Etc& row) {
    return fnd::text::doubleValue(row.zData2());
}

}  // namespace

// The same pair gives the same uid each time, which is how migration2192 recognises a second row
// for a pair.
std::string CurrencyRepository::catalogueUid(const std::string& mainIso, const std::string& iso) {
    return fnd::format(mb::UidFormat::CatalogueCurrency, mainIso, iso);
}

// ---- lookups

CurrencyRepository::CurrencyList CurrencyRepository::fetch(
    const store::Predicate& predicate, std::vector<store::SortDescriptor> sort) {
    store::FetchRequest request(Currency::kEntityName, predicate);
    request.sortDescriptors = std::move(sort);
    return fetchEntities<Currency>(request);
}

// No sort is passed, so when several rows match, the store's own order decides which one is
// returned.
CurrencyRepository::CurrencyPtr CurrencyRepository::first(const store::Predicate& predicate) {
    auto rows = fetch(predicate);
    return rows.empty() ? nullptr : rows.front();
}

// Empty while no main currency is set; the callers turn that into an empty result instead of
// querying.
std::string CurrencyRepository::mainIsoOfDelegate() const {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    return main ? main->mainIso() : std::string();
}

CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByUid(const std::string& uid) {
    if (isNoUid(uid)) return nullptr;
    return first(store::Predicate::parse("uid != null && uid = %@", {uid}));
}

// Searches by the older number, which rows created in this class receive only on the Old paths.
CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByAid(std::int64_t aId) {
    return first(store::Predicate::parse("aId = %@", {aId}));
}

// A hidden row counts as absent here, although getCurrencyByUid would still return it.
CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByPkShow(const std::string& uid) {
    if (isNoUid(uid)) return nullptr;
    return first(store::Predicate::parse("uid = %@ && isShow == %d", {uid, 1}));
}

// Hidden and deleted rows match too. The writers rely on that to reuse such a row instead of
// adding a second one for the same pair.
CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByMainIsoAndIso(
    const std::string& mainIso, const std::string& subIso) {
    if (mainIso.empty() || subIso.empty()) return nullptr;
    return first(store::Predicate::parse("mainIso = %@ && iso = %@", {mainIso, subIso}));
}

// Looks under the current main currency only, and unlike the lookup by both codes it leaves out
// hidden and deleted rows.
CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyBySubIso(const std::string& iso) {
    const std::string mainIso = mainIsoOfDelegate();
    if (mainIso.empty()) return nullptr;
    return first(
        store::Predicate::parse("isShow == 1 && mainIso = %@ && iso = %@", {mainIso, iso}) &&
        mb::liveRows());
}

CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByAsset(const Asset& asset) {
    return getCurrencyByUid(asset.currencyUid());
}

CurrencyRepository::CurrencyPtr CurrencyRepository::getCurrencyByFav(const FavTransaction& fav) {
    return getCurrencyByUid(fav.currencyUid());
}

// Reads the flag from the stored rows, not from CurrencySettings. makeMainRow clears the earlier
// flags before it sets a new one.
CurrencyRepository::CurrencyPtr CurrencyRepository::getMainCurrency() {
    return first(store::Predicate::parse("isMainCurrency = %d", {1}));
}

CurrencyRepository::CurrencyList CurrencyRepository::getListCurrencyAll() {
    return fetch(store::Predicate());
}

CurrencyRepository::CurrencyList CurrencyRepository::getListCurrencyByMainIso(
    const std::string& mainIso) {
    // A null flag has to count as not main, because addCatalogueRow does not set it on the rows it
    // creates. The main currency's own row is left out.
    return fetch(store::Predicate::parse("mainIso = %@ && isShow = %d && "
                                         "(isMainCurrency == null || isMainCurrency == %d)",
                                         {mainIso, 1, 0}),
                 {{Currency::Key::orderSeq, true}});
}

CurrencyRepository::CurrencyList CurrencyRepository::getListCurrencyByMainIso() {
    const std::string mainIso = mainIsoOfDelegate();
    return mainIso.empty() ? CurrencyList{} : getListCurrencyByMainIso(mainIso);
}

// ---- writers

CurrencyRepository::CurrencyPtr CurrencyRepository::insertRow(const std::string& uid) {
    // The row is not saved here; the caller fills it in and saves. Null means that no row could be
    // created, and callers must stop there.
    auto row = mb::entity::as<Currency>(newObjectForEntityForName(Currency::kEntityName, uid));
    if (row)
        row->setOrderSeq(
            static_cast<int>(nextAvailble(Currency::Key::orderSeq, Currency::kEntityName)));
    return row;
}

bool CurrencyRepository::addCurrencyRate(const std::string& mainIso, const std::string& subIso,
                                         double rate, bool isShow) {
    return addCatalogueRow(mainIso, subIso, rate, isShow, false);
}

void CurrencyRepository::addCurrencyRateOld(const std::string& mainIso, const std::string& subIso,
                                            double rate, bool isShow) {
    addCatalogueRow(mainIso, subIso, rate, isShow, true);
}

bool CurrencyRepository::addCatalogueRow(const std::string& mainIso, const std::string& subIso,
                                         double rate, bool isShow, bool isOld) {
    // Without both codes no lookup can ever find the row again, so every
    // call would add another copy.
    if (mainIso.empty() || subIso.empty()) {
        fnd::Log::warning(kCurrencyRepositoryTag, "addCurrencyRate without ISO");
        return false;
    }
    // Null for a code the catalogue does not know. Symbol, memo, symbol position and point are
    // then set to no value, even on a row that already had them.
    const AppCurrency* entry = CalcCurrency::getAppCurrencyFromIso(subIso);
    CurrencyPtr row = getCurrencyByMainIsoAndIso(mainIso, subIso);
    // Must be noted before the insert: updateCurrency marks only new rows as live, so a deleted
    // row that is found and updated here stays deleted.
    const bool created = !row;
    if (created) {
        row = insertRow(catalogueUid(mainIso, subIso));
        if (!row) return false;
        if (isOld)
            row->setAId(static_cast<int>(nextAvailble(Currency::Key::aId, Currency::kEntityName)));
    }
    row->setIsShow(isShow ? 1 : 0);
    row->setMainIso(mainIso);
    row->setIso(subIso);
    row->setRate(rate);
    row->setInsertType(std::string(kInsertCatalogue));
    // Takes the member to read as a pointer, so the check for a missing catalogue entry is made in
    // one place.
    auto field = [entry](std::string AppCurrency::*member) -> std::optional<std::string> {
        if (!entry) return std::nullopt;
        return entry->*member;
    };
    // The main currency carries the simple symbol, as in makeMainRow, and other rows the regular
    // one. The flag is read from the row, so updating the main row here keeps its symbol form.
    row->setSymbol(
        field(row->isMainCurrency() ? &AppCurrency::simpleSymbol : &AppCurrency::symbol));
    row->setMemo(field(&AppCurrency::longIso));
    row->setSymbolPosition(field(&AppCurrency::locationSymbol));
    row->setPoint(entry ? std::optional<int>(entry->point) : std::nullopt);

    // updateCurrency would also mark the row as pending for sync, and a new one as live. The Old
    // path does neither and only stamps and saves.
    if (!isOld) return updateCurrency(row, created);
    row->setModifyDate(fnd::Date::now());
    row->setUtime(DateHelper::timeIntervalMillisecondNow());
    return save("addCurrencyRateOld").ok();
}

void CurrencyRepository::addMainCurrency(const std::string& iso) {
    makeMainRow(iso, false);
}

void CurrencyRepository::addMainCurrencyOld(const std::string& iso) {
    makeMainRow(iso, true);
}

void CurrencyRepository::addMainCurrencyOfDevice() {
    // The locale may have no currency code, and makeMainRow does nothing for an empty one, hence
    // the fallback.
    std::string iso = fnd::Locale::current().currencyCode();
    addMainCurrency(iso.empty() ? std::string(kFallbackMainIso) : iso);
}

// A main currency is stored as the pair of a code with itself at rate 1, for example mainIso "EUR"
// and iso "EUR". An existing row for that pair is reused, otherwise one is created.
void CurrencyRepository::makeMainRow(const std::string& iso, bool isOld) {
    if (iso.empty()) return;
    // Taken once, so that the rows losing the flag and the row gaining it carry the same time.
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    // Clearing comes before setting so that one main row remains. If the chosen currency is
    // already the main one, its flag is cleared here and set again below.
    for (const CurrencyPtr& previous : fetch(store::Predicate::parse("isMainCurrency = %d", {1}))) {
        previous->setIsMainCurrency(0);
        previous->setUtime(now);
    }
    const AppCurrency* entry = CalcCurrency::getAppCurrencyFromIso(iso);
    CurrencyPtr row = getCurrencyByMainIsoAndIso(iso, iso);
    if (!row) {
        row = insertRow(catalogueUid(iso, iso));
        if (!row) return;
        if (isOld)
            row->setAId(static_cast<int>(nextAvailble(Currency::Key::aId, Currency::kEntityName)));
    }
    row->setIsShow(1);
    row->setModifyDate(fnd::Date::now());
    row->setMainIso(iso);
    row->setIso(iso);
    row->setRate(1.0);
    row->setInsertType(std::string(kInsertCatalogue));
    if (entry) {
        row->setSymbol(entry->simpleSymbol);
        row->setMemo(entry->longIso);
        row->setSymbolPosition(entry->locationSymbol);
        row->setPoint(entry->point);
    } else {
        row->setSymbol(std::nullopt);
        row->setMemo(std::nullopt);
        row->setSymbolPosition(std::nullopt);
        row->setPoint(std::nullopt);
    }
    row->setIsMainCurrency(1);
    row->setUtime(now);
    saveLogged("addMainCurrency");
}

bool CurrencyRepository::addCurrencyCustom(const CurrencyPtr& existing, const std::string& mainIso,
                                           const std::string& symbol, double rate,
                                           const std::string& memo, bool isSymbolpositionFirst,
                                           int dotNumber) {
    // A null row means create, otherwise the given row is edited. An edit leaves insertType alone,
    // so a catalogue row changed here still takes part in rate downloads.
    CurrencyPtr row = existing;
    const bool created = !row;
    if (created) {
        // No iso is set on a custom currency, so its uid cannot come from a pair. A fresh uid also
        // allows several custom currencies under one main currency.
        row = insertRow(newUid());
        if (!row) return false;
        row->setInsertType(std::string(kInsertCustom));
    }
    row->setModifyDate(fnd::Date::now());
    row->setMainIso(mainIso);
    row->setRate(rate);
    row->setSymbol(symbol);
    row->setMemo(memo);
    row->setSymbolPosition(std::string(isSymbolpositionFirst ? kSymbolBefore : kSymbolAfter));
    row->setIsShow(1);
    row->setPoint(dotNumber);
    return updateCurrency(row, created);
}

// The last step for catalogue and custom rows. isDel is touched only for an added row, so an edit
// cannot bring a deleted one back. False means a null row or a failed save.
bool CurrencyRepository::updateCurrency(const CurrencyPtr& row, bool isAdd, bool /*isSync*/) {
    if (!row) return false;
    if (isAdd) row->setIsDel(mb::IsDel::Live);
    row->setUtime(DateHelper::timeIntervalMillisecondNow());
    row->setModifyDate(fnd::Date::now());
    row->setIsSynced(mb::SyncState::Pending);
    return save("updateCurrency").ok();
}

// Expects the new rate to be on the row already; this only stamps it, marks it for sync and saves.
// The caller gets no result.
void CurrencyRepository::updateCurrencyRate(const CurrencyPtr& row) {
    if (!row) return;
    row->setUtime(DateHelper::timeIntervalMillisecondNow());
    row->setModifyDate(fnd::Date::now());
    row->setIsSynced(mb::SyncState::Pending);
    saveLogged("updateCurrencyRate");
}

void CurrencyRepository::deleteCurrency(const CurrencyPtr& row) {
    store::Context* ctx = getContext();
    if (!row || !ctx) return;
    // Removes the row from the store itself, unlike migration2192, which keeps a duplicate and
    // marks it with isDel.
    ctx->deleteObject(row);
    if (save("deleteCurrency")) fnd::Log::info(kCurrencyRepositoryTag, "deleteCurrency success");
}

void CurrencyRepository::deleteAll() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    // The list has no filter, so hidden rows and rows marked deleted go too. One save after the
    // loop covers them.
    for (const CurrencyPtr& row : getListCurrencyAll()) ctx->deleteObject(row);
    saveLogged("deleteAll");
}

void CurrencyRepository::updateCurrencyRateMySubCurrency(const std::string& mainIso,
                                                         const CurrencyList& list,
                                                         const nlohmann::json& dicData) {
    // Anything but a JSON object, such as null or an array, leaves both the rows and the cached
    // list as they are.
    if (!dicData.is_object()) return;
    try {
        for (const CurrencyPtr& row : list) {
            if (!row) continue;
            const std::string iso = row->iso();
            // Custom currencies keep the rate entered for them, and a row without a code has no
            // key to look up in the download.
            if (iso.empty() || row->insertType() == kInsertCustom) continue;
            // Only the download key is translated. An "NTD" row reads its rate under "TWD" but is
            // still written back as "NTD".
            const std::string key = rateKey(iso);
            std::optional<double> rate = downloadedRate(dicData, key);
            if (!rate) {
                // A bad or missing value must not wipe out the rate the
                // book converts with; keep what the row holds.
                fnd::Log::info(kCurrencyRepositoryTag, fnd::format("nocurrency %@", key));
                const double stored = row->rate();
                // With a stored rate of 0.85 and a downloaded "NaN", 0.85 is written again; with a
                // stored 0 the row gets 1, so later conversions never work with a zero rate from
                // here.
                rate = std::isfinite(stored) && stored > 0 ? stored : 1.0;
            }
            // The main currency's own pair is skipped to keep its rate at 1. The write goes to the
            // pair under mainIso, whatever main code the listed row has, and it also makes a
            // hidden row visible.
            if (iso != mainIso) addCurrencyRate(mainIso, iso, *rate, true);
        }
    } catch (const std::exception& e) {
        fnd::Log::error(kCurrencyRepositoryTag, e.what());
    }
    // Runs after an exception as well, because addCurrencyRate saves row by row and earlier rows
    // may already have changed.
    CommonData::setListCurrencyAll(getListCurrencyAll());
}

// ---- conversions of older data

void CurrencyRepository::migrationCurrencyRate() {
    StoreStack* stack = appDelegate();
    store::Context* ctx = getContext();
    if (!stack || !ctx) return;
    EtcRepository etc(*stack);
    const auto legacy = etc.getEtcCurrencyListAll();

    // The current rows are dropped only when there is legacy data to rebuild them from; without
    // this check a book that has none would lose its currencies.
    if (!legacy.empty())
        for (const CurrencyPtr& row : getListCurrencyAll()) ctx->deleteObject(row);
    if (auto oldMain = etc.getEtcMainCurrency())
        addMainCurrencyOld(CalcCurrency::currencyISOFromSymbol(oldMain->Data()));

    auto& delegate = mb::CurrencySettings::shared();
    // The main currency held so far may be one of the rows deleted above, so the settings are
    // refreshed from the store. This must follow addMainCurrencyOld, which creates the row, and
    // precede the reads of mainIso below.
    delegate.mainCurrency = getMainCurrency();
    delegate.countryMoney = delegate.mainCurrency ? delegate.mainCurrency->symbol() : std::string();
    const std::string mainIso = delegate.mainCurrency ? delegate.mainCurrency->mainIso() : "";
    const std::string mainSubIso = delegate.mainCurrency ? delegate.mainCurrency->iso() : "";

    // Every symbol named in a second-symbol text, for the show flag.
    std::set<std::string> named;
    for (const auto& row : legacy)
        if (!row->zData1().empty())
            for (auto& part : legacyParts(row->zData1())) named.insert(std::move(part));

    // A rate of 1 gives way to a real rate of the same pair and time.
    using Group = std::tuple<std::string, std::string, std::string>;
    std::map<Group, std::vector<std::shared_ptr<Etc>>> groups;
    // Rows are grouped by time and both symbols, and all groups must be complete before the next
    // loop judges a single row.
    for (const auto& row : legacy)
        groups[{row->Data(), row->zData(), row->zData1()}].push_back(row);
    std::vector<std::shared_ptr<Etc>> kept;
    for (const auto& row : legacy) {
        const auto& group = groups[{row->Data(), row->zData(), row->zData1()}];
        const bool realRateBeside =
            group.size() > 1 && std::any_of(group.begin(), group.end(),
                                            [](const auto& g) { return legacyRate(*g) != 1; });
        // Of two rows for the same time and pair with rates 1 and 0.9, the first is dropped. A
        // lone rate of 1 stays, and so do two rows that both say 1.
        if (legacyRate(*row) == 1 && realRateBeside) continue;
        kept.push_back(row);
    }

    // The two rate types carry one pair and its rate. Rows of other types are read as symbol
    // lists: zData names the hidden symbols and zData1 gives the display order.
    const auto isRateRow = [](const Etc& row) {
        return row.DataType() == mb::EtcDataType::kLegacyCurrencyRates[0] ||
               row.DataType() == mb::EtcDataType::kLegacyCurrencyRates[1];
    };
    std::set<std::string> hiddenSymbols;  // S
    std::vector<std::string> order;       // O
    for (const auto& row : kept) {
        if (isRateRow(*row)) {
            const std::string from = CalcCurrency::currencyISOFromSymbol(row->zData());
            const std::string to = CalcCurrency::currencyISOFromSymbol(row->zData1());
            // A symbol without a known code cannot form a pair, and addCatalogueRow would refuse
            // it anyway.
            if (from.empty() || to.empty()) continue;
            const bool show = named.count(row->zData1()) > 0;
            const bool isMainPair = from == mainIso && to == mainSubIso;
            // The main pair is fixed at 1 whatever the legacy row says. When a pair occurs several
            // times, each call updates the same row, so the last one in the list decides the rate.
            addCurrencyRateOld(from, to, isMainPair ? 1.0 : legacyRate(*row), show);
        } else {
            for (auto& part : legacyParts(row->zData()))
                if (!part.empty()) hiddenSymbols.insert(std::move(part));
            for (auto& part : legacyParts(row->zData1())) order.push_back(std::move(part));
        }
    }
    saveLogged("migrationCurrencyRate");

    // Positions count every non-empty part, also those without a row.
    int position = 0;
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    for (const std::string& part : order) {
        if (part.empty()) continue;
        // For the parts "A", "", "B", A takes 0 and B takes 1; B keeps 1 even if A has no row.
        const int k = position++;
        if (auto row =
                getCurrencyByMainIsoAndIso(mainIso, CalcCurrency::currencyISOFromSymbol(part))) {
            row->setOrderSeq(k);
            row->setUtime(now);
        }
    }
    // Needs a second pass: a list row may come after the rate rows it hides, so the set is
    // complete only now. Hiding here overrides the show flag given in the first pass.
    for (const auto& row : kept) {
        if (!hiddenSymbols.count(row->zData1())) continue;
        const std::string from = CalcCurrency::currencyISOFromSymbol(row->zData());
        const std::string to = CalcCurrency::currencyISOFromSymbol(row->zData1());
        if (from.empty() || to.empty()) continue;
        addCurrencyRateOld(from, to, legacyRate(*row), false);
    }
    // The new positions have no save of their own, so this one stores them even when nothing was
    // hidden.
    saveLogged("migrationCurrencyRate");
}

void CurrencyRepository::migration2192() {
    migration2192(getListCurrencyAll());
}

void CurrencyRepository::migration2192Fix() {
    // A missing uid may be null, empty or the None marker, and a comparison with the empty text
    // does not cover null.
    auto rows = fetch(store::Predicate::parse("uid == nil || uid == %@ || uid == %@",
                                              {std::string(), std::string(mb::PseudoUid::None)}));
    if (rows.empty()) return;
    fnd::Log::info(kCurrencyRepositoryTag, "currency migration fix");
    migration2192(rows);
}

void CurrencyRepository::migration2192(const CurrencyList& list) {
    // The uids handed out in this run. The first catalogue row of a pair in list order gets the
    // pair's uid.
    std::set<std::string> given;
    for (const CurrencyPtr& row : list) {
        if (!row) continue;
        if (row->insertType() == kInsertCatalogue) {
            const std::string wanted = catalogueUid(row->mainIso(), row->iso());
            if (given.count(wanted)) {
                // With two rows for one pair and aId 7 and 12, the first takes the catalogue uid,
                // while the second becomes "12" and is marked deleted. Both rows stay in the
                // store, under different uids.
                row->setUid(std::to_string(row->aId()));
                row->setIsDel(mb::IsDel::Deleted);
            } else {
                row->setUid(wanted);
            }
            given.insert(row->uid());
        } else if (isNoUid(row->uid()) && row->aId() != 0) {
            // An aId of 0 is excluded above because every unnumbered row would otherwise end up
            // sharing the uid "0".
            row->setUid(std::to_string(row->aId()));
        }
    }
    saveLogged("migration2192");
}
