/*
 * Serves lookups for message handling, mostly by asking the store, the cache or the settings
 * afresh on each call. Two things stay in the object: the macro lists, refilled per call so that
 * they can be returned by reference, and the region code, kept under a mutex. Record lookups end
 * in fetchRecords, and recordBySmsOrigine puts cheaper checks in front of it.
 */
#include "storage/StoreMessageBook.h"

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Locale.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"
#include "storage/MessageMacro2.h"
#include "storage/MessageMacroSource.h"

namespace {

// A missing context and a failed fetch both give an empty list, so a caller cannot tell them from
// a book without matches.
std::vector<std::shared_ptr<InOutCome>> fetchRecords(const store::Predicate& predicate,
                                                     std::size_t limit) {
    store::Context* ctx = InOutCome::getContext();
    if (!ctx) return {};
    store::FetchRequest request(InOutCome::kEntityName, predicate);
    // The uid settles the order of records with equal dates, so a fetch limited to one row picks
    // the same record each time.
    request.sortDescriptors = {{InOutCome::Key::Date, false}, {InOutCome::Key::uid, false}};
    request.fetchLimit = limit;
    auto result = ctx->fetch(request);
    return result ? mb::entity::as<InOutCome>(*result) : std::vector<std::shared_ptr<InOutCome>>{};
}

// Whether a record matches; true when the count fails, so that the fetch
// decides.
bool anyRecord(const store::Predicate& predicate) {
    store::Context* ctx = InOutCome::getContext();
    if (!ctx) return false;
    store::FetchRequest request(InOutCome::kEntityName, predicate);
    request.fetchLimit = 1;
    auto count = ctx->count(request);
    return !count || *count > 0;
}

}  // namespace

std::vector<std::string> StoreMessageBook::builtInMacroNames() {
    std::vector<std::string> names;
    for (const auto& m : MessageMacroSource::current().listOfUpdate(true))
        names.push_back(m->macroAssetName());
    return names;
}

std::vector<std::string> StoreMessageBook::removalWords() {
    std::vector<std::string> words;
    for (const auto& row : EtcRepository().listSmsFilter()) words.push_back(row->Data());
    return words;
}

std::vector<std::shared_ptr<InOutCome>> StoreMessageBook::liveRecords() {
    return fetchRecords(mb::liveRows(), 0);
}

std::shared_ptr<InOutCome> StoreMessageBook::recordBySmsOrigine(const std::string& text) {
    // Almost every message is new: a kept statement on the index answers
    // that without the object layer (when the context holds no unsaved
    // changes it would have to weigh), and only a text the book holds
    // fetches its records.
    store::Context* ctx = InOutCome::getContext();
    if (!ctx) return nullptr;
    // Decides which cheap check may be trusted: the kept statement sees saved rows only, so with
    // unsaved changes a record still in memory would be missed and the context has to count
    // instead.
    const bool unsaved = ctx->hasChanges();
    if (!unsaved) {
        // Only a definite "not there" ends the search. An empty optional means the statement gave
        // no answer, and the fetch below then decides, as it does when the text was found.
        const auto saved = InOutComeRepository().savedLiveSmsOrigine(text);
        if (saved && !*saved) return nullptr;
    }
    const auto carries =
        mb::liveRows() && store::Predicate::equal(InOutCome::Key::smsOrigine, text);
    if (unsaved && !anyRecord(carries)) return nullptr;
    auto rows = fetchRecords(carries, 1);
    return rows.empty() ? nullptr : rows.front();
}

std::vector<std::shared_ptr<CategoryMO>> StoreMessageBook::categories() {
    return CategoryRepository().getCategoryAll();
}

std::shared_ptr<Currency> StoreMessageBook::subCurrencyByIso(const std::string& iso) {
    return CurrencyRepository().getCurrencyBySubIso(iso);
}

std::shared_ptr<Currency> StoreMessageBook::mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

bool StoreMessageBook::isUseSubCategory() {
    return mb::DelegateSettings::shared().isUseSubCategory;
}

std::string StoreMessageBook::regionCode() {
    // Read before the settings: a change after this makes the next call
    // look again.
    const std::uint64_t generation = fnd::Device::generation();
    // Covers the check and the update together, so the code, its locale and its generation always
    // belong to one another.
    std::lock_guard lock(regionMutex_);
    if (region_ && region_->generation == generation) return region_->code;
    const auto device = fnd::Device::current();
    const std::string& locale = device ? device->locale : std::string();
    // A new generation alone does not force a new country lookup. If the generation goes from 5 to
    // 6 with the locale unchanged, the code is kept and only the stamp below moves to 6, so the
    // next call returns early.
    if (!region_ || region_->locale != locale)
        region_ = Region{0, locale, fnd::Locale(locale).countryCode()};
    region_->generation = generation;
    return region_->code;
}

const std::vector<MessageMacroData>& StoreMessageBook::userMacros() {
    // The member is overwritten on every call, so a caller must not hold references to its
    // elements across another call.
    userMacros_ = MessageMacroSource::current().listOfUserCustom();
    return userMacros_;
}

const std::vector<std::shared_ptr<MessageMacro2>>& StoreMessageBook::builtInMacros() {
    builtInMacros_ = MessageMacroSource::current().listOfUpdate(true);
    return builtInMacros_;
}

// The cached account when it and its group are live (a missing group counts
// as live).
std::shared_ptr<Asset> StoreMessageBook::liveAsset(const std::string& uid) {
    if (uid.empty()) return nullptr;
    auto asset = CommonData::assetByUid(uid);
    if (!asset || !mb::isLiveAccount(asset->isDel())) return nullptr;
    auto group = CommonData::getAssetGroupPk(asset->groupUid());
    // Any non-zero state of the group hides its accounts, even live ones: a retired group (4)
    // counts the same as a deleted one (1).
    if (group && group->isDel() != 0) return nullptr;
    return asset;
}

bool StoreMessageBook::turkishApp() {
    return Config::IsTurkish();
}
