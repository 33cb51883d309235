/*
 * Keeps settings, currencies, categories, account groups, accounts and message macros in memory
 * and answers lookups and counting questions from that copy. ReloadTheData fills the parts from
 * the repositories; ReloadChangedData compares the store's file mark with the one taken at the
 * last load and rereads the parts whose entities were saved since. Accounts are classed through
 * the group dictionary, so groups load before accounts. The data is reached through cache(), which
 * is the living Instance's contents or the process-wide one. displayDoType combines account flags
 * with the card accounting setting to decide how a record counts.
 */
#include "storage/CommonData.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/ReadBatch.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRow.h"
#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"
#include "storage/MessageMacro.h"
#include "storage/MessageMacro2.h"
#include "storage/MessageMacroSource.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

// Rows by uid. The pointers are shared with the lists, so a change to a row shows in both.
template <typename P>
using Dictionary = std::unordered_map<std::string, P>;

// Everything one cache holds.
struct CommonData::Contents {
    CommonData::Currencies currencies;
    Dictionary<CommonData::CurrencyPtr> currencyDic;
    // Every category in Order (the dictionary's rows, kept ordered for the
    // list lookups).
    CommonData::Categories categories;
    Dictionary<CommonData::CategoryPtr> categoryDic;
    // Rows that are neither Sub nor LegacySub, deleted ones included, in Order.
    CommonData::Categories mainCategories;
    // Live sub-categories by the uid of their main category. A main category without any still has
    // an entry, with an empty list.
    std::unordered_map<std::string, CommonData::Categories> subCategoryTree;
    CommonData::Groups groups;
    Dictionary<CommonData::GroupPtr> groupDic;
    CommonData::Assets assets;
    Dictionary<CommonData::AssetPtr> assetDic;
    // The accounts whose group had the debit card status when the accounts were last loaded.
    CommonData::Assets debitCards;
    std::vector<std::shared_ptr<Etc>> smsFilter;
    std::vector<MessageMacroData> userMacros;
    std::vector<std::shared_ptr<MessageMacro2>> macros;
    bool autoComplete = false;
    int inputOrder = 1;
    AccountFiguresTable figures;
    // The store's mark when the whole cache was last loaded (none: never).
    store::Connection::FileMark loadedAt;
};

namespace {

constexpr std::string_view kCommonDataTag = "CommonData";
namespace T = mb::EtcDataType;

using Cache = CommonData::Contents;
// Not owned: it points into the contents of the latest Instance, whose destructor puts the earlier
// value back.
Cache* gInstalled = nullptr;

// The cache of the instance that lives, else the process's.
Cache& cache() {
    if (gInstalled) return *gInstalled;
    static Cache c;
    return c;
}

// One entry per row with a uid; a later row with the same uid wins.
template <typename P>
Dictionary<P> makeDictionary(const std::vector<P>& rows) {
    // Null rows and rows with an empty uid are left out, so the dictionary can be smaller than the
    // list it came from.
    Dictionary<P> dic;
    dic.reserve(rows.size());
    for (const auto& row : rows)
        if (row && !row->uid().empty()) dic[row->uid()] = row;
    return dic;
}

template <typename P>
P lookup(const Dictionary<P>& dic, const std::string& uid) {
    // makeDictionary stores no empty key, so an empty uid can be answered without a search.
    if (uid.empty()) return nullptr;
    auto it = dic.find(uid);
    return it == dic.end() ? nullptr : it->second;
}

template <typename P>
void sortByOrder(std::vector<P>& rows) {
    // Stable, so rows with the same Order keep the sequence the repository gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const P& a, const P& b) { return a->Order() < b->Order(); });
}

// Tests for Sub alone. A LegacySub row fails here, although SetCategoryArrayAndDic keeps it out of
// the main categories.
bool isSub(const CategoryMO& c) {
    return c.Status() == mb::CategoryStatus::Sub;
}
// Not deleted and not removed: what account lists show (hidden included).
bool isListedAccount(const Asset& a) {
    return mb::isLiveAccount(a.isDel());
}

// An account whose group is not in the cache gets 0, so callers that must tell "no group" from a
// status look the group up themselves.
int groupStatusOf(const Asset& asset) {
    auto group = lookup(cache().groupDic, asset.groupUid());
    return group ? group->Status() : 0;
}

bool isCard(const CommonData::AssetPtr& asset) {
    return asset && groupStatusOf(*asset) == mb::AssetGroupStatus::CreditCard;
}
// Any non-zero value counts here, while getAssetTransferList asks for exactly 1.
bool isTransferExpense(const CommonData::AssetPtr& asset) {
    return asset && asset->transferExpense() != 0;
}
// The card accounting setting: card spending counts when the card is paid.
bool cardAccountingOn() {
    return fnd::text::intValue(mb::DelegateSettings::shared().cardCashbookStr) == 1;
}

// Keeps the order of the cached account list; callers that need Order sort the result.
template <typename Keep>
CommonData::Assets accountsWhere(Keep keep) {
    CommonData::Assets out;
    for (const auto& a : cache().assets)
        if (keep(*a)) out.push_back(a);
    return out;
}

std::string trimmed(std::string_view s) {
    return fnd::text::trimWhitespace(s);
}

// ---- settings rows ----------------------------------------------------------------------------

// What the settings rows leave for the steps after them.
struct SettingsRead {
    std::vector<std::shared_ptr<Etc>> words;
    int timeOrderRows = 0;
    // Optional, because a stored 0 must differ from a missing row: memoButton 0 stays 0, while no
    // row at all becomes 1 in finishSettingsRead.
    std::optional<int> memoButton, periodType, inputOrder;
};

// The values a store without their rows gets.
void startSettingsRead() {
    // Runs before the rows are read. A passcode row that has gone triggers no case below, so the
    // old passObject has to be dropped here.
    mb::DelegateSettings& d = mb::DelegateSettings::shared();
    d.inputTimeType = 5;
    d.passObject = nullptr;
}

// Not a duplicate that the rewrite of an older value removed.
bool isCurrentRow(const Etc& row) {
    // The list from getListAll still holds rows that were removed while it is being walked; those
    // have lost their context or are flagged deleted.
    return row.context() != nullptr && !row.isDeleted();
}

// The original-message setting. Older versions stored "00" and "10" for on
// and off; such a value is rewritten and read back from the row that remains.
std::string showSmsOriginal(EtcRepository& repo, const std::string& data) {
    if (data != "00" && data != "10") return data;
    // "00" becomes "1" and "10" becomes "0". The row is then fetched again, and if none remains
    // the setting is an empty text.
    repo.updateOnlyOneEtc(T::show_sms_original, data == "00" ? "1" : "0");
    auto kept = repo.getEtcUserSettingByType(T::show_sms_original);
    return kept ? kept->Data() : std::string();
}

// One settings row into the delegate's settings and the cache.
void readSettingsRow(const std::shared_ptr<Etc>& row, EtcRepository& repo, SettingsRead& read) {
    mb::DelegateSettings& d = mb::DelegateSettings::shared();
    mb::PeriodSettings& p = mb::PeriodSettings::shared();
    const std::string data = row->Data();
    const int value = fnd::text::intValue(data);
    switch (row->DataType()) {
        case T::sms_remove_text:
            if (mb::isLiveRow(row->isDel())) read.words.push_back(row);
            break;
        case T::use_installment:
            // The presence of the row switches this on; its value is not looked at.
            d.installmentStr = "1";
            break;
        case T::sms_use_copy_paste:
            // A null Data attribute is published as no value, which keeps it apart from an empty
            // text.
            d.smsPasteBtnShow = data;
            // The widget shows its paste button by the same setting.
            WidgetPublisher::publishPasteButton(row->value(Etc::Key::Data).isNull()
                                                    ? std::nullopt
                                                    : std::optional<std::string>(data));
            break;
        case T::week_start_day:
            p.appWeekDay = value;
            break;
        case T::main_tab_first_view:
            d.startScreenTabType = value != 0 ? 1 : 0;
            break;
        case T::time_display_order:
            // With several such rows the last one read wins; the count lets finishSettingsRead log
            // a warning.
            d.inputTimeType = value;
            ++read.timeOrderRows;
            break;
        case T::month_start_weekend_type:
            p.appStartDayType = value;
            break;
        case T::show_tx_memo_on_day_list:
            d.appIsShowMemo = value == 1;
            break;
        case T::main_tab_scroll_type:
            d.scrollMoveType = value != 0 ? 1 : 0;
            break;
        case T::use_auto_complete:
            cache().autoComplete = value == 1;
            break;
        case T::card_accounting_type:
            d.cardCashbookStr = data;
            break;
        case T::transfer_accounting_type:
            d.moveCashbookStr = data;
            break;
        case T::start_day:
            p.appStartDay = value;
            break;
        case T::show_sms_original:
            // This can rewrite the settings rows during the walk over them, which is why
            // ReloadAppDataEtc tests each row with isCurrentRow first.
            d.isShowSmsOrg = showSmsOriginal(repo, data);
            fnd::Log::info(kCommonDataTag, "appDelegate.isShowSmsOrg " + d.isShowSmsOrg);
            break;
        case T::app_passcode:
            // The passcode row is asked of the repository instead of taking the row at hand.
            d.passObject = repo.passcodeRow();
            break;
        case T::money_color:
            d.moneyColor = value;
            break;
        case T::carry_over:
            d.nextMonth = data;
            break;
        case T::memo_btn_on_daily:
            // This value and the two below are kept aside, since their defaults can be applied
            // only when it is known that no row set them.
            read.memoButton = value;
            break;
        case T::default_period_type:
            read.periodType = value;
            break;
        case T::input_form_order:
            read.inputOrder = value;
            break;
        default:
            break;
    }
}

// What the rows left open: defaults for settings without a row, the
// settings kept outside the rows, and the lists the rows filled.
void finishSettingsRead(EtcRepository& repo, SettingsRead& read) {
    mb::DelegateSettings& d = mb::DelegateSettings::shared();
    mb::PeriodSettings& p = mb::PeriodSettings::shared();
    Cache& c = cache();
    if (read.timeOrderRows > 1)
        fnd::Log::warning(
            kCommonDataTag, "time display order settings rows: " + std::to_string(read.timeOrderRows));

    // Without its row the sub-category setting is off; only the exact text "1" turns it on.
    auto subCategory = repo.getUseSubCategory();
    d.isUseSubCategory = subCategory && subCategory->Data() == "1";
    d.favPasteButtonStr = "10";
    c.smsFilter = std::move(read.words);
    auto firstInstall = repo.getFistInstallVersion();
    d.firstInstallVersion = firstInstall ? Config::bookVersionOf(firstInstall->Data()) : std::string();
    d.appShowTxMemoButton = read.memoButton.value_or(1);
    // A start day of 0, whether read from a row or never set, becomes 1.
    if (p.appStartDay == 0) p.appStartDay = 1;
    p.appPeriodType = read.periodType.value_or(6);
    d.statsTabType = static_cast<int>(Util::getUserDefaultStandard("statsTabType").integerValue());
    mb::CurrencySettings& currency = mb::CurrencySettings::shared();
    // Filled only while empty, so a value set earlier survives later reloads.
    if (currency.pastStandCur.empty()) currency.pastStandCur = currency.countryMoney;
    c.inputOrder = read.inputOrder.value_or(1);
}

}  // namespace

// ---- loading ------------------------------------------------------------------

namespace {

store::Context* storeContext() {
    StoreStack* stack = StoreStack::shared();
    return stack ? stack->managedObjectContext() : nullptr;
}

// Taken before a load reads: what the load itself writes (a settings row
// rewritten) then counts as written after it.
store::Connection::FileMark storeMark() {
    store::Context* ctx = storeContext();
    return ctx ? ctx->fileMark() : store::Connection::FileMark{};
}

}  // namespace

void CommonData::ReloadTheData() {
    fnd::Log::info(kCommonDataTag, "================== ReloadTheData ========================");
    // The parts read in one read transaction: one state of the file.
    std::optional<store::ReadBatch> reads;
    // The batch lives until the function returns and so spans the loads below. Without a context
    // they run without one.
    if (store::Context* ctx = storeContext()) reads.emplace(*ctx);
    cache().loadedAt = storeMark();
    ReloadAppDataEtc();
    ReloadAppDataCurrency();
    ReloadAppDataCategory();
    // Groups have to be in place before the accounts: ReloadAppDataAsset finds the debit cards
    // through groupDic.
    ReloadAppDataAssetGroup();
    ReloadAppDataAsset();
    ReloadAppDataMacro();
}

// Equal marks mean nothing was saved since the last load, and the call ends there. Otherwise the
// context is asked which entities were saved between the two marks, and the parts that read one of
// them are loaded again.
void CommonData::ReloadChangedData() {
    Cache& c = cache();
    store::Context* ctx = storeContext();
    const auto now = storeMark();
    if (c.loadedAt == now) return;
    const auto written = ctx ? ctx->entitiesSavedBetween(c.loadedAt, now) : std::nullopt;
    // With no context, or no answer about what was saved, the parts to refresh are unknown, so
    // everything is loaded.
    if (!written) {
        ReloadTheData();
        return;
    }
    // Moved forward before the parts are read. If reading the settings rewrites a row, that save
    // lies after this mark and the next call notices it.
    c.loadedAt = now;
    const auto wrote = [&](std::initializer_list<std::string_view> entities) {
        return std::any_of(entities.begin(), entities.end(), [&](std::string_view e) {
            return std::find(written->begin(), written->end(), e) != written->end();
        });
    };
    // The parts in ReloadTheData's order, each with the rows it reads.
    if (wrote({Etc::kEntityName})) ReloadAppDataEtc();
    // Settings rows count here too, because without a main currency the symbol comes from one of
    // them.
    if (wrote({Currency::kEntityName, Etc::kEntityName})) ReloadAppDataCurrency();
    if (wrote({CategoryMO::kEntityName})) ReloadAppDataCategory();
    if (wrote({AssetGroup::kEntityName})) ReloadAppDataAssetGroup();
    // A change to a group's Status can move its accounts in or out of debitCards, even when no
    // account was saved.
    if (wrote({Asset::kEntityName, AssetGroup::kEntityName})) ReloadAppDataAsset();
    if (wrote({MessageMacro::kEntityName, MessageMacro2::kEntityName, Asset::kEntityName,
               AssetGroup::kEntityName}))
        ReloadAppDataMacro();
}

// Three steps in fixed order: reset what a missing row would leave stale, take over the rows one
// by one, then fill in defaults and derived values.
void CommonData::ReloadAppDataEtc() {
    EtcRepository repo;
    SettingsRead read;
    startSettingsRead();
    for (const auto& row : repo.getListAll())
        if (isCurrentRow(*row)) readSettingsRow(row, repo, read);
    finishSettingsRead(repo, read);
}

void CommonData::ReloadAppDataCurrency() {
    CurrencyRepository repo;
    mb::CurrencySettings& settings = mb::CurrencySettings::shared();
    settings.mainCurrency = repo.getMainCurrency();
    Cache& c = cache();
    c.currencies = repo.getListCurrencyAll();
    c.currencyDic = makeDictionary(c.currencies);
    // The main currency's symbol comes first, then the text of the older settings row, then an
    // empty text.
    if (settings.mainCurrency) {
        settings.countryMoney = settings.mainCurrency->symbol();
    } else {
        auto legacy = EtcRepository().getEtcMainCurrency();
        settings.countryMoney = legacy ? legacy->Data() : std::string();
    }
}

void CommonData::ReloadAppDataCategory() {
    Categories all = CategoryRepository().getCategoryAll();
    // Sorted before the hand-over, because SetCategoryArrayAndDic sorts the main categories itself
    // but keeps the given order for the full list and the sub-categories.
    sortByOrder(all);
    SetCategoryArrayAndDic(all);
}

// Expects the list in Order. It splits the rows into main and sub-categories, then groups the live
// sub-categories by parent, so that lookups by name need not scan the full list.
void CommonData::SetCategoryArrayAndDic(const Categories& categories) {
    Cache& c = cache();
    c.categoryDic = makeDictionary(categories);
    c.categories.clear();
    Categories subs;
    Categories mains;
    for (const auto& category : categories) {
        if (!category) continue;
        c.categories.push_back(category);
        const int status = category->Status();
        // Both sub-category states are kept from the main list, so a LegacySub row is not offered
        // as a main category.
        if (status == mb::CategoryStatus::Sub || status == mb::CategoryStatus::LegacySub)
            subs.push_back(category);
        else
            mains.push_back(category);
    }
    sortByOrder(mains);
    c.mainCategories = mains;

    // Sub-categories grouped by parent once, so the tree costs one pass.
    std::unordered_map<std::string, Categories> byParent;
    // Deleted sub-categories stay out of the tree but remain in the full list, where
    // getSubCategoryByParentId finds them when isAll is set.
    for (const auto& sub : subs)
        if (mb::isLiveRow(sub->isDel())) byParent[sub->pUid()].push_back(sub);
    c.subCategoryTree.clear();
    for (const auto& main : mains) {
        const std::string uid = main->uid();
        // An empty uid would collect the sub-categories that name no parent.
        if (uid.empty()) continue;
        auto it = byParent.find(uid);
        c.subCategoryTree[uid] = it == byParent.end() ? Categories{} : it->second;
    }
}

void CommonData::ReloadAppDataAssetGroup() {
    Groups groups = AssetRepository().assetGroupList(true);
    // Returning here also leaves groupDic alone, so the accounts loaded next are still classed by
    // the earlier groups.
    if (groups.empty()) return;  // keep what was there
    sortByOrder(groups);
    Cache& c = cache();
    c.groups = std::move(groups);
    c.groupDic = makeDictionary(c.groups);
}

void CommonData::ReloadAppDataAsset() {
    Cache& c = cache();
    c.assets = AssetRepository().getAssetList(true);
    c.assetDic = makeDictionary(c.assets);
    // Reads the accounts assigned just above and the groups of an earlier step, so it has to come
    // last.
    c.debitCards = accountsWhere(
        [](const Asset& a) { return groupStatusOf(a) == mb::AssetGroupStatus::DebitCard; });
}

namespace {
// Counts macro loads for the whole process, outside Contents: Clean and a change of Instance leave
// it as it is. A holder of derived data can compare it to learn that the macros were loaded again.
std::uint64_t macroLoads = 0;
}  // namespace

std::uint64_t CommonData::macroGeneration() { return macroLoads; }

void CommonData::ReloadAppDataMacro() {
    Cache& c = cache();
    ++macroLoads;
    MessageMacroSource& source = MessageMacroSource::current();
    c.userMacros = source.listOfUserCustom();
    c.macros = source.listOfUpdate(true);
}

// The pointer installed here is taken from contents_, which must therefore be initialised before
// previous_; that depends on their order of declaration in the class.
CommonData::Instance::Instance()
    : contents_(std::make_unique<Contents>()), previous_(std::exchange(gInstalled, contents_.get())) {}

// Puts back the pointer found at construction, so nested instances have to end in reverse order of
// their creation.
CommonData::Instance::~Instance() {
    gInstalled = previous_;
}

AccountFiguresTable& CommonData::figuresTable() {
    return cache().figures;
}

void CommonData::Clean() {
    Cache& c = cache();
    // With an empty mark, the next ReloadChangedData no longer takes the cleared cache for the
    // current state of an open store.
    c.loadedAt = {};
    c.currencies.clear();
    c.currencyDic.clear();
    c.categories.clear();
    c.categoryDic.clear();
    c.mainCategories.clear();
    c.groups.clear();
    c.groupDic.clear();
    c.assets.clear();
    c.assetDic.clear();
    c.debitCards.clear();
    c.smsFilter.clear();
    // Settings the cache keeps belong to the file too.
    c.autoComplete = false;
    c.inputOrder = 1;
    setTheAccMoneyDic({});
}

// Replaces the list alone; currencyByUid goes on answering from the dictionary of the last
// ReloadAppDataCurrency.
void CommonData::setListCurrencyAll(Currencies list) {
    cache().currencies = std::move(list);
}

// ---- cached contents ------------------------------------------------------------

const CommonData::Currencies& CommonData::listCurrencyAll() {
    // This accessor and the list accessors after it return references into the cache. A reload
    // changes them in place, so a caller that may trigger one while looping needs its own copy.
    return cache().currencies;
}
const CommonData::Categories& CommonData::categoryList() {
    return cache().categories;
}
const CommonData::Categories& CommonData::mainCategoryList() {
    return cache().mainCategories;
}
const std::unordered_map<std::string, CommonData::Categories>& CommonData::subCategoryDic() {
    return cache().subCategoryTree;
}
const CommonData::Groups& CommonData::assetGroupList() {
    return cache().groups;
}
const CommonData::Assets& CommonData::assetList() {
    return cache().assets;
}
const CommonData::Assets& CommonData::debitCardList() {
    return cache().debitCards;
}
const std::vector<std::shared_ptr<Etc>>& CommonData::smsFilterList() {
    return cache().smsFilter;
}
const std::vector<MessageMacroData>& CommonData::userMacroList() {
    return cache().userMacros;
}
const std::vector<std::shared_ptr<MessageMacro2>>& CommonData::macroList() {
    return cache().macros;
}

// ---- lookups ----------------------------------------------------------------------

CommonData::AssetPtr CommonData::assetByUid(const std::string& uid) {
    return lookup(cache().assetDic, uid);
}
CommonData::GroupPtr CommonData::getAssetGroupPk(const std::string& uid) {
    return lookup(cache().groupDic, uid);
}
int CommonData::getAssetGroupTypeAsset(const AssetPtr& asset) {
    return asset ? groupStatusOf(*asset) : 0;
}
CommonData::CurrencyPtr CommonData::currencyByUid(const std::string& uid) {
    return lookup(cache().currencyDic, uid);
}
CommonData::CategoryPtr CommonData::categoryByUid(const std::string& uid) {
    return lookup(cache().categoryDic, uid);
}

// ---- account lists --------------------------------------------------------------------

CommonData::Assets CommonData::getAssetListByGroupId(const std::string& groupUid, bool isAll) {
    // isAll lets removed accounts through as well; otherwise isListedAccount decides.
    Assets out = accountsWhere(
        [&](const Asset& a) { return a.groupUid() == groupUid && (isAll || isListedAccount(a)); });
    sortByOrder(out);
    return out;
}

CommonData::Assets CommonData::getAssetListByGroupIdOrderByHidden(const std::string& groupUid,
                                                                  bool isAll) {
    Assets out = getAssetListByGroupId(groupUid, isAll);
    // Already in Order; a stable sort by isDel keeps that within each state.
    std::stable_sort(out.begin(), out.end(),
                     [](const AssetPtr& a, const AssetPtr& b) { return a->isDel() < b->isDel(); });
    return out;
}

// Accounts come out group by group, in the groups' order. With groups G1, G2 and accounts b (G2),
// a (G1), c (G1) the result is a, c, b. An account whose group is not cached appears nowhere.
CommonData::Assets CommonData::getUseAssetList(const std::string& groupUid) {
    Cache& c = cache();
    Assets candidates =
        groupUid.empty() ? c.assets
                         : accountsWhere([&](const Asset& a) { return a.groupUid() == groupUid; });
    Assets out;
    for (const auto& group : c.groups) {
        const int isDel = group->isDel();
        // A deleted or retired group takes its accounts out of the list, even those that are live
        // themselves.
        if (isDel == mb::IsDel::Deleted || isDel == mb::IsDel::GroupRetired) continue;
        const std::string uid = group->uid();
        for (const auto& a : candidates)
            if (a->groupUid() == uid && a->isDel() == mb::IsDel::Live) out.push_back(a);
    }
    return out;
}

CommonData::Assets CommonData::getAssetTransferList() {
    return accountsWhere([](const Asset& a) { return a.transferExpense() == 1; });
}

// Without isAll only the Deleted state is dropped; accounts in another non-live state stay in.
CommonData::Assets CommonData::getArrayCardAsset(bool isAll) {
    return accountsWhere([&](const Asset& a) {
        return groupStatusOf(a) == mb::AssetGroupStatus::CreditCard &&
               (isAll || a.isDel() != mb::IsDel::Deleted);
    });
}

// Does not look at isDel, so deleted cards are included.
CommonData::Assets CommonData::getCardAssetNotInTransferList() {
    return accountsWhere([](const Asset& a) {
        return groupStatusOf(a) == mb::AssetGroupStatus::CreditCard && a.transferExpense() != 1;
    });
}

CommonData::Assets CommonData::getNotCardAssetList(bool isAll) {
    return accountsWhere([&](const Asset& a) {
        // The group is looked up directly because groupStatusOf gives 0 for an unknown group,
        // which could pass as "not a credit card".
        auto group = lookup(cache().groupDic, a.groupUid());
        return group && group->Status() != mb::AssetGroupStatus::CreditCard &&
               (isAll || a.isDel() != mb::IsDel::Deleted);
    });
}

CommonData::Assets CommonData::normalAssetList(bool isAll) {
    return accountsWhere([&](const Asset& a) {
        auto group = lookup(cache().groupDic, a.groupUid());
        if (!group) return false;
        const int status = group->Status();
        return status != mb::AssetGroupStatus::CreditCard &&
               status != mb::AssetGroupStatus::DebitCard && (isAll || isListedAccount(a));
    });
}

// Finds the debit cards that draw on the given account. A card that names itself as its account is
// not listed under itself.
CommonData::Assets CommonData::checkCardListByAsset(const std::string& assetUid, bool isAll) {
    Assets out;
    for (const auto& card : cache().debitCards)
        if (card->cardAssetUid() == assetUid && card->uid() != assetUid &&
            (isAll || isListedAccount(*card)))
            out.push_back(card);
    return out;
}

// Compares names without surrounding whitespace but with case, and returns the first match in list
// order. Deleted accounts are not passed over.
CommonData::AssetPtr CommonData::getAssetByName(const std::string& name) {
    const std::string wanted = trimmed(name);
    for (const auto& a : cache().assets)
        if (trimmed(a->NicName()) == wanted) return a;
    return nullptr;
}

// ---- categories ----------------------------------------------------------------------

CommonData::Categories CommonData::getSubCategoryByParentId(const std::string& parentUid) {
    return getSubCategoryByParentId(parentUid, true);
}

CommonData::Categories CommonData::getSubCategoryByParentId(const std::string& parentUid,
                                                            bool isAll) {
    // The two pseudo categories have no sub-categories, so the list is not searched for them.
    if (parentUid == mb::PseudoUid::Uncategorised || parentUid == mb::PseudoUid::BalanceDifference)
        return {};
    Categories out;
    for (const auto& c : cache().categories)
        if (c->pUid() == parentUid && isSub(*c) && (isAll || mb::isLiveRow(c->isDel())))
            out.push_back(c);
    return out;  // the cached list is in Order
}

std::optional<std::vector<std::string>> CommonData::getSubCategoryIdsByParentId(
    const std::string& parentUid) {
    return getSubCategoryIdsByParentId(parentUid, mb::DelegateSettings::shared().isUseSubCategory);
}

std::optional<std::vector<std::string>> CommonData::getSubCategoryIdsByParentId(
    const std::string& parentUid, bool isUseSubCategory) {
    // No value means sub-categories are switched off; an empty list means they are on and this
    // parent has none.
    if (!isUseSubCategory) return std::nullopt;
    std::vector<std::string> out;
    // Rows sharing a uid give one entry, at the place of the first. Deleted sub-categories are
    // included.
    std::unordered_set<std::string> seen;
    for (const auto& c : cache().categories)
        if (c->pUid() == parentUid && isSub(*c) && seen.insert(c->uid()).second)
            out.push_back(c->uid());
    return out;
}

// Resolves to the main category: a main category gives itself, a sub-category its parent. It
// climbs one level only, so a parent that is missing or itself a sub-category gives nullptr.
CommonData::CategoryPtr CommonData::getCategoryByCategoryId(const std::string& uid) {
    CategoryPtr category = categoryByUid(uid);
    if (!category || !isSub(*category)) return category;
    CategoryPtr parent = categoryByUid(category->pUid());
    return parent && !isSub(*parent) ? parent : nullptr;
}

CommonData::CategoryPtr CommonData::getCategory(const InOutCome& record) {
    return getCategoryByCategoryId(record.categoryUid());
}

// The counterpart of getCategoryByCategoryId: it answers for a sub-category and gives nullptr for
// a main one.
CommonData::CategoryPtr CommonData::getSubCategoryByCategoryId(const std::string& uid) {
    CategoryPtr category = categoryByUid(uid);
    return category && isSub(*category) ? category : nullptr;
}

CommonData::CategoryPtr CommonData::getSubCategory(const InOutCome& record) {
    return getSubCategoryByCategoryId(record.categoryUid());
}

std::optional<std::string> CommonData::subCategoryName(const InOutCome& record) {
    CategoryPtr sub = getSubCategory(record);
    if (!sub) return std::nullopt;
    return sub->Name();
}

std::string CommonData::categoryName(const InOutCome& record) {
    return categoryNameByCategoryUid(record.categoryUid());
}

std::string CommonData::categoryNameByCategoryUid(const std::string& uid) {
    // What the category's model says, without building it (a main
    // category's model lists all its sub-categories, and a list row asks
    // for its name): a category that is not a sub-category gives its own
    // name (an unknown one an empty name), a sub-category its parent's.
    std::string current = uid;
    // For a sub-category the first pass moves current to the parent and the second returns the
    // parent's name. The limit also ends the loop when rows name each other as parents.
    for (int level = 0; level < 2 && !current.empty(); ++level) {
        if (current == mb::PseudoUid::Uncategorised)
            return NSStringLocalized::localizedXml("none_category");
        if (current == mb::PseudoUid::BalanceDifference)
            return NSStringLocalized::localizedXml("config_assets_category_name2");
        const CategoryPtr row = categoryByUid(current);
        if (!row) return std::string();
        if (row->Status() != mb::CategoryStatus::Sub) return row->Name();
        current = row->pUid();
    }
    // Reached with an empty uid, a sub-category without a parent uid, or a parent that is itself a
    // sub-category.
    return NSStringLocalized::localizedXml("none_category");
}

std::string CommonData::getCategoryFullNameByCategoryId(const std::string& uid) {
    if (uid == mb::PseudoUid::Uncategorised)
        return NSStringLocalized::localizedXml("none_category");
    if (uid == mb::PseudoUid::BalanceDifference)
        return NSStringLocalized::localizedXml("config_assets_category_name2");
    CategoryPtr main = getCategoryByCategoryId(uid);
    std::string name = main ? main->Name() : std::string();
    // With sub-categories on, Lunch under Food reads "Food/Lunch"; with them off it reads "Food".
    if (mb::DelegateSettings::shared().isUseSubCategory)
        if (CategoryPtr sub = getSubCategoryByCategoryId(uid)) name += "/" + sub->Name();
    return name;
}

std::string CommonData::getCategoryFullName(const InOutCome& record) {
    return getCategoryFullNameByCategoryId(record.categoryUid());
}

// doType must match as well, so an income and an expense category may share a name. The first live
// match in Order is returned.
CommonData::CategoryPtr CommonData::getCategoryByName(const std::string& name, int doType) {
    const std::string wanted = trimmed(name);
    for (const auto& c : cache().mainCategories)
        if (mb::isLiveRow(c->isDel()) && c->doType() == doType && trimmed(c->Name()) == wanted)
            return c;
    return nullptr;
}

CommonData::CategoryPtr CommonData::getCategoryByContainName(const std::string& text) {
    // The category's name must contain the text, not the other way round.
    for (const auto& c : cache().mainCategories)
        if (mb::isLiveRow(c->isDel()) && fnd::text::contains(c->Name(), text)) return c;
    return nullptr;
}

CommonData::CategoryPtr CommonData::getSubCategoryByName(const std::string& name, int type,
                                                         const std::string& pId) {
    const Cache& c = cache();
    auto it = c.subCategoryTree.find(pId);
    if (it == c.subCategoryTree.end()) return nullptr;
    const std::string wanted = trimmed(name);
    // The tree held live rows when it was built, but the row objects are shared and may have been
    // marked deleted since, so isDel is tested again.
    for (const auto& sub : it->second)
        if (mb::isLiveRow(sub->isDel()) && sub->doType() == type && trimmed(sub->Name()) == wanted)
            return sub;
    return nullptr;
}

CommonData::CategoryPtr CommonData::getSubCategoryByContainName(const std::string& text) {
    const Cache& c = cache();
    // The tree in main-list order, so that "first" is the same on every run.
    for (const auto& main : c.mainCategories) {
        auto it = c.subCategoryTree.find(main->uid());
        if (it == c.subCategoryTree.end()) continue;
        for (const auto& sub : it->second)
            if (mb::isLiveRow(sub->isDel()) && fnd::text::contains(sub->Name(), text)) return sub;
    }
    return nullptr;
}

// ---- currencies ---------------------------------------------------------------------------

CommonData::CurrencyPtr CommonData::getCurrencySubIsoIsShow(const std::string& iso) {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (!main) return nullptr;
    const std::string mainIso = main->mainIso();
    // A currency belongs to the current main currency when both have the same mainIso; one that is
    // not shown is passed over.
    for (const auto& c : cache().currencies)
        if (c->mainIso() == mainIso && c->iso() == iso && c->isShow() == 1) return c;
    return nullptr;
}

// ---- how a record counts ---------------------------------------------------------------------

CommonData::CountedAs CommonData::displayDoTypeByInOutCome(const InOutCome& record, int sumType) {
    // A carry-over record keeps its own kind whatever its accounts, the sum type or the card
    // setting.
    if (record.uid() == mb::PseudoUid::CarryOver) return record.kind();
    return displayDoType(record.kind(), record.assetUid(), record.toAssetUid(), sumType);
}

CommonData::CountedAs CommonData::displayDoTypeByRow(const InOutComeRow& row, int sumType) {
    if (row.uid == mb::PseudoUid::CarryOver) return row.kind();
    return displayDoType(row.kind(), row.assetUid, row.toAssetUid, sumType);
}

// Works displayDoType out once for each pair of account classes, for outgoing transfers in a
// period sum, so a caller can count transfers by table instead of by record.
CommonData::TransferLegClasses CommonData::transferLegClasses() {
    TransferLegClasses out;
    out.cardAccounting = cardAccountingOn();
    // displayDoType reads only these two flags of each account, so any
    // account of a class stands for all of it; no account is class 0.
    std::array<std::optional<std::string>, 4> sample;
    // An empty uid finds no account, so both flags are false, which is exactly class 0.
    sample[0] = std::string();
    for (const auto& [uid, asset] : cache().assetDic) {
        // Card adds 2 and transfer-expense adds 1. A transfer-expense card is class 3; class 0
        // accounts are not listed, so an absent uid means 0.
        const int c = (isCard(asset) ? 2 : 0) + (isTransferExpense(asset) ? 1 : 0);
        if (c != 0) out.accounts.emplace_back(uid, c);
        if (!sample[static_cast<std::size_t>(c)]) sample[static_cast<std::size_t>(c)] = uid;
    }
    // The table is indexed by from * 4 + to: from a plain card (2) to a transfer-expense account
    // (1) is entry 9. A class without any account leaves its entries empty.
    for (std::size_t from = 0; from < 4; ++from)
        for (std::size_t to = 0; to < 4; ++to)
            out.legCounts[from * 4 + to] =
                sample[from] && sample[to]
                    ? displayDoType(mb::RecordKind::TransferOut, *sample[from], *sample[to], kSumTypePeriod)
                    : std::nullopt;
    return out;
}

// Decides by sum type, then kind, then the flags of both accounts. TransferOut as a result means
// the record is neither income nor expense, while nullopt means it has no counting kind at all.
CommonData::CountedAs CommonData::displayDoType(mb::RecordKind kind, const std::string& assetUid,
                                                const std::string& toAssetUid, int sumType) {
    constexpr mb::RecordKind in = mb::RecordKind::Income;
    constexpr mb::RecordKind out = mb::RecordKind::Expense;
    constexpr mb::RecordKind neither = mb::RecordKind::TransferOut;
    // A list shows just the direction of the money for the account, so the accounts' flags play no
    // part.
    if (sumType == kSumTypeList) return kind.addsToAccount() ? in : out;
    if (kind.isIncome()) return in;

    const bool k = cardAccountingOn();
    const bool category = sumType == kSumTypeCategory;
    const AssetPtr a = assetByUid(assetUid);
    const bool aCard = isCard(a);
    if (kind.isExpense()) {
        // With card accounting on, a card expense stays out of period sums, because the payment of
        // the card counts there; category sums still take the expense itself.
        if (aCard && k) return category ? out : neither;
        return out;
    }
    if (!kind.isTransfer()) return std::nullopt;

    const AssetPtr b = assetByUid(toAssetUid);
    const bool bCard = isCard(b);
    const bool eA = isTransferExpense(a);
    const bool eB = isTransferExpense(b);
    // Exactly one side a transfer-expense account: leaving it is income,
    // entering it expense.
    const mb::RecordKind plain = eA && !eB ? in : eB && !eA ? out : neither;
    if (kind.isTransferOut()) {
        if (aCard) {
            // An outgoing transfer from a card follows the same rule as a card expense.
            if (k) return category ? out : neither;
            return eB && !eA ? out : neither;
        }
        // Category sums already contain the card's own expenses, so paying the card from an
        // ordinary account must not count a second time.
        if (category && !eA && bCard) return std::nullopt;
        // From a transfer-expense account with card accounting on: to an ordinary account it is
        // income; to a card it is income in a category sum and neither in a period sum; to another
        // transfer-expense account it is neither.
        if (k && eA) return (category && bCard) || (!bCard && !eB) ? in : neither;
        // The payment of a card counts here: bank to card in a period sum is expense, standing in
        // for the card expenses left out above.
        if (k) return eB || (bCard && !category) ? out : neither;
        return plain;
    }
    // An incoming leg: A receives, B is the source.
    if (bCard) {
        if (k) return neither;
        // The roles are swapped against plain: B is left and A is entered, so a transfer-expense
        // source gives income and a transfer-expense receiver gives expense.
        return eB && !eA ? in : eA && !eB ? out : neither;
    }
    // Has to come before the card accounting test, which would turn this income into neither.
    if (category && eB && aCard) return in;
    if (k && aCard) return eA && !eB ? out : neither;
    return eB && !eA ? in : eA && !eB ? out : neither;
}

bool CommonData::isTransInOutCome(const InOutCome& record) {
    if (!record.kind().isTransferOut()) return false;
    return isTransInOutCome(record.assetUid(), record.toAssetUid());
}

// True when money enters a transfer-expense account from one that is not. With card accounting on,
// a card on either side makes the answer false.
bool CommonData::isTransInOutCome(const std::string& assetUid, const std::string& toAssetUid) {
    const bool k = cardAccountingOn();
    const AssetPtr a = assetByUid(assetUid);
    const AssetPtr b = assetByUid(toAssetUid);
    const bool eA = isTransferExpense(a);
    const bool eB = isTransferExpense(b);
    if (isCard(a)) return !k && !eA && eB;
    return !eA && eB && (!k || !isCard(b));
}

// Adds up by period rules; records that count as neither, or have no kind, add nothing. With card
// accounting on, a bank expense of 30, a card expense of 20 and a card payment of 20 from the bank
// give out = 50: the card expense itself is left out.
InOutTotal CommonData::inOutSumWithTx(const std::vector<std::shared_ptr<InOutCome>>& records) {
    double in = 0, out = 0;
    for (const auto& r : records) {
        if (!r) continue;
        const CountedAs type = displayDoTypeByInOutCome(*r, kSumTypePeriod);
        if (type == mb::RecordKind::Income)
            in += r->amount();
        else if (type == mb::RecordKind::Expense)
            out += r->amount();
    }
    return {in, out};
}

// ---- settings ------------------------------------------------------------------------------

bool CommonData::isAutoComplete() {
    return cache().autoComplete;
}

// Is 1 until a settings row says otherwise, and again after Clean.
int CommonData::inputOrder() {
    return cache().inputOrder;
}
