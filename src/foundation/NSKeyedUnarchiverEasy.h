#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"

// Reading the program's own archived values (the keychain and device
// identifier keep dictionaries this way). An archive here is the stored JSON
// form that user defaults write: dates as {"$date": seconds since 2001},
// bytes as {"$data": base64}.
namespace NSKeyedUnarchiverEasy {

// The archived root value, limited to property-list kinds (dictionary,
// array, text, number, bytes, date). Anything else, including a null
// anywhere in the tree, or bytes that are no archive, is logged as
// "NSKeyedUnarchiver unarchivedObject error: <reason>" and gives nothing.
std::optional<fnd::DefaultsValue> unsecureUnarchivedFromData(std::string_view data);

}  // namespace NSKeyedUnarchiverEasy
