/*
 * Checks the size before parsing, so an oversized body costs no parse, and reports bodies beyond
 * the bounds apart from malformed ones.
 */
#include "online/ReplyJson.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"

std::optional<nlohmann::json> ReplyJson::parse(std::string_view body, bool* refused) {
    if (refused) *refused = false;
    if (body.size() > kMaxBytes) {
        if (refused) *refused = true;
        return std::nullopt;
    }
    fnd::JsonError error;
    auto value = fnd::Json::parse(body, &error);
    if (!value && error.tooDeep && refused) *refused = true;
    return value;
}
