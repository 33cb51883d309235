// The entry points of the old-data conversion and the steps for data
// versions up to 2101.

#include "interchange/MigrationForPro.h"

#include <algorithm>
#include <chrono>

#include "money/CurrencyCatalogue.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/FetchRequest.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/Budget.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/RecordRepairs.h"
#include "storage/RepeatTransactionRepository.h"

using store::Predicate;
namespace T = mb::EtcDataType;

namespace {

// Converts the records, accounts, budgets, categories and currencies of older data versions.
// startMigrationForPro picks its steps by the data version. migration2190 does the category and
// currency conversion in one go, while migration2190BesideRecords leaves the records untouched and
// hands their conversion back to the caller. These entry points fill categoryDic_ first, because
// the lookups by category id in later steps read it, and version_ carries the version to steps
// that test it themselves. Steps that edit rows here fetch them, change them in place and then
// save through saveLogged.
constexpr std::string_view kMigrationForProTag = "MigrationForPro";
// Records this far ahead that are no instalment part are typing mistakes of
// old versions.
constexpr int kFarFutureMonths = 15;
constexpr int kMonthPeriod = 6;
constexpr int kWeekPeriod = 8;
constexpr const char* kWeekPeriodRegion = "AU";
// Marks an old budget row's zData2 as naming a year and month, as in "budget:2013.5".
constexpr const char* kBudgetPrefix = "budget:";
// Year and month run together, the same form legacyBudgetRows builds; it stands for rows whose
// zData2 lacks the prefix.
constexpr const char* kDefaultBudgetMonth = "201101";
// Groups whose accounts count transfers out as spending when the transfer
// setting says so.
constexpr int kTransferExpenseGroups[] = {4, 5, 6, 8, 10};

// Runs one piece of work and logs how long it took.
template <class Work>
void timed(const char* name, Work&& work) {
    // The steady clock keeps the measured time right even if the system time is set while the work
    // runs.
    const auto started = std::chrono::steady_clock::now();
    work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::info(kMigrationForProTag, fnd::format("%@ methods: Time to complete: %g", name, seconds));
}

// "07" is the two-digit form of 7; "7x" and "7" are not.
bool isTwoDigitNumber(const std::string& text) {
    // The number is written back with two digits and compared. Padding does not shorten, so "123"
    // would pass as well; repairRecords therefore cuts its pieces to two characters before asking.
    return fnd::format("%02d", fnd::text::intValue(text)) == text;
}

}  // namespace

MigrationForPro::MigrationForPro() = default;
MigrationForPro::MigrationForPro(StoreStack& stack) : BaseRepository(stack) {}

// ---- helpers -------------------------------------------------------------

bool MigrationForPro::checkCurStr(const std::string& symbol) {
    // An empty symbol counts as unknown without a lookup.
    return !symbol.empty() && CurrencyCatalogue::getAppCurrencyFromSymbol(symbol) != nullptr;
}

std::string MigrationForPro::getUUid() {
    return fnd::text::uppercase(fnd::Uuid::make());
}

// Reads the categories once per object. Categories added after that are not seen by
// categoryWithId, so a step that needs them must refill the table.
void MigrationForPro::buildCategoryTableIfEmpty() {
    if (categoryDic_.empty()) categoryDic_ = makeDictionary(CategoryRepository().getCategoryAll());
}

// Gives null for an unknown id, which callers must test; find is used because operator[] would add
// an empty entry and cannot run on a const object.
MigrationForPro::CategoryPtr MigrationForPro::categoryWithId(int id) const {
    auto found = categoryDic_.find(id);
    return found == categoryDic_.end() ? nullptr : found->second;
}

// ---- entry points --------------------------------------------------------

void MigrationForPro::startMigrationForPro(int version) {
    // Must come before repairRecords and legacyBudgetRows: with an empty table every category
    // lookup would give null and they would leave categories unrepaired and budgets unconverted.
    buildCategoryTableIfEmpty();
    version_ = version;
    fnd::Log::info(kMigrationForProTag, "startMigrationForPro");
    // Runs ahead of repairRecords, so the mistaken far-future records are gone before the others
    // are repaired.
    farFutureCleanUp();
    // The version limits overlap. Version 1200 gets the default period, the record repairs and the
    // account groups; version 2000 gets the repairs but neither the default period nor the card
    // reset; version 2050 gets the repairs and, if the card setting is not 0, the reset.
    if (version <= 1999) setDefaultPeriod();
    if (version <= 2101) repairRecords();
    if (version >= 2001 && version <= 2101 &&
        fnd::text::intValue(mb::DelegateSettings::shared().cardCashbookStr) != 0)
        resetCardSetting();
    // Has no version limit: it depends on the old budget rows being present, not on the version.
    legacyBudgetRows();
    if (version <= 1279) makeAccGroupData();
    fnd::Log::info(kMigrationForProTag, "startMigrationForPro before2112DataMigration");
    before2112DataMigration();
}

// Takes the later steps alone. Both read version_, so it has to be set before they are called.
void MigrationForPro::startMigrationForNext(int version) {
    buildCategoryTableIfEmpty();
    version_ = version;
    before2112DataMigration();
    before2114DataMigration();
}

void MigrationForPro::migration2190() {
    buildCategoryTableIfEmpty();
    oneCategoryMigration();
    // The record conversion runs inside currencyMigration2190, after the currencies and accounts
    // are converted and before the repeats and budgets.
    currencyMigration2190([](const RecordCurrencyConversion& conversion) {
        timed("migrationInOutComeCurrency",
              [&] { RecordRepairs().migrationInOutComeCurrency(conversion); });
    });
}

// Does the same work as migration2190 except on the records: their one-category step is not run,
// and their currency conversion is returned instead of applied, so the caller has to see to both.
RecordCurrencyConversion MigrationForPro::migration2190BesideRecords() {
    buildCategoryTableIfEmpty();
    oneCategoryBesideRecords();
    RecordCurrencyConversion records;
    // The callback is called before currencyMigration2190 returns, so the local captured by
    // reference is filled when it is returned below.
    currencyMigration2190([&records](RecordCurrencyConversion read) { records = std::move(read); });
    return records;
}

// Both 2190 paths share this order of steps; the callback decides whether the record conversion is
// applied at once or kept for later.
void MigrationForPro::currencyMigration2190(
    const std::function<void(RecordCurrencyConversion)>& records) {
    fnd::Log::info(kMigrationForProTag, "currency migration");
    CurrencyRepository currencies;
    timed("migrationCurrencyRate", [&] { currencies.migrationCurrencyRate(); });
    timed("migrationAssetCurrency", [] { AssetRepository().migrationAssetCurrency(); });
    // The records' conversion must see the currencies just made.
    const auto all = currencies.getListCurrencyAll();
    // The shared list is replaced before the conversion is worked out, so code reading CommonData
    // gets the same currencies as the conversion.
    CommonData::setListCurrencyAll(all);
    records(RecordRepairs().currencyConversion(all));
    timed("migrationRepeatCurrency",
          [] { RepeatTransactionRepository().migrationRepeatCurrency(); });
    timed("budgetRepository migrationBudget", [] {
        // A failure is logged and the migration goes on; the caller is not told of it.
        if (!BudgetRepository().migrationBudget())
            fnd::Log::error(kMigrationForProTag, "migrationBudget: the old budgets were not converted");
    });
    EtcRepository etc;
    // Switches sub-categories on whatever the old setting was, and writes only if they were off.
    if (!etc.getUseSubCategory()) etc.updateUseSubCategory(true);
}

void MigrationForPro::oneCategoryMigration() {
    fnd::Log::info(kMigrationForProTag, "one category migration");
    timed("oneCategoryInOutCome", [] { RecordRepairs().oneCategoryInOutCome(); });
    oneCategoryBesideRecords();
}

// The part of the one-category step that leaves out oneCategoryInOutCome, kept apart so that
// migration2190BesideRecords can use it too.
void MigrationForPro::oneCategoryBesideRecords() {
    RecordRepairs records;
    records.oneCategoryRepeat();
    records.oneCategoryFavTransaction();
    records.updateSubCategoryByNotParent();
}

void MigrationForPro::before2114DataMigration() {
    // Tests for exactly 2114, not a range, so startMigrationForNext may call it for any version.
    if (version_ != 2114) return;
    const fnd::Date firstDay = DateHelper::makeDateByInt(2001, 1, 1);
    for (const auto& record : fetchEntities<InOutCome>(
             store::FetchRequest(InOutCome::kEntityName, Predicate::isNull("Date")))) {
        fnd::Log::info(kMigrationForProTag, fnd::format("c %@", record->Content()));
        // Records without a date get 1 January 2001, which later queries by date can find.
        record->setDate(firstDay);
    }
    saveLogged("before2114DataMigration");
}

// ---- the steps up to 2101 ------------------------------------------------

void MigrationForPro::farFutureCleanUp() {
    // Run on 10 March 2024, this gives 10 June 2025; records dated at or after that moment are
    // candidates for deletion.
    const fnd::Date limit = DateHelper::addMonth(fnd::Date::now(), kFarFutureMonths);
    // An old record without cardDivideMonth is no template either.
    const Predicate candidates = (Predicate::notEqual("isDel", 1) || Predicate::isNull("isDel")) &&
                                 (Predicate::notEqual("cardDivideMonth", kRepeatTemplate) ||
                                  Predicate::isNull("cardDivideMonth")) &&
                                 Predicate::compare("Date", Predicate::Op::GreaterEqual, limit);
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (const auto& record :
         fetchEntities<InOutCome>(store::FetchRequest(InOutCome::kEntityName, candidates))) {
        // A record with any value here is kept, whatever its text says.
        if (!record->value(InOutCome::Key::cardDivideMonthStr).isNull()) continue;
        const std::string content = record->Content();
        // Instalment parts are labelled like "(2/10)".
        const bool labelled = fnd::text::contains(content, "(") &&
                              fnd::text::contains(content, "/") &&
                              fnd::text::contains(content, ")");
        if (labelled) continue;
        ctx->deleteObject(record);
        saveLogged("far-future clean-up");
    }
}

void MigrationForPro::setDefaultPeriod() {
    const bool week = fnd::Locale::current().countryCode() == kWeekPeriodRegion;
    const int period = week ? kWeekPeriod : kMonthPeriod;
    // Set before the store is asked for, so the running program uses the period even if the row
    // below cannot be added.
    mb::PeriodSettings::shared().appPeriodType = period;
    store::Context* ctx = getContext();
    if (!ctx) return;
    auto row = ctx->insertObject(Etc::kEntityName);
    if (!row) return;
    row->setValue("uid", store::Value());
    row->setValue("DataType", T::default_period_type);
    // The number is stored as text, like the "0" that resetCardSetting writes into the same field.
    row->setValue("Data", std::to_string(period));
    saveLogged("default period");
}

void MigrationForPro::repairRecords() {
    for (const auto& record : fetchEntities<InOutCome>(InOutCome::fetchRequest())) {
        if (record->kind().isIncomeOrExpense()) {
            const std::string zData2 = record->zData2();
            // Text that holds no number gives 0, which the tests below treat as no category named.
            const int sub = fnd::text::intValue(zData2);
            const CategoryPtr named = categoryWithId(sub);
            // zData2 names a main category here, so the record is filed under that category
            // directly.
            if (named && named->Status() != kSubCategoryStatus && sub != 0) {
                record->setCategory_ID(sub);
                record->setCategory_Name(named->Name());
            } else if (named && named->Status() == kSubCategoryStatus && sub != 0 &&
                       fnd::text::intValue(named->zData()) != record->Category_ID()) {
                // A sub-category's zData holds its parent's id. If zData2 names sub-category 42
                // whose zData is "7" and the record is filed under 3, Category_ID becomes 7.
                record->setCategory_ID(fnd::text::intValue(named->zData()));
                record->setCategory_Name(named->Name());
            }
            // A record filed under a sub-category moves to its main category
            // and keeps the sub-category in zData2.
            const CategoryPtr current = categoryWithId(record->Category_ID());
            const CategoryPtr parent = current && current->Status() == kSubCategoryStatus
                                           ? categoryWithId(fnd::text::intValue(current->zData()))
                                           : nullptr;
            if (parent) {
                // Has to be read before Category_ID is overwritten: a record filed under
                // sub-category 42 of parent 7 ends with Category_ID 7 and zData2 "42".
                const int former = record->Category_ID();
                record->setCategory_ID(parent->aId());
                record->setZData2(std::to_string(former));
            }
        }
        // "09:30 Coffee" keeps its time apart from the payee.
        const std::string content = record->Content();
        if (fnd::text::contains(content, ":")) {
            const auto parts = fnd::text::componentsSeparatedBy(content, ":");
            const std::string a = parts.size() > 0 ? parts[0] : std::string();
            const std::string b = parts.size() > 1 ? parts[1] : std::string();
            const std::size_t lengthA = fnd::text::length(a);
            // Both sides need two characters; with a shorter a, the unsigned lengthA - 2 would
            // wrap round to a huge index.
            if (lengthA > 1 && fnd::text::length(b) > 1) {
                // The hour is the end of the text before the first colon and the minute the start
                // of the text after it. "Lunch 12:05 Bob" splits into "Lunch 12" and "05 Bob",
                // giving "12" and "05", and the content becomes "Lunch Bob".
                const std::string h = fnd::text::substringFrom(a, lengthA - 2);
                const std::string m = fnd::text::substringTo(b, 2);
                if (isTwoDigitNumber(h) && isTwoDigitNumber(m)) {
                    const std::string stamp = fnd::format("%@:%@", h, m);
                    record->setCardTimeStampStr(stamp);
                    // The space after the time is part of what is removed, so a content that ends
                    // with its time keeps it in the text too.
                    record->setContent(
                        fnd::text::replaceOccurrences(content, fnd::format("%@ ", stamp), ""));
                }
            }
        }
    }
    const auto accounts = AssetRepository().getAssetList(true);
    // Accounts are marked only when the setting is 1; otherwise their flag stays as it was, not
    // cleared.
    if (fnd::text::intValue(mb::DelegateSettings::shared().moveCashbookStr) == 1) {
        for (const auto& account : accounts)
            if (std::find(std::begin(kTransferExpenseGroups), std::end(kTransferExpenseGroups),
                          account->Group_ID()) != std::end(kTransferExpenseGroups))
                account->setTransferExpense(1);
    }
    const std::string country = mb::CurrencySettings::shared().countryMoney;
    for (const auto& account : accounts) {
        // Card_Account_Name serves as the account's currency symbol here. An empty one is judged
        // by the country's currency, so it stays empty if that is known.
        std::string symbol = account->Card_Account_Name();
        if (symbol.empty()) symbol = country;
        if (!checkCurStr(symbol)) account->setCard_Account_Name(country);
    }
    // One save covers the changed records and the changed accounts together.
    saveLogged("record repairs");
}

void MigrationForPro::resetCardSetting() {
    const auto rows = fetchEntities<Etc>(store::FetchRequest(
        Etc::kEntityName, Predicate::parse("DataType = %d || DataType = %d",
                                           {T::legacy_very_old, T::card_accounting_type})));
    // back() on an empty list is undefined, so the step ends here when neither kind of row exists.
    if (rows.empty()) return;
    rows.back()->setData(std::string("0"));
    saveLogged("card setting");
}

void MigrationForPro::legacyBudgetRows() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    const auto rows = fetchEntities<Etc>(store::FetchRequest(
        Etc::kEntityName, Predicate::parse("DataType = %d", {T::legacy_budget})));
    for (const auto& row : rows) {
        // Data holds the category id as text; a budget whose category no longer exists is passed
        // over.
        const CategoryPtr category = categoryWithId(fnd::text::intValue(row->Data()));
        if (!category) continue;
        std::string month = kDefaultBudgetMonth;
        const std::string period = row->zData2();
        if (fnd::text::contains(period, kBudgetPrefix)) {
            const auto parts = fnd::text::componentsSeparatedBy(
                fnd::text::replaceOccurrences(period, kBudgetPrefix, ""), ".");
            // An unreadable period skips this row alone. "budget:2013.5" leaves "2013" and "5";
            // "budget:2013" leaves one part and is skipped.
            if (parts.size() != 2) continue;
            // A period that names no calendar month is as unreadable as a
            // malformed one (and a year past four digits overflows the sum).
            const int year = fnd::text::intValue(parts[0]);
            const int monthOfYear = fnd::text::intValue(parts[1]);
            if (year < 1 || year > 9999 || monthOfYear < 1 || monthOfYear > 12) continue;
            // 2013 and 5 give 2013 * 100 + 5 = "201305", so a single-digit month gets its leading
            // zero.
            month = std::to_string(year * 100 + monthOfYear);
        }
        auto budget = ctx->insertObject(Budget::kEntityName);
        // A failed insert ends the whole step, unlike an unreadable row; budgets handled earlier
        // in the loop have already been through saveLogged.
        if (!budget) return;
        budget->setValue("uid", store::Value());
        // Going through a number gives the id one plain form, so "07" is written as "7".
        budget->setValue("conIdStr", std::to_string(fnd::text::intValue(row->Data())));
        budget->setValue("moneyStr", row->value("zData1"));
        budget->setValue("doTypeStr", std::to_string(category->Type()));
        budget->setValue("periodTypeInt", kMonthPeriod);
        budget->setValue("dayStr", month);
        saveLogged("legacy budget");
    }
}

// ---- account groups ------------------------------------------------------

void MigrationForPro::makeAccGroupData() {
    // The basic groups must be saved first, since the dictionary and the array are both read from
    // the store afterwards.
    AssetRepository().saveBasicAssetGroup();
    assetGroupDic_ = getAssetGroupDic();
    assetGroupArray_ = AssetRepository().assetGroupList(true);
    // Groups with the same Order keep the sequence the repository gave them.
    std::stable_sort(assetGroupArray_.begin(), assetGroupArray_.end(),
                     [](const GroupPtr& a, const GroupPtr& b) { return a->Order() < b->Order(); });
}

std::map<int, MigrationForPro::GroupPtr> MigrationForPro::getAssetGroupDic() {
    auto groups = AssetRepository().assetGroupList(true);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const GroupPtr& a, const GroupPtr& b) { return a->Order() < b->Order(); });
    // A std::map is walked by its int key, so code that needs the groups by Order has to use
    // assetGroupArray_.
    return makeDictionary(groups);
}

void MigrationForPro::initAccGroupData() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    auto groups = ctx->count(store::FetchRequest(AssetGroup::kEntityName));
    // Does nothing if the count fails or a group already exists, so existing groups are not
    // touched.
    if (!groups || *groups != 0) return;
    auto records = ctx->count(InOutCome::fetchRequest());
    // Groups are made here only for a book with at most three records; a failed count also leaves
    // it alone.
    if (records && *records <= 3) makeAccGroupData();
}
