/*
 * Answers the storage layer's cache lookups from hooks that a test assigns, so code that reads the
 * shared cache can run with hand-made groups, assets and categories. An override with a hook
 * checks it on every call, so a test can set, swap or clear a hook midway and the next lookup
 * follows it. Nothing is stored between calls.
 */
#pragma once

// The shared cache's lookups for tests: each answers as the test sets it,
// else nothing, as a cache not yet filled. Current while the stand-in lives.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Installed.h"
#include "storage/CachedLookups.h"

namespace mbtest {

class CachedLookupsStandIn final : public CachedLookups {
  public:
    CachedLookupsStandIn() : scope_(*this) {}

    std::function<std::shared_ptr<AssetGroup>(const std::string& uid)> onGroup;
    std::function<AssetPtr(const std::string& uid)> onAsset;
    std::function<std::shared_ptr<CategoryMO>(const std::string& uid)> onCategory;
    std::function<Categories(const std::string& parentUid, bool isAll)> onSubCategories;
    std::function<Assets()> onTransferAccounts;

    // An unset hook gives null here, while the list lookups below give an empty list, so callers
    // see a miss and not a bad_function_call.
    std::shared_ptr<AssetGroup> getAssetGroupPk(const std::string& uid) override {
        return onGroup ? onGroup(uid) : nullptr;
    }
    AssetPtr assetByUid(const std::string& uid) override {
        return onAsset ? onAsset(uid) : nullptr;
    }
    std::shared_ptr<CategoryMO> categoryByUid(const std::string& uid) override {
        return onCategory ? onCategory(uid) : nullptr;
    }
    Categories getSubCategoryByParentId(const std::string& parentUid, bool isAll) override {
        return onSubCategories ? onSubCategories(parentUid, isAll) : Categories{};
    }
    Assets getAssetTransferList() override {
        return onTransferAccounts ? onTransferAccounts() : Assets{};
    }
    // From here on the lookups have no hook and give the same empty answer whatever the arguments.
    std::shared_ptr<Currency> currencyByUid(const std::string&) override { return nullptr; }
    Assets checkCardListByAsset(const std::string&, bool) override { return {}; }
    Assets getNotCardAssetList(bool) override { return {}; }
    Assets getCardAssetNotInTransferList() override { return {}; }
    Assets getAssetListByGroupId(const std::string&, bool) override { return {}; }
    std::optional<mb::RecordKind> displayDoTypeByInOutCome(const InOutCome&, int) override {
        return std::nullopt;
    }

  private:
    // Declared last, so the hooks exist before this object becomes current and are destroyed only
    // after it has stopped being so.
    fnd::Installed<CachedLookups>::Scope scope_;
};

}  // namespace mbtest
