#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UConverter;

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

    // Where a line's bytes (without its "\n") lie in the file's bytes.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    // Decodes one line's bytes after another in an encoding (one converter
    // for a whole pass over a file).
    class Decoder {
      public:
        explicit Decoder(Encoding encoding);
        ~Decoder();
        Decoder(const Decoder&) = delete;
        Decoder& operator=(const Decoder&) = delete;
        // UTF-8; an undecodable sequence becomes U+FFFD.
        std::string operator()(std::string_view raw);

      private:
        struct Close {
            void operator()(UConverter* c) const;
        };
        std::unique_ptr<UConverter, Close> converter_;
    };

    // Decodes the bytes. A byte-order mark decides the encoding; without one
    // `preferred` does, except that a file expected as UTF-16 whose bytes
    // are valid UTF-8 without a NUL byte is read as UTF-8 (what a text
    // editor writes when it is told nothing).
    static TextFile decode(std::string_view bytes, Encoding preferred);
    // The same reading of the encoding and the lines, but no line decoded:
    // the file's form, and in `spans` where each line's bytes lie in
    // `bytes` (at most 4 GB), for a reader that keeps a large file's bytes
    // once and decodes a line when it needs it.
    static TextFile scan(std::string_view bytes, Encoding preferred, std::vector<Span>& spans);
    // The file decoded; nothing when it cannot be read.
    static std::optional<TextFile> read(const std::filesystem::path& path, Encoding preferred);

    Encoding encoding() const { return encoding_; }
    bool hasByteOrderMark() const { return bom_; }
    const std::vector<Line>& lines() const { return lines_; }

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
