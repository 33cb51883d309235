#include "messages/SmsParsingServices.h"

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "messages/MessageMacroRepository.h"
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
        auto rows = fetchRecords(
            mb::liveRows() && store::Predicate::equal(InOutCome::Key::smsOrigine, text), 1);
        return rows.empty() ? nullptr : rows.front();
    };
    s.categories = [] { return CategoryRepository().getCategoryAll(); };
    s.subCurrencyByIso = [](const std::string& iso) {
        return CurrencyRepository().getCurrencyBySubIso(iso);
    };
    s.mainCurrency = [] { return mb::CurrencySettings::shared().mainCurrency; };
    s.isUseSubCategory = [] { return mb::DelegateSettings::shared().isUseSubCategory; };
    s.regionCode = [] { return fnd::Locale::current().countryCode(); };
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
    static SmsParsingServices services = fromCache();
    return services;
}
