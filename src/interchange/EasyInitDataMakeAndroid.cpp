// Import of a backup of the other edition of the book in place of the book.

#include <chrono>
#include <filesystem>
#include <unordered_map>

#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidRead.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/EasyInitDataMake.h"
#include "interchange/MigrationTransaction.h"
#include "foundation/DateHelper.h"
#include "foundation/DateTexts.h"
#include "foundation/NSStringLocalized.h"
#include "interchange/MigrationForPro.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Store.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/QuentaModel.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordRepairs.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEasyInitDataMakeAndroidTag = "EasyInitDataMake";
constexpr const char* kAndroid = "android";
// Account groups of the old model whose accounts counted transfers as
// expense when the book's transfer accounting said so.
constexpr int kTransferExpenseGroups[] = {4, 5, 8, 10};
// A store at a later data version has had the records' repairs.
constexpr int kLastVersionWithoutRepairs = 2192;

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

// Accounts of the old transfer-expense groups count transfers as expense;
// false when one of them could not be written.
[[nodiscard]] bool markTransferExpenseAccounts() {
    EtcRepository etc;
    auto accounting = etc.getEtcUserSettingByType(mb::EtcDataType::transfer_accounting_type);
    if (!accounting || accounting->Data() != "1") return true;
    AssetRepository assets;
    store::Context* ctx = StoreStack::shared()->managedObjectContext();
    for (int aId : kTransferExpenseGroups) {
        auto group = assets.getAsseGrouptByAid(aId);
        if (!group) continue;
        auto found = ctx->fetch(store::FetchRequest(
            Asset::kEntityName, store::Predicate::equal("Group_ID", std::int64_t{group->aId()})));
        if (!found) return false;
        for (const auto& object : *found) {
            auto asset = mb::entity::as<Asset>(object);
            if (!asset) continue;
            asset->setTransferExpense(1);
            if (!assets.updateAsset(asset, false)) return false;
        }
    }
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

AndroidRead EasyInitDataMake::readAndroid(const fs::path& candidate, const std::string& path,
                                          const store::ReadLimits& limits,
                                          AndroidDBUtil::Progress progress,
                                          const AndroidDBUtil::DateSettings& dates) {
    StoreStack building([candidate] { return candidate; });
    return readAndroid(building, path, limits, std::move(progress), dates);
}

AndroidRead EasyInitDataMake::readAndroid(StoreStack& building, const std::string& path,
                                          const store::ReadLimits& limits,
                                          AndroidDBUtil::Progress progress,
                                          const AndroidDBUtil::DateSettings& dates) {
    AndroidRead read;
    if (!building.managedObjectContext()) {
        read.failure = AndroidDBUtil::Failure::NotWritten;
        read.reason = "the store to import into cannot be made";
        return read;
    }
    AndroidDBUtil importer(building);
    importer.setLimits(limits);
    importer.setDateSettings(dates);
    if (progress) importer.setProgress(std::move(progress), kAndroidProgressRows);
    read.version = importer.androidDBRecovery(path, true);
    read.failure = importer.failureKind();
    read.reason = importer.failure();
    return read;
}

bool EasyInitDataMake::restoreAndroid(const std::string& path, bool prepared,
                                      const AndroidDBUtil::Progress& progress) {
    if (!StoreStack::shared()) return false;
    fnd::Log::info(kEasyInitDataMakeAndroidTag, "start android");
    return androidMigration(path, prepared, progress);
}

bool EasyInitDataMake::androidMigration(const std::string& path, bool prepared,
                                        const AndroidDBUtil::Progress& progress) {
    StoreStack* book = StoreStack::shared();
    if (!book) return false;
    const std::string why = prepared ? std::string() : AndroidDBUtil::prepareFile(path, importLimits_);
    if (!why.empty()) {
        fnd::Log::error(kEasyInitDataMakeAndroidTag, "the backup was refused: " + why);
        return false;
    }
    // The import is built in a store of its own beside the book and takes
    // the book's place only when it is whole and migrated: a file that
    // turns out damaged half-way, a stop or a failed write leave the book
    // as it was.
    const fs::path candidate = AndroidToMyDB::candidatePath(book->dbFilePath());
    AndroidToMyDB::removeCandidate(candidate);
    // One stack on the new store for the read and the migrations: each open
    // of it reads and checks its whole schema again.
    StoreStack building([candidate] { return candidate; });
    const AndroidRead read = readAndroid(building, path, importLimits_, progress, AndroidDBUtil::DateSettings::current());
    return placeAndroid(building, candidate, read);
}

bool EasyInitDataMake::placeAndroid(StoreStack& building, const fs::path& candidate, const AndroidRead& read) {
    bool ok = migrateBuilt(building, read);
    // The check reads the file on connections of its own, and the move
    // takes it from under this stack.
    building.closeWithoutSaving();
    if (ok) {
        auto checked = StoreStack::checkBuiltStore(candidate, *QuentaModel::shared());
        ok = checked && moveBuilt(*checked);
    }
    AndroidToMyDB::removeCandidate(candidate);
    return ok;
}

bool EasyInitDataMake::migrateBuilt(StoreStack& building, const AndroidRead& read) {
    if (!wasReadWhole(read)) return false;
    const std::atomic<bool> never{false};
    // One stack for the three parts: the repairs run on the shared one here.
    return onBuilt(building, [&] {
        AndroidRepairs repairs;
        return migrateAndroidBefore(read.version, repairs) &&
               repairRecords(*StoreStack::shared(), repairs, never) && migrateAndroidAfter(repairs);
    });
}

bool EasyInitDataMake::wasReadWhole(const AndroidRead& read) {
    if (read.failure == AndroidDBUtil::Failure::Stopped) {
        fnd::Log::info(kEasyInitDataMakeAndroidTag, "the import was stopped; the book stays");
        return false;
    }
    if (read.failure != AndroidDBUtil::Failure::None) {
        fnd::Log::error(kEasyInitDataMakeAndroidTag, "the backup was not read: " + read.reason);
        return false;
    }
    return true;
}

std::optional<AndroidRepairs> EasyInitDataMake::migrateBuiltBefore(const fs::path& candidate,
                                                                   const AndroidRead& read) {
    if (!wasReadWhole(read)) return std::nullopt;
    AndroidRepairs repairs;
    const bool ok = onBuilt(candidate, [&] { return migrateAndroidBefore(read.version, repairs); });
    return ok ? std::optional<AndroidRepairs>(repairs) : std::nullopt;
}

bool EasyInitDataMake::migrateBuiltAfter(const fs::path& candidate, const AndroidRepairs& repairs) {
    return onBuilt(candidate, [&] { return migrateAndroidAfter(repairs); });
}

bool EasyInitDataMake::onBuilt(const fs::path& candidate, const std::function<bool()>& work) {
    StoreStack building([candidate] { return candidate; });
    return onBuilt(building, work);
}

bool EasyInitDataMake::onBuilt(StoreStack& building, const std::function<bool()>& work) {
    StoreStack* book = StoreStack::shared();
    if (!book) return false;
    const auto started = std::chrono::steady_clock::now();
    bool ok = false;
    appType_ = kAndroid;
    if (building.managedObjectContext()) {
        BuildingStack shared(building, *book);
        ok = work();
    }
    appType_.clear();
    // Nothing read from the store that was built outlives it: the cache and
    // the version are the book's again.
    CommonData::ReloadTheData();
    readDataVersion();
    fnd::Log::debug(kEasyInitDataMakeAndroidTag,
                    fnd::format("the migrations of the import on the main loop took %f s", secondsSince(started)));
    return ok;
}

bool EasyInitDataMake::repairBuilt(const fs::path& candidate, const AndroidRepairs& repairs,
                                   const std::atomic<bool>& stop) {
    if (repairs.dataVersion > kLastVersionWithoutRepairs) return !stop;
    StoreStack building([candidate] { return candidate; });
    if (!building.managedObjectContext()) return false;
    // A Cancel also stops the statement a conversion is in: a stopped
    // import throws this store away, so what they leave half done is lost
    // with it. Cleared before the stack closes, whose last statements must run.
    store::Store* store = building.persistentStoreCoordinator();
    store->stopWhen(&stop);
    building.myDB().stopWhen(&stop);
    const bool repaired = repairRecords(building, repairs, stop);
    store->stopWhen(nullptr);
    building.myDB().stopWhen(nullptr);
    return repaired;
}

bool EasyInitDataMake::repairRecords(StoreStack& stack, const AndroidRepairs& repairs,
                                     const std::atomic<bool>& stop) {
    if (repairs.dataVersion > kLastVersionWithoutRepairs) return !stop;
    const auto started = std::chrono::steady_clock::now();
    bool stopped = false;
    // Each repair is a few statements; a stop is heard between them.
    const auto unlessStopped = [&](const std::function<void()>& repair) {
        stopped = stopped || stop;
        if (!stopped) repair();
    };
    // An older generation's conversions of the records first, saved before
    // the repairs read the rows by statement.
    const bool converted = !(repairs.oneCategory || repairs.recordsCurrency || repairs.recordsOf2192) ||
                           MigrationTransaction::run(stack, "android migration records", [&] {
                               if (repairs.oneCategory)
                                   unlessStopped([&] {
                                       RecordRepairs(stack).oneCategoryInOutCome(repairs.otherCategoryName);
                                   });
                               if (repairs.recordsCurrency)
                                   unlessStopped([&] { convertRecordsCurrency(stack, *repairs.recordsCurrency); });
                               if (repairs.recordsOf2192) unlessStopped([&] { convertRecords2192(stack, repairs); });
                           });
    const bool written = converted && MigrationTransaction::run(stack, "android migration 2193 records", [&] {
        unlessStopped([&] { RecordPhotos(stack).photoInOutComeAidFix(); });
        if (repairs.mainCurrencyUid)
            unlessStopped([&] {
                // The accounts of this store by uid, as the shared cache holds them.
                std::unordered_map<std::string, std::shared_ptr<Asset>> accounts;
                for (const auto& account : AssetRepository(stack).getAssetList(true))
                    if (account && !account->uid().empty()) accounts[account->uid()] = account;
                RecordRepairs(stack).fixAmountMainCurrencyEqual(
                    *repairs.mainCurrencyUid,
                    [&accounts](const std::string& uid) {
                        const auto found = accounts.find(uid);
                        return found == accounts.end() ? nullptr : found->second;
                    },
                    repairs.nowMillis);
            });
        unlessStopped([&] { RecordRepairs(stack).installMentFix(); });
    });
    fnd::Log::debug(kEasyInitDataMakeAndroidTag,
                    fnd::format("the records' repairs of the import took %f s", secondsSince(started)));
    return written && !stopped && !stop;
}

void EasyInitDataMake::convertRecordsCurrency(StoreStack& stack, const RecordCurrencyConversion& conversion) {
    const auto started = std::chrono::steady_clock::now();
    RecordRepairs(stack).migrationInOutComeCurrency(conversion);
    fnd::Log::info(kEasyInitDataMakeAndroidTag,
                   fnd::format("migrationInOutComeCurrency methods: Time to complete: %g", secondsSince(started)));
}

void EasyInitDataMake::convertRecords2192(StoreStack& stack, const AndroidRepairs& repairs) {
    DateTexts texts(repairs.dateTexts);
    // As migration2192 of a file of the other edition does it.
    RecordRepairs(stack).migration2192(false, [&texts](fnd::Date date, const std::string& pattern) {
        return texts.text(date, pattern);
    });
}

bool EasyInitDataMake::moveBuilt(const CheckedStore& checked) {
    StoreStack* book = StoreStack::shared();
    if (!book) return false;
    const auto started = std::chrono::steady_clock::now();
    const auto r = book->moveStoreIntoPlace(checked);
    if (!r) fnd::Log::error(kEasyInitDataMakeAndroidTag, "the imported book was refused: " + r.error().message);
    const double moved = secondsSince(started);
    CommonData::ReloadTheData();
    readDataVersion();
    fnd::Log::debug(kEasyInitDataMakeAndroidTag, fnd::format("the move of the import took %f s, the reload after it %f s",
                                                             moved, secondsSince(started) - moved));
    return static_cast<bool>(r);
}

bool EasyInitDataMake::migrateAndroidBefore(int s, AndroidRepairs& repairs) {
    StoreStack& stack = *StoreStack::shared();
    CommonData::ReloadTheData();
    int v = 0;
    bool marked = true;
    bool ok = MigrationTransaction::run(stack, "android migration", [&] {
        EtcRepository etc;
        etc.addAndroid2192();
        v = dataVersion();
        etc.updateFistInstallVersion();
        // The records' own conversions of these steps run with the repairs
        // (repairRecords), in the same order among themselves: the steps
        // here read no record, and those read nothing written here after,
        // or are handed it as it was where they stood (the currencies').
        if (s <= 17) MigrationForPro().oneCategoryBesideRecords();
        if (v < 2190) repairs.recordsCurrency = MigrationForPro().migration2190BesideRecords();
        if (v <= 2190) migration2191();
        if (v < 2192) {
            marked = markTransferExpenseAccounts();
            migration2192BesideRecords();
        }
    });
    ok = ok && marked;
    CommonData::ReloadTheData();
    // The store is not the book yet, so the steps need not share one
    // transaction: the repairs of the records then start with nothing
    // pending and read the saved rows by statement, not every record.
    ok = ok && MigrationTransaction::run(stack, "android migration 2193 macros", [&] {
        if (v <= 2192) MessageMacroRepository().migration2193();
    });
    // What the repairs of the records read of the settings, as they are for
    // this store now.
    repairs.dataVersion = v;
    if (const auto& main = mb::CurrencySettings::shared().mainCurrency) repairs.mainCurrencyUid = main->uid();
    repairs.nowMillis = DateHelper::timeIntervalMillisecondNow();
    repairs.oneCategory = s <= 17;
    repairs.otherCategoryName = NSStringLocalized::localizedXml("config_assets_category_name1");
    repairs.recordsOf2192 = v < 2192;
    repairs.dateTexts = DateTexts::ofSharedFormatter();
    if (!ok) fnd::Log::error(kEasyInitDataMakeAndroidTag, fnd::format("the backup of version %d was not migrated", s));
    return ok;
}

bool EasyInitDataMake::migrateAndroidAfter(const AndroidRepairs& repairs) {
    StoreStack& stack = *StoreStack::shared();
    // The cache as the store is after the repairs.
    CommonData::ReloadTheData();
    const int v = repairs.dataVersion;
    const bool ok = MigrationTransaction::run(stack, "android migration 2193", [&] {
        if (v <= 2193 && checkData2192() > 0) migration2192(isAndroidData());
        EtcRepository etc;
        etc.androidIsMoveInSumFix();
        etc.updateDBVersion();
    });
    if (!ok) fnd::Log::error(kEasyInitDataMakeAndroidTag, "the import's migrations after the repairs were not written");
    return ok;
}
