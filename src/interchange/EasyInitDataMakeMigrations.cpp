// The data-version chain and its numbered steps.

#include <chrono>

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "interchange/EasyInitDataMake.h"
#include "interchange/MigrationForPro.h"
#include "interchange/MigrationTransaction.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/FetchRequest.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/FavRepository.h"
#include "storage/InOutCome.h"
#include "storage/RecordRepairs.h"
#include "storage/RecordPhotos.h"
#include "storage/MemoRepository.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreStack.h"

using store::Predicate;
namespace T = mb::EtcDataType;

namespace {

// Carries a book from its stored data version to the current one. _doMigration asks migrationSteps
// for the steps that version still needs and hands them in order to runStep, which commits a
// step's changes together with the version it reaches, so a failure stops the chain at the last
// good step. The numbered methods do the work through the repositories on the shared store stack.
// Several are split or reusable because the import of the other edition's backup runs the same
// work in another order.
constexpr std::string_view kEasyInitDataMakeMigrationsTag = "EasyInitDataMake";
// The last version of the old data model, and the last one whose old
// steps begin with the conversions of the oldest data.
constexpr int kLastOldVersion = 2189;
constexpr int kLastOldestVersion = 2101;
constexpr const char* kAndroid = "android";
// Shared by two methods: migration2192AfterRecords empties it and assetFlagRepair fills it once
// the repair has run.
constexpr const char* kAssetFlagFixKey = "assetIsDelIsReflectFix";
constexpr const char* kPropertyNotice = "PropertyMigrationShowMessage";

// Turns an empty text into no value, so the settings handed to the conversion can tell an unset
// one apart.
std::optional<std::string> setting(const std::string& value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// Gives 0 as well when there is no stack or context or the count fails, so a 0 does not prove that
// no row matches.
std::size_t countWhere(std::string_view entity, const Predicate& predicate) {
    StoreStack* stack = StoreStack::shared();
    store::Context* ctx = stack ? stack->managedObjectContext() : nullptr;
    if (!ctx) return 0;
    auto n = ctx->count(store::FetchRequest(std::string(entity), predicate));
    return n ? *n : 0;
}

// A column never filled and one holding an empty text both count as missing.
Predicate blank(const char* key) {
    return Predicate::isNull(key) || Predicate::equal(key, std::string());
}

}  // namespace

// The import adds this row to the store it builds, so the book's origin is still known on later
// starts, when appType_ is empty again.
bool EasyInitDataMake::isAndroidData() {
    return EtcRepository().android2192() != nullptr;
}

// False means that the step was not written and the chain must stop. The step's work therefore
// must not rely on anything outside the store being undone.
bool EasyInitDataMake::runStep(const MigrationStep& step) {
    StoreStack* stack = StoreStack::shared();
    if (!stack) return false;
    const bool written = MigrationTransaction::run(*stack, step.name, [&] {
        step.work();
        // The version reached is written with the step, so a start that
        // ends between steps goes on from here.
        EtcRepository().updateOnlyOneEtc(T::ios_db_version, std::to_string(step.reachedVersion));
    });
    // The cache follows the store either way: the tables the step wrote, or
    // all of them after a step rolled back (objects it made are gone).
    if (written)
        CommonData::ReloadChangedData();
    else
        CommonData::ReloadTheData();
    return written;
}

// Only collects the steps; nothing runs here. The conditions look at the version the book starts
// with, so 2191 yields the steps to 2192, 2193 and the current version, and 2193 yields just the
// last. Version 0 skips the old model's conversion but gets all the later steps. The order of the
// list is the order of the work.
std::vector<EasyInitDataMake::MigrationStep> EasyInitDataMake::migrationSteps(int v) {
    std::vector<MigrationStep> steps;
    // The old model's conversions are one piece of work: it either reaches
    // the last old version whole or leaves the book as it was.
    if (v > 0 && v <= kLastOldVersion && appType_ != kAndroid)
        steps.push_back({"old data model", kLastOldVersion, [v] {
                             // Its steps read the settings and the accounts of this book.
                             CommonData::ReloadChangedData();
                             MigrationForPro old;
                             // 2101 still takes the path for the oldest data, 2102 the other one.
                             if (v > kLastOldestVersion)
                                 old.startMigrationForNext(v);
                             else
                                 old.startMigrationForPro(v);
                         }});
    if (v < 2190) steps.push_back({"migration2190", 2190, [this] { migration2190(); }});
    if (v < 2191) steps.push_back({"migration2191", 2191, [this] { migration2191(); }});
    if (v < 2192)
        steps.push_back({"migration2192", 2192, [this] {
                             // The uid and flag repairs below work on what this conversion leaves,
                             // so it comes first. It also empties the key that assetFlagRepair,
                             // the last of them, tests.
                             migration2192(isAndroidData());
                             migration2192Fix();
                             RecordRepairs repairs;
                             repairs.assetUidFix();
                             repairs.inOutComeUidFix();
                             repairs.inOutComeTransToAssetUidFix();
                             repairs.inOutComeTransDoTypeFix();
                             AssetRepository assets;
                             assets.assetUidGroupUidFix();
                             assets.assetMemoFix();
                             assetFlagRepair();
                         }});
    if (v < 2193) steps.push_back({"migration2193", 2193, [this] { migration2193(); }});
    // Includes 2193 itself, since this step leads on from there. Rows still without a uid make the
    // whole 2192 conversion run once more before the 2194 work.
    if (v <= 2193)
        steps.push_back({"migration2194", kCurrentDataVersion, [this] {
                             if (checkData2192() > 0) migration2192(isAndroidData());
                             migration2194();
                         }});
    return steps;
}

// If a book at 2191 gets through the 2192 step and fails in the next, 2192 stays recorded and the
// next start resumes with the 2193 step. The version row is completed only when no step failed.
bool EasyInitDataMake::_doMigration() {
    const auto started = std::chrono::steady_clock::now();
    for (const MigrationStep& step : migrationSteps(dataVersion()))
        if (!runStep(step)) return false;
    // Also for a book that needed no step: the version row is whole.
    EtcRepository().updateDBVersion();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::info(kEasyInitDataMakeMigrationsTag, fnd::format("_doMigration methods: Time to complete: %g", seconds));
    return true;
}

// Runs the repair once per 2192 conversion. It is skipped when the version noted by that
// conversion passes the check against 2.5.6, or when the key is already filled; a missing or
// unreadable row gives an empty version and leaves the decision to the key.
void EasyInitDataMake::assetFlagRepair() {
    auto row = EtcRepository().migration2192Version();
    const std::string version = row ? Config::bookVersionOf(row->Data()) : std::string();
    const bool doneBefore = !version.empty() && Util::isCheckVersion("2.5.6", version);
    if (doneBefore) return;
    if (!Util::getUserDefaultStandard(kAssetFlagFixKey).stringValue().value_or("").empty()) return;
    AssetRepository().assetIsDelIsReflectFix();
    Util::setUserDefaultStandard(kAssetFlagFixKey, "YES");
}

void EasyInitDataMake::oneCategoryMigration() {
    MigrationForPro().oneCategoryMigration();
}

void EasyInitDataMake::migration2190() {
    MigrationForPro().migration2190();
}

void EasyInitDataMake::migration2191() {
    MemoRepository memos;
    // Without old property rows there is nothing to convert, and the notice for the user is not
    // requested either.
    if (memos.listProperty().empty()) return;
    memos.migrationPropertyToMemo();
    Util::setUserDefaultStandard(kPropertyNotice, "1");
}

void EasyInitDataMake::migration2192(bool isAndroid) {
    migration2192BeforeRecords();
    // The records are told the opposite of isAndroid; the import passes false for the same reason
    // when it converts them on its own.
    RecordRepairs().migration2192(!isAndroid);
    migration2192AfterRecords();
}

// For the import, which converts the records later in repairRecords. Both halves then run before
// the records are converted, so neither may depend on converted records.
void EasyInitDataMake::migration2192BesideRecords() {
    migration2192BeforeRecords();
    migration2192AfterRecords();
}

void EasyInitDataMake::migration2192BeforeRecords() {
    CurrencyRepository().migration2192();
    AssetRepository().migration2192();
    CategoryRepository().migration2192();
}

void EasyInitDataMake::migration2192AfterRecords() {
    // A failure here is logged but does not fail the step, so the version still advances.
    if (!BudgetRepository().migration2192())
        fnd::Log::error(kEasyInitDataMakeMigrationsTag, "budget migration2192: the budgets were not given uids");
    FavRepository().migration2192();
    RepeatTransactionRepository().migration2192();
    MessageMacroRepository().migration2192();
    // The cached settings are refreshed first because the values below are copied from the shared
    // objects into the store.
    CommonData::ReloadAppDataEtc();
    const auto& d = mb::DelegateSettings::shared();
    EtcRepository::DelegateSettings settings;
    settings.cardCashbookStr = setting(d.cardCashbookStr);
    settings.moveCashbookStr = setting(d.moveCashbookStr);
    settings.appStartDay = mb::PeriodSettings::shared().appStartDay;
    settings.isShowSmsOrg = setting(d.isShowSmsOrg);
    settings.passObject = d.passObject;
    settings.moneyColor = d.moneyColor;
    settings.nextMonth = setting(d.nextMonth);
    EtcRepository etc;
    etc.migration2192(settings);
    // An empty text counts as not yet repaired, which lets assetFlagRepair act again after this
    // conversion.
    Util::setUserDefaultStandard(kAssetFlagFixKey, "");
    etc.addMigration2192Version();
}

void EasyInitDataMake::migration2192Fix() {
    CurrencyRepository().migration2192Fix();
    AssetRepository().migration2192Fix();
    CategoryRepository().migration2192Fix();
    if (!BudgetRepository().migration2192Fix())
        fnd::Log::error(kEasyInitDataMakeMigrationsTag, "budget migration2192Fix: rows without uids remain");
    FavRepository().migration2192Fix();
    RepeatTransactionRepository().migration2192Fix();
}

// The import does the same work in two parts, the macros in migrateAndroidBefore and the records
// in repairRecords, so a change here belongs there too.
void EasyInitDataMake::migration2193() {
    MessageMacroRepository().migration2193();
    fixInOutCome();
}

void EasyInitDataMake::fixInOutCome() {
    // The same order as in repairRecords: photos, then main currency amounts, then instalment
    // texts.
    RecordPhotos().photoInOutComeAidFix();
    RecordRepairs repairs;
    repairs.fixAmountMainCurrencyEqual();
    repairs.installMentFix();
}

void EasyInitDataMake::migration2194() {
    RepeatTransactionRepository().migration2194();
    AssetRepository().checkCardNormalMigration2194();
}

// Tells whether the 2192 conversion left rows without uids; callers repeat it when the sum is
// above 0. A record lacking both uid and assetUid counts once, so two such records and one account
// without a uid give 3.
int EasyInitDataMake::checkData2192() {
    // Deleted rows of types 3 and 4 may lack uids without calling for another conversion; deleted
    // rows of other types still count.
    const Predicate deletedTransferLeg =
        Predicate::in("Do_Type", {store::Value(std::string("3")), store::Value(std::string("4"))}) &&
        Predicate::equal("isDel", std::int64_t{1});
    const auto records = countWhere(InOutCome::kEntityName,
                                    (blank("uid") || blank("assetUid")) && !deletedTransferLeg);
    const auto assets = countWhere(Asset::kEntityName, blank("uid"));
    const auto groups = countWhere(AssetGroup::kEntityName, blank("uid"));
    const auto categories = countWhere(CategoryMO::kEntityName, blank("uid"));
    fnd::Log::info(kEasyInitDataMakeMigrationsTag, fnd::format("checkData 2192 InOutCome %d", static_cast<int>(records)));
    fnd::Log::info(kEasyInitDataMakeMigrationsTag, fnd::format("checkData 2192 asset %d", static_cast<int>(assets)));
    fnd::Log::info(kEasyInitDataMakeMigrationsTag, fnd::format("checkData 2192 AssetGroup %d", static_cast<int>(groups)));
    fnd::Log::info(kEasyInitDataMakeMigrationsTag, fnd::format("checkData 2192 Category %d", static_cast<int>(categories)));
    return static_cast<int>(records + assets + groups + categories);
}
