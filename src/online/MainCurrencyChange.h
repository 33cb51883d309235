#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/CurrencyRateClient.h"
#include "storage/BaseRepository.h"

class Currency;

// The change of the book's main currency that keeps every record: the
// currencies are keyed anew under the chosen currency, every account,
// favourite, recurring rule and record follows its currency's new uid, the
// rates become values in the chosen currency and every record's main-
// currency amount is worked out again. All of it is one save: it happens
// whole or not at all, and every row it changes is marked for upload.
class MainCurrencyChange : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;

    enum class Outcome {
        Changed,
        // The chosen currency is already the main one, or is not in the
        // catalogue, or the book has no main currency: nothing to do.
        NothingToChange,
        // The safety copy of the store could not be made: nothing changed.
        NoSafetyCopy,
        // The save failed and was rolled back: nothing changed.
        SaveFailed,
    };

    // Converts the book to `selectedIso`. `reply` is the rate download for
    // the chosen currency (value of one unit of each code in it), if one
    // came. `safetyCopy` makes the copy of the store that goes first and
    // answers whether it was made. A currency without a usable rate in the
    // reply (a currency of the user's own never has one) is worth what it
    // was worth in the old main currency divided by what the chosen
    // currency was worth there (by the reply's rate of the old main
    // currency, else the book's rate of the chosen one); else 1 over the
    // rate kept from a time when that currency was the main one; else 1.
    // On success the delegate's mainCurrency and countryMoney name the new
    // main currency; the caller reloads the shared cache.
    [[nodiscard]] Outcome changeMainCurrency(const std::string& selectedIso,
                                             const std::optional<CurrencyRateReply>& reply,
                                             const std::function<bool()>& safetyCopy);

  private:
    using CurrencyPtr = std::shared_ptr<Currency>;

    // What is known before anything moves.
    struct Before {
        CurrencyPtr oldMain;
        std::vector<CurrencyPtr> converted;            // the visible sub-currencies, then the main
        std::map<const Currency*, double> valueInOldMain;
        // What one unit of the chosen currency was worth in the old main one.
        std::optional<double> selectedInOldMain;
    };

    Before takeBefore(const std::string& selectedIso);
    // New uid of each converted currency, by old uid.
    std::map<std::string, std::string> rekeyCurrencies(const Before& before,
                                                       const std::string& selectedIso);
    CurrencyPtr makeMainCurrency(const std::string& selectedIso);
    void moveCurrencyUids(const std::map<std::string, std::string>& newUids);
    void setRates(const Before& before, const std::string& selectedIso,
                  const std::optional<CurrencyRateReply>& reply);
    std::optional<double> fallbackRate(const Currency& currency, const Before& before,
                                       const std::string& selectedIso);
    void recomputeRecords(const CurrencyPtr& main);
};
