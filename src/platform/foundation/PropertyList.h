#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"

namespace fnd {

// Reader of the platform's property-list files, in the two text forms:
//
//  - XML ("<?xml …?><plist version="1.0"><dict>…</dict></plist>"), with
//    dict, array, key, string, integer, real, true, false, date (UTC,
//    "2024-01-31T09:00:00Z") and data (base64). The usual document type line
//    naming the property-list DTD is skipped, as nothing is loaded for it;
//    a document type with an internal subset is refused.
//  - the old-style strings form ("key" = "value"; with comments), which
//    reads as a dictionary of texts.
//
// Binary property lists ("bplist00…") are not read: nothing of ours writes
// them, and the files read here were written as text.
class PropertyList {
  public:
    // The value the bytes hold, or nothing (with the reason in `error` when
    // given). A malformed document yields no value at all.
    static std::optional<DefaultsValue> parse(std::string_view bytes, std::string* error = nullptr);
    // The same for a file; a missing or unreadable file is an error too.
    static std::optional<DefaultsValue> read(const std::filesystem::path& path,
                                             std::string* error = nullptr);
};

}  // namespace fnd
