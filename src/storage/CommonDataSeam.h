#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/RecordKind.h"

class Asset;
class AssetGroup;
class CategoryMO;
class Currency;
class InOutCome;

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
    // The cached currency of a uid.
    std::function<std::shared_ptr<Currency>(const std::string& uid)> currencyByUid;
    // The debit cards whose cardAssetUid is the account (itself excluded);
    // without isAll those with isDel 1 or 2 are left out.
    std::function<std::vector<std::shared_ptr<Asset>>(const std::string& uid, bool isAll)>
        checkCardListByAsset;
    // The accounts of groups whose Status is not 2; without isAll only those
    // whose isDel is not 1.
    std::function<std::vector<std::shared_ptr<Asset>>(bool isAll)> getNotCardAssetList;
    // The credit-card accounts that are not transfer-expense accounts.
    std::function<std::vector<std::shared_ptr<Asset>>()> getCardAssetNotInTransferList;
    // The cached accounts of a group in Order; without isAll the live ones.
    std::function<std::vector<std::shared_ptr<Asset>>(const std::string& groupUid, bool isAll)>
        getAssetListByGroupId;
    // displayDoTypeByInOutCome: the kind a record counts as (income,
    // expense, TransferOut for a transfer counted in neither; none when not
    // counted), for sum type 0 (direction), 1 (period figures) or 2
    // (category and budget figures).
    std::function<std::optional<mb::RecordKind>(const InOutCome& record, int sumType)>
        displayDoTypeByInOutCome;

    static CommonDataSeam& shared();
};
