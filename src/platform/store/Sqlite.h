#pragma once

// SQLite's own rules for storing and comparing values, reproduced so that a
// predicate evaluated on objects in memory answers exactly as the same
// predicate compiled to SQL. Internal to the store layer.

#include <string>
#include <string_view>

#include "platform/store/Value.h"

namespace store::sqlite {

// Column affinity, from the declared type of a column (SQLite's rules 3.1).
enum class Affinity { Blob, Text, Numeric, Integer, Real };
Affinity affinityOf(std::string_view declaredType);
inline bool isNumeric(Affinity a) {
    return a >= Affinity::Numeric;
}

// The value a column of this affinity holds once the value is written.
Value applyStorageAffinity(Value value, Affinity affinity);

// Text of a real as SQLite writes it ("%!.15g": 1.0, 0.5, 1.0e+20).
std::string realToText(double value);
// A text that is wholly a number (surrounding spaces allowed), as SQLite
// reads it when applying numeric affinity; Null when it is not one.
Value parseNumber(std::string_view text);

// Three-valued result of a comparison: NULL on either side is unknown.
enum class Truth { False, True, Unknown };
inline Truth truthOf(bool b) {
    return b ? Truth::True : Truth::False;
}
Truth truthNot(Truth t);
Truth truthAnd(Truth a, Truth b);
Truth truthOr(Truth a, Truth b);

// Compares a column value (of affinity `column`) with an argument that has no
// affinity, as `column <op> ?` does: returns <0, 0, >0, or nullopt when
// either side is NULL.
std::optional<int> compareWithArgument(const Value& columnValue, Affinity column,
                                       const Value& argument);

// Orders two stored values as ORDER BY does (NULL first, then numbers, texts
// by bytes, blobs by bytes).
int compareForOrder(const Value& a, const Value& b);

}  // namespace store::sqlite
