/*
 * Reads the claims out of a dot-separated token and turns one of them into a date. DateWithToken
 * relies on DictionaryWithToken, which cuts out the second segment, maps it to the standard Base64
 * alphabet, decodes it and accepts only a JSON object.
 */
#include <nlohmann/json.hpp>

#include "foundation/Util.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/DefaultsValueJson.h"
#include "platform/foundation/Json.h"

std::optional<nlohmann::json> Util::DictionaryWithToken(std::string_view token) {
    std::size_t first = token.find('.');
    if (token.empty() || first == std::string_view::npos) return std::nullopt;
    std::size_t second = token.find('.', first + 1);
    // The payload ends at the second dot or, without one, at the end: "a.bcd.e" and "a.bcd" both
    // give "bcd".
    std::string payload(token.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (payload.empty()) return std::nullopt;
    for (char& c : payload) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (payload.size() % 4 != 0) payload.push_back('=');
    std::optional<std::string> bytes = fnd::Base64::decode(payload);
    if (!bytes) return std::nullopt;
    std::optional<nlohmann::json> claims = fnd::Json::parse(*bytes);
    if (!claims || !claims->is_object()) return std::nullopt;
    return claims;
}

fnd::Date Util::DateWithToken(std::string_view token, std::string_view key) {
    std::int64_t millis = 0;
    if (std::optional<nlohmann::json> claims = DictionaryWithToken(token)) {
        auto it = claims->find(key);
        // Numbers and numeric texts alike, as the platform's integerValue reads them.
        if (it != claims->end()) millis = fnd::defaults_json::fromPlain(*it).integerValue();
    }
    // An unreadable token or absent key leaves 0, the start of 1970.
    return fnd::Date::from1970Seconds(static_cast<double>(millis / 1000));
}
