#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Asset;
class AssetGroup;
class CategoryMO;

// What the account and category repositories ask of the shared cache
// (CommonData), which fills these lookups from its in-memory lists when it
// is built. Until then they answer nothing, as the cache does before it is
// filled. Main thread only.
struct CommonDataSeam {
    // The cached group, account or category of a uid (deleted ones too).
    std::function<std::shared_ptr<AssetGroup>(const std::string& uid)> getAssetGroupPk;
    std::function<std::shared_ptr<Asset>(const std::string& uid)> assetByUid;
    std::function<std::shared_ptr<CategoryMO>(const std::string& uid)> categoryByUid;
    // The cached sub-categories (Status 2) of a main category in Order; live
    // ones only unless isAll.
    std::function<std::vector<std::shared_ptr<CategoryMO>>(const std::string& parentUid,
                                                           bool isAll)>
        getSubCategoryByParentId;
    // The cached accounts with transferExpense 1, deleted ones included, in
    // account-list order.
    std::function<std::vector<std::shared_ptr<Asset>>()> getAssetTransferList;

    static CommonDataSeam& shared();
};
