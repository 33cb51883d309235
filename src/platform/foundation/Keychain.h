#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Log.h"

namespace fnd {

// Secret items (tokens, identifiers) keyed by service and account. Each item
// is one file in the data home's keychain folder (mode 0700), written
// atomically with mode 0600. File names are a digest of the key, so no
// service or account text ever becomes part of a path. Values are never
// logged.
class Keychain {
  public:
    // Saves the item, replacing one of the same key. False when it cannot be
    // written; the previous item then stays as it was.
    static bool set(std::string_view service, std::string_view account, const Secret& value);
    // The item, or nothing when there is none or it cannot be read.
    static std::optional<Secret> get(std::string_view service, std::string_view account);
    // Deletes the item. True when no such item remains.
    static bool remove(std::string_view service, std::string_view account);

    // Where the item of this key is kept (for tests and diagnostics).
    static std::filesystem::path itemPath(std::string_view service, std::string_view account);
};

}  // namespace fnd
