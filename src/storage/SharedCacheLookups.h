#pragma once

#include "storage/CachedLookups.h"

// The lookups as the shared cache (CommonData) answers them: from its
// current contents, nothing before they are loaded. Holds nothing itself.
class SharedCacheLookups final : public CachedLookups {
  public:
    std::shared_ptr<AssetGroup> getAssetGroupPk(const std::string& uid) override;
    AssetPtr assetByUid(const std::string& uid) override;
    std::shared_ptr<CategoryMO> categoryByUid(const std::string& uid) override;
    Categories getSubCategoryByParentId(const std::string& parentUid, bool isAll) override;
    Assets getAssetTransferList() override;
    std::shared_ptr<Currency> currencyByUid(const std::string& uid) override;
    Assets checkCardListByAsset(const std::string& uid, bool isAll) override;
    Assets getNotCardAssetList(bool isAll) override;
    Assets getCardAssetNotInTransferList() override;
    Assets getAssetListByGroupId(const std::string& groupUid, bool isAll) override;
    std::optional<mb::RecordKind> displayDoTypeByInOutCome(const InOutCome& record,
                                                           int sumType) override;
};
