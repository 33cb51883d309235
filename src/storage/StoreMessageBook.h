#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "storage/MessageBook.h"

// The book as the store stack and the delegate's settings hold it: records,
// categories, currencies and removal words from the current store, the
// macro lists from the installed macro source (MessageMacroSource), the
// accounts from the shared cache. Main thread only.
class StoreMessageBook : public MessageBook {
  public:
    std::vector<std::string> builtInMacroNames() override;
    std::vector<std::string> removalWords() override;
    std::vector<std::shared_ptr<InOutCome>> liveRecords() override;
    std::shared_ptr<InOutCome> recordBySmsOrigine(const std::string& text) override;
    std::vector<std::shared_ptr<CategoryMO>> categories() override;
    std::shared_ptr<Currency> subCurrencyByIso(const std::string& iso) override;
    std::shared_ptr<Currency> mainCurrency() override;
    bool isUseSubCategory() override;
    std::string regionCode() override;
    const std::vector<MessageMacroData>& userMacros() override;
    const std::vector<std::shared_ptr<MessageMacro2>>& builtInMacros() override;
    std::shared_ptr<Asset> liveAsset(const std::string& uid) override;
    bool turkishApp() override;

  private:
    // The device locale's country; asked for several times per message, so
    // it is kept until the locale changes.
    struct Region {
        std::uint64_t generation = 0;
        std::string locale, code;
    };

    std::vector<MessageMacroData> userMacros_;
    std::vector<std::shared_ptr<MessageMacro2>> builtInMacros_;
    std::mutex regionMutex_;
    std::optional<Region> region_;
};
