#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"

namespace store {

class ManagedObject;
using ObjectPtr = std::shared_ptr<ManagedObject>;
using Blob = std::vector<std::uint8_t>;

// One value of an attribute or of a predicate argument. It holds what SQLite
// holds (null, integer, real, text, blob) plus a reference to a managed object
// for relation comparisons. Booleans are integers 0/1 and dates are reals in
// seconds since 2001-01-01 UTC, as the store file keeps them.
class Value {
  public:
    enum class Type { Null, Integer, Real, Text, Blob, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(static_cast<std::int64_t>(b ? 1 : 0)) {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(store::Blob b) : v_(std::move(b)) {}
    Value(fnd::Date d) : v_(d.timeIntervalSinceReferenceDate()) {}
    Value(ObjectPtr object);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }

    // Conversions as SQLite's column readers make them: a NULL reads as 0 or
    // "", a text as its leading number, a real as text with 15 digits.
    std::int64_t asInt64() const;
    double asDouble() const;
    bool asBool() const { return asDouble() != 0.0; }
    std::string asText() const;
    // Null (and a referenced object) give no date; numbers and numeric
    // texts are seconds since 2001.
    std::optional<fnd::Date> asDate() const;

    // Direct access; nullptr when the value is of another type.
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const store::Blob* blob() const { return std::get_if<store::Blob>(&v_); }
    const ObjectPtr* object() const;

    // Same type and same content (objects by identity). 1 and 1.0 differ.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A readable form for logs and test messages.
    std::string debugDescription() const;

  private:
    std::variant<std::monostate, std::int64_t, double, std::string, store::Blob,
                 std::shared_ptr<ManagedObject>>
        v_;
};

}  // namespace store
