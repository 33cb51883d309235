#pragma once

#include <string>

// The string-table lookup the screens write as `key.localizedXml`.
namespace NSStringLocalized {

// The text of the key in the program's string table (running localisation,
// else base, else the empty text).
std::string localizedXml(const std::string& key);
// The same; the default text written at the call site is not used.
std::string localizedXml(const std::string& key, const std::string& defaultText);

}  // namespace NSStringLocalized
