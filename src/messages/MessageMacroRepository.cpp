/*
 * Reads and maintains the macro rows and carries older ones into the present form. Built-in macros
 * come from a bundled XML resource whose rows are split at ";" and merged into the store by uid,
 * while the user's keywords live in each account's smsString, also joined with ";". The two
 * migrations depend on their order: migration2192 fills the conAssetUid and orderSeq that
 * migration2193 reads to decide whether an old macro becomes an account keyword or a link on a
 * built-in row. Changes are made on the fetched objects and saved once at the end of each
 * operation.
 */
#include "messages/MessageMacroRepository.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "foundation/BasicDataXMLParser.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CachedLookups.h"

namespace {

constexpr const char* kMessageMacroRepositoryTag = "MessageMacroRepository";
// uid, name, type, telephone, date and use flag; the app's name and package may follow.
constexpr std::size_t kRequiredFields = 6;

// Length is that of the text, not its bytes, and names of equal length keep the order of the
// fetch.
MessageMacroRepository::Macros longestNameFirst(MessageMacroRepository::Macros rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return fnd::text::length(a->macroAssetName()) > fnd::text::length(b->macroAssetName());
    });
    return rows;
}

// A numeric id of 0 written as text is "0", so it counts as missing just like "".
bool isEmptyOrZero(const std::string& text) {
    return text.empty() || text == "0";
}

}  // namespace

MessageMacroRepository::Macros MessageMacroRepository::fetch(const store::Predicate& predicate) {
    return fetchEntities<MessageMacro2>(store::FetchRequest(MessageMacro2::kEntityName, predicate));
}

MessageMacroRepository::Macros MessageMacroRepository::listAll(bool unfiltered) {
    // The unfiltered list keeps the excluded name and the order of the fetch; only the filtered
    // one is sorted.
    if (unfiltered) return fetch(store::Predicate());
    Macros rows = fetch(store::Predicate());
    std::erase_if(rows, [](const Macro& m) { return m->macroAssetName() == kExcludedMacroName; });
    return longestNameFirst(std::move(rows));
}

MessageMacroRepository::Macros MessageMacroRepository::listOfUpdate(bool withoutExcluded) {
    store::Predicate predicate;
    if (withoutExcluded)
        predicate = !store::Predicate::in(MessageMacro2::Key::macroAssetName,
                                          {store::Value(kExcludedMacroName)});
    return longestNameFirst(fetch(predicate));
}

// Gives one entry per keyword, so an account may appear several times: "AB; CD;;" yields "AB" and
// "CD". The entries carry only the keyword and its account, and are not stored rows.
std::vector<MessageMacroData> MessageMacroRepository::listOfUserCustom() {
    std::vector<MessageMacroData> out;
    AssetRepository assets;
    for (const auto& asset : assets.assetListNotDelete()) {
        const std::string keywords = asset->smsString();
        if (keywords.empty()) continue;
        for (const std::string& part : fnd::text::componentsSeparatedBy(keywords, ";")) {
            if (part.empty()) continue;
            MessageMacroData data;
            data.smsString = fnd::text::trimWhitespaceAndNewlines(part);
            data.conAsset = asset;
            out.push_back(std::move(data));
        }
    }
    return out;
}

MessageMacroRepository::Macro MessageMacroRepository::messageMacro2WithUid(const std::string& uid) {
    auto rows = fetch(store::Predicate::equal(MessageMacro2::Key::uid, uid));
    return rows.empty() ? nullptr : rows.front();
}

MessageMacroRepository::Macro MessageMacroRepository::firstWithMacroAssetName(
    const std::string& name) {
    auto rows = fetch(store::Predicate::equal(MessageMacro2::Key::macroAssetName, name));
    return rows.empty() ? nullptr : rows.front();
}

MessageMacroRepository::Macro MessageMacroRepository::firstWithConAssetUid(
    const std::string& assetUid, const std::string& name) {
    auto rows = fetch(store::Predicate::equal(MessageMacro2::Key::conAssetUid, assetUid) &&
                      store::Predicate::equal(MessageMacro2::Key::macroAssetName, name));
    return rows.empty() ? nullptr : rows.front();
}

// Stamps a new utime in either case. Without isSync the synced mark is left as it was, not
// cleared.
bool MessageMacroRepository::update(const Macro& row, bool isSync) {
    if (!row) return false;
    if (isSync) row->setIsSynced(1);
    row->setUtime(DateHelper::timeIntervalMillisecondNow());
    return save("update").ok();
}

// Updates the row of a known uid and creates one otherwise. The account link, conAssetUid, is not
// among the values written, so refreshing the built-in macros keeps the accounts already tied to
// them.
bool MessageMacroRepository::updateByMacroDataList(const std::vector<MessageMacroData>& list) {
    if (!getContext()) return false;
    // The stored rows of the list's uids in one fetch, the first of a uid in
    // the store's order kept, as a fetch of that uid alone would give it; an
    // entry of no uid ("" or "0", as such a fetch reads it) is always new.
    std::vector<store::Value> uids;
    for (const MessageMacroData& data : list)
        if (!isEmptyOrZero(data.uid)) uids.emplace_back(data.uid);
    std::unordered_map<std::string, Macro> byUid;
    if (!uids.empty())
        for (const Macro& row :
             fetch(store::Predicate::in(MessageMacro2::Key::uid, std::move(uids)))) {
            // The raw value is read so that a row whose uid is null or not text stays out of the
            // map; emplace then keeps the first row of a uid.
            const store::Value uid = row->value(MessageMacro2::Key::uid);
            if (uid.type() == store::Value::Type::Text) byUid.emplace(uid.asText(), row);
        }
    for (const MessageMacroData& data : list) {
        const bool named = !isEmptyOrZero(data.uid);
        // For an unknown uid the lookup leaves a null entry, filled below once the row exists. A
        // second entry of that uid in the same list then updates the new row instead of adding
        // another, and its values win.
        Macro row = named ? byUid[data.uid] : nullptr;
        if (!row) {
            row = mb::entity::as<MessageMacro2>(
                newObjectForEntityForName(MessageMacro2::kEntityName, data.uid));
            // An entry whose object cannot be made is passed over and the rest go on; the answer
            // reports only the save.
            if (!row) continue;
            if (named) byUid[data.uid] = row;
        }
        row->setUid(data.uid);
        row->setMacroAssetName(data.smsString);
        row->setMacroType(fnd::text::intValue(data.macroType));
        row->setSmsTel(data.smsTel);
        row->setModiDate(data.modiDate);
        row->setUseYN(data.useYN);
        // An empty app name or package does not erase a stored one, so a row of six fields leaves
        // both as they are.
        if (!NSStringEasy::isEmpty(data.appName)) row->setAppName(data.appName);
        if (!NSStringEasy::isEmpty(data.appPackage)) row->setAppPackage(data.appPackage);
        row->setUtime(DateHelper::timeIntervalMillisecondNow());
    }
    return save("updateByMacroDataList").ok();
}

// Fields go by position: a row of seven sets appName and leaves appPackage at its default, and any
// past the eighth are ignored.
std::optional<MessageMacroData> MessageMacroRepository::macroDataFromRow(std::string_view row) {
    const auto f = fnd::text::componentsSeparatedBy(row, ";");
    // A short row has no defined meaning; reading it would run past its end.
    if (f.size() < kRequiredFields) return std::nullopt;
    MessageMacroData data;
    data.uid = f[0];
    data.smsString = f[1];
    data.macroType = f[2];
    data.smsTel = f[3];
    data.modiDate = f[4];
    data.useYN = f[5];
    if (f.size() > 6) data.appName = f[6];
    if (f.size() > 7) data.appPackage = f[7];
    return data;
}

std::vector<MessageMacroData> MessageMacroRepository::readMacroList(const std::string& path) {
    BasicDataXMLParser parser(path);
    parser.startPasing();
    std::vector<MessageMacroData> out;
    for (const auto& entry : parser.getBasicData()) {
        if (auto data = macroDataFromRow(entry.second))
            out.push_back(std::move(*data));
        else
            fnd::Log::warning(kMessageMacroRepositoryTag, "macro row with too few fields skipped");
    }
    return out;
}

void MessageMacroRepository::saveBasicMessageMacro() {
    const std::string path = fnd::Bundle::mainBundle().pathForResource(kBuiltInResource, "xml");
    auto list = readMacroList(path);
    // When the resource yields no usable row, the stored macros stay as they are.
    if (list.empty()) return;
    updateByMacroDataList(list);
}

// No context and a failed fetch both answer an empty list, so the migrations then find no old rows
// to carry over.
std::vector<std::shared_ptr<MessageMacro>> MessageMacroRepository::listAllMessageMacro() {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    auto result = ctx->fetch(store::FetchRequest(MessageMacro::kEntityName));
    if (!result) return {};
    return mb::entity::as<MessageMacro>(*result);
}

// Fills the newer attributes from the older ones, and only where they are missing: an empty uid
// with aId 15 becomes "15", while a uid already set is kept.
void MessageMacroRepository::migration2192() {
    for (const auto& old : listAllMessageMacro()) {
        if (isEmptyOrZero(old->uid()) && old->aId() != 0) old->setUid(std::to_string(old->aId()));
        if (isEmptyOrZero(old->conAssetUid()) &&
            !old->value(MessageMacro::Key::ConAssetID).isNull()) {
            const std::string id = old->value(MessageMacro::Key::ConAssetID).asText();
            if (!isEmptyOrZero(id)) old->setConAssetUid(id);
        }
        // An Order of 0 still matters here: it turns a null orderSeq into 0, which migration2193
        // handles, whereas it skips a null. With both null the row stays null.
        if ((old->value(MessageMacro::Key::orderSeq).isNull() || old->orderSeq() == 0) &&
            !old->value(MessageMacro::Key::Order).isNull())
            old->setOrderSeq(old->Order());
    }
    saveLogged("migration2192");
}

// Old macros with a nonzero orderSeq become keywords of their account; those with 0 pass their
// account to the built-in row of the same name. Meant for one run per store, since a second would
// append the same keywords again.
void MessageMacroRepository::migration2193() {
    // The built-in rows must be stored first, because the second loop looks them up by name.
    saveBasicMessageMacro();
    const auto olds = listAllMessageMacro();
    AssetRepository assetRepository;
    // The cache's account, else the store's (a cache not yet filled).
    CachedLookups& cache = CachedLookups::current();
    auto assetByUid = [&](const std::string& uid) -> std::shared_ptr<Asset> {
        auto cached = cache.assetByUid(uid);
        return cached ? cached : assetRepository.assetByUid(uid);
    };
    for (const auto& old : olds) {
        // A null orderSeq is neither 0 nor anything else, as in the store's SQL.
        if (old->value(MessageMacro::Key::orderSeq).isNull() || old->orderSeq() == 0 ||
            old->value(MessageMacro::Key::conAssetUid).isNull())
            continue;
        const std::string assetUid = old->conAssetUid();
        if (assetUid.empty()) continue;
        auto asset = assetByUid(assetUid);
        if (!asset) continue;
        const std::string keywords = asset->smsString();
        // Appends in the form listOfUserCustom splits: "AB" and "CD" give "AB;CD". The empty case
        // avoids a leading ";".
        asset->setSmsString(keywords.empty() ? old->MacroAssetName()
                                             : keywords + ";" + old->MacroAssetName());
    }
    for (const auto& old : olds) {
        if (old->value(MessageMacro::Key::orderSeq).isNull() || old->orderSeq() != 0 ||
            old->value(MessageMacro::Key::conAssetUid).isNull())
            continue;
        // The old name is translated to its present spelling before the lookup; a name with no
        // built-in row is left behind.
        if (auto row = firstWithMacroAssetName(findMacroMigration2193(old->MacroAssetName())))
            row->setConAssetUid(old->conAssetUid());
    }
    saveLogged("migration2193");
}

std::string MessageMacroRepository::findMacroMigration2193(const std::string& oldName) {
    static const std::pair<const char*, const char*> kRenamed[] = {
        {"우리", "우리 "},          {"KB카드", "KB국민카드"},
        {"우리투자", "[우리투자]"}, {"비씨카드", "BC카드"},
        {"경남", "경남 "},          {"신한 ", "신한"},
        {"메리츠", "[메리츠]"},     {"농협체크", "농협BC체크"},
        {"미래에셋", "[미래에셋]"}, {"현대카드ZERO", "현대카드Zero"},
    };
    // Whole names are compared and spaces count: "우리" gains a trailing space while "신한 " loses
    // one. Names not listed pass through unchanged.
    for (const auto& [from, to] : kRenamed)
        if (oldName == from) return to;
    return oldName;
}
