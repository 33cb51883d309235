#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Appends one code point as UTF-8. A surrogate half (D800-DFFF) or a value
// past 10FFFF has no UTF-8 form and gives U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// The script engine keeps text as UTF-16 in 8-bit form: a character past
// the basic plane is its two surrogate halves, three bytes each (CESU-8).
// To that form: each four-byte UTF-8 sequence becomes its pair; the rest is
// copied as it is.
std::string utf8ToCesu8(std::string_view utf8);
// Back to UTF-8: a surrogate pair becomes its character, a lone half
// U+FFFD; the rest is copied as it is.
std::string cesu8ToUtf8(std::string_view cesu8);

}  // namespace fnd
