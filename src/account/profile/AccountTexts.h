#pragma once

#include <string>

#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"

// The account screens' texts: the XML table's, and the bundle table's for
// the few keys that live there.
namespace AccountTexts {

inline std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }
inline std::string bundle(const char* key) { return NSStringEasy::localized(key); }

}  // namespace AccountTexts
