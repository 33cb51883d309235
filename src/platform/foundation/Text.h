#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"

// Text operations over UTF-8 std::string with the phone platform's string
// semantics: lengths and ranges count UTF-16 code units, searches honour
// canonical equivalence and optional case and diacritic folding, and number
// reading is lenient. Invalid UTF-8 reads as U+FFFD, one unit per bad
// sequence; results are always valid UTF-8.
namespace fnd::text {

// Search and compare options; the values are the platform's.
enum class Options : unsigned {
    None = 0,
    CaseInsensitive = 1,
    // Unit-by-unit comparison: no canonical equivalence ("é" ≠ "e" + U+0301).
    Literal = 2,
    // Finds the last occurrence instead of the first.
    Backwards = 4,
    DiacriticInsensitive = 128,
};
constexpr Options operator|(Options a, Options b) {
    return static_cast<Options>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(Options set, Options flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Length in UTF-16 code units.
std::size_t length(std::string_view text);

// The part of the text in the UTF-16 range, clamped to the text: a range
// past the end gives what lies inside (possibly nothing). A range edge inside
// a surrogate pair turns that half into U+FFFD instead of broken UTF-8.
// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view s);
std::string substring(std::string_view text, Range range);
std::string substringFrom(std::string_view text, std::size_t from);
std::string substringTo(std::string_view text, std::size_t to);

// Where the needle occurs, as a UTF-16 range of the text ({NotFound, 0} when
// it does not, and always for an empty needle). A match never starts or ends
// inside a character: "e" is not found in "é", while with DiacriticInsensitive
// "cafe" is found in "Café" and the range covers the whole "é".
Range rangeOf(std::string_view text, std::string_view needle, Options options = Options::None);
// True when plain searches (no folding options) in the text answer as byte
// searches do, for a needle of which this is true as well: valid UTF-8 of
// composed characters that never combine with their neighbours. Every part
// of such a text, and every joining of such texts, is such a text too.
bool searchesOnBytes(std::string_view text);
// Whether the three bytes at b[i] (i + 2 < n) are a Hangul syllable
// (U+AC00-U+D7A3, EA B0 80 to ED 9E A3): two continuation bytes and the
// three bytes in that range, without decoding.
inline bool hangulSyllableAt(const unsigned char* b, std::size_t i, std::size_t n) {
    if (i + 2 >= n) return false;
    const std::uint32_t v = (std::uint32_t{b[i]} << 16) | (std::uint32_t{b[i + 1]} << 8) | b[i + 2];
    return (v & 0xC0C0u) == 0x8080u && v - 0xEAB080u <= 0xED9EA3u - 0xEAB080u;
}
// Whether the text holds only ASCII and composed Hangul syllables, the
// characters of nearly every message, which parsers read on bytes.
bool asciiAndHangulOnly(std::string_view text);
// For code that builds texts from pieces of such texts: whether the text is
// one lately found to search on bytes (a look-up, no test), and keeping a
// text built from pieces of such texts cut at character boundaries (and
// such characters) so that its next test is a look-up too.
bool knownToSearchOnBytes(std::string_view text);
void keepSearchingOnBytes(std::string_view text);
// False for an empty needle.
bool contains(std::string_view text, std::string_view needle, Options options = Options::None);
// One text searched for many needles, each answered as contains(text,
// needle) answers it: the text's byte test, and its folding when it does not
// search on bytes, are made once here instead of once per needle. The text
// must outlive the value.
struct Folded;
// A needle looked for in many texts (a fixed word of a list), read once: its
// byte test and its folded units are made here instead of at every search.
class SearchWord {
  public:
    explicit SearchWord(std::string_view word);
    const std::string& text() const { return word_; }

  private:
    friend class FoldedText;
    std::string word_;
    bool onBytes_;
    std::u16string units_;  // folded as a needle, for a text that does not search on bytes
};
class FoldedText {
  public:
    explicit FoldedText(std::string_view text);
    ~FoldedText();
    FoldedText(FoldedText&&) noexcept;
    FoldedText& operator=(FoldedText&&) noexcept;
    bool contains(std::string_view needle) const;
    // The same for a word read once: answers as contains(word.text()).
    bool contains(const SearchWord& word) const;
    // Whether plain searches in the text answer as byte searches do.
    bool onBytes() const { return onBytes_; }
    // The text as it is searched: each ill-formed sequence as one U+FFFD,
    // as every operation of the text layer reads it.
    std::string_view text() const { return text_; }

  private:
    std::string_view text_;
    bool onBytes_;
    std::unique_ptr<const std::string> replaced_;  // the text with U+FFFD, when it is not UTF-8
    std::unique_ptr<const Folded> folded_;  // only for a text that does not search on bytes
};
// Every occurrence of target (searched front to back, not overlapping)
// replaced; an empty target leaves the text as it is.
std::string replaceOccurrences(std::string_view text, std::string_view target,
                               std::string_view replacement, Options options = Options::None);
// -1, 0 or 1 as a orders before, equal to or after b, after folding by the
// options; the order is that of UTF-16 code units, not a collation.
int compare(std::string_view a, std::string_view b, Options options = Options::None);

// Case mapping independent of the device locale.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);
// Each word's first letter in upper case and the rest in lower case.
std::string capitalized(std::string_view text);

// White space is tab and the Unicode space separators (Zs); with new lines it
// adds U+000A-U+000D, U+0085 and the line and paragraph separators.
std::string trimWhitespace(std::string_view text);
// The same in place: the text is not copied, and left as it is when it has
// nothing to trim.
void trimWhitespaceIn(std::string& text);
std::string trimWhitespaceAndNewlines(std::string_view text);
bool isWhitespace(char32_t c);
bool isWhitespaceOrNewline(char32_t c);

// The pieces between occurrences of the separator (n occurrences give n + 1
// pieces, empty ones kept); an empty separator gives the whole text as one.
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);

// Byte-exact tests; an empty prefix or suffix is never found.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// Lenient number reading: leading white space and new lines are skipped,
// then an optional sign and the ASCII digits up to the first other character.
// No digits give 0; integers saturate at their type's limits.
int32_t intValue(std::string_view text);
int64_t integerValue(std::string_view text);
long long longLongValue(std::string_view text);
// Also reads a fraction and an exponent ("-1.5e3"); trailing text is ignored;
// overflow gives ±HUGE_VAL.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// True when, after white space, an optional sign and leading zeros, the text
// starts with "Y", "y", "T", "t" or a digit 1-9.
bool boolValue(std::string_view text);

}  // namespace fnd::text
