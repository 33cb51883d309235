#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/BaseRepository.h"

namespace mb {

// `AssetGroup.Status`: the kind of group. Any other value (0, or the list id
// of a first-run group) is an ordinary group.
namespace AssetGroupStatus {
inline constexpr int CreditCard = 2;
inline constexpr int DebitCard = 3;
}  // namespace AssetGroupStatus

}  // namespace mb

// The accounts (Asset) and account groups (AssetGroup) of the book: lookups,
// lists in display order without deleted rows, the saves with or without
// upload marking, the first-run rows and the account part of the numbered
// migrations and repairs.
//
// Live accounts are those whose isDel is null or neither 1 nor 2 (hidden
// accounts, 3, are live); live groups those whose isDel is null or none of
// 1, 2 and 4. First-run groups have a null isDel and are live.
class AssetRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using Assets = std::vector<std::shared_ptr<Asset>>;
    using Groups = std::vector<std::shared_ptr<AssetGroup>>;

    // ---- lookups
    // The account of the uid, any isDel; nullptr for "" and "0".
    std::shared_ptr<Asset> assetByUid(const std::string& uid);
    // The live account of the uid ("0" is looked up like any other uid).
    std::shared_ptr<Asset> assetByUidNotDelete(const std::string& uid);
    // The first account whose legacy aId is the number.
    std::shared_ptr<Asset> getAssetByAid(int aId);
    // The group of the uid, any isDel; nullptr for "" and "0".
    std::shared_ptr<AssetGroup> assetGroupByUid(const std::string& uid);
    std::shared_ptr<AssetGroup> getAsseGrouptByUid(const std::string& uid) {
        return assetGroupByUid(uid);
    }
    std::shared_ptr<AssetGroup> getAsseGrouptByAid(int aId);
    // The first day of the account's month period: a credit-card account's
    // settlement day (0, 1 or none give 1), else the app's month start day.
    // The group comes from the shared cache.
    static int getStartDayByAsset(const std::shared_ptr<Asset>& asset);

    // ---- lists, by Order ascending
    // Every account; without includeDeleted the live ones.
    Assets getAssetList(bool includeDeleted);
    // The accounts of one group; without isAll the live ones. Empty for ""
    // and "0".
    Assets assetListByGroupUid(const std::string& groupUid, bool isAll);
    // Every group by Order, then uid descending; without includeDeleted the
    // live ones.
    Groups assetGroupList(bool includeDeleted);
    // The live accounts of the live groups, group by group in group order.
    Assets assetListNotDelete();
    // The same, over the live groups whose Status is one of the values.
    Assets assetListWithAssetGroupType(const std::vector<int>& statuses);
    // The live credit-card accounts.
    Assets cardAssetList();
    // The accounts with transferExpense 1; without includeDeleted the live ones.
    Assets getAssetTransferExpenseList(bool includeDeleted);
    Assets getAssetTransferExpenseList() { return getAssetTransferExpenseList(false); }

    // ---- writes
    // Saves the context (false for nullptr); with isSync the account is
    // stamped for upload in the same save. A failed save is logged, the
    // change rolled back (the stamp with it) and false returned.
    [[nodiscard]] bool updateAsset(const std::shared_ptr<Asset>& asset, bool isSync);
    [[nodiscard]] bool updateAsset(const std::shared_ptr<Asset>& asset) { return updateAsset(asset, true); }
    // With isSync stamps every account for upload, then saves once; false
    // when the save failed (rolled back, stamps included).
    [[nodiscard]] bool updateAssetList(const Assets& assets, bool isSync);
    // Stamps the group and saves; isAdd also makes it live (isDel 0). False
    // when the save failed.
    bool updateAssetGroup(const std::shared_ptr<AssetGroup>& group, bool isAdd);
    // Every group with Order >= targetOrder moves one place down; saves.
    void reOrderAssetGroupWithTargetOrder(int targetOrder);
    // Removes every account row (the data reset) and saves.
    void deleteAssetAll();

    // ---- first run, migrations and repairs; each saves, none marks rows
    // for upload unless said.
    // The groups of the list resource "assets_group". A group whose uid is
    // already stored is left alone, so a second call adds nothing.
    void saveBasicAssetGroup();
    // The accounts "1" (cash), "2" (bank) and "3" (card) in the main
    // currency; one whose uid is already stored is left alone.
    void saveBasicAsset();
    // Data version 2190: legacy aId and currencyId of every account.
    void migrationAssetCurrency();
    // Data version 2192: uids, group and currency uids, isDel and isReflect
    // from the legacy columns of every group and account.
    void migration2192();
    void migration2192(const Groups& groups, const Assets& assets);
    // The same for the rows still without a usable uid.
    void migration2192Fix();
    // Legacy deleted and left-out-of-totals values of accounts older than
    // 2019-11-19.
    void assetIsDelIsReflectFix();
    // Accounts without a group join the first live group; accounts without
    // any id get a new uid.
    void assetUidGroupUidFix();
    // Merges the older second note into `memo`, once per install.
    void assetMemoFix();
    // Data version 2194: debit cards that are paid from no account move to a
    // new ordinary group placed before their group.
    void checkCardNormalMigration2194();

    // The user defaults these steps read and write.
    static constexpr const char* kAssetMemoFixKey = "assetMemoFix2192.01";

  private:
    // Marks each account for upload (utime now, isSynced 1), unsaved.
    static void stampForUpload(const Assets& assets);
    Assets fetchAssets(const store::Predicate& predicate);
    Groups fetchGroups(const store::Predicate& predicate, bool uidDescending = false);
};
