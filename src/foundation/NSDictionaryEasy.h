#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Null-safe tests on dictionaries, which are JSON objects here.
namespace NSDictionaryEasy {

// True when the dictionary is an object holding the key with a value that
// is not JSON null. Anything that is not an object holds no keys.
bool isNotNull(const nlohmann::json& dictionary, std::string_view key);

}  // namespace NSDictionaryEasy

namespace NSMutableDictionaryEasy {

// The same test; mutable and immutable dictionaries are one type here.
bool isNotNull(const nlohmann::json& dictionary, std::string_view key);

}  // namespace NSMutableDictionaryEasy
