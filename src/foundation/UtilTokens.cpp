// Token payloads, identifiers, chart colours and fallback names of the
// toolbox.
#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

using nlohmann::json;

// --- Tokens and identifiers --------------------------------------------------

// Only the payload is decoded; the signature is never checked. The claims
// serve to time token refreshes and must not be trusted for anything else:
// the server checks every token it receives.
std::optional<json> Util::DictionaryWithToken(std::string_view token) {
    if (token.empty()) return std::nullopt;
    const std::vector<std::string> parts = fnd::text::componentsSeparatedBy(token, ".");
    if (parts.size() < 2) return std::nullopt;
    // Base64url without padding → standard Base64.
    std::string payload = parts[1];
    payload.append((4 - payload.size() % 4) % 4, '=');
    for (char& c : payload) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    std::optional<std::string> bytes = fnd::Base64::decode(payload);
    if (!bytes) return std::nullopt;
    std::optional<json> claims = fnd::Json::parse(*bytes);
    if (!claims || !claims->is_object()) return std::nullopt;
    return claims;
}

std::optional<fnd::Date> Util::DateWithToken(std::string_view token, std::string_view key) {
    std::optional<json> claims = DictionaryWithToken(token);
    if (!claims) return std::nullopt;
    auto it = claims->find(std::string(key));
    if (it == claims->end()) return std::nullopt;
    std::int64_t millis = 0;
    if (it->is_number_integer()) {
        millis = it->get<std::int64_t>();
    } else if (it->is_number_float() && std::abs(it->get<double>()) < 9.2e18) {
        millis = static_cast<std::int64_t>(it->get<double>());
    } else if (it->is_string()) {
        // A numeric text reads as its number, as the platform reads it.
        millis = fnd::text::longLongValue(it->get_ref<const std::string&>());
    } else {
        return std::nullopt;
    }
    // The server's claims are in milliseconds.
    return fnd::Date::from1970Seconds(static_cast<double>(millis / 1000));
}

bool Util::isUUID(std::string_view text) {
    static const std::optional<fnd::Regex> pattern =
        fnd::Regex::compile("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}",
                            fnd::Regex::CaseInsensitive);
    return pattern && pattern->numberOfMatches(text) == 1;
}

// --- Chart colours and names -------------------------------------------------

const std::vector<std::string>& Util::colorListChart() {
    static const std::vector<std::string> colors = {"#ff6e63", "#ff9750", "#ffd042", "#FEE700",
                                                    "#c1e746", "#72d36c", "#66e9db", "#72b8e3",
                                                    "#a588d6", "#ed7ddc", "#e373a2", "#ffa300"};
    return colors;
}

std::string Util::strChartColorByIndex(int index) {
    // Eleven, not twelve: the last colour is never picked. A negative index
    // wraps instead of reading outside the list.
    constexpr int kCycle = 11;
    return colorListChart()[static_cast<std::size_t>((index % kCycle + kCycle) % kCycle)];
}

std::string Util::AssetNameException() {
    return Config::IsKorean()
               ? LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("none_category")
               : std::string();
}
