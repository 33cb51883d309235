#pragma once

#include <string>

namespace fnd {

// Appends one code point as UTF-8. A surrogate half (D800-DFFF) or a value
// past 10FFFF has no UTF-8 form and gives U+FFFD.
void appendUtf8(std::string& out, char32_t c);

}  // namespace fnd
