#include "messages/SmsText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "messages/SmsNameIndex.h"

#include "platform/foundation/Text.h"

namespace smstext {

namespace {

// A code point of a class folding leaves alone on both sides: nothing folds
// to it and it folds to nothing else (Hangul syllables, CJK ideographs and
// punctuation, Latin-1 and currency signs, arrows, full-width punctuation
// and digits).
bool caselessPoint(char32_t c) {
    if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return (c >= 0xA0 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || (c >= 0x20A0 && c <= 0x20CF) ||
           (c >= 0x2190 && c <= 0x21FF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xFF01 && c <= 0xFF20);
}

// Whether folding can change what the pattern matches: it can unless every
// literal and set member is caseless and every escape is one of \d \D \s \S
// or a quoted caseless sign. Anything else (letters, \w, \p, \x, inline
// flags, named sets) counts as cased. A caseless pattern is compiled without
// folding: the same matches, and the matcher compares code units instead of
// folding each one.
bool patternHasCase(std::string_view pattern) {
    std::size_t i = 0;
    auto next = [&]() -> std::optional<char32_t> {
        const auto c = static_cast<unsigned char>(pattern[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= pattern.size())
            return std::nullopt;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(pattern[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        return cp;
    };
    while (i < pattern.size()) {
        auto c = next();
        if (!c) return true;
        if (*c == '\\') {
            if (i >= pattern.size()) return true;
            auto e = next();
            if (!e) return true;
            if (*e == 'd' || *e == 'D' || *e == 's' || *e == 'S') continue;
            if (!caselessPoint(*e) || (*e >= '0' && *e <= '9')) return true;
            continue;
        }
        if (!caselessPoint(*c)) return true;
    }
    return false;
}

// The pattern with every capturing group made non-capturing. The parsers
// read only whole matches, and a matcher saves every group's place at each
// backtracking point, so patterns with many groups cost far more to try at
// each position. Left as it is when it holds a back reference or quoting,
// or a set this reading does not follow.
std::string withoutCaptures(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 32);
    int setDepth = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 >= pattern.size()) return std::string(pattern);
            const char e = pattern[i + 1];
            if ((e >= '0' && e <= '9') || e == 'k' || e == 'Q') return std::string(pattern);
            out += c;
            out += e;
            ++i;
            continue;
        }
        if (setDepth > 0) {
            if (c == '[') ++setDepth;
            if (c == ']') --setDepth;
            out += c;
            continue;
        }
        if (c == '[') {
            // "[]" and "[^]" read "]" as a member in some dialects: not followed here.
            const std::size_t first = i + 1 < pattern.size() && pattern[i + 1] == '^' ? i + 2 : i + 1;
            if (first < pattern.size() && pattern[first] == ']') return std::string(pattern);
            setDepth = 1;
            out += c;
            continue;
        }
        out += c;
        if (c == '(' && (i + 1 >= pattern.size() || (pattern[i + 1] != '?' && pattern[i + 1] != '*')))
            out += "?:";
    }
    return setDepth == 0 ? out : std::string(pattern);
}

}  // namespace

Pattern::Pattern(std::string_view pattern, bool caseInsensitive)
    : regex_(fnd::Regex::compile(withoutCaptures(pattern),
                                 caseInsensitive && patternHasCase(pattern)
                                     ? fnd::Regex::Options{fnd::Regex::CaseInsensitive}
                                     : fnd::Regex::Options{0})) {}

namespace {
bool holdsBytes(std::string_view text, std::string_view word);
bool wordOnBytes(std::string_view word);
}  // namespace

// The parsers' words are ASCII and Hangul syllables: read so here, the word
// is not tested again by the text layer for each search.
bool contains(std::string_view text, std::string_view word) {
    if (!word.empty() && wordOnBytes(word) && fnd::text::searchesOnBytes(text))
        return holdsBytes(text, word);
    return fnd::text::contains(text, word);
}

// The text's byte test is made once for all the words.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return TextSearch(text).containsAny(words);
}

bool containsAll(std::string_view text, std::initializer_list<std::string_view> words) {
    return TextSearch(text).containsAll(words);
}

// Whether the word holds a character that case folding could change:
// anything but ASCII non-letters and Hangul syllables counts as cased.
bool hasCase(std::string_view word) {
    for (std::size_t i = 0; i < word.size();) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
            ++i;
            continue;
        }
        if ((c & 0xF0) != 0xE0 || i + 2 >= word.size()) return true;
        const char32_t cp = ((c & 0x0F) << 12) |
                            ((static_cast<unsigned char>(word[i + 1]) & 0x3F) << 6) |
                            (static_cast<unsigned char>(word[i + 2]) & 0x3F);
        if (cp < 0xAC00 || cp > 0xD7A3) return true;
        i += 3;
    }
    return false;
}

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    return fnd::text::contains(text, word, caseOptions(word));
}

fnd::text::Options caseOptions(std::string_view word) {
    return hasCase(word) ? fnd::text::Options::CaseInsensitive : fnd::text::Options::None;
}

// Most words are not in the text: that is answered on bytes when it can be.
namespace {

// Every occurrence replaced, front to back and not overlapping, as the
// text layer does on bytes for a text and words that search on bytes: the
// result does too (pieces of such texts), and is kept as such.
std::string replacedOnBytes(std::string_view text, std::string_view word, std::string_view by) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (auto p = text.find(word); p != std::string_view::npos; p = text.find(word, at)) {
        out.append(text.substr(at, p - at)).append(by);
        at = p + word.size();
    }
    out.append(text.substr(at));
    fnd::text::keepSearchingOnBytes(out);
    return out;
}

}  // namespace

std::string remove(std::string_view text, std::string_view word) {
    if (!word.empty() && wordOnBytes(word) && fnd::text::searchesOnBytes(text))
        return holdsBytes(text, word) ? replacedOnBytes(text, word, "") : std::string(text);
    return fnd::text::replaceOccurrences(text, word, "");
}

std::string replace(std::string_view text, std::string_view word, std::string_view by) {
    if (!word.empty() && wordOnBytes(word) && fnd::text::searchesOnBytes(text)) {
        if (!holdsBytes(text, word)) return std::string(text);
        if (by.empty() || wordOnBytes(by)) return replacedOnBytes(text, word, by);
    }
    return fnd::text::replaceOccurrences(text, word, by);
}

TextSearch::TextSearch(std::string_view text) : text_(text), folded_(text) {}

namespace {

// Whether the text holds the word as bytes. A word starting with a
// character outside ASCII is looked for by its third byte: in Korean text
// nearly every third byte is a syllable's lead byte, so a search for the
// first byte would stop at each syllable.
bool holdsBytes(std::string_view text, std::string_view word) {
    if (word.size() < 3 || static_cast<unsigned char>(word[0]) < 0x80)
        return text.find(word) != std::string_view::npos;
    if (text.size() < word.size()) return false;
    const char* data = text.data();
    const std::size_t last = text.size() - word.size();
    for (std::size_t from = 2; from <= last + 2;) {
        const void* hit = std::memchr(data + from, word[2], last + 3 - from);
        if (!hit) return false;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data) - 2;
        if (std::memcmp(data + at, word.data(), word.size()) == 0) return true;
        from = at + 3;
    }
    return false;
}

}  // namespace

namespace {

// fnd::text::searchesOnBytes for a word, read here when it is ASCII and
// Hangul syllables (the words of the parsers' lists): that test is made for
// every word a text is searched for.
bool wordOnBytes(std::string_view word) {
    const auto* b = reinterpret_cast<const unsigned char*>(word.data());
    for (std::size_t i = 0, n = word.size(); i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        if (!fnd::text::hangulSyllableAt(b, i, n)) return fnd::text::searchesOnBytes(word);
        i += 3;
    }
    return true;
}

}  // namespace

bool TextSearch::contains(std::string_view word) const {
    if (folded_.onBytes() && !word.empty() && wordOnBytes(word)) return holdsBytes(text_, word);
    return folded_.contains(word);
}

bool TextSearch::containsAny(std::initializer_list<std::string_view> words) const {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return contains(w); });
}

bool TextSearch::containsAll(std::initializer_list<std::string_view> words) const {
    return std::all_of(words.begin(), words.end(),
                       [&](std::string_view w) { return contains(w); });
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = kOnes * 0x80;
    for (std::size_t i = 0, n = text.size(); i < n;) {
        if (b[i] < 0x80) {
            // A run of ASCII: eight bytes at a time (a byte from "A" to "Z"
            // gets 0x20), then byte by byte.
            for (std::uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, b + i, 8);
                if (w & kHigh) break;
                const std::uint64_t fromA = w + kOnes * (0x80 - 'A');
                const std::uint64_t pastZ = w + kOnes * (0x80 - 'Z' - 1);
                w |= ((fromA & ~pastZ) & kHigh) >> 2;
                std::memcpy(out.data() + i, &w, 8);
            }
            for (; i < n && b[i] < 0x80; ++i)
                if (b[i] >= 'A' && b[i] <= 'Z') out[i] = static_cast<char>(b[i] + ('a' - 'A'));
            continue;
        }
        // Hangul syllables (U+AC00-U+D7A3) have no case; anything else goes
        // to the full mapping.
        if (!fnd::text::hangulSyllableAt(b, i, n)) return fnd::text::lowercase(text);
        for (i += 3; fnd::text::hangulSyllableAt(b, i, n);) i += 3;
    }
    // ASCII and Hangul syllables: such a text searches on bytes.
    fnd::text::keepSearchingOnBytes(out);
    return out;
}

namespace {

// The same as removing each word in turn. Long word lists mostly miss: in a
// text that searches on bytes (which cutting words out keeps it) a word of
// the same kind that is not there as bytes is not there at all.
template <typename Words, typename OnBytes>
std::string removeInTurn(std::string text, const Words& words, OnBytes onBytes) {
    bool bytes = fnd::text::searchesOnBytes(text);
    // A text that does not search on bytes is folded once for the words it
    // lacks, and again only after a word was cut. An ill-formed text is
    // not: removing even a word it lacks makes it well-formed.
    std::optional<fnd::text::FoldedText> folded;
    if (!bytes && fnd::text::isValidUtf8(text)) folded.emplace(text);
    std::size_t i = 0;
    for (std::string_view w : words) {
        const bool wordBytes = onBytes(i++, w);
        if (bytes && wordBytes && !w.empty() && !holdsBytes(text, w)) continue;
        if (folded && !w.empty() && !folded->contains(w)) continue;
        folded.reset();
        text = remove(text, w);
        if (!wordBytes) bytes = fnd::text::searchesOnBytes(text);
        if (!bytes) folded.emplace(text);
    }
    return text;
}

// Lists shorter than this are searched word by word.
constexpr std::size_t kIndexedListSize = 16;

}  // namespace

// The words that search on bytes (and are not empty) in one index, with
// their places in the list.
struct WordList::Index {
    SmsNameIndex names;
    std::vector<std::size_t> place;
};

std::string removeWords(std::string text, std::initializer_list<std::string_view> words) {
    return removeInTurn(std::move(text), words,
                        [](std::size_t, std::string_view w) { return wordOnBytes(w); });
}

WordList::WordList(std::vector<std::string> words) : words_(std::move(words)) {
    for (const std::string& w : words_) onBytes_.push_back(fnd::text::searchesOnBytes(w));
}

WordList::~WordList() = default;

WordList::WordList(WordList&& other) noexcept
    : words_(std::move(other.words_)),
      onBytes_(std::move(other.onBytes_)),
      indexOnce_(std::move(other.indexOnce_)),
      index_(std::move(other.index_)) {
    other.indexOnce_ = std::make_unique<std::once_flag>();
}

const WordList::Index* WordList::index() const {
    if (words_.size() < kIndexedListSize) return nullptr;
    std::call_once(*indexOnce_, [this] {
        auto built = std::make_unique<Index>();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < words_.size(); ++i)
            if (onBytes_[i] && !words_[i].empty()) {
                names.push_back(words_[i]);
                built->place.push_back(i);
            }
        built->names = SmsNameIndex(std::move(names));
        index_ = std::move(built);
    });
    return index_.get();
}

std::string removeWords(std::string text, const WordList& words) {
    const WordList::Index* index = words.index();
    if (!index || !fnd::text::searchesOnBytes(text))
        return removeInTurn(std::move(text), words.words(),
                            [&](std::size_t i, std::string_view) { return words.onBytes(i); });
    // The text searches on bytes, and cutting out a word that does keeps it
    // so: which indexed words it holds is read in one pass, again only after
    // a word was cut (a cut can join a word that was not there before).
    const auto& list = words.words();
    std::vector<char> held(list.size(), 0);
    auto readHeld = [&] {
        std::fill(held.begin(), held.end(), 0);
        index->names.forEachMatch(text, [&](std::size_t, std::size_t k) {
            held[index->place[k]] = 1;
            return true;
        });
    };
    readHeld();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!words.onBytes(i) || list[i].empty()) {
            // The rest word by word, as the text may no longer search on bytes.
            std::vector<std::string_view> rest(list.begin() + static_cast<std::ptrdiff_t>(i),
                                               list.end());
            return removeInTurn(std::move(text), rest, [&](std::size_t k, std::string_view) {
                return words.onBytes(i + k);
            });
        }
        if (!held[i]) continue;
        text = remove(text, list[i]);
        readHeld();
    }
    return text;
}

std::vector<std::string> longestFirst(std::vector<std::string> words) {
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return fnd::text::length(a) > fnd::text::length(b);
    });
    return words;
}

std::string cutAt(std::string_view text, std::string_view marker) {
    const fnd::Range r = fnd::text::rangeOf(text, marker);
    if (!r.found()) return std::string(text);
    return remove(text, fnd::text::substringFrom(text, r.location));
}

std::string removeMatches(std::string_view text, const Pattern& pattern) {
    const fnd::Regex* re = pattern.regex();
    return re ? re->replaceAll(text, "") : std::string(text);
}

std::optional<std::string> firstMatch(std::string_view text, const Pattern& pattern) {
    const fnd::Regex* re = pattern.regex();
    if (!re) return std::nullopt;
    return re->firstMatchString(text);
}

std::vector<std::string> allMatches(std::string_view text, const Pattern& pattern) {
    const fnd::Regex* re = pattern.regex();
    return re ? re->matchStrings(text) : std::vector<std::string>{};
}

std::string cutFirstMatch(std::string_view text, const Pattern& pattern) {
    auto m = firstMatch(text, pattern);
    return m ? remove(text, *m) : std::string(text);
}

std::string cutAllMatchTexts(std::string_view text, const Pattern& pattern) {
    std::string out(text);
    cutAllMatchTextsIn(out, pattern);
    return out;
}

bool removeIn(std::string& text, std::string_view word) {
    if (!word.empty() && wordOnBytes(word) && fnd::text::searchesOnBytes(text)) {
        if (!holdsBytes(text, word)) return false;
        replaceBytesIn(text, word);
        fnd::text::keepSearchingOnBytes(text);
        return true;
    }
    std::string out = fnd::text::replaceOccurrences(text, word, "");
    if (out == text) return false;
    text = std::move(out);
    return true;
}

bool replaceBytesIn(std::string& text, std::string_view word, std::string_view by) {
    std::size_t p = word.empty() ? std::string::npos : text.find(word);
    if (p == std::string::npos) return false;
    // The kept bytes move towards the front: the replacement is no longer
    // than what it replaces.
    char* d = text.data();
    std::size_t out = p, at = p;
    for (; p != std::string::npos; p = text.find(word, at)) {
        std::memmove(d + out, d + at, p - at);
        out += p - at;
        if (!by.empty()) std::memcpy(d + out, by.data(), by.size());
        out += by.size();
        at = p + word.size();
    }
    std::memmove(d + out, d + at, text.size() - at);
    text.resize(out + text.size() - at);
    return true;
}

bool removeMatchesIn(std::string& text, const Pattern& pattern) {
    const fnd::Regex* re = pattern.regex();
    return re && re->replaceAllIn(text, "");
}

bool cutFirstMatchIn(std::string& text, const Pattern& pattern) {
    auto m = firstMatch(text, pattern);
    return m && removeIn(text, *m);
}

bool cutAllMatchTextsIn(std::string& text, const Pattern& pattern) {
    bool cut = false;
    for (const std::string& m : allMatches(text, pattern)) cut = removeIn(text, m) || cut;
    return cut;
}

std::optional<fnd::Regex> compile(std::string_view pattern) {
    return fnd::Regex::compile(pattern, fnd::Regex::CaseInsensitive);
}

}  // namespace smstext
