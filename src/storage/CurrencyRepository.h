#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "money/CurrencyCatalogue.h"
#include "storage/BaseRepository.h"
#include "storage/Currency.h"

class Asset;
class FavTransaction;

// The book's currencies: one main currency (rate 1, uid "<ISO>_<ISO>") and
// sub-currencies from the built-in catalogue (uid "<main ISO>_<ISO>") or made
// up by the user (UUID uid, no ISO), each with the value of one unit in the
// main currency. Lookups fetch on every call, deleted rows included unless
// said otherwise; "first" is the first row of an unsorted fetch. Where an
// operation needs the main ISO without taking it, it reads the delegate's
// mainCurrency (mb::CurrencySettings). Main thread only.
class CurrencyRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using CurrencyPtr = std::shared_ptr<Currency>;
    using CurrencyList = std::vector<CurrencyPtr>;

    // Values of insertType and symbolPosition.
    static constexpr const char* kInsertCatalogue = "I";
    static constexpr const char* kInsertCustom = "C";
    static constexpr const char* kSymbolBefore = CurrencyCatalogue::kSymbolBefore;
    static constexpr const char* kSymbolAfter = "S";
    // The main currency of a device whose locale names none.
    static constexpr const char* kFallbackMainIso = "USD";

    // --- Lookups ---------------------------------------------------------------
    // nullptr for "", "0" (no row) or when nothing matches.
    CurrencyPtr getCurrencyByUid(const std::string& uid);
    CurrencyPtr getCurrencyByAid(std::int64_t aId);
    // The row of the uid when it is shown (isShow 1).
    CurrencyPtr getCurrencyByPkShow(const std::string& uid);
    // The catalogue row (mainIso, iso); nullptr without fetching when either
    // is empty.
    CurrencyPtr getCurrencyByMainIsoAndIso(const std::string& mainIso, const std::string& subIso);
    // The live, shown row of the ISO under the main currency.
    CurrencyPtr getCurrencyBySubIso(const std::string& iso);
    CurrencyPtr getCurrencyByAsset(const Asset& asset);
    CurrencyPtr getCurrencyByFav(const FavTransaction& fav);
    CurrencyPtr getMainCurrency();
    CurrencyList getListCurrencyAll();
    // The shown sub-currencies of the main ISO (the main row left out), by
    // orderSeq ascending.
    CurrencyList getListCurrencyByMainIso(const std::string& mainIso);
    CurrencyList getListCurrencyByMainIso();

    // --- Writers -----------------------------------------------------------------
    // Adds or updates the catalogue sub-currency (mainIso, subIso): catalogue
    // fields copied (left null for an ISO the catalogue lacks), rate and show
    // flag set, stamped for sync and saved. An existing row keeps its uid,
    // orderSeq and isDel; a new one takes the next orderSeq. Answers whether
    // it was saved.
    bool addCurrencyRate(const std::string& mainIso, const std::string& subIso, double rate,
                         bool isShow = true);
    // Makes the ISO the main currency (its (ISO, ISO) row, made when
    // missing); the previous main row stays as an ordinary row. Saved without
    // sync marking. Nothing for "". The caller then sets the delegate's
    // mainCurrency and countryMoney.
    void addMainCurrency(const std::string& iso);
    // The first-run main currency: the device locale's, else kFallbackMainIso.
    void addMainCurrencyOfDevice();
    // Adds (row nullptr) or edits a custom currency; it has no ISO, so no
    // lookup by ISO and no rate download ever touches it. Answers whether it
    // was saved.
    bool addCurrencyCustom(const CurrencyPtr& row, const std::string& mainIso,
                           const std::string& symbol, double rate, const std::string& memo,
                           bool isSymbolpositionFirst, int dotNumber);
    // Stamps (utime, modifyDate, isSynced 1) and saves; isAdd also makes the
    // row live. Every call marks the row for upload, whatever isSync says.
    // Nothing for nullptr; a failed save is logged and rolled back. Answers
    // whether it was saved (false for nullptr).
    bool updateCurrency(const CurrencyPtr& row, bool isAdd, bool isSync = true);
    void updateCurrencyRate(const CurrencyPtr& row);
    // Removes the row from the store (no soft delete) and saves.
    void deleteCurrency(const CurrencyPtr& row);
    // Removes every row and saves (book reset).
    void deleteAll();

    // Applies downloaded rates: `dicData` maps ISO codes to the value of one
    // unit in the main currency (number or text). Each catalogue row of the
    // list other than the main currency's is shown again, stamped and saved;
    // "NTD" is looked up as "TWD". A value that is missing, empty, "NaN",
    // zero, negative or not finite keeps the row's stored rate. Custom rows
    // and rows without ISO are left alone. A dicData that is not an object
    // does nothing at all; otherwise the shared cache's list is refreshed.
    void updateCurrencyRateMySubCurrency(const std::string& mainIso, const CurrencyList& list,
                                         const nlohmann::json& dicData);

    // --- Conversions of older data ---------------------------------------------
    // Data version 2190: rebuilds the rows from the legacy currency settings
    // rows and sets the delegate's mainCurrency and countryMoney.
    void migrationCurrencyRate();
    // Data version 2192: gives catalogue rows their composed uid (a later
    // duplicate is retired under its aId) and uid-less rows their aId.
    void migration2192();
    void migration2192Fix();
    void migration2192(const CurrencyList& list);
    // The forms of addCurrencyRate / addMainCurrency used by the conversions:
    // new rows also get the next aId; saved without sync marking.
    void addCurrencyRateOld(const std::string& mainIso, const std::string& subIso, double rate,
                            bool isShow);
    void addMainCurrencyOld(const std::string& iso);

    // uid of a catalogue row.
    static std::string catalogueUid(const std::string& mainIso, const std::string& iso);

  private:
    CurrencyList fetch(const store::Predicate& predicate,
                       std::vector<store::SortDescriptor> sort = {});
    CurrencyPtr first(const store::Predicate& predicate);
    CurrencyPtr insertRow(const std::string& uid);
    bool addCatalogueRow(const std::string& mainIso, const std::string& subIso, double rate,
                         bool isShow, bool isOld);
    void makeMainRow(const std::string& iso, bool isOld);
    std::string mainIsoOfDelegate() const;
};
