#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// A text file cut into lines at "\n", each line decoded to UTF-8, that
// remembers its encoding and byte-order mark so a rewrite keeps the file's
// own form. Every line also keeps its bytes exactly as they stood in the
// file, so lines a reader did not understand can be written back unchanged.
class TextFile {
  public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    struct Line {
        std::string text;  // decoded; an undecodable sequence becomes U+FFFD
        std::string raw;   // the bytes of the line without its "\n"
    };

    // Decodes the bytes. A byte-order mark decides the encoding; without one
    // `preferred` does, except that a file expected as UTF-16 whose bytes
    // are valid UTF-8 without a NUL byte is read as UTF-8 (what a text
    // editor writes when it is told nothing).
    static TextFile decode(std::string_view bytes, Encoding preferred);
    // The file decoded; nothing when it cannot be read.
    static std::optional<TextFile> read(const std::filesystem::path& path, Encoding preferred);

    Encoding encoding() const { return encoding_; }
    bool hasByteOrderMark() const { return bom_; }
    const std::vector<Line>& lines() const { return lines_; }
    // The lines moved out (a reader that keeps only their bytes lets go of
    // the rest); the file keeps its encoding for join() and write().
    std::vector<Line> takeLines() { return std::move(lines_); }

    // UTF-8 text in this file's encoding (no byte-order mark).
    std::string encode(std::string_view utf8) const;
    // "\n" in this file's encoding.
    std::string newline() const;
    // The byte-order mark, the raw lines joined by "\n" (none after the
    // last), in this file's encoding.
    std::string join(const std::vector<std::string_view>& rawLines) const;
    // Writes `join(rawLines)` over the file atomically.
    bool write(const std::filesystem::path& path,
               const std::vector<std::string_view>& rawLines) const;

  private:
    Encoding encoding_ = Encoding::Utf8;
    bool bom_ = false;
    std::vector<Line> lines_;
};

}  // namespace fnd
