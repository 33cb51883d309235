/*
 * Reads, saves and repairs accounts and their groups. Lists and most lookups build a predicate and
 * go through fetchAssets or fetchGroups, which sort by Order; deleted rows are filtered out by the
 * liveAsset and liveGroup predicates. Writes change objects in the shared context and then save
 * it, so upload stamps are set before the save. The migrations turn legacy numeric columns into
 * uid text, using the same decimal form for a row and for references to it so that the two still
 * meet. Most repairs touch just missing values, which lets them run again.
 */
#include "storage/AssetRepository.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "foundation/BasicDataXMLParser.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/CalcCurrency.h"
#include "storage/CloudSyncRequests.h"
#include "storage/CachedLookups.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreCodes.h"

namespace {

constexpr std::string_view kAssetRepositoryTag = "AssetRepository";
// Korean books start the card's usage target at this amount.
constexpr double kKoreanCardUsageHurdle = 300000;

using store::Predicate;

// isDel null, or none of the values.
Predicate liveWithout(std::initializer_list<int> states) {
    // Null is tested on its own so that rows whose isDel was never set, such as first-run groups,
    // count as live.
    std::vector<Predicate> parts;
    for (int s : states) parts.push_back(Predicate::notEqual(mb::entity::CommonKey::isDel, s));
    return Predicate::isNull(mb::entity::CommonKey::isDel) || Predicate::allOf(std::move(parts));
}

Predicate liveAsset() {
    return liveWithout({mb::IsDel::Deleted, mb::IsDel::AssetRemoved});
}

Predicate liveGroup() {
    return liveWithout({mb::IsDel::Deleted, mb::IsDel::AssetRemoved, mb::IsDel::GroupRetired});
}

// Treats the pseudo uid like an empty one, so the migrations refill a reference holding either.
bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == mb::PseudoUid::None;
}

std::string intText(std::int64_t n) {
    return fnd::format("%lld", static_cast<long long>(n));
}

// Unix milliseconds of local midnight starting 2019-11-19: the legacy
// columns of rows older than this still hold their deleted and totals flags.
std::int64_t legacyCutoffMillis() {
    return DateHelper::timeIntervalMillisecond(DateHelper::makeDateByInt(2019, 11, 19));
}

// May be null, so the callers here test it before reading a uid or an ISO code.
std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// Puts the older note first: "a" and "b" give "a", a blank line, then "b". An empty memo gets no
// separator.
std::string mergedMemo(const std::string& memoTitle, const std::string& memo) {
    return memo.empty() ? memoTitle : memoTitle + "\n\n" + memo;
}

}  // namespace

// ---- fetching

AssetRepository::Assets AssetRepository::fetchAssets(const Predicate& predicate) {
    store::FetchRequest request(Asset::kEntityName, predicate);
    request.sortDescriptors = {{Asset::Key::Order, true}};
    return fetchEntities<Asset>(request);
}

AssetRepository::Groups AssetRepository::fetchGroups(const Predicate& predicate,
                                                     bool uidDescending) {
    store::FetchRequest request(AssetGroup::kEntityName, predicate);
    request.sortDescriptors = {{AssetGroup::Key::Order, true}};
    // Settles ties, so groups sharing an Order are listed in a repeatable sequence.
    if (uidDescending) request.sortDescriptors.push_back({AssetGroup::Key::uid, false});
    return fetchEntities<AssetGroup>(request);
}

// ---- lookups

std::shared_ptr<Asset> AssetRepository::assetByUid(const std::string& uid) {
    return mb::entity::as<Asset>(dataByUid(Asset::kEntityName, uid));
}

// The live test is part of the query, so a deleted row with the same uid cannot hide a live one.
std::shared_ptr<Asset> AssetRepository::assetByUidNotDelete(const std::string& uid) {
    auto list = fetchAssets(Predicate::equal(Asset::Key::uid, uid) && liveAsset());
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<Asset> AssetRepository::getAssetByAid(int aId) {
    auto list = fetchAssets(Predicate::equal(Asset::Key::aId, aId));
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<AssetGroup> AssetRepository::assetGroupByUid(const std::string& uid) {
    return mb::entity::as<AssetGroup>(dataByUid(AssetGroup::kEntityName, uid));
}

std::shared_ptr<AssetGroup> AssetRepository::getAsseGrouptByAid(int aId) {
    auto list = fetchGroups(Predicate::equal(AssetGroup::Key::aId, aId));
    return list.empty() ? nullptr : list.front();
}

// A null account or a group that is not a credit-card group falls through to the app's start day.
// For a card, "25" gives 25, while empty text parses to 0 and gives 1. No upper limit is applied,
// so callers must cope with a day that a short month lacks.
int AssetRepository::getStartDayByAsset(const std::shared_ptr<Asset>& asset) {
    std::shared_ptr<AssetGroup> group;
    if (asset) group = CachedLookups::current().getAssetGroupPk(asset->groupUid());
    if (group && group->Status() == mb::AssetGroupStatus::CreditCard) {
        int day = fnd::text::intValue(asset->Card_DayFin());
        return day <= 1 ? 1 : day;
    }
    return mb::PeriodSettings::shared().appStartDay;
}

// ---- lists

AssetRepository::Assets AssetRepository::getAssetList(bool includeDeleted) {
    return fetchAssets(includeDeleted ? Predicate() : liveAsset());
}

AssetRepository::Assets AssetRepository::assetListByGroupUid(const std::string& groupUid,
                                                             bool isAll) {
    // Without this check, accounts that have no group would be returned as if they shared one.
    if (isNoUid(groupUid)) return {};
    Predicate byGroup = Predicate::equal(Asset::Key::groupUid, groupUid);
    return fetchAssets(isAll ? byGroup : byGroup && liveAsset());
}

AssetRepository::Groups AssetRepository::assetGroupList(bool includeDeleted) {
    return fetchGroups(includeDeleted ? Predicate() : liveGroup(), true);
}

namespace {

// The accounts of each group in turn; accounts of other groups drop out.
AssetRepository::Assets groupByGroup(const AssetRepository::Groups& groups,
                                     const AssetRepository::Assets& assets) {
    // Accounts arrive sorted by Order and are appended in that sequence, so each group keeps it.
    // With groups G1, G2 and accounts x (G2), y (G1), z (G2), the result is y, x, z.
    std::unordered_map<std::string, AssetRepository::Assets> byGroup;
    for (const auto& a : assets) byGroup[a->groupUid()].push_back(a);
    AssetRepository::Assets out;
    for (const auto& g : groups) {
        auto it = byGroup.find(g->uid());
        if (it == byGroup.end()) continue;
        out.insert(out.end(), it->second.begin(), it->second.end());
        byGroup.erase(it);  // a uid held by two groups lists its accounts once
    }
    return out;
}

}  // namespace

// A live account whose group is deleted is left out here, although getAssetList(false) still
// returns it.
AssetRepository::Assets AssetRepository::assetListNotDelete() {
    return groupByGroup(assetGroupList(false), getAssetList(false));
}

AssetRepository::Assets AssetRepository::assetListWithAssetGroupType(
    const std::vector<int>& statuses) {
    Groups groups;
    // The raw Status is checked for null first, so a group without a stored Status is not matched
    // by whatever number the getter gives for it.
    for (const auto& g : assetGroupList(false))
        if (!g->value(AssetGroup::Attr::Status).isNull() &&
            std::find(statuses.begin(), statuses.end(), g->Status()) != statuses.end())
            groups.push_back(g);
    return groupByGroup(groups, getAssetList(false));
}

AssetRepository::Assets AssetRepository::cardAssetList() {
    return assetListWithAssetGroupType({mb::AssetGroupStatus::CreditCard});
}

AssetRepository::Assets AssetRepository::getAssetTransferExpenseList(bool includeDeleted) {
    Predicate flagged = Predicate::equal(Asset::Key::transferExpense, 1);
    return fetchAssets(includeDeleted ? flagged : flagged && liveAsset());
}

// ---- writes

// Stamped before the one save: a failed save rolls the stamp back with the
// change, and a saved change is always marked for upload.
bool AssetRepository::updateAsset(const std::shared_ptr<Asset>& asset, bool isSync) {
    // The caller has already changed the account in the context; this call adds the stamp and
    // saves.
    if (!asset) return false;
    if (isSync) stampForUpload({asset});
    return static_cast<bool>(save("updateAsset"));
}

bool AssetRepository::updateAssetList(const Assets& assets, bool isSync) {
    // Nothing to do counts as success, and no save is made, so other pending changes in the
    // context stay pending.
    if (assets.empty()) return true;
    // A reordering of many accounts writes once.
    if (isSync) stampForUpload(assets);
    return static_cast<bool>(save("updateAssetList"));
}

// The clock is read once, so all accounts of a batch carry the same utime. Null entries are
// skipped.
void AssetRepository::stampForUpload(const Assets& assets) {
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    for (const auto& a : assets) {
        if (!a) continue;
        a->setUtime(now);
        a->setIsSynced(mb::SyncState::Pending);
    }
}


// Unlike the account saves, this has no isSync choice: the group is stamped for upload each time.
bool AssetRepository::updateAssetGroup(const std::shared_ptr<AssetGroup>& group, bool isAdd) {
    if (!group) return false;
    if (isAdd) group->setIsDel(mb::IsDel::Live);
    group->setUtime(DateHelper::timeIntervalMillisecondNow());
    group->setIsSynced(mb::SyncState::Pending);
    return static_cast<bool>(save("updateAssetGroup"));
}

// Opens a gap at targetOrder: with Orders 1, 2, 3 and target 2, the groups end at 1, 3, 4 and
// place 2 is free. Deleted groups move too, and the shifted rows are not stamped for upload.
void AssetRepository::reOrderAssetGroupWithTargetOrder(int targetOrder) {
    for (const auto& g : fetchGroups(
             Predicate::compare(AssetGroup::Key::Order, Predicate::Op::GreaterEqual, targetOrder)))
        g->setOrder(g->Order() + 1);
    saveLogged("reOrderAssetGroup");
}

// Deletes the rows themselves, those already flagged as deleted included, instead of setting
// isDel.
void AssetRepository::deleteAssetAll() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (const auto& a : getAssetList(true)) ctx->deleteObject(a);
    saveLogged("deleteAssetAll");
}

// ---- first run

void AssetRepository::saveBasicAssetGroup() {
    BasicDataXMLParser parser(fnd::Bundle::mainBundle().pathForResource("assets_group", "xml"));
    parser.startPasing();
    const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
    auto uids = uidsOfEntity(AssetGroup::kEntityName);
    // Without the list of stored uids, duplicates could not be ruled out, so nothing is added.
    if (!uids) return;
    for (const auto& item : parser.getBasicData()) {
        // id;name;(unused);(unused);order
        auto fields = fnd::text::componentsSeparatedBy(item.second, ";");
        int id = fnd::text::intValue(fields[0]);
        // Text that is not a number parses to 0, so such an entry is skipped.
        if (id == 0) continue;
        std::string uid = intText(id);
        // Insert both checks and records the uid, so an id repeated within the list is also added
        // once.
        if (!uids->insert(uid).second) continue;
        auto group =
            mb::entity::as<AssetGroup>(newObjectForEntityForName(AssetGroup::kEntityName, uid));
        if (!group) return;
        group->setAId(id);
        // The list id doubles as the Status, which makes id 2 the credit-card group and id 3 the
        // debit-card group.
        group->setStatus(id);
        // List order "3" is stored as 103, and an entry without the field as 100.
        group->setOrder(fnd::text::intValue(fields.size() > 4 ? fields[4] : "") + 100);
        group->setAssetGroupName(fields.size() > 1 ? fields[1] : "");
        group->setUtime(now);
    }
    saveLogged("saveBasicAssetGroup");
}

void AssetRepository::saveBasicAsset() {
    auto main = mainCurrency();
    auto uids = uidsOfEntity(Asset::kEntityName);
    if (!uids) return;
    // Returns null when the uid is already stored as well as when the row cannot be created, so
    // callers may set further values just on a non-null result.
    auto add = [&](const char* uid, const std::string& name, const char* groupUid, int order) {
        if (!uids->insert(uid).second) return std::shared_ptr<Asset>();
        auto asset = mb::entity::as<Asset>(newObjectForEntityForName(Asset::kEntityName, uid));
        if (!asset) return asset;
        asset->setNicName(name);
        asset->setGroupUid(std::string(groupUid));
        asset->setOrder(order);
        if (main) asset->setCurrencyUid(main->uid());
        return asset;
    };
    const fnd::Bundle& bundle = fnd::Bundle::mainBundle();
    // The group arguments must equal the uids saveBasicAssetGroup makes from the list ids, since
    // accounts find their group by that text.
    add("1", bundle.localizedString("Cash", ""), "11", 1);
    add("2", bundle.localizedString("Bank Accounts", ""), "1", 2);
    saveLogged("saveBasicAsset");
    // Entered for a newly created card alone, so a stored card keeps its own days and usage
    // target.
    if (auto card = add("3", NSStringLocalized::localizedXml("card"), "2", 3)) {
        card->setCard_DayFin(std::string("1"));
        card->setCard_DayPay(std::string("1"));
        if (Config::IsKorean()) card->setCard_usage_hurdle_amount(kKoreanCardUsageHurdle);
    }
    saveLogged("saveBasicAsset");
}

// ---- migrations and repairs

void AssetRepository::migrationAssetCurrency() {
    if (!appDelegate()) return;
    CurrencyRepository currencies(*appDelegate());
    auto main = mainCurrency();
    for (const auto& asset : getAssetList(true)) {
        // An existing number is kept, because other rows may refer to it.
        if (asset->aId() == 0)
            asset->setAId(static_cast<int>(nextAvailble(Asset::Key::aId, Asset::kEntityName)));
        // Without a main currency there is nothing to point at; a catalogue
        // row is never added under an empty main ISO.
        if (!main) {
            asset->setCurrencyId(0);
            continue;
        }
        // An empty symbol, or one the catalogue does not know, keeps the
        // account in the main currency rather than inventing a currency.
        const std::string iso = CalcCurrency::currencyISOFromSymbol(asset->Card_Account_Name());
        if (iso.empty()) {
            asset->setCurrencyId(main->aId());
            continue;
        }
        // A known currency that has no row under this main currency is added with rate 1.0 and
        // fetched again to obtain its aId. If it still cannot be found, the account takes the main
        // currency's aId.
        auto row = currencies.getCurrencyByMainIsoAndIso(main->mainIso(), iso);
        if (!row) {
            currencies.addCurrencyRateOld(main->mainIso(), iso, 1.0, true);
            row = currencies.getCurrencyByMainIsoAndIso(main->mainIso(), iso);
        }
        asset->setCurrencyId(row ? row->aId() : main->aId());
    }
    saveLogged("migrationAssetCurrency");
}

void AssetRepository::migration2192() {
    migration2192(assetGroupList(true), getAssetList(true));
    // Any value but "YES" lets assetMemoFix run, so this makes it check the notes again after the
    // migration.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("NO"), kAssetMemoFixKey);
}

// Fills uids and references that are missing, and leaves usable ones alone. A group with aId 12
// and no uid becomes "12", and an account with Group_ID 12 and no groupUid also gets "12", so the
// link survives. Changing the text form on one side alone would break it. A legacy number of 0
// means there is nothing to copy.
void AssetRepository::migration2192(const Groups& groups, const Assets& assets) {
    if (!appDelegate()) return;
    for (const auto& g : groups)
        if (isNoUid(g->uid()) && g->aId() != 0) g->setUid(intText(g->aId()));

    CurrencyRepository currencies(*appDelegate());
    auto main = mainCurrency();
    for (const auto& a : assets) {
        if (isNoUid(a->uid()) && a->aId() != 0) a->setUid(intText(a->aId()));
        if (isNoUid(a->groupUid()) && a->Group_ID() != 0) a->setGroupUid(intText(a->Group_ID()));
        // Goes by the legacy currencyId, then by the main currency; with neither, the field stays
        // as it was.
        if (isNoUid(a->currencyUid())) {
            auto row = currencies.getCurrencyByAid(a->currencyId());
            if (!row) row = main;
            if (row) a->setCurrencyUid(row->uid());
        }
        if (isNoUid(a->cardAssetUid()) && a->Card_Account_ID() != 0)
            a->setCardAssetUid(intText(a->Card_Account_ID()));
        // Non-empty legacy text replaces the current value, even when it parses to 0.
        // assetIsDelIsReflectFix, by contrast, fills in zeros only.
        if (!a->zData().empty()) a->setIsDel(fnd::text::intValue(a->zData()));
        if (!a->zData2().empty()) a->setIsReflect(fnd::text::intValue(a->zData2()));
        // A second run (the migration repeats for some stores) must not put
        // the older note in front twice.
        const std::string title = a->memoTitle();
        // Here the note always follows the separator, even an empty one.
        if (!title.empty() && !fnd::text::contains(a->memo(), title))
            a->setMemo(title + "\n\n" + a->memo());
    }
    saveLogged("migration2192");
}

// Picks rows by their uid alone, but the shared migration then handles their other legacy columns
// too. A group with uid "0" is taken only if it has an aId to build a uid from. The memo key is
// not reset.
void AssetRepository::migration2192Fix() {
    Groups groups =
        fetchGroups(Predicate::parse("uid == null || uid == '' || (aId != 0 && uid == '0')"));
    Assets assets = fetchAssets(Predicate::parse("uid == null || uid == '' || uid == '0'"));
    if (!groups.empty()) fnd::Log::info(kAssetRepositoryTag, "assetGroups migration fix");
    if (!assets.empty()) fnd::Log::info(kAssetRepositoryTag, "assets migration fix");
    if (groups.empty() && assets.empty()) return;
    migration2192(groups, assets);
}

// Fills a flag only while it is 0, so a later choice wins: zData "1" turns isDel 0 into 1 but
// leaves 3 alone. A utime of 0 counts as old here.
void AssetRepository::assetIsDelIsReflectFix() {
    const std::int64_t cutoff = legacyCutoffMillis();
    for (const auto& a : getAssetList(true)) {
        if (a->utime() >= cutoff) continue;
        int del = fnd::text::intValue(a->zData());
        if (del != 0 && a->isDel() == 0) a->setIsDel(del);
        int reflect = fnd::text::intValue(a->zData2());
        if (reflect != 0 && a->isReflect() == 0) a->setIsReflect(reflect);
    }
    saveLogged("assetIsDelIsReflectFix");
}

// An account joins the first live group only when Group_ID is 0 as well, since a nonzero Group_ID
// still tells migration2192 the real group. Here a utime of 0 does not count as old, so such an
// account without any id gets a new uid.
void AssetRepository::assetUidGroupUidFix() {
    Groups live = assetGroupList(false);
    const std::int64_t cutoff = legacyCutoffMillis();
    for (const auto& a : getAssetList(true)) {
        if (a->groupUid().empty() && a->Group_ID() == 0 && !live.empty())
            a->setGroupUid(live.front()->uid());
        // Rows of that age without any id are left for the uid migration.
        const bool oldRow = a->utime() > 0 && a->utime() <= cutoff;
        if (isNoUid(a->uid()) && a->aId() == 0 && !oldRow) a->setUid(newUid());
    }
    saveLogged("assetUidGroupUidFix");
}

void AssetRepository::assetMemoFix() {
    fnd::UserDefaults defaults = fnd::UserDefaults::standardUserDefaults();
    if (defaults.stringForKey(kAssetMemoFixKey) == "YES") return;
    for (const auto& a : getAssetList(true)) {
        const std::string title = a->memoTitle();
        // Skips accounts whose memo already holds the older note, for instance after
        // migration2192.
        if (title.empty() || fnd::text::contains(a->memo(), title)) continue;
        a->setMemo(mergedMemo(title, a->memo()));
    }
    saveLogged("assetMemoFix");
    defaults.setObject(std::string("YES"), kAssetMemoFixKey);
}

// Works in three steps: collect the debit cards to move, move them into one new group per source
// group, then look at what is left behind. A source group that still has accounts stays beside the
// new one; an emptied one is retired and the new group takes over its name. With no such cards it
// returns before changing anything.
void AssetRepository::checkCardNormalMigration2194() {
    // Debit cards paid from no account (or from themselves).
    Assets movers;
    // Deleted groups and deleted accounts are included, so hidden rows are moved as well.
    for (const auto& g :
         fetchGroups(Predicate::equal(AssetGroup::Key::Status, mb::AssetGroupStatus::DebitCard)))
        for (const auto& a : assetListByGroupUid(g->uid(), true))
            if (a->cardAssetUid().empty() || a->cardAssetUid() == a->uid()) movers.push_back(a);
    if (movers.empty()) return;
    // New groups are made in the order their first card appears here; the stable sort keeps cards
    // with equal Order in the sequence they were collected.
    std::stable_sort(movers.begin(), movers.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });

    // Ties a source group to its new group. originalAccountCount is the number of accounts before
    // any of them moved.
    struct Replacement {
        std::shared_ptr<AssetGroup> original;
        std::shared_ptr<AssetGroup> added;
        int originalAccountCount = 0;
    };
    std::vector<Replacement> replacements;
    // Holds positions in the vector, which stay valid when it grows, unlike references to its
    // elements.
    std::map<std::string, std::size_t> byOriginalUid;
    int moved = 0;
    const std::string bankText = fnd::Bundle::mainBundle().localizedString("Bank Accounts", "");

    for (const auto& mover : movers) {
        auto found = byOriginalUid.find(mover->groupUid());
        if (found == byOriginalUid.end()) {
            auto original = assetGroupByUid(mover->groupUid());
            if (!original) continue;
            // Read before the shift, which moves the source group too: at Order 5 it goes to 6,
            // and the new group takes 5.
            const int position = original->Order();
            reOrderAssetGroupWithTargetOrder(position);
            auto added =
                mb::entity::as<AssetGroup>(newObjectForEntityForName(AssetGroup::kEntityName));
            if (!added) return;
            added->setAssetGroupName(fnd::format("%@ (%@)", original->AssetGroupName(), bankText));
            added->setOrder(position);
            // Remembers the new group's uid in the user settings; the entry is removed below if
            // the group turns out to replace its source entirely.
            UserSettings::saveUserDefaultOrgCheckCardAssetGroup(added->uid());
            updateAssetGroup(added, true);
            // Has to be counted before the first card's groupUid changes, or the total would be
            // too low.
            int count = static_cast<int>(assetListByGroupUid(original->uid(), true).size());
            found = byOriginalUid.emplace(original->uid(), replacements.size()).first;
            replacements.push_back({original, added, count});
        }
        mover->setGroupUid(replacements[found->second].added->uid());
        // Clears the paying account, including a card's reference to itself, as the account now
        // belongs to an ordinary group.
        mover->setCardAssetUid(std::nullopt);
        ++moved;
    }
    saveLogged("checkCardNormalMigration2194");

    int groupsKept = 0;
    int accountsKept = 0;
    for (const auto& r : replacements) {
        // Deleted accounts count as well, so a group holding nothing else is still kept.
        int left = static_cast<int>(assetListByGroupUid(r.original->uid(), true).size());
        if (left > 0) {
            ++groupsKept;
            accountsKept += left;
            continue;
        }
        // Every account left: the new group takes the old one's place and name.
        r.original->setIsDel(mb::IsDel::GroupRetired);
        r.added->setAssetGroupName(r.original->AssetGroupName());
        UserSettings::removeUserDefaultOrgCheckCardAssetGroup(r.added->uid());
        // Takes fully moved groups out of the total. If one group moved all 3 of its accounts and
        // another 2 of 5, moved goes from 5 to 2, with 1 group and 3 accounts kept.
        moved -= r.originalAccountCount;
    }
    saveLogged("checkCardNormalMigration2194");

    // Reports only when at least one source group was split; complete replacements send no log.
    if (groupsKept > 0)
        CloudSyncRequests::current().sendLog(
            "CheckCard", {{"assetGroup", groupsKept}, {"asset", accountsKept}, {"moveAsset", moved}});
}
