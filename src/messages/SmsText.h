#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

// The text operations the message parsers chain over a working text. Word
// operations are plain, case-sensitive substring operations with the
// platform's string semantics; patterns are ICU patterns, compiled once.
namespace smstext {

// A pattern compiled once, case-insensitive unless asked otherwise. A pattern
// that does not compile matches nothing, so every operation with it leaves
// the text unchanged.
class Pattern {
  public:
    explicit Pattern(std::string_view pattern, bool caseInsensitive = true);
    const fnd::Regex* regex() const { return regex_ ? &*regex_ : nullptr; }

  private:
    std::optional<fnd::Regex> regex_;
};

bool contains(std::string_view text, std::string_view word);
bool containsAny(std::string_view text, std::initializer_list<std::string_view> words);
bool containsAll(std::string_view text, std::initializer_list<std::string_view> words);
// ASCII letters compared without case; other characters as they are.
bool containsIgnoringCase(std::string_view text, std::string_view word);
// CaseInsensitive when the word holds a character with case, else None
// (a caseless search finds the same and runs on bytes).
fnd::text::Options caseOptions(std::string_view word);

// Every occurrence of the word removed / replaced.
std::string remove(std::string_view text, std::string_view word);
std::string replace(std::string_view text, std::string_view word, std::string_view by);
// Each word removed in the order given.
std::string removeWords(std::string text, std::initializer_list<std::string_view> words);
// One text searched for many words: the byte test of the text, or its
// folding when it does not search on bytes, is made once, not once per word.
// Answers as contains() does. The text must outlive the value.
class TextSearch {
  public:
    explicit TextSearch(std::string_view text);
    bool contains(std::string_view word) const;
    bool containsAny(std::initializer_list<std::string_view> words) const;
    bool containsAll(std::initializer_list<std::string_view> words) const;

  private:
    std::string_view text_;
    fnd::text::FoldedText folded_;
};

// The text lower-cased as fnd::text::lowercase does; a text of ASCII and
// Hangul syllables only (no case beyond ASCII letters) is done on bytes.
std::string lowercase(std::string_view text);

// A fixed list of words to remove in turn, each read once for the byte test.
// Long lists also get an index of their words, built on first use, so that
// one pass over a text tells which of them it holds.
class WordList {
  public:
    explicit WordList(std::vector<std::string> words);
    ~WordList();
    WordList(WordList&& other) noexcept;
    const std::vector<std::string>& words() const { return words_; }
    bool onBytes(std::size_t i) const { return onBytes_[i]; }

    struct Index;
    // The index of the words that search on bytes, or nullptr for a short list.
    const Index* index() const;

  private:
    std::vector<std::string> words_;
    std::vector<bool> onBytes_;
    mutable std::unique_ptr<std::once_flag> indexOnce_ = std::make_unique<std::once_flag>();
    mutable std::unique_ptr<Index> index_;
};
std::string removeWords(std::string text, const WordList& words);
// The words sorted by UTF-16 length, longest first (stable among equals).
std::vector<std::string> longestFirst(std::vector<std::string> words);

// When the text holds the marker, everything from its first occurrence to
// the end is cut (that tail text is removed wherever it occurs).
std::string cutAt(std::string_view text, std::string_view marker);

// Every match replaced by nothing.
std::string removeMatches(std::string_view text, const Pattern& pattern);
// The leftmost match's text removed wherever it occurs (plain replacement).
std::string cutFirstMatch(std::string_view text, const Pattern& pattern);
// The texts of all matches collected first, then each removed wherever it occurs.
std::string cutAllMatchTexts(std::string_view text, const Pattern& pattern);
// The leftmost match's text, or nothing.
std::optional<std::string> firstMatch(std::string_view text, const Pattern& pattern);
std::vector<std::string> allMatches(std::string_view text, const Pattern& pattern);

// The same in place, for a working text: it is left as it is, not copied,
// when nothing is found. True when something was removed.
bool removeIn(std::string& text, std::string_view word);
// Every occurrence of the word replaced by `by` (no longer than the word),
// front to back, byte for byte and in place: for a text and words that
// search on bytes. True when the word occurred.
bool replaceBytesIn(std::string& text, std::string_view word, std::string_view by = {});
bool removeMatchesIn(std::string& text, const Pattern& pattern);
bool cutFirstMatchIn(std::string& text, const Pattern& pattern);
bool cutAllMatchTextsIn(std::string& text, const Pattern& pattern);

// The same with a pattern made at run time (cached by the regex layer).
std::optional<fnd::Regex> compile(std::string_view pattern);

}  // namespace smstext
