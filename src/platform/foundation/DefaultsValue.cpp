/*
 * Converts defaults values to and from JSON and answers the lenient number, truth and text
 * readings. One pair of recursive functions serves both JSON forms, with a flag choosing between
 * them: the plain form flattens dates and bytes into numbers and text, while the stored form tags
 * them so that fromJson can restore their types. The readings switch on the held type and fall
 * back to zero, false or nothing for types that have no such reading.
 */
#include "platform/foundation/DefaultsValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/foundation/Base64.h"
#include "platform/foundation/DefaultsValueJson.h"
#include "platform/foundation/Text.h"

namespace fnd {
namespace {

using json = nlohmann::json;

// The casts to unsigned char are required, since tolower is undefined for negative char values,
// which bytes outside ASCII may have.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The keys fromJson treats as tags. Both functions must agree on this set, or a stored dictionary
// could come back as another type.
bool isTagKey(const std::string& key) {
    return key == "$date" || key == "$data" || key == "$dict";
}

// Walks the value recursively, passing the flag down so that nested dates and bytes take the same
// form as the outer value.
json toJson(const DefaultsValue& value, bool stored) {
    switch (value.type()) {
        case DefaultsValue::Type::Null:
            return nullptr;
        case DefaultsValue::Type::Bool:
            return *value.asBool();
        case DefaultsValue::Type::Integer:
            return *value.asInteger();
        case DefaultsValue::Type::Double:
            return *value.asDouble();
        case DefaultsValue::Type::String:
            return *value.asString();
        case DefaultsValue::Type::Data: {
            std::string text = Base64::encode(value.asData()->bytes);
            if (!stored) return text;
            return json{{"$data", text}};
        }
        case DefaultsValue::Type::Date: {
            double seconds = value.asDate()->timeIntervalSinceReferenceDate();
            if (!stored) return seconds;
            return json{{"$date", seconds}};
        }
        case DefaultsValue::Type::Array: {
            json out = json::array();
            for (const DefaultsValue& item : *value.asArray()) out.push_back(toJson(item, stored));
            return out;
        }
        case DefaultsValue::Type::Dictionary: {
            const auto& dict = *value.asDictionary();
            json out = json::object();
            for (const auto& [key, item] : dict) out[key] = toJson(item, stored);
            // A dictionary {"$date": 5} would otherwise read back as a date, so it is written as
            // {"$dict": {"$date": 5}}. With two or more keys no wrapping is needed, because
            // fromJson looks for tags only in objects with a single member.
            if (stored && dict.size() == 1 && isTagKey(dict.begin()->first))
                return json{{"$dict", std::move(out)}};
            return out;
        }
    }
    return nullptr;
}

// Reverses toJson for the same flag. In plain form tags mean nothing, and dates and bytes stay the
// numbers and texts they were written as.
DefaultsValue fromJson(const json& j, bool stored) {
    switch (j.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            return {};
        case json::value_t::boolean:
            return j.get<bool>();
        case json::value_t::number_integer:
            return j.get<std::int64_t>();
        case json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // The parser reports non-negative whole numbers as unsigned, so an ordinary 5 arrives
            // here and becomes an integer. Only numbers above 9223372036854775807 fall through to
            // double, with possible loss of low digits.
            if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
                return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        case json::value_t::number_float:
            return j.get<double>();
        case json::value_t::string:
            return j.get<std::string>();
        case json::value_t::binary: {
            const auto& bin = j.get_binary();
            return DefaultsValue::data(std::string(bin.begin(), bin.end()));
        }
        case json::value_t::array: {
            DefaultsValue::Array out;
            out.reserve(j.size());
            for (const json& item : j) out.push_back(fromJson(item, stored));
            return out;
        }
        case json::value_t::object: {
            const json* members = &j;
            // A tag counts only if its content also has the expected type; {"$date": "x"} stays an
            // ordinary dictionary.
            if (stored && j.size() == 1) {
                auto first = j.begin();
                const std::string& key = first.key();
                const json& inner = first.value();
                if (key == "$date" && inner.is_number())
                    return Date::fromReferenceSeconds(inner.get<double>());
                // Base64 text that does not decode gives empty bytes.
                if (key == "$data" && inner.is_string())
                    return DefaultsValue::data(
                        Base64::decode(inner.get<std::string>()).value_or(std::string()));
                // Steps inside the wrapper without testing the inner object for tags, which is
                // what keeps {"$dict": {"$date": 5}} a dictionary. Its members still go through
                // fromJson, so tags deeper down are honoured.
                if (key == "$dict" && inner.is_object()) members = &inner;
            }
            DefaultsValue::Dictionary out;
            for (const auto& [key, item] : members->items()) out[key] = fromJson(item, stored);
            return out;
        }
    }
    return {};
}

}  // namespace

namespace defaults_json {
json toPlain(const DefaultsValue& value) {
    return toJson(value, false);
}
DefaultsValue fromPlain(const json& j) {
    return fromJson(j, false);
}
json toStored(const DefaultsValue& value) {
    return toJson(value, true);
}
DefaultsValue fromStored(const json& j) {
    return fromJson(j, true);
}
}  // namespace defaults_json

bool DefaultsValue::isNumber() const {
    Type t = type();
    return t == Type::Bool || t == Type::Integer || t == Type::Double;
}

std::optional<bool> DefaultsValue::asBool() const {
    if (const bool* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> DefaultsValue::asInteger() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v_)) return *i;
    return std::nullopt;
}

std::optional<double> DefaultsValue::asDouble() const {
    if (const double* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

std::optional<Date> DefaultsValue::asDate() const {
    if (const Date* d = std::get_if<Date>(&v_)) return *d;
    return std::nullopt;
}

std::int64_t DefaultsValue::integerValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(v_);
        case Type::Double: {
            double d = std::get<double>(v_);
            if (std::isnan(d)) return 0;
            // Out-of-range doubles are clamped because casting them is undefined. The bound is
            // 2^63, one above the largest integer, which a double cannot hold exactly; hence >=
            // and not >.
            if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
            if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d);
        }
        case Type::String:
            return text::longLongValue(std::get<std::string>(v_));
        // Null, bytes, dates, arrays and dictionaries land here; a date is not read as its
        // seconds.
        default:
            return 0;
    }
}

double DefaultsValue::doubleValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Double:
            return std::get<double>(v_);
        case Type::String:
            return text::doubleValue(std::get<std::string>(v_));
        default:
            return 0.0;
    }
}

bool DefaultsValue::boolValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<std::int64_t>(v_) != 0;
        case Type::Double:
            // Compared as a double, not through integerValue: 0.5 is true here although its
            // integer value is 0.
            return std::get<double>(v_) != 0.0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // The words are tried before the number, since "yes" has no leading digits and would
            // count as 0. Other words, such as "on", do end up false that way.
            if (equalsIgnoringCase(s, "yes") || equalsIgnoringCase(s, "true")) return true;
            if (equalsIgnoringCase(s, "no") || equalsIgnoringCase(s, "false")) return false;
            return text::longLongValue(s) != 0;
        }
        default:
            return false;
    }
}

std::optional<std::string> DefaultsValue::stringValue() const {
    switch (type()) {
        case Type::String:
            return std::get<std::string>(v_);
        case Type::Bool:
            return std::string(std::get<bool>(v_) ? "1" : "0");
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Type::Double: {
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double: 0.1 gives "0.1" and 1.0 gives "1". It adds no terminator, so the string is
            // built from the end pointer.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
            if (ec != std::errc()) return std::nullopt;
            return std::string(buf, end);
        }
        default:
            return std::nullopt;
    }
}

std::string DefaultsValue::toJSON() const {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw. NaN and infinities come out as null.
    return toJson(*this, false).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<DefaultsValue> DefaultsValue::parseJSON(std::string_view text) {
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Discarded marks a syntax error and is distinct from the valid text "null", which yields a
    // Null value.
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j, false);
}

}  // namespace fnd
