#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/foundation/Range.h"

// String operations the whole system shares. Lengths and ranges count UTF-16
// code units. Pure functions, safe on any thread, except localized, which
// reads main-thread state. Text measured in a font is in
// screenkit/theme/NSStringEasyFont.h.
namespace NSStringEasy {

// True for no value, the empty text and JSON null: the system's one
// emptiness test for texts and dictionary values. A blank is not empty; a
// JSON value of another kind (number, array, object) is not empty.
bool isEmpty(const char* value);
bool isEmpty(const std::string& value);
bool isEmpty(const std::optional<std::string>& value);
bool isEmpty(const nlohmann::json& value);
// A missing dictionary value.
bool isEmpty(const nlohmann::json* value);

// The integer as decimal text.
std::string stringInt(int value);

// The text without the suffix when it ends with it; otherwise unchanged.
std::string checkLastStringRemove(const std::string& text, const std::string& suffix);
// When the marker occurs: the tail from its first occurrence is removed
// wherever that tail occurs (normally the text cut before the marker).
// Otherwise unchanged.
std::string removeLastStrWithStandardStr(const std::string& text, const std::string& marker);

// The main bundle's "Localizable.strings" entry of the key, or the key itself
// when there is none. The argument is not used.
std::string localized(const std::string& key, const std::string& unused = {});

// The path with a component appended: one "/" between them and no trailing
// "/" (except for the root).
std::string addPath(const std::string& path, const std::string& component);

// Regular expressions (ICU syntax, case-insensitive). A pattern that does not
// compile leaves the text unchanged (and matches nothing).
std::string removeMatchAllPattern(const std::string& text, const std::string& pattern);
std::string removeMatchFirstPattern(const std::string& text, const std::string& pattern);
// The first match, or the empty text.
std::string stringMatchFirstPattern(const std::string& text, const std::string& pattern);

// Without leading and trailing white space and line ends / white space only.
std::string trimWhitespaceAndNewline(const std::string& text);
std::string trimWhitespace(const std::string& text);

// The text with the range deleted; a range past the end deletes what lies
// inside the text.
std::string removeInRange(const std::string& text, fnd::Range range);

}  // namespace NSStringEasy
