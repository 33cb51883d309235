/*
 * Applies SQLite's typing and comparison rules to values in memory, outside any statement. A
 * declared column type gives an affinity, the affinity decides how a value is converted for
 * storage or before a comparison, and the converted values are then ordered by storage class and
 * content. Text becomes a number through parseNumber in both paths. The truth functions combine
 * results where a null makes the outcome unknown.
 */
#include "platform/store/Sqlite.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace store::sqlite {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// sqlite3VdbeIntegerAffinity: a real that is exactly a (non-extreme) integer.
Value tryInteger(double r) {
    // The bounds are checked before the cast because casting an out-of-range double is undefined.
    // The upper literal rounds to 2^63, so the strict comparison also shuts out that value. NaN
    // fails both tests and stays real.
    if (!(r > -9223372036854775808.0 && r < 9223372036854775807.0)) return Value(r);
    auto ix = static_cast<std::int64_t>(r);
    // 3.0 becomes the integer 3, while 3.5 loses its fraction in the cast, no longer matches and
    // stays real.
    if (static_cast<double>(ix) == r && ix > INT64_MIN && ix < INT64_MAX) return Value(ix);
    return Value(r);
}

// Integers and reals share a rank so that 2 and 1.5 are compared by value, not by type.
int rank(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return 0;
        case Value::Type::Integer:
        case Value::Type::Real:
            return 1;
        case Value::Type::Text:
            return 2;
        case Value::Type::Blob:
            return 3;
        case Value::Type::Object:
            return 4;
    }
    return 4;
}

int compareBytes(const void* a, size_t na, const void* b, size_t nb) {
    int c = std::memcmp(a, b, std::min(na, nb));
    if (c != 0) return c < 0 ? -1 : 1;
    // With an equal common prefix the shorter one sorts first: "ab" comes before "abc".
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int compareNumbers(const Value& a, const Value& b) {
    if (a.integer() && b.integer())
        return *a.integer() < *b.integer() ? -1 : (*a.integer() > *b.integer());
    // A long double holds every int64 exactly, so mixed comparisons are exact
    // as SQLite's are.
    long double x = a.integer() ? static_cast<long double>(*a.integer()) : *a.real();
    long double y = b.integer() ? static_cast<long double>(*b.integer()) : *b.real();
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

Affinity affinityOf(std::string_view declared) {
    std::string upper(declared);
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
    // The order of the tests matters, since a name can match several: "FLOATING POINT" contains
    // "INT" and so is Integer, not Real.
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (upper.empty() || has("BLOB")) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    // A declared type that matches nothing above, such as "DECIMAL(10,2)", ends up here.
    return Affinity::Numeric;
}

std::string realToText(double value) {
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    if (value == 0.0) return "0.0";  // SQLite drops the sign of -0.0
    char buf[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s(buf);
    size_t e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    // The text must still read as a real, so 100.0 gives "100.0", and 1e20, printed as "1e+20",
    // gives "1.0e+20".
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    return e == std::string::npos ? mantissa : mantissa + s.substr(e);
}

// The whole text must be a number apart from surrounding white space, otherwise the result is
// null: " 12 " gives 12, "5." gives 5.0, "12abc" and "." give null.
Value parseNumber(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    bool integral = true;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        integral = false;
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return Value();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        integral = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return Value();
    }
    if (i != s.size()) return Value();
    // from_chars accepts a leading minus but not a plus. At least one digit was found, so s[0]
    // exists.
    std::string_view body = s[0] == '+' ? s.substr(1) : s;
    if (integral) {
        std::int64_t n = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), n);
        // An integer too large for 64 bits falls through and is read as a real, as with
        // "9223372036854775808".
        if (ec == std::errc() && p == body.data() + body.size()) return Value(n);
    }
    double d = 0.0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero, as strtod does.
        static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        // from_chars leaves d untouched when out of range, so the text is read again. The fixed
        // locale keeps the point as decimal separator whatever the process uses, and the copy
        // supplies the terminating null that a string_view lacks.
        d = strtod_l(std::string(body).c_str(), nullptr, cLocale);
    } else if (ec != std::errc()) {
        return Value();
    }
    return Value(d);
}

// Conversion happens only where it works: text that is not a number stays text even in a numeric
// column.
Value applyStorageAffinity(Value value, Affinity affinity) {
    switch (affinity) {
        case Affinity::Blob:
            return value;
        case Affinity::Text:
            if (value.isNumber()) return Value(value.asText());
            return value;
        case Affinity::Numeric:
        case Affinity::Integer:
            if (const auto* t = value.text()) {
                Value n = parseNumber(*t);
                if (n.integer()) return n;
                // "1e3" parses as the real 1000.0 and is stored as the integer 1000.
                if (n.real()) return tryInteger(*n.real());
                return value;
            }
            if (const auto* r = value.real()) return tryInteger(*r);
            return value;
        case Affinity::Real:
            if (const auto* t = value.text()) {
                Value n = parseNumber(*t);
                if (n.isNumber()) return Value(n.asDouble());
                return value;
            }
            if (const auto* i = value.integer()) return Value(static_cast<double>(*i));
            return value;
    }
    return value;
}

Truth truthNot(Truth t) {
    if (t == Truth::Unknown) return t;
    return t == Truth::True ? Truth::False : Truth::True;
}

Truth truthAnd(Truth a, Truth b) {
    // One False settles the result even when the other side is Unknown, so this test must come
    // before the one for Unknown. truthOr does the same with True.
    if (a == Truth::False || b == Truth::False) return Truth::False;
    if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
    return Truth::True;
}

Truth truthOr(Truth a, Truth b) {
    if (a == Truth::True || b == Truth::True) return Truth::True;
    if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
    return Truth::False;
}

// Gives no order when either side is null, so the caller can treat the outcome as unknown.
// Otherwise both sides are converted by the column's affinity first: in a numeric column 10
// against "9" compares as 10 and 9 and gives 1.
std::optional<int> compareWithArgument(const Value& columnValue, Affinity column,
                                       const Value& argument) {
    if (columnValue.isNull() || argument.isNull()) return std::nullopt;
    Value a = columnValue, b = argument;
    if (isNumeric(column)) {
        for (Value* v : {&a, &b}) {
            if (const auto* t = v->text()) {
                Value n = parseNumber(*t);
                // Text that does not parse is kept and then ranks above every number.
                if (!n.isNull()) *v = std::move(n);
            }
        }
    } else if (column == Affinity::Text) {
        for (Value* v : {&a, &b})
            if (v->isNumber()) *v = Value(v->asText());
    }
    return compareForOrder(a, b);
}

// A total order by rank first, then by content. Unlike compareWithArgument it accepts nulls, which
// sort first and equal each other.
int compareForOrder(const Value& a, const Value& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
        case 1:
            return compareNumbers(a, b);
        case 2:
            return compareBytes(a.text()->data(), a.text()->size(), b.text()->data(),
                                b.text()->size());
        case 3:
            return compareBytes(a.blob()->data(), a.blob()->size(), b.blob()->data(),
                                b.blob()->size());
        default:
            // Two nulls or two objects have no content compared here and count as equal.
            return 0;
    }
}

}  // namespace store::sqlite
