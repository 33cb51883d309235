#pragma once

#include <optional>
#include <string_view>

namespace fnd::detail {

// What a pattern needs of a text for the byte engine (PCRE2) to answer as
// ICU does. Texts that fail one of these are matched by ICU.
struct ByteEngineNeeds {
    // "\s" or "\S": the engines' white space differs in U+180E (and VT and
    // NEL are kept apart too).
    bool spaces = false;
    // Case-insensitive: characters whose folding the engines treat apart.
    bool folding = false;
};

// Whether PCRE2 (UTF, UCP, newline ANY) reads the pattern as ICU does. Read
// conservatively: only literals, ".", the escapes \d \D \s \S \t \n \r \f,
// \x, \A \z \Z, escaped signs, sets of such members and ranges, groups
// (plain, non-capturing, look-ahead, look-behind, atomic), alternation and
// greedy and lazy repeats count; anything else (possessive repeats, ICU's
// set operations and nested sets,
// properties, \w and \b, back references, inline flags, named groups,
// quoting) leaves the pattern to ICU. Nothing for such a pattern.
std::optional<ByteEngineNeeds> byteEngineReading(std::string_view pattern, bool caseInsensitive,
                                                 bool literal);

// Whether a case-insensitive match of the code point may differ between the
// engines (multi-character or multi-member case folding, or a character
// newer than the byte engine's Unicode tables).
bool foldRisk(char32_t c);
// Whether the code point is newer than the byte engine's Unicode tables.
bool ageRisk(char32_t c);

}  // namespace fnd::detail
