/*
 * Answers the repositories' lookups by passing each call straight to the static functions of
 * CommonData, with arguments and results unchanged. Callers reach it through
 * CachedLookups::current, so code such as the recurring-record generator depends on the interface
 * and not on the cache itself. With no state of its own, an instance needs no setup, and what it
 * returns follows the cache's contents at the moment of the call.
 */
#include "storage/SharedCacheLookups.h"

#include "platform/foundation/Installed.h"
#include "storage/CommonData.h"

// Defined here and not beside the interface, because it names SharedCacheLookups as the fallback
// and so needs the complete type.
CachedLookups& CachedLookups::current() {
    return fnd::Installed<CachedLookups>::currentOr<SharedCacheLookups>();
}

std::shared_ptr<AssetGroup> SharedCacheLookups::getAssetGroupPk(const std::string& uid) {
    return CommonData::getAssetGroupPk(uid);
}

CachedLookups::AssetPtr SharedCacheLookups::assetByUid(const std::string& uid) {
    return CommonData::assetByUid(uid);
}

std::shared_ptr<CategoryMO> SharedCacheLookups::categoryByUid(const std::string& uid) {
    return CommonData::categoryByUid(uid);
}

CachedLookups::Categories SharedCacheLookups::getSubCategoryByParentId(
    const std::string& parentUid, bool isAll) {
    return CommonData::getSubCategoryByParentId(parentUid, isAll);
}

CachedLookups::Assets SharedCacheLookups::getAssetTransferList() {
    return CommonData::getAssetTransferList();
}

std::shared_ptr<Currency> SharedCacheLookups::currencyByUid(const std::string& uid) {
    return CommonData::currencyByUid(uid);
}

CachedLookups::Assets SharedCacheLookups::checkCardListByAsset(const std::string& uid,
                                                               bool isAll) {
    return CommonData::checkCardListByAsset(uid, isAll);
}

CachedLookups::Assets SharedCacheLookups::getNotCardAssetList(bool isAll) {
    return CommonData::getNotCardAssetList(isAll);
}

CachedLookups::Assets SharedCacheLookups::getCardAssetNotInTransferList() {
    return CommonData::getCardAssetNotInTransferList();
}

CachedLookups::Assets SharedCacheLookups::getAssetListByGroupId(const std::string& groupUid,
                                                                bool isAll) {
    return CommonData::getAssetListByGroupId(groupUid, isAll);
}

// An empty optional from the cache is handed on as it is, so callers must check it.
std::optional<mb::RecordKind> SharedCacheLookups::displayDoTypeByInOutCome(
    const InOutCome& record, int sumType) {
    return CommonData::displayDoTypeByInOutCome(record, sumType);
}
