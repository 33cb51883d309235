#include "messages/SmsText.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace smstext {

Pattern::Pattern(std::string_view pattern, bool caseInsensitive)
    : regex_(fnd::Regex::compile(pattern, caseInsensitive
                                              ? fnd::Regex::Options{fnd::Regex::CaseInsensitive}
                                              : fnd::Regex::Options{0})) {}

bool contains(std::string_view text, std::string_view word) {
    return fnd::text::contains(text, word);
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return contains(text, w); });
}

bool containsAll(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::all_of(words.begin(), words.end(),
                       [&](std::string_view w) { return contains(text, w); });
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

std::string remove(std::string_view text, std::string_view word) {
    return fnd::text::replaceOccurrences(text, word, "");
}

std::string replace(std::string_view text, std::string_view word, std::string_view by) {
    return fnd::text::replaceOccurrences(text, word, by);
}

namespace {

// The same as removing each word in turn. Long word lists mostly miss: in a
// text that searches on bytes (which cutting words out keeps it) a word of
// the same kind that is not there as bytes is not there at all.
template <typename Words, typename OnBytes>
std::string removeInTurn(std::string text, const Words& words, OnBytes onBytes) {
    bool bytes = fnd::text::searchesOnBytes(text);
    std::size_t i = 0;
    for (std::string_view w : words) {
        const bool wordBytes = onBytes(i++, w);
        if (bytes && wordBytes && text.find(w) == std::string::npos) continue;
        text = remove(text, w);
        if (!wordBytes) bytes = fnd::text::searchesOnBytes(text);
    }
    return text;
}

}  // namespace

std::string removeWords(std::string text, std::initializer_list<std::string_view> words) {
    return removeInTurn(std::move(text), words, [](std::size_t, std::string_view w) {
        return fnd::text::searchesOnBytes(w);
    });
}

WordList::WordList(std::vector<std::string> words) : words_(std::move(words)) {
    for (const std::string& w : words_) onBytes_.push_back(fnd::text::searchesOnBytes(w));
}

std::string removeWords(std::string text, const WordList& words) {
    return removeInTurn(std::move(text), words.words(),
                        [&](std::size_t i, std::string_view) { return words.onBytes(i); });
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
    for (const std::string& m : allMatches(text, pattern)) out = remove(out, m);
    return out;
}

std::optional<fnd::Regex> compile(std::string_view pattern) {
    return fnd::Regex::compile(pattern, fnd::Regex::CaseInsensitive);
}

}  // namespace smstext
