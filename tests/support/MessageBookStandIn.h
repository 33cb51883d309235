#pragma once

// A message book in memory for parser tests: each answer is the field a
// test sets (empty, false or nullptr unless it does). The accounts answer
// `liveAsset` when live.

#include <memory>
#include <string>
#include <vector>

#include "storage/Asset.h"
#include "storage/Currency.h"
#include "storage/MessageBook.h"
#include "storage/MessageMacro2.h"

namespace mbtest {

class MessageBookStandIn : public MessageBook {
  public:
    std::vector<std::string> macroNames;
    std::vector<std::string> removal;
    std::vector<std::shared_ptr<InOutCome>> records;
    std::vector<std::shared_ptr<CategoryMO>> categoryRows;
    // The kept sub-currencies, found by ISO.
    std::vector<std::shared_ptr<Currency>> subs;
    std::shared_ptr<Currency> main;
    bool useSubCategory = false;
    std::string region;
    std::vector<MessageMacroData> users;
    std::vector<std::shared_ptr<MessageMacro2>> macros;
    std::vector<std::shared_ptr<Asset>> assets;
    bool turkish = false;

    std::vector<std::string> builtInMacroNames() override { return macroNames; }
    std::vector<std::string> removalWords() override { return removal; }
    std::vector<std::shared_ptr<InOutCome>> liveRecords() override { return records; }
    std::shared_ptr<InOutCome> recordBySmsOrigine(const std::string&) override { return nullptr; }
    std::vector<std::shared_ptr<CategoryMO>> categories() override { return categoryRows; }
    std::shared_ptr<Currency> subCurrencyByIso(const std::string& iso) override {
        for (const auto& c : subs)
            if (c->iso() == iso) return c;
        return nullptr;
    }
    std::shared_ptr<Currency> mainCurrency() override { return main; }
    bool isUseSubCategory() override { return useSubCategory; }
    std::string regionCode() override { return region; }
    const std::vector<MessageMacroData>& userMacros() override { return users; }
    const std::vector<std::shared_ptr<MessageMacro2>>& builtInMacros() override { return macros; }
    std::shared_ptr<Asset> liveAsset(const std::string& uid) override {
        for (const auto& a : assets)
            if (a->uid() == uid && a->isDel() == 0) return a;
        return nullptr;
    }
    bool turkishApp() override { return turkish; }
};

// The stand-in whose macro names are those of its macro rows, as the book's
// are.
class MacroRowsBookStandIn final : public MessageBookStandIn {
  public:
    std::vector<std::string> builtInMacroNames() override {
        std::vector<std::string> names;
        for (const auto& row : macros) names.push_back(row->macroAssetName());
        return names;
    }
};

}  // namespace mbtest
