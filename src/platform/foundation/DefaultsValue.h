#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"

namespace fnd {

// One value kept in user defaults: what a property list can hold (null, bool,
// integer, double, text, bytes, date, array, dictionary with text keys).
// A plain value type: copies are deep, equality compares contents.
class DefaultsValue {
  public:
    enum class Type { Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary };
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    // Raw bytes, kept apart from text so that each reads back as what it was.
    struct Bytes {
        std::string bytes;
        bool operator==(const Bytes&) const = default;
    };

    DefaultsValue() = default;
    DefaultsValue(std::nullptr_t) {}
    DefaultsValue(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) DefaultsValue(T i) : v_(static_cast<std::int64_t>(i)) {}
    DefaultsValue(double d) : v_(d) {}
    DefaultsValue(const char* s) : v_(std::string(s ? s : "")) {}
    DefaultsValue(std::string s) : v_(std::move(s)) {}
    DefaultsValue(std::string_view s) : v_(std::string(s)) {}
    DefaultsValue(Bytes b) : v_(std::move(b)) {}
    DefaultsValue(Date d) : v_(d) {}
    DefaultsValue(Array a) : v_(std::move(a)) {}
    DefaultsValue(Dictionary d) : v_(std::move(d)) {}
    static DefaultsValue data(std::string bytes) { return DefaultsValue(Bytes{std::move(bytes)}); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    // True for bool, integer and double: what the platform keeps as a number.
    bool isNumber() const;

    // The value when it has exactly that type, else nothing.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asDouble() const;
    std::optional<Date> asDate() const;
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&v_); }
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }

    // Lenient readings, as a number object or a text answers them: numbers
    // convert (true is 1, doubles truncate toward zero), texts are read from
    // their start ("12abc" is 12, "abc" is 0), anything else is 0.
    std::int64_t integerValue() const;
    double doubleValue() const;
    // Numbers are true when non-zero; texts "YES"/"true" (any case) are true,
    // "NO"/"false" false, others by their integer value; anything else false.
    bool boolValue() const;
    // Text as it is, numbers as their decimal text (true is "1"); else none.
    std::optional<std::string> stringValue() const;

    // Plain JSON text of the value (compact, sorted keys). Dates become their
    // seconds since 2001-01-01 and bytes their base64 text, so this form is
    // for handing values on, not for storing them.
    std::string toJSON() const;
    // The value of a JSON text; nothing when the text is not valid JSON.
    static std::optional<DefaultsValue> parseJSON(std::string_view text);

    bool operator==(const DefaultsValue&) const = default;

  private:
    // Order matches Type.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Date, Array,
                 Dictionary>
        v_;
};

}  // namespace fnd
