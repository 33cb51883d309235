/*
 * Converts a held value to the integer, real, text or date asked for. Text and blob bytes go
 * through two prefix readers that never fail and give 0 without a leading number. The switches
 * dereference the direct accessors unchecked, which holds because type() is the variant's index:
 * Type and the variant's alternatives must keep the same order.
 */
#include "platform/store/Value.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/Sqlite.h"

namespace store {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// SQLite's reading of the leading integer of a text (sqlite3Atoi64): spaces,
// a sign and digits; anything after is ignored; overflow saturates.
std::int64_t leadingInteger(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    // Steps over either sign, but only '-' sets the flag.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        // Tests before multiplying, as unsigned arithmetic would wrap silently. The largest value
        // is 18446744073709551615: after 1844674407370955161 a digit 5 still fits, a 6 does not.
        if (magnitude > (~0ULL - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    constexpr unsigned long long kMaxPositive = 9223372036854775807ULL;
    if (negative) {
        // The negative range reaches one further than the positive. That last magnitude,
        // 9223372036854775808, has no positive int64 to negate, so it is answered apart.
        if (overflow || magnitude > kMaxPositive + 1) return INT64_MIN;
        return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (overflow || magnitude > kMaxPositive) return INT64_MAX;
    return static_cast<std::int64_t>(magnitude);
}

// SQLite's reading of the leading number of a text (sqlite3AtoF prefix).
double leadingReal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits on either side of the point suffice: ".5" and "5." are numbers, "." and "-" read as
    // 0.
    if (digits == 0) return 0.0;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        // An exponent counts only with a digit in it: "2e+" is cut to "2", while " -1.5e3x" gives
        // "-1.5e3".
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            end = j;
        }
    }
    Value parsed = sqlite::parseNumber(s.substr(start, end - start));
    if (const auto* d = parsed.real()) return *d;
    if (const auto* n = parsed.integer()) return static_cast<double>(*n);
    return 0.0;
}

}  // namespace

Value::Value(ObjectPtr object) {
    // A null pointer leaves the value Null, not an Object holding nothing, so debugDescription can
    // follow the pointer.
    if (object) v_ = std::move(object);
}

const ObjectPtr* Value::object() const {
    return std::get_if<ObjectPtr>(&v_);
}

std::int64_t Value::asInt64() const {
    switch (type()) {
        case Type::Integer:
            return *integer();
        case Type::Real: {
            double r = *real();
            // Only NaN differs from itself; it reads as 0.
            if (!(r == r)) return 0;
            if (r <= -9223372036854775808.0) return INT64_MIN;
            // The constant rounds to 2^63 as a double, the first value that no longer fits.
            // Converting it or anything beyond would be undefined, so both ends are clamped; in
            // between, the fraction is cut: -1.9 gives -1.
            if (r >= 9223372036854775807.0) return INT64_MAX;
            return static_cast<std::int64_t>(r);
        }
        case Type::Text:
            return leadingInteger(*text());
        case Type::Blob: {
            const auto& b = *blob();
            return leadingInteger(
                std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        }
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Integer:
            return static_cast<double>(*integer());
        case Type::Real:
            return *real();
        case Type::Text:
            return leadingReal(*text());
        case Type::Blob: {
            const auto& b = *blob();
            return leadingReal(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        }
        default:
            return 0.0;
    }
}

std::string Value::asText() const {
    switch (type()) {
        case Type::Integer:
            return std::to_string(*integer());
        case Type::Real:
            return sqlite::realToText(*real());
        case Type::Text:
            return *text();
        case Type::Blob:
            return std::string(blob()->begin(), blob()->end());
        default:
            return std::string();
    }
}

std::optional<fnd::Date> Value::asDate() const {
    switch (type()) {
        case Type::Integer:
        case Type::Real:
        case Type::Text:
            // A text without a leading number reads as 0 and so gives the reference date itself,
            // not a missing date. Blobs give none.
            return fnd::Date::fromReferenceSeconds(asDouble());
        default:
            return std::nullopt;
    }
}

bool Value::operator==(const Value& other) const {
    // The variant compares the alternative before the content. A real NaN is unequal even to
    // itself.
    return v_ == other.v_;
}

std::string Value::debugDescription() const {
    switch (type()) {
        case Type::Null:
            return "NULL";
        case Type::Integer:
            return std::to_string(*integer());
        case Type::Real:
            return sqlite::realToText(*real());
        case Type::Text:
            return "'" + *text() + "'";
        case Type::Blob:
            return "<blob " + std::to_string(blob()->size()) + " bytes>";
        case Type::Object: {
            const auto& o = *object();
            return "<" + o->entity().name() + " " + std::to_string(o->primaryKey()) + ">";
        }
    }
    return std::string();
}

}  // namespace store
