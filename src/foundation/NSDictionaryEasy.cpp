/*
 * Tells whether a JSON object holds a real value under a key, with one implementation behind both
 * namespaces.
 */
#include "foundation/NSDictionaryEasy.h"

#include <nlohmann/json.hpp>

namespace NSDictionaryEasy {

bool isNotNull(const nlohmann::json& dictionary, std::string_view key) {
    if (!dictionary.is_object()) return false;
    const auto it = dictionary.find(key);
    // The end test must come first, since an end iterator cannot be dereferenced; an empty text
    // counts as present.
    return it != dictionary.end() && !it->is_null();
}

}  // namespace NSDictionaryEasy

namespace NSMutableDictionaryEasy {

bool isNotNull(const nlohmann::json& dictionary, std::string_view key) {
    return NSDictionaryEasy::isNotNull(dictionary, key);
}

}  // namespace NSMutableDictionaryEasy
