#pragma once

// Helpers the sections of AndroidDBUtil share; not for other code.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"

namespace androiddb {

inline constexpr std::string_view kAndroidDBUtilTag = "AndroidDBUtil";
// Rows, or bytes of their values, a section writes before it saves a piece
// (a large book, or one of long values, never sits in the context whole).
inline constexpr std::size_t kRowsPerSave = 20000;
inline constexpr std::size_t kBytesPerSave = 8 * 1024 * 1024;

// Sets the attribute; a name the model lacks is a programming error, logged.
void put(store::ManagedObject& object, std::string_view attribute, store::Value value);

template <typename T>
void putOptional(store::ManagedObject& object, std::string_view attribute,
                 const std::optional<T>& value) {
    if (value) put(object, attribute, store::Value(*value));
}

// An absent value as NULL.
template <typename T>
store::Value orNull(const std::optional<T>& value) {
    return value ? store::Value(*value) : store::Value();
}


// Milliseconds since 1970 as a date, the part below a second cut off.
fnd::Date msDate(std::int64_t milliseconds);

}  // namespace androiddb
