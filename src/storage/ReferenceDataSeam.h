#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Asset;
class AssetGroup;
class CategoryMO;
class Currency;

// What the account and category repositories ask of code that others own:
// the lookups of the shared cache (CommonData), the application delegate's
// settings that the cache mirrors, the currency repository and catalogue,
// and the money text. Each owner installs its calls here at start. Until
// one does, its lookups answer nothing (as the cache does before it is
// filled) and the money text is empty.
// Main thread only.
struct ReferenceDataSeam {
    // CommonData: the cached group, account or category of a uid.
    std::function<std::shared_ptr<AssetGroup>(const std::string& uid)> getAssetGroupPk;
    std::function<std::shared_ptr<Asset>(const std::string& uid)> assetByUid;
    std::function<std::shared_ptr<CategoryMO>(const std::string& uid)> categoryByUid;
    // CommonData: the cached sub-categories (Status 2) of a main category in
    // Order; live ones only unless isAll.
    std::function<std::vector<std::shared_ptr<CategoryMO>>(const std::string& parentUid,
                                                           bool isAll)>
        getSubCategoryByParentId;
    // CommonData: the cached accounts with transferExpense 1, deleted ones
    // included, in account-list order.
    std::function<std::vector<std::shared_ptr<Asset>>()> getAssetTransferList;

    // The application delegate's `mainCurrency` (its flags that foundation
    // code reads are in mb::DelegateSettings).
    std::function<std::shared_ptr<Currency>()> mainCurrency;

    // CurrencyRepository: the first row of (main ISO, ISO); of a legacy aId;
    // and the legacy form of adding a catalogue currency, which gives a new
    // row the next free aId.
    std::function<std::shared_ptr<Currency>(const std::string& mainIso, const std::string& iso)>
        getCurrencyByMainIsoAndIso;
    std::function<std::shared_ptr<Currency>(int aId)> getCurrencyByAid;
    std::function<void(const std::string& mainIso, const std::string& iso, double rate,
                       bool isShow)>
        addCurrencyRateOld;
    // CalcCurrency: the ISO code of a legacy symbol ("" when unknown), and
    // the money text of an amount (nullptr: the main currency).
    std::function<std::string(const std::string& symbol)> currencyISOFromSymbol;
    std::function<std::string(int style, double money, const std::shared_ptr<Currency>& currency)>
        showMoneyByCurrecy;

    static ReferenceDataSeam& shared();
};
