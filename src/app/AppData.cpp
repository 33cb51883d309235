/*
 * Carries out the data service's chores by passing them to the storage, accounts and
 * initialisation code. Repositories are built for a single call, while the store stack, the
 * delegate and the data initialisation are looked up through shared() when needed. Two chores
 * destroy data in different ways: deleteAllButCategories empties the current book inside one
 * transaction, whereas resetAllData swaps the store file for an empty one and then has the
 * delegate fill in defaults.
 */
#include "app/AppData.h"

#include <filesystem>

#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardAutoPayment.h"
#include "app/quentaAppDelegate.h"
#include "interchange/EasyInitDataMake.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordSums.h"
#include "storage/RecordWriter.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreStack.h"

void AppData::reloadTheData() {
    CommonData::ReloadTheData();
}

void AppData::reloadChangedData() {
    CommonData::ReloadChangedData();
}

void AppData::cleanCache() {
    CommonData::Clean();
}

std::optional<AccountFiguresTable> AppData::sumAssetAll(const std::shared_ptr<Asset>& asset) {
    return AccountBalanceRepository().sumAssetAll(asset);
}

void AppData::versionCheckForMigration(bool afterRestore) {
    EasyInitDataMake::shared().versionCheckForMigration(afterRestore);
}

void AppData::autoUpdateMacro() {
    EasyInitDataMake::shared().autoUpdateMacro();
}

void AppData::fixDataBefore(std::function<void()> done) {
    EasyInitDataMake::shared().fixDataBefore(done);
}

bool AppData::restoreExternalFile(const std::string& path) {
    EasyInitDataMake::shared().restoreExternalFile(path);
    return true;
}

void AppData::calcTodayAndYesterdayForWidget() {
    RecordSums().calcTodayAndYesterdayForWidget();
}

int AppData::repeatDataInputAll() {
    return RepeatTransactionRepository().repeatDataInputAll();
}

bool AppData::funcAutoPayment() {
    return CardAutoPayment().funcAutoPayment();
}

bool AppData::deleteAllButCategories() {
    StoreStack* stack = StoreStack::shared();
    if (!stack) return false;
    // All of it or nothing: a book half emptied would start again with
    // records of accounts that are gone.
    auto emptied = RecordWriter::inOneTransaction(*stack, "deleteAllButCategories", [] {
        InOutComeRepository records;
        CurrencyRepository().deleteAll();
        // A false here or from the budgets leaves the lambda early, so the deletions after it do
        // not run.
        if (!records.deleteAll()) return false;
        RecordPhotos().deletePhotoAll();
        AssetRepository().deleteAssetAll();
        if (!BudgetRepository().deleteAll()) return false;
        RepeatTransactionRepository().deleteAll();
        FavRepository().deleteAll();
        return true;
    });
    return emptied.ok();
}

// A card payment pays last period's unpaid amount, else last month's; it
// reaches the live delegate at the call.
double AppData::cardPaymentDue(const std::string& cardUid) {
    auto* app = quentaAppDelegate::shared();
    if (!app) return 0;
    const auto figures = app->sumAsset(CommonData::assetByUid(cardUid));
    if (!figures) return 0;
    // With 50 unpaid from last period and 120 for last month the answer is 50; with 0 unpaid it is
    // 120. A 0 can also mean that there was no delegate or no figures.
    return figures->displayPastPayAmount != 0 ? figures->displayPastPayAmount : figures->lastMonthMoney;
}

bool AppData::resetAllData() {
    StoreStack* stack = StoreStack::shared();
    quentaAppDelegate* app = quentaAppDelegate::shared();
    if (!stack || !app) return false;
    // An empty store made beside the old one takes its place through the
    // checked replacement, so a failure keeps the old book.
    const auto empty = stack->dbFilePath().parent_path() / ".reset-empty.sqlite";
    std::error_code ec;
    // A file left by an interrupted reset would otherwise be opened as the new store, with its old
    // content. The error code overload keeps a missing file from throwing.
    std::filesystem::remove(empty, ec);
    {
        StoreStack fresh([empty] { return empty; });
        // Asking for the context opens the store at the temporary path; if that fails, the live
        // book has not been touched yet.
        if (!fresh.managedObjectContext()) return false;
        // Closed before the move, so that no open store still holds the file being put in place.
        fresh.close();
    }
    const bool replaced = static_cast<bool>(stack->moveStoreIntoPlace(empty));
    // Clears up whatever the replacement left at the temporary path, on success and failure alike.
    std::filesystem::remove(empty, ec);
    if (!replaced) return false;
    // The cache must leave the old book before the defaults are written, and the second reload
    // below picks up what settingDefaultData added.
    CommonData::ReloadTheData();
    app->settingDefaultData();
    CommonData::ReloadTheData();
    return true;
}
