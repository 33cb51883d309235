#pragma once

#include <string>
#include <string_view>

// The texts of the server's replies: values inside the pages' script
// literals and XML, and the amounts as the pages read them.
namespace WebText {

// The text as it may stand between single quotes of a script literal:
// backslash, both quotes, CR, LF, U+2028, U+2029 and "<" escaped, so a
// book text can neither end the literal nor a script element.
std::string scriptQuoted(std::string_view text);
// The text inside a CDATA section: "]]>" split across two sections, and
// the control characters XML does not allow (a backspace from a pasted
// message) left out.
std::string cdata(std::string_view text);
// The text as XML character data (&, < and > escaped, disallowed control
// characters left out).
std::string xmlEscaped(std::string_view text);
// An amount of the main currency: two decimals when the currency has
// decimals, else the whole number truncated toward zero.
std::string amount(double value, bool withDecimals);
// Whether the main currency has decimals.
bool mainCurrencyHasDecimals();

}  // namespace WebText
