/*
 * Registers the built-in defaults with the analytics client, starts a fetch, activates what
 * arrives and answers lookups by key. One table in defaults() feeds both the registration and the
 * log, so a new key needs its entry there to have a default and to be listed. The object itself
 * holds no values; they live in the client.
 */
#include "foundation/RemoteConfigCommon.h"

#include <map>

#include "platform/foundation/Log.h"

namespace {

constexpr const char* kRemoteConfigCommonTag = "RemoteConfig";

using analytics::DefaultValue;

// The current value of a default key as the fetch log shows it: texts as
// they are, booleans as true or false, the rest as integers.
std::string logText(const std::string& key, const DefaultValue& kind) {
    analytics::RemoteConfigValue value = RemoteConfigCommon::configValueWithKey(key);
    // The type of the default, not of the fetched value, picks the reader: AD_I_SHOW_INTERVAL has
    // an integer default and logs as "72", SHOW_UPDATE_INFO a boolean one and logs as "false".
    if (std::holds_alternative<std::string>(kind)) return value.stringValue();
    if (std::holds_alternative<bool>(kind)) return value.boolValue() ? "true" : "false";
    return std::to_string(static_cast<long long>(value.numberValue()));
}

void logValues() {
    for (const auto& [key, kind] : RemoteConfigCommon::defaults()) {
        fnd::Log::info(kRemoteConfigCommonTag, key + " : " + logText(key, kind));
    }
}

}  // namespace

const std::vector<std::pair<std::string, DefaultValue>>& RemoteConfigCommon::defaults() {
    using I = std::int64_t;
    // A vector keeps the written order for the log. The types are spelled out because logText
    // chooses by the alternative each default holds.
    static const std::vector<std::pair<std::string, DefaultValue>> table{
        {std::string(kAdIShowInterval), I{72}},
        {std::string(kAdExpISaveInterval), std::string(R"({"type" : "none"})")},
        {std::string(kAdMainBannerType), I{2}},
        {std::string(kAdDayPopupBannerType), I{1}},
        {std::string(kInputBannerType), I{1}},
        {std::string(kEtcBannerType), I{1}},
        {std::string(kAdBannerTabGap), I{2}},
        {std::string(kAdBannerKeyboardTop), I{0}},
        {std::string(kAdTypePcActive), I{0}},
        {std::string(kTxAddCtgToEmptyContent), I{0}},
        {std::string(kReviewDaysAfterUpdate), I{1}},
        {std::string(kShowOlvaneNotSupport), I{0}},
        {std::string(kShowShortcutTip), I{1}},
        {std::string(kShowConfigLoginBox), false},
        {std::string(kShowUpdateInfo), false},
        {std::string(kInAppUpdateCondition), std::string()},
        {std::string(kCardAssetChartUpdate), I{0}},
        {std::string(kTxTableViewErrorFix), I{1}},
    };
    return table;
}

RemoteConfigCommon& RemoteConfigCommon::sharedInstance() {
    static RemoteConfigCommon instance;
    return instance;
}

void RemoteConfigCommon::fetchConfig() {
    sharedInstance();
    analytics::RemoteConfig& client = analytics::RemoteConfig::remoteConfig();
    // The client takes a map, so the order is lost here; of two entries with the same key the
    // first would win.
    client.setDefaults(std::map<std::string, DefaultValue>(defaults().begin(), defaults().end()));
    client.fetch([&client](analytics::FetchStatus status, const std::optional<std::string>& error) {
        if (status == analytics::FetchStatus::Success) {
            fnd::Log::info(kRemoteConfigCommonTag, "Config fetched!");
            client.activate([](bool, const std::optional<std::string>&) {
                fnd::Log::info(kRemoteConfigCommonTag, "remoteConfig.activate!");
            });
        } else {
            fnd::Log::info(kRemoteConfigCommonTag, "Config not fetched");
            fnd::Log::info(kRemoteConfigCommonTag, "Error: " + error.value_or("No error available."));
        }
        // Stands after both branches, so a failed fetch still logs the values in use.
        logValues();
    });
}

analytics::RemoteConfigValue RemoteConfigCommon::configValueWithKey(std::string_view key) {
    return analytics::RemoteConfig::remoteConfig().configValueForKey(std::string(key));
}
