#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts of the string table mark phrases with "<font>…</font>" (colour) or
// "<u>…</u>" (underline) and may be wrapped in "<![CDATA[" … "]]>". Shared by
// the label and button helpers.
namespace MarkedText {

inline constexpr std::string_view kFontOpen = "<font>";
inline constexpr std::string_view kFontClose = "</font>";
inline constexpr std::string_view kUnderlineOpen = "<u>";
inline constexpr std::string_view kUnderlineClose = "</u>";

struct Parsed {
    // The input without the CDATA wrapper and the markers of the kind asked for.
    std::string shown;
    // The marked phrases in order. An opening marker without a closing one
    // after it ends the scan.
    std::vector<std::string> spans;
};

Parsed parse(std::string_view input, std::string_view open, std::string_view close);

}  // namespace MarkedText
