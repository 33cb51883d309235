#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/DelegateSettings.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreStack.h"
#include "support/CachedLookupsStandIn.h"

namespace storagetest {

// For the account and category repository tests, which change rows between
// calls: the five lookups those repositories make read the store at each
// call, as a cache reloaded after every change would answer. The record
// tests use the real cache (RecordBookTest.h). Sub-categories are on. The lookups answer
// while the fakes live; the delegate settings the tests touch are emptied again afterwards.
class CommonDataFakes {
  public:
    explicit CommonDataFakes(StoreStack& stack) : stack_(stack) {
        reset();
        mb::DelegateSettings::shared().isUseSubCategory = true;
        mbtest::CachedLookupsStandIn& s = lookups_;
        s.onGroup = [this](const std::string& uid) {
            return first<AssetGroup>(store::Predicate::equal("uid", uid));
        };
        s.onAsset = [this](const std::string& uid) {
            return first<Asset>(store::Predicate::equal("uid", uid));
        };
        s.onCategory = [this](const std::string& uid) {
            return first<CategoryMO>(store::Predicate::equal("uid", uid));
        };
        s.onSubCategories = [this](const std::string& parent, bool isAll) {
            auto p =
                store::Predicate::equal("pUid", parent) && store::Predicate::equal("Status", 2);
            if (!isAll)
                p = p &&
                    (store::Predicate::isNull("isDel") || store::Predicate::notEqual("isDel", 1));
            return all<CategoryMO>(p);
        };
        s.onTransferAccounts = [this] {
            return all<Asset>(store::Predicate::equal("transferExpense", 1));
        };
    }
    ~CommonDataFakes() { reset(); }
    CommonDataFakes(const CommonDataFakes&) = delete;
    CommonDataFakes& operator=(const CommonDataFakes&) = delete;

    // Makes the ISO the book's main currency (the legacy form, so the row has
    // aId 1 in an empty table) and the delegate's.
    std::shared_ptr<Currency> setMainCurrency(const std::string& iso) {
        CurrencyRepository currencies(stack_);
        currencies.addMainCurrencyOld(iso);
        return mb::CurrencySettings::shared().mainCurrency = currencies.getMainCurrency();
    }

  private:
    static void reset() {
        mb::CurrencySettings::shared() = mb::CurrencySettings();
        mb::DelegateSettings::shared().isUseSubCategory = false;
        mb::DelegateSettings::shared().nextMonth.clear();
        mb::DelegateSettings::shared().cardCashbookStr.clear();
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> all(const store::Predicate& p) {
        store::FetchRequest request(T::kEntityName, p);
        request.sortDescriptors = {{"Order", true}};
        auto rows = stack_.managedObjectContext()->fetch(request);
        return rows ? mb::entity::as<T>(*rows) : std::vector<std::shared_ptr<T>>{};
    }
    template <typename T>
    std::shared_ptr<T> first(const store::Predicate& p) {
        auto rows = all<T>(p);
        return rows.empty() ? nullptr : rows.front();
    }

    StoreStack& stack_;
    mbtest::CachedLookupsStandIn lookups_;
};

}  // namespace storagetest
