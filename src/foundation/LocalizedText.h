#pragma once

#include <string>

#include "foundation/NSStringLocalized.h"

// The short names the screens' files use for their texts
// (`using LocalizedText::text;`), kept here so that files compiled together
// share one definition instead of each having its own.
namespace LocalizedText {

// The string table's text of the key.
inline std::string text(const std::string& key) { return NSStringLocalized::localizedXml(key); }
// The same, under the name most screens' files give it (`using LocalizedText::xml;`).
inline std::string xml(const std::string& key) { return text(key); }
// The bundle's own text of the key, the key itself when it has none.
std::string bundleText(const std::string& key);

}  // namespace LocalizedText
