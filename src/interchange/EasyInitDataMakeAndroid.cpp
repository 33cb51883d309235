// Import of a backup of the other edition of the book in place of the book.

#include <filesystem>

#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/EasyInitDataMake.h"
#include "interchange/MigrationTransaction.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/FetchRequest.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEasyInitDataMakeAndroidTag = "EasyInitDataMake";
constexpr const char* kAndroid = "android";
// Account groups of the old model whose accounts counted transfers as
// expense when the book's transfer accounting said so.
constexpr int kTransferExpenseGroups[] = {4, 5, 8, 10};

void removeStoreFiles(const fs::path& store) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(store.string() + suffix, ec);
    fs::remove(StoreStack::openMarkerPath(store), ec);
}

// Makes `building` the shared stack for its lifetime, so every repository
// writes into the store that is being built; the book's own stack is back
// afterwards whatever happens.
class BuildingStack {
  public:
    BuildingStack(StoreStack& building, StoreStack& book) : book_(book) {
        CommonData::Clean();
        StoreStack::setShared(&building);
    }
    ~BuildingStack() { StoreStack::setShared(&book_); }
    BuildingStack(const BuildingStack&) = delete;
    BuildingStack& operator=(const BuildingStack&) = delete;

  private:
    StoreStack& book_;
};

// Accounts of the old transfer-expense groups count transfers as expense.
void markTransferExpenseAccounts() {
    EtcRepository etc;
    auto accounting = etc.getEtcUserSettingByType(mb::EtcDataType::transfer_accounting_type);
    if (!accounting || accounting->Data() != "1") return;
    AssetRepository assets;
    store::Context* ctx = StoreStack::shared()->managedObjectContext();
    for (int aId : kTransferExpenseGroups) {
        auto group = assets.getAsseGrouptByAid(aId);
        if (!group) continue;
        auto found = ctx->fetch(store::FetchRequest(
            Asset::kEntityName, store::Predicate::equal("Group_ID", std::int64_t{group->aId()})));
        if (!found) continue;
        for (const auto& object : *found) {
            auto asset = mb::entity::as<Asset>(object);
            if (!asset) continue;
            asset->setTransferExpense(1);
            (void)assets.updateAsset(asset, false);
        }
    }
}

}  // namespace

bool EasyInitDataMake::restoreAndroid(const std::string& path, bool prepared) {
    if (!StoreStack::shared()) return false;
    appType_ = kAndroid;
    fnd::Log::info(kEasyInitDataMakeAndroidTag, "start android");
    const bool ok = androidMigration(path, prepared);
    appType_.clear();
    return ok;
}

bool EasyInitDataMake::androidMigration(const std::string& path, bool prepared) {
    StoreStack* book = StoreStack::shared();
    if (!book) return false;
    const std::string why = prepared ? std::string() : AndroidDBUtil::prepareFile(path, importLimits_);
    if (!why.empty()) {
        fnd::Log::error(kEasyInitDataMakeAndroidTag, "the backup was refused: " + why);
        return false;
    }
    // The import is built in a store of its own beside the book and takes
    // the book's place only when it is whole and migrated: a file that
    // turns out damaged half-way leaves the book as it was.
    const fs::path candidate = AndroidToMyDB::candidatePath(book->dbFilePath());
    removeStoreFiles(candidate);
    bool ok = false;
    {
        StoreStack building([candidate] { return candidate; });
        if (building.managedObjectContext()) {
            BuildingStack shared(building, *book);
            ok = importAndMigrate(path, true);
        }
    }
    if (ok) {
        if (auto r = book->moveStoreIntoPlace(candidate); !r) {
            fnd::Log::error(kEasyInitDataMakeAndroidTag, "the imported book was refused: " + r.error().message);
            ok = false;
        }
    }
    removeStoreFiles(candidate);
    CommonData::ReloadTheData();
    // Nothing read from the store that was built outlives it.
    (void)dataVersion();
    return ok;
}

bool EasyInitDataMake::importAndMigrate(const std::string& path, bool prepared) {
    AndroidDBUtil importer;
    importer.setLimits(importLimits_);
    const int s = importer.androidDBRecovery(path, prepared);
    if (importer.failed()) return false;
    StoreStack& stack = *StoreStack::shared();
    CommonData::ReloadTheData();
    int v = 0;
    bool ok = MigrationTransaction::run(stack, "android migration", [&] {
        EtcRepository etc;
        etc.addAndroid2192();
        v = dataVersion();
        etc.updateFistInstallVersion();
        if (s <= 17) oneCategoryMigration();
        if (v < 2190) migration2190();
        if (v <= 2190) migration2191();
        if (v < 2192) {
            markTransferExpenseAccounts();
            migration2192(true);
        }
    });
    CommonData::ReloadTheData();
    ok = ok && MigrationTransaction::run(stack, "android migration 2193", [&] {
        if (v <= 2192) migration2193();
        if (v <= 2193 && checkData2192() > 0) migration2192(isAndroidData());
        EtcRepository etc;
        etc.androidIsMoveInSumFix();
        etc.updateDBVersion();
    });
    if (!ok) fnd::Log::error(kEasyInitDataMakeAndroidTag, fnd::format("the backup of version %d was not migrated", s));
    return ok;
}
