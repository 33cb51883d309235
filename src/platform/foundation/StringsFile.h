#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fnd {

// Where and why a strings file could not be read. Lines count from 1.
struct StringsFileError {
    std::string message;
    int line = 0;
};

// Reader of the platform's strings-file format, the text tables of a bundle:
//
//   /* comment */  // comment
//   "key" = "value";
//   key = value;          unquoted words of letters, digits and _$+/:.-
//   "key";                the value is the key itself
//
// Quoted texts know the escapes \" \\ \' \n \t \r \a \b \f \v, \Uxxxx and
// \uxxxx (UTF-16 code units; surrogate pairs are joined) and \ooo (octal);
// any other escaped character stands for itself. A later entry replaces an
// earlier one with the same key. Files are UTF-8 (a byte order mark is
// skipped) or UTF-16 with a byte order mark.
class StringsFile {
  public:
    using Table = std::unordered_map<std::string, std::string>;

    // The table the text holds, or nothing when it is malformed (with the
    // reason in `error` when given). A malformed file yields no table at all,
    // as the platform refuses it whole.
    static std::optional<Table> parse(std::string_view text, StringsFileError* error = nullptr);
    // The same for a file; a missing or unreadable file is an error too.
    static std::optional<Table> read(const std::filesystem::path& path,
                                     StringsFileError* error = nullptr);
};

}  // namespace fnd
