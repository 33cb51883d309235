#include "foundation/NSKeyedUnarchiverEasy.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/DefaultsValueJson.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace NSKeyedUnarchiverEasy {
namespace {

// A null is not a property-list value, so an archive holding one is refused,
// as decoding limited to those kinds refuses it.
bool holdsNull(const nlohmann::json& value) {
    if (value.is_null()) return true;
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (holdsNull(item)) return true;
        }
    }
    return false;
}

std::nullopt_t fail(const std::string& reason) {
    fnd::Log::error("NSKeyedUnarchiverEasy", "NSKeyedUnarchiver unarchivedObject error: " + reason);
    return std::nullopt;
}

}  // namespace

std::optional<fnd::DefaultsValue> unsecureUnarchivedFromData(std::string_view data) {
    fnd::JsonError error;
    const auto json = fnd::Json::parse(data, &error);
    if (!json) return fail("not an archive: " + error.message);
    if (holdsNull(*json)) return fail("value of a kind that is not allowed (null)");
    return fnd::defaults_json::fromStored(*json);
}

}  // namespace NSKeyedUnarchiverEasy
