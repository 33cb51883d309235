/*
 * Turns the text of a strings file, entries of the form key = value; with comments between them,
 * into a table. The bytes are first brought to UTF-8 according to their byte order mark, then a
 * Reader goes through them once from front to back, without backing up. Its helpers share one
 * position and line count, and the first error ends the reading: the result is then empty and the
 * message and line go to the caller's error object, if there is one.
 */
#include "platform/foundation/StringsFile.h"

#include <cstdint>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Utf8.h"

namespace fnd {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// UTF-16 text (after its byte order mark) as UTF-8; unpaired surrogates
// become U+FFFD and an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Needs i + 1 to be inside the text; both callers below check this first.
    auto unit = [&](std::size_t i) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (isHigh(u) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
            char32_t low = unit(i + 2);
            // The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            // Together with the loop's own step this passes the four bytes of the pair.
            i += 2;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Characters of an unquoted key or value. As the slash is one of them, a//b is a single word; a
// comment is recognised only where a token could start.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps only a view, so the text must outlive it. The position is not reset, so each Reader serves
// one run().
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    std::optional<StringsFile::Table> run(StringsFileError* error) {
        StringsFile::Table table;
        while (true) {
            if (!skipSpaceAndComments()) return fail(error);
            if (atEnd()) return table;
            std::string key;
            if (!token(key)) return fail(error);
            if (!skipSpaceAndComments()) return fail(error);
            // At the end of the text peek() gives a zero character, which matches neither sign, so
            // a cut-off entry ends in one of the "expected" errors.
            if (peek() == ';') {
                ++pos_;
                // A key without a value stands for itself. Here as below, a repeated key replaces
                // the earlier entry.
                table.insert_or_assign(key, key);
                continue;
            }
            if (peek() != '=') return fail(error, "expected '=' or ';' after a key");
            ++pos_;
            if (!skipSpaceAndComments()) return fail(error);
            std::string value;
            if (!token(value)) return fail(error);
            if (!skipSpaceAndComments()) return fail(error);
            if (peek() != ';') return fail(error, "expected ';' after a value");
            ++pos_;
            table.insert_or_assign(std::move(key), std::move(value));
        }
    }

  private:
    bool atEnd() const { return pos_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[pos_]; }

    // The caller makes sure the text has not ended. Code that raises pos_ directly does so only
    // over characters known not to be a line break, which keeps line_ right.
    void advance() {
        if (s_[pos_] == '\n') ++line_;
        ++pos_;
    }

    // Returns nullopt so that run() can report and leave in one statement; without `why` it uses
    // the message a helper left behind.
    std::nullopt_t fail(StringsFileError* error, const char* why = nullptr) {
        if (error) {
            error->message = why ? why : message_;
            error->line = line_;
        }
        return std::nullopt;
    }

    bool skipSpaceAndComments() {
        while (!atEnd()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
                std::size_t end = s_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    message_ = "unterminated comment";
                    return false;
                }
                while (pos_ < end + 2) advance();
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (!atEnd() && s_[pos_] != '\n') advance();
            } else {
                return true;
            }
        }
        return true;
    }

    bool token(std::string& out) {
        if (peek() == '"') return quoted(out);
        while (!atEnd() && isWordChar(s_[pos_])) out += s_[pos_++];
        // An empty word is an error, while an empty quoted text is accepted as a token.
        if (!out.empty()) return true;
        message_ = atEnd() ? "unexpected end of file" : "unexpected character";
        return false;
    }

    // Reads up to four hex digits after \U; the value is one UTF-16 unit.
    char32_t unicodeUnit() {
        char32_t u = 0;
        // Fewer than four digits are accepted: \U41 before a quote gives 0x41, and no digits at
        // all give 0.
        for (int n = 0; n < 4 && !atEnd() && hexValue(s_[pos_]) >= 0; ++n)
            u = u * 16 + hexValue(s_[pos_++]);
        return u;
    }

    bool quoted(std::string& out) {
        ++pos_;  // opening quote
        // A high surrogate waits here for the escape that may complete it. Zero can mean none, as
        // it is not a surrogate. Anything else that follows, even the closing quote, first turns
        // it into U+FFFD.
        char32_t pendingHigh = 0;
        auto flushHigh = [&] {
            if (pendingHigh) appendUtf8(out, kReplacement);
            pendingHigh = 0;
        };
        while (!atEnd()) {
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                flushHigh();
                return true;
            }
            if (c != '\\') {
                flushHigh();
                // Bytes are copied as they stand, so multi-byte characters and line breaks inside
                // quotes are kept.
                out += c;
                advance();
                continue;
            }
            ++pos_;
            if (atEnd()) break;
            char e = s_[pos_];
            if (e == 'U' || e == 'u') {
                ++pos_;
                char32_t u = unicodeUnit();
                if (pendingHigh && isLow(u)) {
                    appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    if (isHigh(u))
                        pendingHigh = u;
                    else
                        appendUtf8(out, u);
                }
                continue;
            }
            flushHigh();
            // One to three octal digits name a code point: \101 is 64 + 0 + 1 = 65, the letter A.
            if (e >= '0' && e <= '7') {
                char32_t v = 0;
                for (int n = 0; n < 3 && !atEnd() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++n)
                    v = v * 8 + (s_[pos_++] - '0');
                appendUtf8(out, v);
                continue;
            }
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    out += e;
                    break;  // \" \\ \' and any other character
            }
            // Goes through advance() because the escaped character may be a line break, which must
            // be counted.
            advance();
        }
        // Also reached when the text ends right after a backslash. The line reported is the one
        // where the text ran out, not that of the opening quote.
        message_ = "unterminated quoted text";
        return false;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string message_;
};

}  // namespace

std::optional<StringsFile::Table> StringsFile::parse(std::string_view text,
                                                     StringsFileError* error) {
    if (text.size() >= 2) {
        auto b0 = static_cast<unsigned char>(text[0]);
        auto b1 = static_cast<unsigned char>(text[1]);
        // FE FF marks big-endian and FF FE little-endian UTF-16. Text with neither mark is read as
        // UTF-8.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            std::string utf8 = utf16ToUtf8(text.substr(2), b0 == 0xFE);
            return Reader(utf8).run(error);
        }
    }
    // Left in place, the mark would fail as an unexpected character before the first key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Reader(text).run(error);
}

std::optional<StringsFile::Table> StringsFile::read(const std::filesystem::path& path,
                                                    StringsFileError* error) {
    auto bytes = FileUtil::readAll(path);
    if (!bytes) {
        if (error) *error = {"cannot read " + FileUtil::logName(path), 0};
        return std::nullopt;
    }
    return parse(*bytes, error);
}

}  // namespace fnd
