// First-run data and the data-version check.

#include "interchange/EasyInitDataMake.h"

#include <filesystem>

#include "money/CurrencyCatalogue.h"
#include "foundation/AppThemeColor.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/DataInitialisationShell.h"
#include "interchange/MigrationTransaction.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Installed.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/store/FetchRequest.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Currency.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/MessageMacro2.h"
#include "storage/StoreStack.h"
#include "storage/TagRepository.h"

namespace T = mb::EtcDataType;

namespace {

constexpr std::string_view kEasyInitDataMakeTag = "EasyInitDataMake";
constexpr const char* kBackupExtension = "ztbak";
constexpr const char* kFallbackCurrency = "USD";
// The upper bound on InOutCome rows for writing the basic groups: with 3 rows they are still
// written, with 4 they are not.
constexpr int kMostRecordsForGroups = 3;

// No stack, no context and a failed count all come out as 0, the same as an empty table, so 0
// alone does not prove that the store was read.
std::size_t countOf(std::string_view entity, const store::Predicate& predicate) {
    StoreStack* stack = StoreStack::shared();
    store::Context* ctx = stack ? stack->managedObjectContext() : nullptr;
    if (!ctx) return 0;
    auto n = ctx->count(store::FetchRequest(std::string(entity), predicate));
    return n ? *n : 0;
}

std::size_t countAll(std::string_view entity) {
    return countOf(entity, store::Predicate::truePredicate());
}

// The catalogue's ISO code for the device: the first entry whose display
// line starts with the locale's currency code, else dollars.
std::string firstRunMainIso() {
    const std::string code = fnd::Locale::current().currencyCode();
    if (!code.empty()) {
        // For the code EUR the needle is "EUR - ". It may sit anywhere in longIso, and the first
        // match in catalogue order wins, so the order of the catalogue matters.
        const std::string needle = code + " - ";
        for (const auto& entry : CurrencyCatalogue::getArrayAppCurrency())
            if (entry.longIso.find(needle) != std::string::npos) return entry.iso;
    }
    const AppCurrency* fallback = CurrencyCatalogue::getAppCurrencyFromIso(kFallbackCurrency);
    // The fixed code is the last resort when the catalogue has no such entry, so the result is
    // never empty.
    return fallback ? fallback->iso : std::string(kFallbackCurrency);
}

}  // namespace

EasyInitDataMake& EasyInitDataMake::shared() {
    return fnd::Installed<EasyInitDataMake>::currentOr<EasyInitDataMake>();
}

std::vector<std::shared_ptr<Etc>> EasyInitDataMake::getListEtc() {
    return EtcRepository().getListAll();
}

// ---- first run ---------------------------------------------------------

bool EasyInitDataMake::makeFirstRunData(int variant) {
    StoreStack* stack = StoreStack::shared();
    if (!stack) return false;
    // Must come before the transaction: initSetting and initCategory read the variant from the
    // member, not from a parameter.
    setEmojiMemoAddButtonRabRandom(variant);
    const bool written = MigrationTransaction::run(*stack, "first-run data", [this] {
        initSetting();
        initCategory();
        initAccGroupData();
        initAsset();
        initMessageMacroSetting();
        initTag();
    });
    // The main currency the delegate holds must be the stored row.
    auto& currency = mb::CurrencySettings::shared();
    // Read back only after the transaction has succeeded. After a failure the cached currency is
    // null rather than a row that was not stored, and countryMoney keeps its earlier value.
    currency.mainCurrency = written ? CurrencyRepository().getMainCurrency() : nullptr;
    if (currency.mainCurrency) currency.countryMoney = currency.mainCurrency->symbol();
    return written;
}

void EasyInitDataMake::initSetting() {
    EtcRepository etc;
    etc.saveBasicEtc(emojiMemoAddButtonRabRandom_);
    etc.updateDBVersion();
    etc.updateFistInstallVersion();
    CurrencyRepository().addMainCurrency(firstRunMainIso());
    // A theme mode that is already set is kept together with its colour. These values go to the
    // user defaults, not through the store, so the surrounding transaction does not cover them.
    // front() needs at least one theme colour.
    if (Util::getUserDefaultStandard(UserSettings::kAppThemeMode).stringValue().value_or("").empty()) {
        Util::setUserDefaultsStandard({{std::string(UserSettings::kAppThemeMode), "SYNC"},
                                       {std::string(UserSettings::kAppThemeColor),
                                        AppThemeColor::arrayThemeColor().front()}});
    }
}

void EasyInitDataMake::initCategory() {
    if (countAll(CategoryMO::kEntityName) == 0)
        CategoryRepository().saveBasicCategory(emojiMemoAddButtonRabRandom_);
}

// Both conditions must hold: a store without groups but with more than a few InOutCome rows is
// already in use and gets no basic groups.
void EasyInitDataMake::initAccGroupData() {
    if (countAll(AssetGroup::kEntityName) == 0 &&
        countAll(InOutCome::kEntityName) <= kMostRecordsForGroups)
        AssetRepository().saveBasicAssetGroup();
}

void EasyInitDataMake::initAsset() {
    if (countAll(Asset::kEntityName) == 0) AssetRepository().saveBasicAsset();
}

void EasyInitDataMake::initMessageMacroSetting() {
    if (countAll(MessageMacro2::kEntityName) == 0) MessageMacroRepository().saveBasicMessageMacro();
}

void EasyInitDataMake::initTag() {
    TagRepository().initTag();
}

// ---- version check -----------------------------------------------------

int EasyInitDataMake::dataVersion() {
    readDataVersion();
    return appVersionForTransInt_;
}

// Refreshes the cached row and number together. A store without a version row counts as version 0,
// which is below the current version and so leads versionCheckForMigration into the migration.
void EasyInitDataMake::readDataVersion() {
    appVersionObject_ = EtcRepository().getDBVersion();
    appVersionForTransInt_ =
        appVersionObject_ ? fnd::text::intValue(appVersionObject_->Data()) : 0;
}

void EasyInitDataMake::versionCheckForMigration(bool afterRestore) {
    // These three steps run at every check, even for a book that needs no migration. dataVersion()
    // reads the row after them, so it sees what checkDBVersion left there.
    CategoryRepository().removeUnCategoryBalanceModificationCategory();
    EtcRepository().checkDBVersion();
    initTag();
    // True from the current version upwards: 2194 > 2193 ends the check here, while a stored 2193
    // goes on to the migration. A book with a higher number is left alone too.
    if (dataVersion() > kCurrentDataVersion - 1) {
        if (afterRestore) {
            DataInitialisationShell::current().restoreCompletePopup();
        } else {
            DataInitialisationShell::current().startApp();
        }
        return;
    }
    DataInitialisationShell::current().showLoading();
    // startMigration takes no argument and runs later, so the flag is kept in a member for its
    // failure branch.
    migrationAfterRestore_ = afterRestore;
    // Copied before any migration step is scheduled, so the file holds the book as it was before
    // the chain.
    backupDataBeforeMigration(0);
    // The migration blocks the main loop, so the loop needs a turn first for the overlay to
    // appear. The callback holds a bare this, so the object must still exist when it fires.
    fnd::RunLoop::main().after(0.1, [this] { startMigration(); });
}

void EasyInitDataMake::startMigration() {
    const bool migrated = _doMigration();
    // Called before the result is looked at, so the overlay goes away on success and on failure
    // alike.
    didFinishMigration();
    if (!migrated) {
        // The book stays at the last version reached, so it must not be
        // announced as ready nor uploaded as the book's new server copy;
        // the next start goes on from there.
        fnd::Log::error(kEasyInitDataMakeTag, "the data migration stopped; see above");
        DataInitialisationShell& shell = DataInitialisationShell::current();
        // Only a failed restore shows the notice; its answer is ignored, and startApp below does
        // not wait for it.
        if (migrationAfterRestore_)
            shell.confirm(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("popup_message40"),
                          "", LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("ok_text"),
                          [](int) {});
        shell.startApp();
        return;
    }
    fnd::RunLoop::main().after(0.1, [this] {
        DataInitialisationShell::current().restoreCompletePopup();
    });
}

void EasyInitDataMake::didFinishMigration() {
    DataInitialisationShell::current().hideLoading();
}

// ---- safety copies -----------------------------------------------------

std::string EasyInitDataMake::backupDataBeforeMigration(int type) {
    const std::string stamp = DateHelper::stringWithFormat(fnd::Date::now(), "yyyyMMdd_HHmmddss");
    std::string name;
    if (type == 0) {
        // With a stored version of 2190 the name starts with "2194_2190_": the target version
        // first, then the one the book is at now, read afresh from the store.
        name = fnd::format("%d_%d_%@.%@", kCurrentDataVersion, dataVersion(), stamp,
                           kBackupExtension);
    } else if (type == 1) {
        auto main = mb::CurrencySettings::shared().mainCurrency;
        // Without a main currency the code is empty and the name simply starts with the
        // underscore.
        const std::string iso = main ? main->iso() : std::string();
        name = fnd::format("%@_beforeChangCurrency_%@.%@", iso, stamp, kBackupExtension);
    } else if (type == 2) {
        name = fnd::format("beforeUidFix_%@.%@", stamp, kBackupExtension);
    }
    // A type other than 0, 1 or 2 leaves the name empty, and nothing is copied.
    if (name.empty()) return {};
    const auto target = PathUtil::documentInternalDataFolder() / name;
    if (!fnd::FileUtil::copyItem(PathUtil::dbFilePath(), target)) {
        fnd::Log::warning(kEasyInitDataMakeTag, "backupDataBeforeMigration copyItemAtPath error");
        return {};
    }
    fnd::Log::info(kEasyInitDataMakeTag, "backupDataBeforeMigration backup Ok");
    return target.string();
}
