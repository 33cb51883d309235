#include "messages/SmsParsingServices.h"

#include <cstdint>
#include <mutex>
#include <optional>

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Installed.h"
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

namespace {

std::vector<std::shared_ptr<InOutCome>> fetchRecords(const store::Predicate& predicate,
                                                     std::size_t limit) {
    store::Context* ctx = InOutCome::getContext();
    if (!ctx) return {};
    store::FetchRequest request(InOutCome::kEntityName, predicate);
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

// The cached account when it and its group are live (a missing group counts
// as live).
std::shared_ptr<Asset> liveCachedAsset(const std::string& uid) {
    if (uid.empty()) return nullptr;
    auto asset = CommonData::assetByUid(uid);
    if (!asset || !mb::isLiveAccount(asset->isDel())) return nullptr;
    auto group = CommonData::getAssetGroupPk(asset->groupUid());
    if (group && group->isDel() != 0) return nullptr;
    return asset;
}

// The device locale's country; asked for several times per message, so the
// answer is kept until the locale changes.
std::string regionOfDevice() {
    struct Kept {
        std::uint64_t generation = 0;
        std::string locale, region;
    };
    static std::mutex mutex;
    static std::optional<Kept> kept;
    // Read before the settings: a change after this makes the next call
    // look again.
    const std::uint64_t generation = fnd::Device::generation();
    std::lock_guard lock(mutex);
    if (kept && kept->generation == generation) return kept->region;
    const auto device = fnd::Device::current();
    const std::string& locale = device ? device->locale : std::string();
    if (!kept || kept->locale != locale) kept = Kept{0, locale, fnd::Locale(locale).countryCode()};
    kept->generation = generation;
    return kept->region;
}

}  // namespace

SmsParsingServices SmsParsingServices::fromStore() {
    SmsParsingServices s;
    s.builtInMacroNames = [] {
        std::vector<std::string> names;
        for (const auto& m : MessageMacroRepository().listAll(false))
            names.push_back(m->macroAssetName());
        return names;
    };
    s.removalWords = [] {
        std::vector<std::string> words;
        for (const auto& row : EtcRepository().listSmsFilter()) words.push_back(row->Data());
        return words;
    };
    s.liveRecords = [] { return fetchRecords(mb::liveRows(), 0); };
    s.recordBySmsOrigine = [](const std::string& text) -> std::shared_ptr<InOutCome> {
        // Almost every message is new: a kept statement on the index answers
        // that without the object layer (when the context holds no unsaved
        // changes it would have to weigh), and only a text the book holds
        // fetches its records.
        store::Context* ctx = InOutCome::getContext();
        if (!ctx) return nullptr;
        const bool unsaved = ctx->hasChanges();
        if (!unsaved) {
            const auto saved = InOutComeRepository().savedLiveSmsOrigine(text);
            if (saved && !*saved) return nullptr;
        }
        const auto carries =
            mb::liveRows() && store::Predicate::equal(InOutCome::Key::smsOrigine, text);
        if (unsaved && !anyRecord(carries)) return nullptr;
        auto rows = fetchRecords(carries, 1);
        return rows.empty() ? nullptr : rows.front();
    };
    s.categories = [] { return CategoryRepository().getCategoryAll(); };
    s.subCurrencyByIso = [](const std::string& iso) {
        return CurrencyRepository().getCurrencyBySubIso(iso);
    };
    s.mainCurrency = [] { return mb::CurrencySettings::shared().mainCurrency; };
    s.isUseSubCategory = [] { return mb::DelegateSettings::shared().isUseSubCategory; };
    s.regionCode = regionOfDevice;
    s.userMacros = []() -> const std::vector<MessageMacroData>& {
        static std::vector<MessageMacroData> list;
        list = MessageMacroRepository().listOfUserCustom();
        return list;
    };
    s.builtInMacros = []() -> const std::vector<std::shared_ptr<MessageMacro2>>& {
        static std::vector<std::shared_ptr<MessageMacro2>> list;
        list = MessageMacroRepository().listAll(false);
        return list;
    };
    s.liveAsset = liveCachedAsset;
    s.turkishApp = [] { return Config::IsTurkish(); };
    return s;
}

SmsParsingServices SmsParsingServices::fromCache() {
    SmsParsingServices s = fromStore();
    // The cached macro list is the repository's listOfUpdate(true): longest
    // first, the excluded name left out.
    s.builtInMacroNames = [] {
        std::vector<std::string> names;
        for (const auto& m : CommonData::macroList()) names.push_back(m->macroAssetName());
        return names;
    };
    s.removalWords = [] {
        std::vector<std::string> words;
        for (const auto& row : CommonData::smsFilterList()) words.push_back(row->Data());
        return words;
    };
    s.categories = [] { return CommonData::categoryList(); };
    s.userMacros = []() -> const std::vector<MessageMacroData>& {
        return CommonData::userMacroList();
    };
    s.builtInMacros = []() -> const std::vector<std::shared_ptr<MessageMacro2>>& {
        return CommonData::macroList();
    };
    return s;
}

SmsParsingServices& SmsParsingServices::shared() {
    if (auto* installed = fnd::Installed<SmsParsingServices>::current()) return *installed;
    static SmsParsingServices services = fromCache();
    return services;
}
