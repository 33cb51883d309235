#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/BaseRepository.h"
#include "storage/RecordCurrencyConversion.h"

class AssetGroup;
class CategoryMO;

// Converts the data of old versions of the book (data versions up to 2189)
// into the model the numbered migrations expect. Old data points at rows by
// integer ids (`aId`, `Category_ID`, `Asset_ID`, `Group_ID`, `OppositeAid`),
// keeps a sub-category in a record's `zData2`, a favourite's order in its
// `zData1`, recurring templates as records whose cardDivideMonth is
// "1903911", an account's currency symbol in `Card_Account_Name`, a deleted
// account as `zData` "2", and budgets, recurring rules and notes as settings
// rows. The steps only change rows; the migration driver decides when they
// run and writes the data version (it runs them as one transaction). Main
// thread only; works on the shared store stack's context.
class MigrationForPro : public BaseRepository {
  public:
    using CategoryPtr = std::shared_ptr<CategoryMO>;
    using GroupPtr = std::shared_ptr<AssetGroup>;

    // Codes of the old data.
    static constexpr const char* kRepeatTemplate = "1903911";
    static constexpr const char* kDeletedAccount = "2";
    static constexpr int kSubCategoryStatus = 2;
    static constexpr int kRecoveredOrder = 1000;
    static constexpr int kRecoveredGroupStatus = -1111;
    static constexpr int kNoGroupId = 11;

    MigrationForPro();
    explicit MigrationForPro(StoreStack& stack);

    // ---- entry points
    // Data versions 2101 and below: the steps of the old model in order,
    // then the repairs of data older than 2112.
    void startMigrationForPro(int version);
    // Data versions 2102 to 2189: the repairs of data older than 2112 and
    // the Date repair of version 2114.
    void startMigrationForNext(int version);
    // The one-category and currency conversion to data version 2190.
    void migration2190();
    void oneCategoryMigration();
    // The same without the records' parts, which the other edition's import
    // converts on a worker: the records' categories (RecordRepairs'
    // oneCategoryInOutCome) and currencies (migrationInOutComeCurrency, with
    // what it returns, read where the conversion stands in the step).
    RecordCurrencyConversion migration2190BesideRecords();
    void oneCategoryBesideRecords();
    // Records of version 2114 without a Date get 1 January 2001.
    void before2114DataMigration();

    // ---- repairs of data older than 2112
    void before2112DataMigration();
    void repeatDataMigration();
    void repeatDataDelete();
    void favoriteMigration();
    void moveDataMigration();
    void recoveryDeletedAccCate();
    void recoveryDeletedAccGroup();
    void categoryMigration();
    void memoMigration();
    void accountGroupZeroProblem();
    void budgetMigration();

    // ---- account groups
    // Writes the built-in groups and fills the group list and table.
    void makeAccGroupData();
    std::map<int, GroupPtr> getAssetGroupDic();
    // With no group at all and at most 3 records: makeAccGroupData.
    void initAccGroupData();

    // ---- helpers
    // The objects of the list by their `aId`; objects without one are left
    // out and a later object with the same id replaces an earlier one.
    template <class Entity>
    static std::map<int, std::shared_ptr<Entity>> makeDictionary(
        const std::vector<std::shared_ptr<Entity>>& list);
    // Whether the text names a currency of the catalogue by its symbol.
    static bool checkCurStr(const std::string& symbol);
    static std::string getUUid();

    int migrationForProVersionForTransInt() const { return version_; }
    void setMigrationForProVersionForTransInt(int version) { version_ = version; }
    const std::map<int, CategoryPtr>& migrationForProCategoryDic() const { return categoryDic_; }

  private:
    void buildCategoryTableIfEmpty();
    // The currencies, the accounts', records', rules' and budgets' amounts
    // in them, for data version 2190; the records' with `records`.
    void currencyMigration2190(const std::function<void(RecordCurrencyConversion)>& records);
    CategoryPtr categoryWithId(int id) const;
    void farFutureCleanUp();
    void setDefaultPeriod();
    void repairRecords();
    void resetCardSetting();
    void legacyBudgetRows();

    int version_ = 0;
    std::map<int, CategoryPtr> categoryDic_;
    std::vector<GroupPtr> assetGroupArray_;
    std::map<int, GroupPtr> assetGroupDic_;
};

template <class Entity>
std::map<int, std::shared_ptr<Entity>> MigrationForPro::makeDictionary(
    const std::vector<std::shared_ptr<Entity>>& list) {
    std::map<int, std::shared_ptr<Entity>> out;
    for (const auto& object : list) {
        if (!object || object->value("aId").isNull()) continue;
        out[static_cast<int>(object->value("aId").asInt64())] = object;
    }
    return out;
}
