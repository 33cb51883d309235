#include "platform/foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <utility>

namespace fnd::text {

// A text brought to the form in which searches and comparisons run, with the
// way back to the source: origin[i] is the UTF-16 index in the source of the
// character unit i came from, and start[i] says whether a match may begin (or
// end) just before unit i: only where a new character begins that is not a
// combining mark or a following Hangul jamo, so a match never cuts a
// character, its accents or a syllable.
struct Folded {
    std::u16string units;
    std::vector<int32_t> origin;
    std::vector<char> start;
    int32_t sourceLength = 0;
    // The units present, by their low twelve bits: a needle with a unit
    // whose bit is clear is not there, found without reading the units.
    std::array<std::uint64_t, 64> present{};

    bool boundary(std::size_t i) const { return i == units.size() || start[i]; }
    void note(char16_t unit) { present[(unit >> 6) & 63] |= std::uint64_t{1} << (unit & 63); }
    bool mayHold(char16_t unit) const {
        return (present[(unit >> 6) & 63] >> (unit & 63)) & 1;
    }
};

namespace {

icu::UnicodeString toUnicode(std::string_view s) {
    auto n = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), n));
}

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);  // unpaired surrogates become U+FFFD
    return out;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// A Hangul vowel or final consonant jamo: it continues the syllable begun
// before it, so like a mark it never starts a character of its own.
bool isHangulJamoVT(UChar32 c) {
    return (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// The folded units of the text, each handed to push(unit, source index,
// whether a match may begin before it).
template <typename Push>
void foldInto(const icu::UnicodeString& src, Options options, Push&& push) {
    const bool literal = has(options, Options::Literal);
    const bool caseless = has(options, Options::CaseInsensitive);
    const bool diacriticless = has(options, Options::DiacriticInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Canonical caseless matching: NFD(fold(NFD(x))). Dropping accents
    // needs them apart from their letters even in a literal search.
    const bool decompose = (!literal || diacriticless) && nfd;

    const int32_t n = src.length();
    const char16_t* buf = src.getBuffer();
    icu::UnicodeString piece;
    for (int32_t i = 0; i < n;) {
        const int32_t at = i;
        UChar32 c;
        U16_NEXT(buf, i, n, c);
        // ASCII is never a mark, and needs no look-up to say so.
        if (c < 0x80) {
            char16_t u = static_cast<char16_t>(c);
            if (caseless && u >= 'A' && u <= 'Z') u += 32;
            push(u, at, true);
            continue;
        }
        const bool startsHere = literal || !(isMark(c) || isHangulJamoVT(c));
        // A Hangul syllable decomposes by arithmetic into its jamo, which
        // have no case and are not marks.
        if (decompose && c >= 0xAC00 && c <= 0xD7A3) {
            const int32_t index = c - 0xAC00;
            push(static_cast<char16_t>(0x1100 + index / 588), at, startsHere);
            push(static_cast<char16_t>(0x1161 + (index % 588) / 28), at, false);
            if (index % 28 != 0) push(static_cast<char16_t>(0x11A7 + index % 28), at, false);
            continue;
        }
        // Most characters have no decomposition: without case folding such
        // a character is its own folded form, read from the source as it is.
        if (!caseless && (!decompose || !nfd->getDecomposition(c, piece))) {
            if (diacriticless && u_charType(c) == U_NON_SPACING_MARK) continue;
            for (int32_t j = at; j < i; ++j) push(buf[j], at, j == at && startsHere);
            continue;
        }
        piece.setTo(c);
        if (decompose) piece = nfd->normalize(piece, status);
        if (caseless) {
            piece.foldCase();
            if (decompose) piece = nfd->normalize(piece, status);
        }
        bool first = true;
        for (int32_t k = 0, m = piece.length(); k < m;) {
            const int32_t from = k;
            UChar32 pc;
            U16_NEXT(piece.getBuffer(), k, m, pc);
            if (diacriticless && u_charType(pc) == U_NON_SPACING_MARK) continue;
            for (int32_t j = from; j < k; ++j) {
                push(piece.charAt(j), at, first && startsHere);
                first = false;
            }
        }
        status = U_ZERO_ERROR;
    }
}

// Room for the folded units of a text of n units: a Hangul syllable folds to
// up to three jamo, nearly every other character to one unit. Korean texts
// then fold without growing their vectors again and again.
std::size_t foldedRoom(std::size_t n) {
    return 3 * n;
}

Folded fold(const icu::UnicodeString& src, Options options) {
    Folded f;
    const std::size_t room = foldedRoom(static_cast<std::size_t>(src.length()));
    f.sourceLength = src.length();
    f.units.reserve(room);
    f.origin.reserve(room);
    f.start.reserve(room);
    foldInto(src, options, [&f](char16_t unit, int32_t at, bool startsHere) {
        f.units.push_back(unit);
        f.note(unit);
        f.origin.push_back(at);
        f.start.push_back(startsHere ? 1 : 0);
    });
    return f;
}

// The folded units alone, as a needle is searched for.
std::u16string foldedUnits(const icu::UnicodeString& src, Options options) {
    std::u16string units;
    units.reserve(foldedRoom(static_cast<std::size_t>(src.length())));
    foldInto(src, options, [&units](char16_t unit, int32_t, bool) { units.push_back(unit); });
    return units;
}

// True when a plain byte search gives exactly what the canonical search
// gives: valid UTF-8 in which every character is a starter that is already
// composed and never composes with the one before it (NFC quick check "yes"
// and combining class 0). Then no match can begin or end inside a character
// and canonically equal spans are byte-equal. Hangul syllables qualify, so
// message texts take this path.
// A character that is already composed and never composes with the one
// before it. The answers for the Basic Multilingual Plane are kept as they
// are first asked for (0: not yet asked, 1: yes, 2: no).
bool composedStarter(UChar32 c) {
    auto ask = [](UChar32 p) {
        return u_getCombiningClass(p) == 0 &&
               u_getIntPropertyValue(p, UCHAR_NFC_QUICK_CHECK) == UNORM_YES;
    };
    if (c < 0 || c > 0xFFFF) return ask(c);
    static std::array<std::atomic<std::uint8_t>, 0x10000> known{};
    auto& slot = known[static_cast<std::size_t>(c)];
    std::uint8_t answer = slot.load(std::memory_order_relaxed);
    if (answer == 0) {
        answer = ask(c) ? 1 : 2;
        slot.store(answer, std::memory_order_relaxed);
    }
    return answer == 1;
}

// Past a run of ASCII from i, eight bytes at a time.
std::size_t asciiRunEnd(const unsigned char* b, std::size_t i, std::size_t n) {
    for (std::uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, b + i, 8);
        if (w & 0x8080808080808080ULL) break;
    }
    return i;
}

bool byteSearchable(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            i = asciiRunEnd(b, i + 1, n);
            continue;
        }
        // Hangul syllables (U+AC00-U+D7A3: EA B0 80 to ED 9E A3) are most of
        // a message: runs of them are read by their bytes, without decoding.
        if (hangulSyllableAt(b, i, n)) {
            for (i += 3; hangulSyllableAt(b, i, n);) i += 3;
            continue;
        }
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
        if (c < 0x300) continue;  // Latin-1 and Latin Extended: composed starters
        // Unified ideographs and full-width forms need no lookup.
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFFEE)) continue;
        if (!composedStarter(c)) return false;
    }
    return true;
}

// The texts last found to search on bytes on this thread. Callers search
// one text for many words in a row, and cut words out of it step by step:
// comparing with a kept text is much cheaper than reading its characters
// again.
struct KeptTexts {
    static constexpr std::size_t kWorthKeeping = 12;
    static constexpr std::size_t kKept = 8;
    std::string last[kKept];
    std::size_t next = 0;

    // The latest first: a text is mostly asked again right after it was kept.
    bool holds(std::string_view text) const {
        for (std::size_t k = 0, i = next; k < kKept; ++k) {
            i = (i + kKept - 1) % kKept;
            const std::string& kept = last[i];
            if (kept.size() == text.size() && std::memcmp(kept.data(), text.data(), text.size()) == 0)
                return true;
        }
        return false;
    }
    void keep(std::string_view text) {
        last[next].assign(text);
        next = (next + 1) % kKept;
    }
};

KeptTexts& keptTexts() {
    thread_local KeptTexts kept;
    return kept;
}

// byteSearchable for the text of a search, through the kept texts.
bool byteSearchableText(std::string_view text) {
    if (text.size() < KeptTexts::kWorthKeeping) return byteSearchable(text);
    KeptTexts& kept = keptTexts();
    if (kept.holds(text)) return true;
    const bool searchable = byteSearchable(text);
    if (searchable) kept.keep(text);
    return searchable;
}

// Keeps a text made only of pieces of texts that search on bytes, cut at
// character boundaries: the test is per character, so it searches on bytes
// too and is not read again when it is searched next.
void keepSearchable(std::string_view text) {
    if (text.size() >= KeptTexts::kWorthKeeping) keptTexts().keep(text);
}

// Whether a search with these options may run on bytes (see byteSearchable).
bool byteSearch(std::string_view text, std::string_view needle, Options options) {
    return !has(options, Options::CaseInsensitive) &&
           !has(options, Options::DiacriticInsensitive) && byteSearchable(needle) &&
           byteSearchableText(text);
}

// Only ASCII and Hangul syllables (U+AC00-U+D7A3).
bool asciiOrHangul(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0, n = s.size(); i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        if (!hangulSyllableAt(b, i, n)) return false;
        i += 3;
    }
    return true;
}

bool validUtf8(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const auto n = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    for (int32_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            for (std::uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, b + i, 8);
                if (w & 0x8080808080808080ULL) break;
            }
            continue;
        }
        // Leads EA-EC, or ED before 80-9F (Hangul syllables are among them),
        // with two continuation bytes are always well-formed.
        if (b[i] >= 0xEA && b[i] <= 0xED && i + 2 < n && (b[i + 1] & 0xC0) == 0x80 &&
            (b[i + 2] & 0xC0) == 0x80 && (b[i] != 0xED || b[i + 1] < 0xA0)) {
            i += 3;
            continue;
        }
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
    }
    return static_cast<std::size_t>(n) == s.size();
}

// The text as the ICU readers see it: each ill-formed sequence becomes one
// U+FFFD. Results are built from this, so no bad byte reaches a caller.
std::string withReplacements(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto n = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    for (int32_t i = 0; i < n;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(at, i - at));
    }
    return out;
}

std::size_t utf16Units(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s.data(), i, s.size(), c);
        units += U16_LENGTH(c);
    }
    return units;
}

// The matches of a needle's folded units in a folded text, as source ranges of the
// text: only those that begin and end on the text's character boundaries.
std::vector<Range> findFolded(const Folded& hay, std::u16string_view p, bool backwards,
                              bool firstOnly) {
    std::vector<Range> found;
    const std::size_t m = p.size();
    if (m == 0 || m > hay.units.size()) return found;
    // A needle with a unit the text lacks is not there.
    for (char16_t unit : p)
        if (!hay.mayHold(unit)) return found;
    std::u16string_view h(hay.units);
    auto toRange = [&](std::size_t at) {
        auto begin = static_cast<std::size_t>(hay.origin[at]);
        auto end = static_cast<std::size_t>(at + m < hay.units.size() ? hay.origin[at + m]
                                                                      : hay.sourceLength);
        return Range{begin, end - begin};
    };
    auto fits = [&](std::size_t at) { return hay.boundary(at) && hay.boundary(at + m); };
    if (backwards) {
        for (auto at = h.rfind(p); at != std::u16string_view::npos; at = h.rfind(p, at - 1)) {
            if (fits(at)) {
                found.push_back(toRange(at));
                break;
            }
            if (at == 0) break;
        }
        return found;
    }
    for (auto at = h.find(p); at != std::u16string_view::npos;) {
        if (fits(at)) {
            found.push_back(toRange(at));
            if (firstOnly) break;
            at = h.find(p, at + m);
        } else {
            at = h.find(p, at + 1);
        }
    }
    return found;
}

// All matches (or the last one only when backwards), as source ranges.
// `bytesRefused`: the caller found that byteSearch() refuses this search, so
// the text is not read again to find that out; `knownValid`: the caller
// found both texts well-formed.
std::vector<Range> findAll(std::string_view text, std::string_view needle, Options options,
                           bool firstOnly, bool bytesRefused = false, bool knownValid = false) {
    std::vector<Range> found;
    if (needle.empty() || text.empty()) return found;
    const bool backwards = has(options, Options::Backwards);
    const bool asciiText = isAscii(text);

    if (!asciiText && !bytesRefused && byteSearch(text, needle, options)) {
        auto toRange = [&](std::size_t at) {
            const std::size_t begin = utf16Units(text.substr(0, at));
            return Range{begin, utf16Units(needle)};
        };
        if (backwards) {
            auto p = text.rfind(needle);
            if (p != std::string_view::npos) found.push_back(toRange(p));
            return found;
        }
        for (auto p = text.find(needle); p != std::string_view::npos;
             p = text.find(needle, p + needle.size())) {
            found.push_back(toRange(p));
            if (firstOnly) break;
        }
        return found;
    }

    if (asciiText && isAscii(needle)) {
        // Every ASCII character is one unit and none combines: bytes are units.
        std::string hay(text), pin(needle);
        if (has(options, Options::CaseInsensitive)) {
            std::transform(hay.begin(), hay.end(), hay.begin(), asciiLower);
            std::transform(pin.begin(), pin.end(), pin.begin(), asciiLower);
        }
        if (backwards) {
            auto p = hay.rfind(pin);
            if (p != std::string::npos) found.push_back({p, pin.size()});
            return found;
        }
        for (auto p = hay.find(pin); p != std::string::npos; p = hay.find(pin, p + pin.size())) {
            found.push_back({p, pin.size()});
            if (firstOnly) break;
        }
        return found;
    }

    if (!has(options, Options::DiacriticInsensitive) && asciiOrHangul(text) &&
        asciiOrHangul(needle)) {
        // Folding changes only the ASCII capitals of such texts, and a
        // syllable's decomposition matches only the same syllable whole: the
        // search is the byte search with ASCII capitals made small.
        std::string hay(text), pin(needle);
        if (has(options, Options::CaseInsensitive)) {
            std::transform(hay.begin(), hay.end(), hay.begin(), asciiLower);
            std::transform(pin.begin(), pin.end(), pin.begin(), asciiLower);
        }
        auto toRange = [&](std::size_t at) {
            return Range{utf16Units(text.substr(0, at)), utf16Units(needle)};
        };
        if (backwards) {
            auto p = hay.rfind(pin);
            if (p != std::string::npos) found.push_back(toRange(p));
            return found;
        }
        for (auto p = hay.find(pin); p != std::string::npos; p = hay.find(pin, p + pin.size())) {
            found.push_back(toRange(p));
            if (firstOnly) break;
        }
        return found;
    }

    // Bytes that are not UTF-8 read as U+FFFD, one per bad sequence, as ICU
    // reads them: searched as that text, which mostly searches on bytes, the
    // text is not folded for every search.
    if (!knownValid && (!validUtf8(text) || !validUtf8(needle)))
        return findAll(withReplacements(text), withReplacements(needle), options, firstOnly);
    const Folded hay = fold(toUnicode(text), options);
    return findFolded(hay, foldedUnits(toUnicode(needle), options), backwards, firstOnly);
}

std::size_t skipSpace(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next = i;
        UChar32 c;
        U8_NEXT(s.data(), next, s.size(), c);
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) break;
        i = next;
    }
    return i;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename T>
T readInteger(std::string_view s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate towards the sign's limit so that the minimum is reachable.
    constexpr T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    T value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const int d = s[i] - '0';
        if (negative) {
            if (value < (lo + d) / 10) return lo;
            value = static_cast<T>(value * 10 - d);
        } else {
            if (value > (hi - d) / 10) return hi;
            value = static_cast<T>(value * 10 + d);
        }
    }
    return value;
}

// Where a valid text's part without the members at its ends begins and ends.
std::pair<std::size_t, std::size_t> trimmedBounds(std::string_view s, bool (*member)(char32_t)) {
    int32_t begin = 0, end = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s.data(), next, end, c);
        if (c < 0 || !member(static_cast<char32_t>(c))) break;
        begin = next;
    }
    while (end > begin) {
        int32_t prev = end;
        UChar32 c;
        U8_PREV(s.data(), begin, prev, c);
        if (c < 0 || !member(static_cast<char32_t>(c))) break;
        end = prev;
    }
    return {static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

std::string trimWith(std::string_view s, bool (*member)(char32_t)) {
    // A kept text searches on bytes, so it is valid UTF-8.
    const bool kept = s.size() >= KeptTexts::kWorthKeeping && keptTexts().holds(s);
    if (!kept && !validUtf8(s)) return trimWith(withReplacements(s), member);
    const auto [begin, end] = trimmedBounds(s, member);
    std::string out(s.substr(begin, end - begin));
    // A part of a text that searches on bytes does too.
    if (kept && out.size() >= KeptTexts::kWorthKeeping && out.size() < s.size()) keepSearchable(out);
    return out;
}

}  // namespace

std::size_t length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s.data(), i, s.size(), c);
        units += U16_LENGTH(c);
    }
    return units;
}

std::string substring(std::string_view text, Range range) {
    if (range.location == NotFound) return {};
    if (isAscii(text)) {
        if (range.location >= text.size()) return {};
        return std::string(text.substr(range.location, range.length));
    }
    icu::UnicodeString u = toUnicode(text);
    auto size = static_cast<std::size_t>(u.length());
    if (range.location >= size) return {};
    std::size_t len = std::min(range.length, size - range.location);
    return toUtf8(u.tempSubString(static_cast<int32_t>(range.location), static_cast<int32_t>(len)));
}

std::string substringFrom(std::string_view text, std::size_t from) {
    return substring(text, {from, static_cast<std::size_t>(INT32_MAX)});
}

std::string substringTo(std::string_view text, std::size_t to) {
    return substring(text, {0, to});
}

bool searchesOnBytes(std::string_view text) {
    return byteSearchableText(text);
}

bool asciiAndHangulOnly(std::string_view text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (b[i] < 0x80)
            i = asciiRunEnd(b, i + 1, n);
        else if (hangulSyllableAt(b, i, n))
            i += 3;
        else
            return false;
    }
    return true;
}

bool knownToSearchOnBytes(std::string_view text) {
    return text.size() >= KeptTexts::kWorthKeeping && keptTexts().holds(text);
}

void keepSearchingOnBytes(std::string_view text) {
    keepSearchable(text);
}

Range rangeOf(std::string_view text, std::string_view needle, Options options) {
    auto found = findAll(text, needle, options, true);
    return found.empty() ? Range{} : found.front();
}

bool contains(std::string_view text, std::string_view needle, Options options) {
    if (needle.empty()) return false;
    if (byteSearch(text, needle, options)) return text.find(needle) != std::string_view::npos;
    return !findAll(text, needle, options, true, true).empty();
}

FoldedText::FoldedText(std::string_view text)
    : text_(text), onBytes_(byteSearchableText(text)) {
    if (onBytes_) return;
    // Searched as contains() searches it: with U+FFFD for its bad sequences.
    if (!validUtf8(text)) {
        replaced_ = std::make_unique<const std::string>(withReplacements(text));
        text_ = *replaced_;
        onBytes_ = byteSearchableText(text_);
        if (onBytes_) return;
    }
    folded_ = std::make_unique<const Folded>(fold(toUnicode(text_), Options::None));
}

FoldedText::~FoldedText() = default;
FoldedText::FoldedText(FoldedText&&) noexcept = default;
FoldedText& FoldedText::operator=(FoldedText&&) noexcept = default;

// The paths of contains() with the options of none: a text that searches on
// bytes takes the byte search for a needle that does too and the text
// layer's search for any other; a text that does not is searched folded.
bool FoldedText::contains(std::string_view needle) const {
    if (needle.empty()) return false;
    if (onBytes_) {
        if (byteSearchable(needle)) return text_.find(needle) != std::string_view::npos;
        return text::contains(text_, needle);
    }
    if (text_.empty()) return false;
    // A needle that starts with ASCII or a Hangul syllable folds to a first
    // unit known without folding it (the letter, or the syllable's leading
    // consonant): a text that lacks the unit lacks the needle.
    const auto* b = reinterpret_cast<const unsigned char*>(needle.data());
    char16_t first = 0;
    if (b[0] < 0x80) {
        first = b[0];
    } else if (hangulSyllableAt(b, 0, needle.size())) {
        const char32_t syllable = ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
        first = static_cast<char16_t>(0x1100 + (syllable - 0xAC00) / 588);
    }
    if (first != 0 && !folded_->mayHold(first)) return false;
    return !findFolded(*folded_, foldedUnits(toUnicode(needle), Options::None), false, true).empty();
}

SearchWord::SearchWord(std::string_view word)
    : word_(word), onBytes_(byteSearchable(word)), units_(foldedUnits(toUnicode(word), Options::None)) {}

// contains(std::string_view) with the word's test and units made already.
bool FoldedText::contains(const SearchWord& word) const {
    if (word.word_.empty()) return false;
    if (onBytes_) {
        if (word.onBytes_) return text_.find(word.word_) != std::string_view::npos;
        return text::contains(text_, word.word_);
    }
    if (text_.empty()) return false;
    return !findFolded(*folded_, word.units_, false, true).empty();
}

std::string replaceOccurrences(std::string_view text, std::string_view target,
                               std::string_view replacement, Options options) {
    options = static_cast<Options>(static_cast<unsigned>(options) &
                                   ~static_cast<unsigned>(Options::Backwards));
    // A text and target that search on bytes are valid UTF-8 already.
    const bool onBytes = !target.empty() && byteSearch(text, target, options);
    if (!onBytes && (!validUtf8(text) || !validUtf8(target)))
        return replaceOccurrences(withReplacements(text), withReplacements(target),
                                  withReplacements(replacement), options);
    if (!validUtf8(replacement))
        return replaceOccurrences(text, target, withReplacements(replacement), options);
    if (onBytes) {
        auto p = text.find(target);
        if (p == std::string_view::npos) return std::string(text);
        std::string out;
        std::size_t at = 0;
        for (; p != std::string_view::npos; p = text.find(target, at)) {
            out.append(text.substr(at, p - at)).append(replacement);
            at = p + target.size();
        }
        out.append(text.substr(at));
        if (replacement.empty() || byteSearchable(replacement)) keepSearchable(out);
        return out;
    }
    // Both were found well-formed above.
    auto found = findAll(text, target, options, false, true, true);
    if (found.empty()) return std::string(text);
    std::string out;
    if (isAscii(text) && isAscii(target)) {
        std::size_t at = 0;
        for (const Range& r : found) {
            out.append(text.substr(at, r.location - at)).append(replacement);
            at = r.end();
        }
        return out.append(text.substr(at));
    }
    icu::UnicodeString u = toUnicode(text);
    int32_t at = 0;
    for (const Range& r : found) {
        auto loc = static_cast<int32_t>(r.location);
        out += toUtf8(u.tempSubString(at, loc - at));
        out.append(replacement);
        at = static_cast<int32_t>(r.end());
    }
    return out + toUtf8(u.tempSubString(at));
}

int compare(std::string_view a, std::string_view b, Options options) {
    int c;
    if (isAscii(a) && isAscii(b)) {
        if (has(options, Options::CaseInsensitive)) {
            std::string x(a), y(b);
            std::transform(x.begin(), x.end(), x.begin(), asciiLower);
            std::transform(y.begin(), y.end(), y.begin(), asciiLower);
            c = x.compare(y);
        } else {
            c = a.compare(b);
        }
    } else {
        c = foldedUnits(toUnicode(a), options).compare(foldedUnits(toUnicode(b), options));
    }
    return (c > 0) - (c < 0);
}

std::string lowercase(std::string_view text) {
    return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercase(std::string_view text) {
    return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalized(std::string_view text) {
    // A null break iterator makes ICU title-case word by word.
    return toUtf8(toUnicode(text).toTitle(nullptr, icu::Locale::getRoot()));
}

bool isWhitespace(char32_t c) {
    // The space is ASCII's one space separator; Hangul syllables are letters.
    if (c < 0x80) return c == 0x09 || c == 0x20;
    if (c >= 0xAC00 && c <= 0xD7A3) return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    if (isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string trimWhitespace(std::string_view text) {
    return trimWith(text, isWhitespace);
}

void trimWhitespaceIn(std::string& text) {
    const bool kept = text.size() >= KeptTexts::kWorthKeeping && keptTexts().holds(text);
    if (!kept && !validUtf8(text)) {
        text = trimWith(text, isWhitespace);
        return;
    }
    const auto [begin, end] = trimmedBounds(text, isWhitespace);
    if (begin == 0 && end == text.size()) return;
    text.erase(end);
    text.erase(0, begin);
    if (kept) keepSearchable(text);
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trimWith(text, isWhitespaceOrNewline);
}

std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator) {
    if (!validUtf8(text) || !validUtf8(separator))
        return componentsSeparatedBy(withReplacements(text), withReplacements(separator));
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (auto p = text.find(separator); p != std::string_view::npos; p = text.find(separator, at)) {
        parts.emplace_back(text.substr(at, p - at));
        at = p + separator.size();
    }
    parts.emplace_back(text.substr(at));
    return parts;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.ends_with(suffix);
}

int32_t intValue(std::string_view text) {
    return readInteger<int32_t>(text);
}
int64_t integerValue(std::string_view text) {
    return readInteger<int64_t>(text);
}
long long longLongValue(std::string_view text) {
    return readInteger<long long>(text);
}

double doubleValue(std::string_view s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t begin = i;
    // Decimal exponent of the first significant digit, to tell overflow from
    // underflow when the value does not fit a double.
    long magnitude = 0;
    bool significant = false, digits = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        digits = true;
        significant = significant || s[i] != '0';
        if (significant) ++magnitude;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            digits = true;
            if (!significant && s[i] == '0') --magnitude;
            significant = significant || s[i] != '0';
        }
    }
    if (!digits) return 0.0;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            end = j;
            // The exponent saturates; kept within bounds the sum cannot
            // overflow, and any value past them is infinite or zero anyway.
            constexpr long kExponentBound = 1'000'000'000;
            magnitude += std::clamp(readInteger<long>(s.substr(i + 1, j - i - 1)), -kExponentBound,
                                    kExponentBound);
        }
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(s.data() + begin, s.data() + end, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) value = magnitude > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

float floatValue(std::string_view text) {
    return static_cast<float>(doubleValue(text));
}

bool boolValue(std::string_view s) {
    std::size_t i = skipSpace(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool isValidUtf8(std::string_view s) { return validUtf8(s); }

}  // namespace fnd::text
