// Repairs of data older than version 2112: recurring templates and
// favourite marks become rules and favourites, broken transfer pairs are
// linked again, rows that records still point at are recreated as deleted
// rows, and missing legacy ids are filled.

#include <map>
#include <set>
#include <tuple>

#include "foundation/DateHelper.h"
#include "interchange/MigrationForPro.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/FetchRequest.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/Budget.h"
#include "storage/CategoryMO.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/Property.h"
#include "storage/RepeatTransaction.h"

using store::Predicate;
namespace T = mb::EtcDataType;

namespace {

constexpr std::string_view kMigrationForProRepairsTag = "MigrationForPro";
// This text is written to the row as it stands, while the account and group texts below are keys
// that go through localizedOrKey first.
constexpr const char* kDeletedCategory = "Deleted Category";
constexpr const char* kDeletedAccountKey = "Deleted Account";
constexpr const char* kDeletedGroupKey = "Deleted Account Type";
// Old versions wrote the settlement and payment days with a word around
// the number.
constexpr const char* kDayWords[] = {"일",    "日",      "Every ", "Chaque ",
                                     "Todo ", "Каждый ", "Cada ",  "Jeder "};
// Separators old versions left in amount texts.
constexpr const char* kAmountSeparators[] = {",", ".", "\u00A0", "\u066C", "'"};

std::int64_t nowMillis() {
    return DateHelper::timeIntervalMillisecondNow();
}

// The text before the first "|", when there is one.
std::optional<std::string> beforeBar(const std::string& text) {
    // Text without a bar comes back as one part, so "USD" gives nullopt and "USD|Cash" gives
    // "USD". Text that starts with the bar gives an empty string, not nullopt, so a caller's
    // fallback is not used for it.
    const auto parts = fnd::text::componentsSeparatedBy(text, "|");
    if (parts.size() < 2) return std::nullopt;
    return parts[0];
}

// A rule or favourite names its accounts and category the way the old
// record did: a transfer-out template becomes an incoming rule on the
// other account.
struct Targets {
    // Set for transfers only, just as category is set only for the other kinds. The callers test
    // both before writing, so the attribute that does not apply stays unset on the new row.
    std::optional<int> toAccount;
    std::optional<int> category;
    int account = 0;
    mb::RecordKind doType = mb::RecordKind::Income;
};

// Both legs of a transfer lead to the same targets. An outgoing leg with Asset_ID 3 and
// Category_ID 7 gives toAccount 3 and account 7; its incoming partner, with Asset_ID 7 and
// Category_ID 3, gives the same two values, and both get the kind TransferIn. A change to one
// branch has to keep this symmetry.
Targets targetsOf(const InOutCome& record) {
    Targets t;
    const mb::RecordKind kind = record.kind();
    if (kind.isTransferOut()) t.toAccount = record.Asset_ID();
    if (kind.isTransferIn()) t.toAccount = record.Category_ID();
    if (!kind.isTransfer()) t.category = record.Category_ID();
    t.account = kind.isTransferOut() ? record.Category_ID() : record.Asset_ID();
    t.doType = kind.isTransferOut() ? mb::RecordKind::TransferIn : kind;
    return t;
}

// The text of the value, told apart from null, for matching rows as a
// fetch by equality would.
std::string keyPart(const store::Value& v) {
    // The marker lets two missing values match each other without a missing value matching an
    // empty text.
    return v.isNull() ? std::string("\x01") : v.debugDescription();
}

std::string localizedOrKey(const char* key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

}  // namespace

// The order matters. repeatDataMigration needs the templates that repeatDataDelete removes, and
// favoriteMigration comes after both so that a template carrying a mark does not become a
// favourite. recoveryDeletedAccCate runs before recoveryDeletedAccGroup because a recreated
// account brings a group id that may be gone too. The recovery steps pass over id 0, which
// categoryMigration and accountGroupZeroProblem replace afterwards.
void MigrationForPro::before2112DataMigration() {
    if (version_ >= 2112) return;
    // Versions 1279 and 2001 take this branch, 1280 and 2000 do not; the steps after it run for
    // each version below 2112.
    if (version_ < 1280 || (version_ >= 2001 && version_ <= 2111)) {
        repeatDataMigration();
        repeatDataDelete();
        favoriteMigration();
    }
    moveDataMigration();
    recoveryDeletedAccCate();
    recoveryDeletedAccGroup();
    categoryMigration();
    memoMigration();
    accountGroupZeroProblem();
    budgetMigration();
    fnd::Log::info(kMigrationForProRepairsTag, "before2112DataMigration");
}

// Turns each legacy rule row and the template record it names into one RepeatTransaction, then
// deletes both. A rule that finds no template is skipped and its row is kept.
void MigrationForPro::repeatDataMigration() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    const double now = fnd::Date::now().timeIntervalSince1970();
    const auto rows = fetchEntities<Etc>(store::FetchRequest(
        Etc::kEntityName, Predicate::parse("DataType == %d", {T::legacy_repeat})));
    fnd::Log::info(
        kMigrationForProRepairsTag, fnd::format("repeatDataMigration objsRepeat:%ld", static_cast<long>(rows.size())));
    // The templates by id, read once: a fetch per rule would read every
    // record each time.
    std::map<int, std::vector<std::shared_ptr<InOutCome>>> templatesById;
    // One id can belong to several templates, hence a list for each id. Templates without an id
    // are left out here, so no rule can claim them and repeatDataDelete removes them later.
    for (const auto& t : fetchEntities<InOutCome>(store::FetchRequest(
             InOutCome::kEntityName, Predicate::equal("cardDivideMonth", kRepeatTemplate))))
        if (!t->value(InOutCome::Key::aId).isNull()) templatesById[t->aId()].push_back(t);
    // Rules take no record ids, so the next free one stays the same.
    const std::int64_t nextRecordId = nextAvailble("aId", InOutCome::kEntityName);
    for (const auto& rule : rows) {
        const fnd::Date today = fnd::Date::now();
        // Today's date is the fallback for a rule whose zData1 is not made of three parts. A text
        // such as "2015-3-9" splits into year, month and day and replaces it.
        fnd::Date next = DateHelper::makeDateByInt(
            DateHelper::year(today), DateHelper::month(today), DateHelper::day(today));
        const auto ymd = fnd::text::componentsSeparatedBy(rule->zData1(), "-");
        if (ymd.size() == 3)
            next =
                DateHelper::makeDateByInt(fnd::text::intValue(ymd[0]), fnd::text::intValue(ymd[1]),
                                          fnd::text::intValue(ymd[2]));
        // The number has to survive the trip to int and back: " 12 " is trimmed and names template
        // 12, while "012" turns into "12", differs from the text and names none.
        const std::string data = fnd::text::trimWhitespace(rule->Data());
        // A rule names its template by the number in Data; anything else
        // names none and the rule row stays.
        if (data.empty() || std::to_string(fnd::text::intValue(data)) != data) continue;
        auto found = templatesById.find(fnd::text::intValue(data));
        if (found == templatesById.end()) continue;
        auto& templates = found->second;
        if (templates.size() > 1)
            fnd::Log::info(kMigrationForProRepairsTag, fnd::format("Problem objsRepeatInEx %ld",
                                             static_cast<long>(templates.size())));
        // The list is empty when earlier rules with the same id have used up its templates; this
        // rule then stays as it is.
        if (templates.empty()) continue;
        const InOutCome& t = *templates.front();
        std::string amount = t.Money();
        for (const char* separator : kAmountSeparators)
            amount = fnd::text::replaceOccurrences(amount, separator, "");
        const Targets targets = targetsOf(t);
        // 0 means that the record has no sub-category; the rule's subcategory_id is then left
        // unset, whereas a favourite stores the 0.
        const int sub = fnd::text::intValue(t.zData2());
        auto r = ctx->insertObject(RepeatTransaction::kEntityName, getUUid());
        if (!r) return;
        r->setValue("repeatType", fnd::text::intValue(rule->zData2()));
        r->setValue("aId", nextRecordId);
        // useTime is in whole seconds, while nextDate and utime on the same row are in
        // milliseconds.
        r->setValue("useTime", static_cast<std::int64_t>(now));
        r->setValue("nextDate", DateHelper::timeIntervalMillisecond(next));
        // The currency is the part of Asset_Name before the bar. Without a bar the whole name is
        // taken, and pastStandCur stands in only when the name is null; favoriteMigration differs
        // here and falls back to the country's currency when there is no bar.
        const bool named = !t.value(InOutCome::Key::Asset_Name).isNull();
        r->setValue("currency_sub", named ? fnd::text::componentsSeparatedBy(t.Asset_Name(), "|")[0]
                                          : mb::CurrencySettings::shared().pastStandCur);
        r->setValue("amount_sub", amount);
        // The amount as the favourites carry it, so that the currency step
        // scales rules and favourites alike.
        r->setValue("amountSub", fnd::text::doubleValue(amount));
        r->setValue("mark", t.value(InOutCome::Key::mark));
        r->setValue("memo", t.value(InOutCome::Key::memo));
        r->setValue("payee", t.value(InOutCome::Key::Content));
        if (targets.toAccount) r->setValue("to_account_id", *targets.toAccount);
        if (targets.category) r->setValue("category_id", *targets.category);
        r->setValue("account_id", targets.account);
        r->setValue("doType", targets.doType.code());
        if (sub != 0) r->setValue("subcategory_id", sub);
        r->setValue("isDel", 0);
        r->setValue("utime", nowMillis());
        // The template is deleted only after its last value has been read. Taking it out of the
        // list as well makes a second rule with the same id use the next template instead of this
        // deleted one.
        ctx->deleteObject(templates.front());
        templates.erase(templates.begin());
        ctx->deleteObject(rule);
        // Saved once per rule, after the insert and both deletions, so that a save never holds the
        // new rule together with the old row it replaces. Under MigrationTransaction these saves
        // are held back until the end.
        saveLogged("repeatDataMigration");
    }
}

// Removes the templates that no rule has claimed: those without an id, surplus ones sharing an id,
// and those no rule row names. It must not run before repeatDataMigration, which would then find
// nothing to convert.
void MigrationForPro::repeatDataDelete() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    const auto templates = fetchEntities<InOutCome>(store::FetchRequest(
        InOutCome::kEntityName, Predicate::equal("cardDivideMonth", kRepeatTemplate)));
    fnd::Log::info(kMigrationForProRepairsTag, fnd::format("repeatDataDelete %ld", static_cast<long>(templates.size())));
    for (const auto& t : templates) {
        ctx->deleteObject(t);
        saveLogged("repeatDataDelete");
    }
}

// Adds a favourite for each marked record and leaves the record itself, with its mark, in place. A
// second run would therefore add the same favourites again; the version check in
// before2112DataMigration is what guards against that.
void MigrationForPro::favoriteMigration() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    const auto marked = fetchEntities<InOutCome>(store::FetchRequest(
        InOutCome::kEntityName, Predicate::parse("zData1 != 0 && zData1 != null")));
    fnd::Log::info(kMigrationForProRepairsTag, fnd::format("favoriteMigration %ld", static_cast<long>(marked.size())));
    FavRepository favourites;
    const std::string country = mb::CurrencySettings::shared().countryMoney;
    for (const auto& t : marked) {
        // An empty mark is neither null nor an order, so it is dropped here together with the
        // balance differences.
        if (t->kind().isBalanceDifference() || t->zData1().empty()) continue;
        const Targets targets = targetsOf(*t);
        auto fav = ctx->insertObject(FavTransaction::kEntityName);
        if (!fav) return;
        // The row is stored with a null uid. Among the rows created by these repairs, only the
        // recurring rules are given one from getUUid.
        fav->setValue("uid", store::Value());
        // Asked again for each favourite because each one takes an id of its own, unlike the
        // rules, which share a single value.
        fav->setValue("aId", favourites.nextAvailble("aId", FavTransaction::kEntityName));
        fav->setValue("order", fnd::text::intValue(t->zData1()));
        if (targets.toAccount) fav->setValue("to_account_id", *targets.toAccount);
        if (targets.category) fav->setValue("category_id", *targets.category);
        fav->setValue("account_id", targets.account);
        fav->setValue("subcategory_id", fnd::text::intValue(t->zData2()));
        fav->setValue("memo", t->value(InOutCome::Key::memo));
        fav->setValue("payee", t->value(InOutCome::Key::Content));
        fav->setValue("currency_sub", beforeBar(t->Asset_Name()).value_or(country));
        fav->setValue("amountSub", fnd::text::doubleValue(t->Money()));
        fav->setValue("doType", targets.doType.code());
        fav->setValue("mark", t->mark());
        fav->setValue("isDel", 0);
        fav->setValue("utime", nowMillis());
    }
    saveLogged("favoriteMigration");
}

// Links transfer legs whose OppositeAid names a record that does not exist. Two legs are paired
// when date, amount and memo agree and their accounts are mirrored, and only if each is the
// other's sole candidate. Identical transfers between the same accounts stay unlinked, because
// nothing tells their legs apart.
void MigrationForPro::moveDataMigration() {
    const auto all = fetchEntities<InOutCome>(InOutCome::fetchRequest());
    // The ids are collected once: the step changes links but no aId, so the set stays right
    // throughout the loop.
    std::set<int> ids;
    for (const auto& r : all)
        if (!r->value(InOutCome::Key::aId).isNull()) ids.insert(r->aId());
    auto namesNoRecord = [&](int aId) { return ids.count(aId) == 0; };
    // Records by what a partner leg must share with them.
    using Key = std::tuple<std::string, std::string, std::string, std::string, int, int>;
    auto keyOf = [](const std::string& kind, const InOutCome& r, int categoryId, int assetId) {
        return Key(kind, keyPart(r.value(InOutCome::Key::Date)),
                   keyPart(r.value(InOutCome::Key::Money)), keyPart(r.value(InOutCome::Key::memo)),
                   categoryId, assetId);
    };
    // OppositeAid is not part of the key, so the links written further down do not make this index
    // stale.
    std::multimap<Key, std::shared_ptr<InOutCome>> legs;
    for (const auto& r : all)
        if (r->kind().isTransfer())
            legs.emplace(keyOf(r->Do_Type(), *r, r->Category_ID(), r->Asset_ID()), r);

    // The one leg of the other direction that matches, or nullptr.
    auto onlyPartner = [&](const InOutCome& leg) -> std::shared_ptr<InOutCome> {
        // The search key has the direction and both ids swapped. An outgoing leg with Asset_ID 3
        // and Category_ID 7 looks for an incoming leg with Category_ID 3 and Asset_ID 7.
        const std::string other = leg.kind().isTransferOut() ? mb::RecordKind::TransferIn.text()
                                                             : mb::RecordKind::TransferOut.text();
        const auto [first, last] =
            legs.equal_range(keyOf(other, leg, leg.Asset_ID(), leg.Category_ID()));
        // Exactly one match is accepted: an empty range has no partner, and a range of two or more
        // is ambiguous.
        if (first == last || std::next(first) != last) return nullptr;
        return first->second;
    };
    for (const auto& t : all) {
        // An id of 0 or below claims no partner, and one that names an existing record needs no
        // repair. Once a pair is linked, its second leg is passed over here when the loop reaches
        // it.
        if (t->OppositeAid() <= 0 || !namesNoRecord(t->OppositeAid())) continue;
        if (!t->kind().isTransfer()) continue;
        const auto partner = onlyPartner(*t);
        // The partner must have a broken link of its own. One that has no link, or is joined to an
        // existing record, is not taken over.
        if (!partner || partner->OppositeAid() == 0 || !namesNoRecord(partner->OppositeAid()))
            continue;
        // Both ways: a leg whose own search finds two candidates is left
        // alone, whichever of them is looked at first.
        if (onlyPartner(*partner) != t) continue;
        t->setOppositeAid(partner->aId());
        partner->setOppositeAid(t->aId());
    }
    saveLogged("moveDataMigration");
}

// Recreates, as deleted rows, the accounts and categories that records still point at. The first
// record naming a missing id supplies the values for the new row. categoryDic_ has to be filled
// before this runs, as it holds the known categories that later steps work with.
void MigrationForPro::recoveryDeletedAccCate() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    std::set<int> accounts;
    for (const auto& a : AssetRepository().getAssetList(true))
        if (!a->value(Asset::Key::aId).isNull()) accounts.insert(a->aId());
    const std::string country = mb::CurrencySettings::shared().countryMoney;
    auto recoverAccount = [&](const InOutCome& t, int aId) {
        auto a = ctx->insertObject(Asset::kEntityName);
        if (!a) return;
        a->setValue("uid", store::Value());
        a->setValue("aId", aId);
        a->setValue("NicName",
                    t.Asset_Nic().empty() ? localizedOrKey(kDeletedAccountKey) : t.Asset_Nic());
        // The record's group may be missing as well; recoveryDeletedAccGroup checks it in the step
        // that follows.
        a->setValue("Group_ID", t.value(InOutCome::Key::Asset_Group));
        a->setValue("Order", kRecoveredOrder);
        a->setValue("Card_Account_Name", country);
        a->setValue("utime", nowMillis());
        a->setValue("zData", kDeletedAccount);
        // Entered at once, so that the next record with the same account does not create it a
        // second time.
        accounts.insert(aId);
        fnd::Log::info(kMigrationForProRepairsTag, fnd::format("recovered account %d", aId));
    };
    auto recoverCategory = [&](const InOutCome& t, int aId, const std::string& name, int status,
                               std::optional<std::string> parent) {
        auto c = ctx->insertObject(CategoryMO::kEntityName);
        if (!c) return;
        c->setValue("uid", store::Value());
        c->setValue("aId", aId);
        c->setValue("Name", name);
        c->setValue("Order", kRecoveredOrder);
        c->setValue("doType", fnd::text::intValue(t.Do_Type()));
        c->setValue("Status", status);
        // A sub-category keeps its parent's id as text in zData; a main category passes nullopt
        // and leaves it unset.
        if (parent) c->setValue("zData", *parent);
        c->setValue("utime", nowMillis());
        c->setValue("isDel", 1);
        // Makes the new category known to later records and to the sub-category branch of this
        // same record, so one id is recovered once.
        categoryDic_[aId] = mb::entity::as<CategoryMO>(c);
        fnd::Log::info(kMigrationForProRepairsTag, fnd::format("recovered category %d %@", aId, name));
    };

    for (const auto& t : fetchEntities<InOutCome>(InOutCome::fetchRequest())) {
        // The kind decides what Category_ID points at: the other account in a transfer, a category
        // in an income or expense.
        const mb::RecordKind kind = t->kind();
        // An id of 0 names no row, so there is nothing to recreate.
        if (kind.isTransfer() && t->Category_ID() != 0 && !accounts.count(t->Category_ID()))
            recoverAccount(*t, t->Category_ID());
        if (kind.isIncomeOrExpense()) {
            const store::Value nameValue = t->value(InOutCome::Key::Category_Name);
            const std::string name = t->Category_Name();
            if (t->Category_ID() != 0 && !categoryWithId(t->Category_ID())) {
                // Category_Name holds both levels: "Food/Lunch" gives "Food" for the main
                // category. When nothing stands before the slash, as in "/Lunch", the main name is
                // empty and the line below falls back to the name without its slashes, "Lunch".
                std::string main = nameValue.isNull()
                                       ? std::string(kDeletedCategory)
                                       : fnd::text::componentsSeparatedBy(name, "/")[0];
                if (main.empty()) main = fnd::text::replaceOccurrences(name, "/", "");
                recoverCategory(*t, t->Category_ID(), main, 0, std::nullopt);
            }
            const std::string subText = t->zData2();
            const int sub = fnd::text::intValue(subText);
            // Empty text, "0" and text without a number all mean that there is no sub-category to
            // look for.
            if (!subText.empty() && subText != "0" && sub != 0 && !categoryWithId(sub)) {
                std::string subName = kDeletedCategory;
                if (!nameValue.isNull()) {
                    // The cut is at the first slash, so "Food/Lunch/Late" gives "Lunch/Late", and
                    // a name without a slash is used whole.
                    const auto slash = name.find('/');
                    subName = slash == std::string::npos ? name : name.substr(slash + 1);
                }
                std::optional<std::string> parent;
                // A main category recovered just above is already found here, so a lost pair gets
                // its link back. A parent stored as "0" is rewritten by categoryMigration once
                // that category has received a real id.
                if (auto main = categoryWithId(t->Category_ID()))
                    parent = std::to_string(main->aId());
                recoverCategory(*t, sub, subName, kSubCategoryStatus, parent);
            }
        }
        // Checked for each kind of record; for a transfer this is its second account, after the
        // one in Category_ID.
        if (t->Asset_ID() != 0 && !accounts.count(t->Asset_ID())) recoverAccount(*t, t->Asset_ID());
    }
    saveLogged("recoveryDeletedAccCate");
}

// Goes through the accounts once for two repairs: it recreates the groups they still point at, and
// it reduces their settlement and payment days to the bare number.
void MigrationForPro::recoveryDeletedAccGroup() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    AssetRepository repo;
    std::set<int> liveGroups;
    const auto live = repo.assetGroupList(false);
    // Groups without an id cannot be pointed at, so they do not count as present.
    for (const auto& g : live)
        if (!g->value(AssetGroup::Key::aId).isNull()) liveGroups.insert(g->aId());
    const std::string groupName = localizedOrKey(kDeletedGroupKey);
    for (const auto& a : repo.getAssetList(true)) {
        // The live list is not refreshed: each such account gets its own row.
        if (a->Group_ID() != 0 && !liveGroups.count(a->Group_ID())) {
            auto g = ctx->insertObject(AssetGroup::kEntityName);
            if (!g) return;
            g->setValue("uid", store::Value());
            g->setValue("aId", a->Group_ID());
            g->setValue("AssetGroupName", groupName);
            // This status, together with isDel, sets a recreated group apart from an ordinary one.
            g->setValue("Status", kRecoveredGroupStatus);
            g->setValue("Order", kRecoveredOrder);
            g->setValue("utime", nowMillis());
            g->setValue("isDel", 1);
        }
        // Both "Every 15" and "15일" end up as "15". Null days stay null, and a day that has no
        // word around it is not written again.
        for (const char* key : {Asset::Key::Card_DayFin, Asset::Key::Card_DayPay}) {
            const store::Value day = a->value(key);
            if (day.isNull()) continue;
            std::string text = day.asText();
            for (const char* word : kDayWords) text = fnd::text::replaceOccurrences(text, word, "");
            if (text != day.asText()) a->setValue(key, text);
        }
    }
    fnd::Log::info(kMigrationForProRepairsTag,
                   fnd::format("recoveryDeletedAccGroup %ld %ld", static_cast<long>(live.size()),
                               static_cast<long>(assetGroupDic_.size())));
    saveLogged("recoveryDeletedAccGroup");
}

// Moves categories off id 0, which the other steps read as no category. The records with 0 share
// one new id, and the main category that had 0 takes the same one, so they still belong together.
// With 42 as the next free id, the records and the category become 42, and sub-categories with
// parent "0" get "42".
void MigrationForPro::categoryMigration() {
    int next = 0;
    for (const auto& t : fetchEntities<InOutCome>(InOutCome::fetchRequest())) {
        if (!t->kind().isIncomeOrExpense() || t->Category_ID() != 0) continue;
        // The id is fetched when the first such record turns up and then reused; 0 in next means
        // that none has been needed so far.
        if (next == 0) {
            next = static_cast<int>(nextAvailble("aId", CategoryMO::kEntityName));
            fnd::Log::info(kMigrationForProRepairsTag, fnd::format("%d", next));
        }
        t->setCategory_ID(next);
    }
    saveLogged("categoryMigration records");
    // Without a record on id 0 the categories are left untouched.
    if (next == 0) return;
    const auto categories = fetchEntities<CategoryMO>(store::FetchRequest(CategoryMO::kEntityName));
    for (const auto& c : categories) {
        if (c->aId() != 0 || c->Status() == kSubCategoryStatus) continue;
        c->setAId(next);
        // The dictionary gains an entry under the new id so that lookups by that id find the
        // category.
        categoryDic_[next] = c;
        for (const auto& sub : categories)
            if (sub->Status() == kSubCategoryStatus && sub->zData() == "0")
                sub->setZData(std::to_string(next));
        // Only the first main category with id 0 is moved; giving the new id to another one as
        // well would make it ambiguous.
        break;
    }
    saveLogged("categoryMigration categories");
}

// Copies each legacy memo row into a Property of type MEMO, with Data as the key and zData as the
// value. The settings rows are not deleted here, so running the step twice would add each memo
// twice.
void MigrationForPro::memoMigration() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (const auto& row : fetchEntities<Etc>(store::FetchRequest(
             Etc::kEntityName, Predicate::parse("DataType = %d", {T::legacy_memo})))) {
        auto p = ctx->insertObject(Property::kEntityName);
        if (!p) return;
        p->setValue("uid", store::Value());
        p->setValue("aId", nextAvailble("aId", Property::kEntityName));
        p->setValue("type", "MEMO");
        p->setValue("key", row->value(Etc::Key::Data));
        p->setValue("value", row->value(Etc::Key::zData));
        p->setValue("desc", "");
    }
    saveLogged("memoMigration");
}

// Moves accounts from group 0 to kNoGroupId, since 0 counts as no group elsewhere in these
// repairs. The accounts are changed even when the loaded groups contain no group 0.
void MigrationForPro::accountGroupZeroProblem() {
    for (const auto& a : AssetRepository().getAssetList(true))
        if (a->Group_ID() == 0) a->setGroup_ID(kNoGroupId);
    saveLogged("accountGroupZeroProblem");
    auto zero = assetGroupDic_.find(0);
    if (zero == assetGroupDic_.end()) return;
    // This change comes after the save above and is left for a later one to write. Only the
    // group's id changes; its entry in assetGroupDic_ remains under key 0.
    zero->second->setAId(kNoGroupId);
    initAccGroupData();
}

void MigrationForPro::budgetMigration() {
    // Each budget asks for its number after the previous one has been set, so the lookup must take
    // unsaved changes into account for the ids to differ.
    for (const auto& b : fetchEntities<Budget>(
             store::FetchRequest(Budget::kEntityName, Predicate::parse("aId = 0 || aId = nil"))))
        b->setAId(nextAvailble("aId", Budget::kEntityName));
    saveLogged("budgetMigration");
}
