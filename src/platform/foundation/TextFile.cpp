/*
 * Splits a file's bytes into lines and converts text between the file's encoding and UTF-8, with
 * ICU and UTF-16 units as the step between. scan() settles the encoding and byte-order mark and
 * finds the line spans; decode() runs scan() and then passes the spans through one Decoder, and
 * read() loads the bytes first. For a rewrite, encode() turns new text into raw bytes, and join()
 * sets raw lines between the mark and the newlines. These rely on the encoding_ and bom_ that
 * scan() stored, which is how a rewritten file keeps its form.
 */
#include "platform/foundation/TextFile.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

#include "platform/foundation/FileUtil.h"

namespace fnd {
namespace {

// None of the marks contains a NUL byte, so a view made from the bare literal has the full length.
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
constexpr std::string_view kBomUtf16BE = "\xFE\xFF";

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// The names spell out the byte order, so ICU writes no byte-order mark of its own; join() is what
// adds one.
const char* icuName(TextFile::Encoding e) {
    switch (e) {
        case TextFile::Encoding::Utf16LE: return "UTF-16LE";
        case TextFile::Encoding::Utf16BE: return "UTF-16BE";
        case TextFile::Encoding::Utf8: break;
    }
    return "UTF-8";
}

// Gives null when ICU cannot open the converter; toUnits() and encode() test for that and return
// nothing.
Converter open(TextFile::Encoding e) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(icuName(e), &status));
    if (U_FAILURE(status)) return nullptr;
    return c;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    // substr clamps to the input, so bytes shorter than the prefix compare unequal instead of
    // throwing.
    return bytes.substr(0, prefix.size()) == prefix;
}

// Valid UTF-8 with no NUL byte: text that was not written as UTF-16.
bool looksLikeUtf8(std::string_view bytes) {
    // ASCII text in UTF-16 is also valid UTF-8 byte by byte; its zero bytes give it away, as "A"
    // is 41 00 in little endian.
    if (bytes.find('\0') != std::string_view::npos) return false;
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // A dry run with no room for output: ICU only counts the units. Valid text such as "abc" needs
    // 3 units and ends in the overflow status, which therefore counts as success below; a
    // malformed sequence gives a different error.
    u_strFromUTF8(nullptr, 0, &needed, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
           U_SUCCESS(status);
}

std::u16string toUnits(UConverter* c, std::string_view raw) {
    std::u16string units;
    if (raw.empty() || !c) return units;
    // Forgets a sequence cut off at the end of the previous line, so that it cannot run into this
    // one.
    ucnv_resetToUnicode(c);
    // Every byte gives at most one unit (UTF-8 and UTF-16 alike), plus room
    // for a trailing odd byte's substitute.
    units.resize(raw.size() + 2);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c, units.data(), static_cast<int32_t>(units.size()), raw.data(),
                                    static_cast<int32_t>(raw.size()), &status);
    if (U_FAILURE(status)) return {};
    units.resize(static_cast<size_t>(n));
    return units;
}

std::string unitsToUtf8(const std::u16string& units) {
    std::string out;
    if (units.empty()) return out;
    // One unit takes at most three bytes: "가" is one unit and three bytes, while a surrogate pair
    // is two units and four bytes. The buffer is cut to the real length n afterwards.
    out.resize(units.size() * 3);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, units.data(),
                       static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

// The pointer moves to the Decoder's own deleter. If no converter could be opened it is null, and
// each line then decodes to empty text.
TextFile::Decoder::Decoder(Encoding encoding) : converter_(open(encoding).release()) {}

TextFile::Decoder::~Decoder() = default;

void TextFile::Decoder::Close::operator()(UConverter* c) const {
    ucnv_close(c);
}

std::string TextFile::Decoder::operator()(std::string_view raw) {
    std::string text = unitsToUtf8(toUnits(converter_.get(), raw));
    // A large file's lines may be held at once: no room to spare in each.
    text.shrink_to_fit();
    return text;
}

TextFile TextFile::scan(std::string_view bytes, Encoding preferred, std::vector<Span>& spans) {
    TextFile file;
    std::size_t at = 0;
    // The marks start with different bytes, so the order of these tests does not matter. Moving
    // `at` past the mark keeps it out of the first line's raw bytes, and join() puts it back.
    if (startsWith(bytes, kBomUtf16LE)) {
        file.encoding_ = Encoding::Utf16LE;
        file.bom_ = true;
        at = kBomUtf16LE.size();
    } else if (startsWith(bytes, kBomUtf16BE)) {
        file.encoding_ = Encoding::Utf16BE;
        file.bom_ = true;
        at = kBomUtf16BE.size();
    } else if (startsWith(bytes, kBomUtf8)) {
        file.encoding_ = Encoding::Utf8;
        file.bom_ = true;
        at = kBomUtf8.size();
    } else if (preferred != Encoding::Utf8 && looksLikeUtf8(bytes)) {
        file.encoding_ = Encoding::Utf8;
    } else {
        file.encoding_ = preferred;
    }

    const bool wide = file.encoding_ != Encoding::Utf8;
    const size_t unit = wide ? 2 : 1;
    // Looks at whole units counted from `at`. In little endian U+0A41 U+4100 is 41 0A 00 41: the
    // 0A 00 in the middle straddles two units and is not a newline.
    auto isNewline = [&](size_t i) {
        if (!wide) return bytes[i] == '\n';
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        return file.encoding_ == Encoding::Utf16LE ? (a == 0x0A && b == 0) : (a == 0 && b == 0x0A);
    };
    size_t newlines = 0;
    // A first pass counts the newlines so that spans is allocated once. The bound i + unit also
    // keeps isNewline() from reading past a trailing odd byte, which stays in the last line.
    for (size_t i = at; i + unit <= bytes.size(); i += unit) newlines += isNewline(i);
    spans.clear();
    spans.reserve(newlines + 1);
    size_t start = at;
    auto addLine = [&](size_t end) {
        spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
    };
    for (size_t i = at; i + unit <= bytes.size(); i += unit) {
        if (!isNewline(i)) continue;
        addLine(i);
        start = i + unit;
    }
    // What follows the last newline is a line even when empty: "a\nb\n" gives the spans {0,1},
    // {2,1} and {4,0}, so join() restores the final newline. Empty input gives one empty line.
    addLine(bytes.size());
    return file;
}

TextFile TextFile::decode(std::string_view bytes, Encoding preferred) {
    std::vector<Span> spans;
    TextFile file = scan(bytes, preferred, spans);
    // Uses the encoding that scan() settled on, which can differ from `preferred`.
    Decoder decoder(file.encoding_);
    file.lines_.reserve(spans.size());
    for (const Span& span : spans) {
        Line line;
        line.raw = std::string(bytes.substr(span.offset, span.size));
        line.text = decoder(line.raw);
        file.lines_.push_back(std::move(line));
    }
    return file;
}

std::optional<TextFile> TextFile::read(const std::filesystem::path& path, Encoding preferred) {
    auto bytes = FileUtil::readAll(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes, preferred);
}

std::string TextFile::encode(std::string_view utf8) const {
    if (utf8.empty()) return {};
    // A UTF-8 byte yields at most one unit, so the text's byte count, plus one for a terminator,
    // is room enough.
    std::u16string units(utf8.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &n, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    units.resize(static_cast<size_t>(n));
    Converter c = open(encoding_);
    if (!c) return {};
    // Four bytes a unit covers each of the encodings: UTF-16 takes two and UTF-8 at most three.
    // The extra four leave room for a terminator.
    std::string out(units.size() * 4 + 4, '\0');
    status = U_ZERO_ERROR;
    const int32_t m = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()),
                                      units.data(), static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(m));
    return out;
}

std::string TextFile::newline() const {
    switch (encoding_) {
        // The length is passed because the bytes include a NUL: read as a C string, the big-endian
        // form would be empty.
        case Encoding::Utf16LE: return std::string("\x0A\x00", 2);
        case Encoding::Utf16BE: return std::string("\x00\x0A", 2);
        case Encoding::Utf8: break;
    }
    return "\n";
}

std::string TextFile::join(const std::vector<std::string_view>& rawLines) const {
    std::string out;
    if (bom_) {
        out = encoding_ == Encoding::Utf16LE   ? kBomUtf16LE
              : encoding_ == Encoding::Utf16BE ? kBomUtf16BE
                                               : kBomUtf8;
    }
    const std::string nl = newline();
    for (size_t i = 0; i < rawLines.size(); ++i) {
        // The newline goes before each line but the first, so "a" and "" give "a\n", and an empty
        // list gives just the mark, if there is one.
        if (i) out += nl;
        out += rawLines[i];
    }
    return out;
}

bool TextFile::write(const std::filesystem::path& path,
                     const std::vector<std::string_view>& rawLines) const {
    return FileUtil::writeAtomically(path, join(rawLines), 0644);
}

}  // namespace fnd
