#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/DelegateSettings.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryMO.h"
#include "storage/CloudSyncSeam.h"
#include "storage/CommonDataSeam.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/RecordSumsSeam.h"
#include "storage/StoreStack.h"

namespace storagetest {

// Stands in for the shared cache: each lookup reads the store as the filled
// cache would hold it. Sub-categories are switched on. The seams and the
// delegate settings the tests touch are emptied again afterwards.
class CommonDataFakes {
  public:
    explicit CommonDataFakes(StoreStack& stack) : stack_(stack) {
        reset();
        mb::DelegateSettings::shared().isUseSubCategory = true;
        CommonDataSeam& s = CommonDataSeam::shared();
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
            if (!isAll)
                p = p &&
                    (store::Predicate::isNull("isDel") || store::Predicate::notEqual("isDel", 1));
            return all<CategoryMO>(p);
        };
        s.getAssetTransferList = [this] {
            return all<Asset>(store::Predicate::equal("transferExpense", 1));
        };
        s.currencyByUid = [this](const std::string& uid) {
            auto rows = stack_.managedObjectContext()->fetch(
                store::FetchRequest(Currency::kEntityName, store::Predicate::equal("uid", uid)));
            return rows && !rows->empty() ? std::dynamic_pointer_cast<Currency>(rows->front())
                                          : nullptr;
        };
        s.checkCardListByAsset = [this](const std::string& uid, bool isAll) {
            auto p = store::Predicate::equal("cardAssetUid", uid) &&
                     store::Predicate::notEqual("uid", uid);
            if (!isAll) p = p && !store::Predicate::in("isDel", {1, 2});
            return all<Asset>(p);
        };
        s.getNotCardAssetList = [this](bool isAll) {
            Assets out;
            for (auto& a : all<Asset>(store::Predicate::truePredicate()))
                if (!isCard(a) && (isAll || a->isDel() != 1)) out.push_back(a);
            return out;
        };
        s.getCardAssetNotInTransferList = [this] {
            Assets out;
            for (auto& a : all<Asset>(store::Predicate::truePredicate()))
                if (isCard(a) && a->transferExpense() != 1) out.push_back(a);
            return out;
        };
        s.getAssetListByGroupId = [this](const std::string& group, bool isAll) {
            auto p = store::Predicate::equal("groupUid", group);
            if (!isAll) p = p && !store::Predicate::in("isDel", {1, 2});
            return all<Asset>(p);
        };
        s.displayDoTypeByInOutCome = [this](const InOutCome& r, int sumType) {
            return displayDoType(r, sumType);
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

    using Assets = std::vector<std::shared_ptr<Asset>>;

    bool isCard(const std::shared_ptr<Asset>& a) {
        if (!a) return false;
        auto g = first<AssetGroup>(store::Predicate::equal("uid", a->groupUid()));
        return g && g->Status() == 2;
    }

    // The shared cache's record classes for sums (0 income, 1 expense, 3
    // transfer counted in neither, -1 not counted).
    int displayDoType(const InOutCome& r, int sumType) {
        const int kind = std::atoi(r.Do_Type().c_str());
        if (r.uid() == "-100") return kind;
        if (sumType == 0) return kind == 0 || kind == 4 || kind == 7 ? 0 : 1;
        const bool K = mb::DelegateSettings::shared().cardCashbookStr == "1";
        auto A = first<Asset>(store::Predicate::equal("uid", r.assetUid()));
        if (kind == 0) return 0;
        if (kind == 1) return isCard(A) && K ? (sumType == 2 ? 1 : 3) : 1;
        if (kind != 3 && kind != 4) return -1;
        auto B = first<Asset>(store::Predicate::equal("uid", r.toAssetUid()));
        const bool eA = A && A->transferExpense() != 0, eB = B && B->transferExpense() != 0;
        const bool cA = isCard(A), cB = isCard(B);
        if (kind == 3) {
            if (cA) return K ? (sumType == 2 ? 1 : 3) : (eB && !eA ? 1 : 3);
            if (sumType == 2 && !eA && cB) return -1;
            if (K && eA) return (sumType == 2 && cB) || (!cB && !eB) ? 0 : 3;
            if (K) return eB || (cB && sumType != 2) ? 1 : 3;
            return eA && !eB ? 0 : (eB && !eA ? 1 : 3);
        }
        if (cB) return K ? 3 : (eB && !eA ? 0 : (eA && !eB ? 1 : 3));
        if (sumType == 2 && eB && cA) return 0;
        if (K && cA) return eA && !eB ? 1 : 3;
        return eB && !eA ? 0 : (eA && !eB ? 1 : 3);
    }

  private:
    static void reset() {
        CommonDataSeam::shared() = CommonDataSeam();
        RecordSumsSeam::shared() = RecordSumsSeam();
        CloudSyncSeam::shared() = CloudSyncSeam();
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
};

}  // namespace storagetest
