#include "platform/foundation/RegexSyntax.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/ustring.h>

#include <atomic>

namespace fnd::detail {

namespace {

// PCRE2 10.42 reads Unicode 14; ICU 72 reads 15, whose new characters have
// properties and case the byte engine does not know.
constexpr uint8_t kByteEngineUnicodeMajor = 14;

bool computeAgeRisk(char32_t c) {
    UVersionInfo age{};
    u_charAge(static_cast<UChar32>(c), age);
    return age[0] > kByteEngineUnicodeMajor;
}

// ICU compares single characters by simple folding and strings by full
// folding; PCRE2 compares characters with their case partners. They agree
// where a character folds to one character and its case closure is itself
// and one partner of the same simple folding.
bool computeFoldRisk(char32_t c) {
    if (computeAgeRisk(c)) return true;
    const auto cp = static_cast<UChar32>(c);
    if (cp == 0x130 || cp == 0x131) return true;  // dotted and dotless i
    if (!u_hasBinaryProperty(cp, UCHAR_CASED) &&
        !u_hasBinaryProperty(cp, UCHAR_CHANGES_WHEN_CASEFOLDED) &&
        !u_hasBinaryProperty(cp, UCHAR_CHANGES_WHEN_CASEMAPPED))
        return false;
    UChar in[2];
    int32_t inLength = 0;
    U16_APPEND_UNSAFE(in, inLength, cp);
    UChar out[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t outLength = u_strFoldCase(out, 8, in, inLength, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status) || outLength != U16_LENGTH(u_foldCase(cp, U_FOLD_CASE_DEFAULT)))
        return true;
    icu::UnicodeSet closure(cp, cp);
    closure.closeOver(USET_CASE_INSENSITIVE);
    if (closure.hasStrings() || closure.size() > 2) return true;
    if (closure.size() == 2) {
        const UChar32 other = closure.charAt(0) == cp ? closure.charAt(1) : closure.charAt(0);
        if (u_foldCase(other, U_FOLD_CASE_DEFAULT) != u_foldCase(cp, U_FOLD_CASE_DEFAULT))
            return true;
    }
    return false;
}

// What is known of each BMP character, read from ICU on first use: bit 0
// set once read, bit 1 newer than PCRE2's tables, bit 2 folding apart.
constexpr uint8_t kRead = 1, kAge = 2, kFold = 4;
std::atomic<uint8_t> bmpKnown[0x10000];

uint8_t bmpTraits(char32_t c) {
    uint8_t t = bmpKnown[c].load(std::memory_order_relaxed);
    if (!t) {
        t = kRead | (computeAgeRisk(c) ? kAge : 0) | (computeFoldRisk(c) ? kFold : 0);
        bmpKnown[c].store(t, std::memory_order_relaxed);
    }
    return t;
}

// Reads a UTF-8 pattern one code point at a time (the pattern is valid UTF-8).
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool done() const { return i_ >= s_.size(); }
    char32_t peek(std::size_t ahead = 0) const {
        std::size_t j = i_;
        char32_t c = 0;
        for (std::size_t k = 0; k <= ahead; ++k) {
            if (j >= s_.size()) return 0xFFFFFFFF;
            c = decode(j);
        }
        return c;
    }
    char32_t next() { return decode(i_); }

  private:
    char32_t decode(std::size_t& j) const {
        const auto b = static_cast<unsigned char>(s_[j]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && j + static_cast<std::size_t>(k) < s_.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s_[j + static_cast<std::size_t>(k)]) & 0x3F);
        j += static_cast<std::size_t>(extra) + 1;
        return c;
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

bool isHex(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiAlnum(char32_t c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "\x{h…}" or "\xhh" after the "x": the code point, or nothing.
std::optional<char32_t> readHex(Reader& r) {
    char32_t value = 0;
    if (r.peek() == '{') {
        r.next();
        int n = 0;
        while (isHex(r.peek()) && n < 6) {
            const char32_t h = r.next();
            value = value * 16 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
            ++n;
        }
        if (n == 0 || r.peek() != '}') return std::nullopt;
        r.next();
    } else {
        for (int n = 0; n < 2; ++n) {
            if (!isHex(r.peek())) return std::nullopt;
            const char32_t h = r.next();
            value = value * 16 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

enum class Member { None, Char, Class };

// An escape after "\": the character it stands for, a class, or nothing
// when the engines may read it apart.
struct Escape {
    Member kind = Member::None;
    char32_t c = 0;
};

Escape readEscape(Reader& r, ByteEngineNeeds& needs) {
    if (r.done()) return {};
    const char32_t e = r.next();
    switch (e) {
        case 'd': case 'D': return {Member::Class, 0};
        case 's': case 'S': needs.spaces = true; return {Member::Class, 0};
        case 't': return {Member::Char, '\t'};
        case 'n': return {Member::Char, '\n'};
        case 'r': return {Member::Char, '\r'};
        case 'f': return {Member::Char, '\f'};
        case 'x': {
            auto c = readHex(r);
            return c ? Escape{Member::Char, *c} : Escape{};
        }
        default: break;
    }
    if (e < 0x80 && isAsciiAlnum(e)) return {};
    return {Member::Char, e};
}

bool charFits(char32_t c, bool caseInsensitive) {
    return !caseInsensitive || !foldRisk(c);
}

bool rangeFits(char32_t lo, char32_t hi, bool caseInsensitive) {
    if (lo > hi) return false;
    if (!caseInsensitive || hi < 0x80) return true;
    if (lo >= 0xAC00 && hi <= 0xD7A3) return true;
    if (hi - lo > 0x1000) return false;
    for (char32_t c = lo; c <= hi; ++c)
        if (c >= 0x80 && foldRisk(c)) return false;
    return true;
}

// A set after its "[": true when the engines read it alike.
bool readSet(Reader& r, bool ci, ByteEngineNeeds& needs) {
    if (r.peek() == '^') r.next();
    if (r.peek() == ']') return false;
    Member prev = Member::None;
    char32_t prevChar = 0;
    bool afterRange = false;
    while (!r.done()) {
        const char32_t c = r.next();
        if (c == ']') return true;
        if (c == '[') return false;
        // ICU reads "&" in a set as an operator's start ("&&", and "&-x"
        // is no range there), so any set holding one stays on ICU.
        if (c == '&') return false;
        if (c == '-') {
            if (r.peek() == '-') return false;
            if (r.peek() == ']' || prev == Member::None) {
                prev = Member::Char;
                prevChar = '-';
                afterRange = false;
                continue;
            }
            if (prev != Member::Char || afterRange) return false;
            // A range: its end is one plain or escaped character.
            char32_t hi = r.peek();
            if (hi == '[' || hi == 0xFFFFFFFF) return false;
            r.next();
            if (hi == '\\') {
                const Escape e = readEscape(r, needs);
                if (e.kind != Member::Char) return false;
                hi = e.c;
            }
            if (!rangeFits(prevChar, hi, ci)) return false;
            prev = Member::Char;
            afterRange = true;
            continue;
        }
        if (c == '\\') {
            const Escape e = readEscape(r, needs);
            if (e.kind == Member::None) return false;
            if (e.kind == Member::Char && !charFits(e.c, ci)) return false;
            prev = e.kind;
            prevChar = e.c;
            afterRange = false;
            continue;
        }
        if (!charFits(c, ci)) return false;
        prev = Member::Char;
        prevChar = c;
        afterRange = false;
    }
    return false;
}

}  // namespace

bool ageRisk(char32_t c) {
    if (c < 0x80) return false;
    if (c < 0x10000) return bmpTraits(c) & kAge;
    return computeAgeRisk(c);
}

bool foldRisk(char32_t c) {
    if (c < 0x80) return false;
    if (c < 0x10000) return bmpTraits(c) & kFold;
    return computeFoldRisk(c);
}

std::optional<ByteEngineNeeds> byteEngineReading(std::string_view pattern, bool ci, bool literal) {
    ByteEngineNeeds needs;
    needs.folding = ci;
    Reader r(pattern);
    if (literal) {
        while (!r.done())
            if (!charFits(r.next(), ci)) return std::nullopt;
        return needs;
    }
    // ICU finds nothing where a possessive repeat's body can match empty
    // ("(a|)++"), so possessive repeats stay on ICU.
    bool quantified = false;
    while (!r.done()) {
        const char32_t c = r.next();
        const bool afterQuantifier = quantified;
        quantified = false;
        switch (c) {
            case '*': case '+': case '?':
                if (c == '+' && afterQuantifier) return std::nullopt;
                quantified = !(c == '?' && afterQuantifier);  // a "?" after a repeat makes it lazy
                continue;
            case '\\': {
                if (r.peek() == 'A' || r.peek() == 'z' || r.peek() == 'Z') {
                    r.next();
                    continue;
                }
                const Escape e = readEscape(r, needs);
                if (e.kind == Member::None) return std::nullopt;
                if (e.kind == Member::Char && !charFits(e.c, ci)) return std::nullopt;
                continue;
            }
            case '[':
                if (!readSet(r, ci, needs)) return std::nullopt;
                continue;
            case '(':
                if (r.peek() == '*') return std::nullopt;
                if (r.peek() == '?') {
                    r.next();
                    const char32_t k = r.done() ? 0 : r.next();
                    if (k == ':' || k == '=' || k == '!' || k == '>') continue;
                    if (k == '<' && (r.peek() == '=' || r.peek() == '!')) {
                        r.next();
                        continue;
                    }
                    return std::nullopt;
                }
                continue;
            case '{': {
                // Only a counted repeat: {n}, {n,} or {n,m}.
                if (!isDigit(r.peek())) return std::nullopt;
                while (isDigit(r.peek())) r.next();
                if (r.peek() == ',') {
                    r.next();
                    while (isDigit(r.peek())) r.next();
                }
                if (r.peek() != '}') return std::nullopt;
                r.next();
                quantified = true;
                continue;
            }
            case '^': case '$':
                continue;
            case '}': case ']':
                return std::nullopt;
            default:
                if (!charFits(c, ci)) return std::nullopt;
                continue;
        }
    }
    return needs;
}

}  // namespace fnd::detail
