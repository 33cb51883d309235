/*
 * Answers the reference lookups of the storage code from a test's own store. The constructor puts
 * lambdas into the process-wide ReferenceDataSeam; most of them build a predicate and pass it
 * through first or all to a fetch on the stack's context, so rows added later are found without
 * refilling anything. The main currency is held in a field instead and is null until one is set.
 * Because the seams are shared, two instances must not overlap, and the stack has to outlive the
 * instance using it.
 */
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/DelegateSettings.h"
#include "platform/foundation/Format.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CloudSyncSeam.h"
#include "storage/Currency.h"
#include "storage/RecordSumsSeam.h"
#include "storage/ReferenceDataSeam.h"
#include "storage/StoreStack.h"

namespace storagetest {

// Stands in for the shared cache, the application delegate's main currency
// (with sub-categories switched on) and the currency repository and catalogue: each lookup reads
// the store as the filled cache would hold it. The seams are emptied again afterwards.
class ReferenceFakes {
  public:
    // The lambdas capture this, so the object must stay at its address until the destructor
    // empties the seam; that is why copying is deleted.
    explicit ReferenceFakes(StoreStack& stack) : stack_(stack) {
        mb::DelegateSettings::shared().isUseSubCategory = true;
        ReferenceDataSeam& s = ReferenceDataSeam::shared();
        s.getAssetGroupPk = [this](const std::string& uid) {
            return first<AssetGroup>(store::Predicate::equal("uid", uid));
        };
        s.assetByUid = [this](const std::string& uid) {
            return first<Asset>(store::Predicate::equal("uid", uid));
        };
        s.categoryByUid = [this](const std::string& uid) {
            return first<CategoryMO>(store::Predicate::equal("uid", uid));
        };
        s.getSubCategoryByParentId = [this](const std::string& parent, bool isAll) {
            auto p =
                store::Predicate::equal("pUid", parent) && store::Predicate::equal("Status", 2);
            // A row whose isDel was never set counts as not deleted, so null is asked for beside
            // "not 1".
            if (!isAll)
                p = p &&
                    (store::Predicate::isNull("isDel") || store::Predicate::notEqual("isDel", 1));
            return all<CategoryMO>(p, "Order");
        };
        s.getAssetTransferList = [this] {
            return all<Asset>(store::Predicate::equal("transferExpense", 1), "Order");
        };
        s.mainCurrency = [this] { return mainCurrency; };
        s.getCurrencyByMainIsoAndIso = [this](const std::string& mainIso, const std::string& iso) {
            return first<Currency>(store::Predicate::equal("mainIso", mainIso) &&
                                   store::Predicate::equal("iso", iso));
        };
        s.getCurrencyByAid = [this](int aId) {
            return first<Currency>(store::Predicate::equal("aId", aId));
        };
        s.addCurrencyRateOld = [this](const std::string& mainIso, const std::string& iso,
                                      double rate, bool isShow) {
            // The new row is inserted into the context but not saved here. Its id is one above the
            // highest in use.
            auto row = addCurrency(mainIso, iso, nextCurrencyAid());
            row->setRate(rate);
            row->setIsShow(isShow ? 1 : 0);
            ++currenciesAdded;
        };
        s.currencyISOFromSymbol = [](const std::string& symbol) -> std::string {
            static const std::map<std::string, std::string> known = {
                {"$", "USD"}, {"€", "EUR"}, {"₩", "KRW"}, {"¥", "JPY"}};
            auto it = known.find(symbol);
            // An unknown symbol gives an empty string, not an error.
            return it == known.end() ? "" : it->second;
        };
        // Ignores the currency and prints two decimals, so 12.5 becomes "12.50" for yen as well.
        s.showMoneyByCurrecy = [](int, double money, const std::shared_ptr<Currency>&) {
            return fnd::format("%.2f", money);
        };
    }
    ~ReferenceFakes() {
        // Assigning fresh objects drops the lambdas that point to this instance. The other two
        // seams are reset as well, although the constructor leaves them alone, so that what a test
        // put there does not reach the next one.
        ReferenceDataSeam::shared() = ReferenceDataSeam();
        RecordSumsSeam::shared() = RecordSumsSeam();
        CloudSyncSeam::shared() = CloudSyncSeam();
        mb::DelegateSettings::shared().isUseSubCategory = false;
    }
    ReferenceFakes(const ReferenceFakes&) = delete;
    ReferenceFakes& operator=(const ReferenceFakes&) = delete;

    // A currency row (mainIso, iso) with uid "<main>_<iso>".
    std::shared_ptr<Currency> addCurrency(const std::string& mainIso, const std::string& iso,
                                          int aId) {
        auto row = std::dynamic_pointer_cast<Currency>(
            context().insertObject(Currency::kEntityName, mainIso + "_" + iso));
        row->setMainIso(mainIso);
        row->setIso(iso);
        row->setAId(aId);
        return row;
    }
    // Makes the main currency of the book (rate 1, the ISO twice).
    std::shared_ptr<Currency> setMainCurrency(const std::string& iso, int aId) {
        mainCurrency = addCurrency(iso, iso, aId);
        mainCurrency->setIsMainCurrency(1);
        mainCurrency->setRate(1.0);
        return mainCurrency;
    }

    // Read at the moment of each lookup, so a test may change it at any time, also by assigning it
    // directly.
    std::shared_ptr<Currency> mainCurrency;
    int currenciesAdded = 0;

  private:
    store::Context& context() { return *stack_.managedObjectContext(); }

    template <typename T>
    std::vector<std::shared_ptr<T>> all(const store::Predicate& p, const char* sortKey = nullptr) {
        store::FetchRequest request(T::kEntityName, p);
        if (sortKey) request.sortDescriptors = {{sortKey, true}};
        auto rows = context().fetch(request);
        // A failed fetch gives an empty list, which callers cannot tell from no match.
        return rows ? mb::entity::as<T>(*rows) : std::vector<std::shared_ptr<T>>{};
    }
    template <typename T>
    std::shared_ptr<T> first(const store::Predicate& p) {
        // No order is asked for, so with several matches the choice is left to the fetch; the
        // predicates are meant for unique rows.
        auto rows = all<T>(p);
        return rows.empty() ? nullptr : rows.front();
    }
    int nextCurrencyAid() {
        // Starts at 1 for an empty store; with the ids 1 and 4 the result is 5, so gaps are not
        // filled.
        int next = 1;
        for (const auto& c : all<Currency>(store::Predicate())) next = std::max(next, c->aId() + 1);
        return next;
    }

    StoreStack& stack_;
};

}  // namespace storagetest
