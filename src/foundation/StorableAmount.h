#pragma once

#include <optional>
#include <string_view>

// The one bound on amounts, for every way an amount enters the book (the
// keypad, message parsers, imports): what a double holds exactly. Beyond it
// an amount would be stored or summed wrong without a sign of it.
namespace mb {

// The largest magnitude an amount may have: 2^53, up to which every whole
// number is a double.
inline constexpr double kMaxStorableAmount = 9007199254740992.0;
// The most significant digits an amount may be typed or read with: every
// decimal of 15 digits comes back from a double as written.
inline constexpr int kStorableAmountDigits = 15;

// Finite and of magnitude at most kMaxStorableAmount.
bool isStorableAmount(double value);

// The significant digits of a plain number text ("-0012.50" has 4: 1250
// without its leading zeros); signs, separators and anything else that is
// not a digit are not counted.
int significantDigits(std::string_view number);

// An amount text from outside read whole: white space around it, an
// optional sign, digits that may be grouped by commas ("1,234.5"), an
// optional fraction and exponent. Nothing when it is no such number or the
// value is not storable.
std::optional<double> storableAmountFromText(std::string_view text);

}  // namespace mb
