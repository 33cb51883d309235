#pragma once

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

// What the repositories and the sums ask of the shared cache (CommonData).
// current() answers the installed one (a test's stand-in), else the shared
// cache itself, which answers nothing until it is filled. Main thread only.
class CachedLookups {
  public:
    using AssetPtr = std::shared_ptr<Asset>;
    using Assets = std::vector<AssetPtr>;
    using Categories = std::vector<std::shared_ptr<CategoryMO>>;

    virtual ~CachedLookups() = default;

    // The cached group, account or category of a uid (deleted ones too).
    virtual std::shared_ptr<AssetGroup> getAssetGroupPk(const std::string& uid) = 0;
    virtual AssetPtr assetByUid(const std::string& uid) = 0;
    virtual std::shared_ptr<CategoryMO> categoryByUid(const std::string& uid) = 0;
    // The cached sub-categories (Status 2) of a main category in Order; live
    // ones only unless isAll.
    virtual Categories getSubCategoryByParentId(const std::string& parentUid, bool isAll) = 0;
    // The cached accounts with transferExpense 1, deleted ones included, in
    // account-list order.
    virtual Assets getAssetTransferList() = 0;
    // The cached currency of a uid.
    virtual std::shared_ptr<Currency> currencyByUid(const std::string& uid) = 0;
    // The debit cards whose cardAssetUid is the account (itself excluded);
    // without isAll those with isDel 1 or 2 are left out.
    virtual Assets checkCardListByAsset(const std::string& uid, bool isAll) = 0;
    // The accounts of groups whose Status is not 2; without isAll only those
    // whose isDel is not 1.
    virtual Assets getNotCardAssetList(bool isAll) = 0;
    // The credit-card accounts that are not transfer-expense accounts.
    virtual Assets getCardAssetNotInTransferList() = 0;
    // The cached accounts of a group in Order; without isAll the live ones.
    virtual Assets getAssetListByGroupId(const std::string& groupUid, bool isAll) = 0;
    // The kind a record counts as (income, expense, TransferOut for a
    // transfer counted in neither; none when not counted), for sum type 0
    // (direction), 1 (period figures) or 2 (category and budget figures).
    virtual std::optional<mb::RecordKind> displayDoTypeByInOutCome(const InOutCome& record,
                                                                   int sumType) = 0;

    static CachedLookups& current();
};
