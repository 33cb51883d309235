#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/AccountFigures.h"
#include "storage/InOutValues.h"
#include "storage/MessageMacroData.h"
#include "storage/RecordKind.h"

class Asset;
class AssetGroup;
class CategoryMO;
class Currency;
class Etc;
class InOutCome;
struct InOutComeRow;
class MessageMacro2;

// The shared cache: the small tables every screen and sum needs by uid
// (currencies, categories, account groups, accounts, message macros and
// message words) kept in memory, the settings rows mirrored into the
// delegate's settings (mb::PeriodSettings, mb::DelegateSettings,
// mb::CurrencySettings) and the rule by which a record counts in income and
// expense figures. Screens learn of stored changes through StoreChange.
//
// The cached objects are the context's managed objects, not copies: a change
// to one is seen at once, but rows inserted or removed show only after the
// next reload. Lookups answer from memory only, nothing when the cache holds
// no entry. Class methods only; main thread only.
class CommonData {
  public:
    using AssetPtr = std::shared_ptr<Asset>;
    using GroupPtr = std::shared_ptr<AssetGroup>;
    using CategoryPtr = std::shared_ptr<CategoryMO>;
    using CurrencyPtr = std::shared_ptr<Currency>;
    using Assets = std::vector<AssetPtr>;
    using Groups = std::vector<GroupPtr>;
    using Categories = std::vector<CategoryPtr>;
    using Currencies = std::vector<CurrencyPtr>;

    // ---- instances
    // A cache of its own, empty when made: the class methods answer from it
    // while it lives, from the process's cache when none does. The app
    // context owns one; a test makes a fresh one. Instances nest.
    struct Contents;
    class Instance {
      public:
        Instance();
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

      private:
        std::unique_ptr<Contents> contents_;
        Contents* previous_;
    };

    // ---- loading
    // Everything, in this order: settings, currencies, categories, groups,
    // accounts, macros.
    static void ReloadTheData();
    // What the store's saves since the last ReloadTheData wrote, part by
    // part (a record's save alone reloads nothing); everything when the
    // store cannot tell (another writer, a raw statement, a new store, a
    // cache never loaded or cleaned since).
    static void ReloadChangedData();
    // The settings rows into the delegate's settings.
    static void ReloadAppDataEtc();
    // The main currency (and countryMoney), the currency list and dictionary.
    static void ReloadAppDataCurrency();
    static void ReloadAppDataCategory();
    // The category dictionary, the main list (Status neither 2 nor 3, by
    // Order) and the sub-category tree (main uid → its live sub-categories)
    // from categories in Order.
    static void SetCategoryArrayAndDic(const Categories& categories);
    // All groups by Order; an empty answer keeps the groups held before.
    static void ReloadAppDataAssetGroup();
    // All accounts in Order, and the debit cards among them (needs the
    // groups loaded first).
    static void ReloadAppDataAsset();
    static void ReloadAppDataMacro();
    // Changes at every ReloadAppDataMacro: a row renamed in place stays the
    // same object, so what is worked out from its name is kept by this too.
    static std::uint64_t macroGeneration();
    // Drops what a change of the store file makes stale; the sub-category
    // tree, the macro lists, the auto-complete flag and the entry-form order
    // stay.
    static void Clean();
    // Replaces the list of every currency (after a rate download).
    static void setListCurrencyAll(Currencies list);

    // ---- cached contents
    static const Currencies& listCurrencyAll();
    // Every cached category (deleted ones too) in Order.
    static const Categories& categoryList();
    static const Categories& mainCategoryList();
    // Main category uid → its live sub-categories in Order.
    static const std::unordered_map<std::string, Categories>& subCategoryDic();
    static const Groups& assetGroupList();
    static const Assets& assetList();
    static const Assets& debitCardList();
    // The live message words (settings rows of type 100).
    static const std::vector<std::shared_ptr<Etc>>& smsFilterList();
    static const std::vector<MessageMacroData>& userMacroList();
    static const std::vector<std::shared_ptr<MessageMacro2>>& macroList();

    // ---- lookups; nullptr for the empty uid or a uid not cached
    static AssetPtr assetByUid(const std::string& uid);
    static GroupPtr getAssetGroupPk(const std::string& uid);
    // The Status of the account's group; 0 when it has none.
    static int getAssetGroupTypeAsset(const AssetPtr& asset);
    static CurrencyPtr currencyByUid(const std::string& uid);
    static CategoryPtr categoryByUid(const std::string& uid);

    // ---- account lists, from the cached accounts
    // The group's accounts by Order; without isAll only isDel neither 1 nor 2.
    static Assets getAssetListByGroupId(const std::string& groupUid, bool isAll);
    // The same by isDel, then Order, so that hidden accounts come last.
    static Assets getAssetListByGroupIdOrderByHidden(const std::string& groupUid, bool isAll);
    // The shown accounts (isDel 0 or null) of the groups that are neither
    // deleted (1) nor retired (4), group by group; of one group when given.
    static Assets getUseAssetList(const std::string& groupUid);
    // The accounts with transferExpense 1, deleted ones included.
    static Assets getAssetTransferList();
    // The accounts of credit-card groups; without isAll not those with isDel 1.
    static Assets getArrayCardAsset(bool isAll);
    // The credit-card accounts that are not transfer-expense accounts.
    static Assets getCardAssetNotInTransferList();
    // The accounts of every group that is not a credit-card group; without
    // isAll not those with isDel 1.
    static Assets getNotCardAssetList(bool isAll);
    // The accounts of groups that are neither credit- nor debit-card groups;
    // without isAll only isDel neither 1 nor 2.
    static Assets normalAssetList(bool isAll);
    // The debit cards paid from the account (the account itself left out);
    // without isAll not those with isDel 1 or 2.
    static Assets checkCardListByAsset(const std::string& assetUid, bool isAll);
    // The first cached account whose trimmed name is the trimmed name.
    static AssetPtr getAssetByName(const std::string& name);

    // ---- categories
    static Categories getSubCategoryByParentId(const std::string& parentUid);
    // The cached sub-categories (Status 2) of the parent by Order; without
    // isAll only live ones. Empty for the pseudo uids "-2" and "-4".
    static Categories getSubCategoryByParentId(const std::string& parentUid, bool isAll);
    static std::optional<std::vector<std::string>> getSubCategoryIdsByParentId(
        const std::string& parentUid);
    // The distinct uids of the parent's sub-categories (deleted ones too);
    // nothing when sub-categories are off.
    static std::optional<std::vector<std::string>> getSubCategoryIdsByParentId(
        const std::string& parentUid, bool isUseSubCategory);
    // The record's main category: its category, or that one's parent when it
    // is a sub-category (nullptr when the parent is missing or itself a
    // sub-category).
    static CategoryPtr getCategory(const InOutCome& record);
    static CategoryPtr getCategoryByCategoryId(const std::string& uid);
    // The record's category when it is a sub-category.
    static CategoryPtr getSubCategory(const InOutCome& record);
    static CategoryPtr getSubCategoryByCategoryId(const std::string& uid);
    static std::optional<std::string> subCategoryName(const InOutCome& record);
    // The name of the record's main category; "none_category" when there is
    // none.
    static std::string categoryName(const InOutCome& record);
    static std::string categoryNameByCategoryUid(const std::string& uid);
    // "Main/Sub" while sub-categories are on, else the main name; the texts
    // of the pseudo categories for "-2" and "-4".
    static std::string getCategoryFullName(const InOutCome& record);
    static std::string getCategoryFullNameByCategoryId(const std::string& uid);
    // The first live main category with that trimmed name and kind.
    static CategoryPtr getCategoryByName(const std::string& name, int doType);
    static CategoryPtr getCategoryByContainName(const std::string& text);
    static CategoryPtr getSubCategoryByName(const std::string& name, int type,
                                            const std::string& pId);
    static CategoryPtr getSubCategoryByContainName(const std::string& text);

    // ---- currencies
    // The shown cached currency of the ISO under the main currency.
    static CurrencyPtr getCurrencySubIsoIsShow(const std::string& iso);

    // ---- how a record counts
    // The kind a record counts as: income, expense, or TransferOut for one
    // counted in neither; none when it is not counted at all (not listed).
    using CountedAs = std::optional<mb::RecordKind>;
    // Sum types: 0 row direction in lists, 1 period figures, 2 category and
    // budget figures.
    static constexpr int kSumTypeList = 0;
    static constexpr int kSumTypePeriod = 1;
    static constexpr int kSumTypeCategory = 2;
    // The class of the record under the sum type.
    static CountedAs displayDoTypeByInOutCome(const InOutCome& record, int sumType);
    // The same for a listed record's plain row.
    static CountedAs displayDoTypeByRow(const InOutComeRow& row, int sumType);
    // The same for a record of the kind between the two accounts (a record
    // that is not a carry-over row), so that grouped sums can be classed.
    static CountedAs displayDoType(mb::RecordKind kind, const std::string& assetUid,
                                   const std::string& toAssetUid, int sumType);
    // How period figures class an outgoing transfer leg, by the class of
    // each of its accounts (2 for a card account, plus 1 for a
    // transfer-expense one; any other or unknown account is class 0): the
    // accounts of a class other than 0, and at legCounts[from * 4 + to]
    // what displayDoType counts a leg between accounts of those classes as.
    // With it one statement classes the legs of a period as displayDoType
    // does.
    struct TransferLegClasses {
        std::vector<std::pair<std::string, int>> accounts;  // uid, class
        std::array<CountedAs, 16> legCounts{};
        bool cardAccounting = false;  // expenses on a card count when it is paid
        bool operator==(const TransferLegClasses&) const = default;
    };
    static TransferLegClasses transferLegClasses();
    // An outgoing transfer leg that counts as an expense.
    static bool isTransInOutCome(const InOutCome& record);
    // The same rule for an outgoing leg between the two accounts.
    static bool isTransInOutCome(const std::string& assetUid, const std::string& toAssetUid);
    // The amounts of the records that count as income and as expense in
    // period figures.
    static InOutTotal inOutSumWithTx(const std::vector<std::shared_ptr<InOutCome>>& records);

    // ---- settings
    static bool isAutoComplete();
    // The entry form's order: 1 amount first, 2 account first.
    static int inputOrder();

    // ---- account figures
    // Every account's figures as last computed (the delegate's sumAssetAll);
    // empty until then and after Clean.
    static const AccountFiguresTable& theAccMoneyDic();
    static void setTheAccMoneyDic(AccountFiguresTable table);
    // Replaces the figures of the accounts in `figures` that the table holds;
    // an empty table stays empty (its first reader computes every account).
    static void refreshAccMoney(const AccountFiguresTable& figures);

  private:
    static AccountFiguresTable& figuresTable();
};
