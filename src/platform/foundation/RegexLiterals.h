#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fnd::detail {

// Texts of which every text a pattern matches in holds at least one, read
// from the pattern's syntax: a text holding none of them cannot match, so
// the matcher need not run. Empty when the pattern promises no such text
// (a branch without a required literal, or syntax this reading does not
// follow). With caseInsensitive only characters that no case folding can
// reach are taken (ASCII non-letters, Hangul syllables, CJK ideographs).
std::vector<std::string> requiredLiterals(std::string_view pattern, bool caseInsensitive);
// The same under case folding for texts of ASCII characters only: there an
// ASCII letter of the pattern matches nothing but its two cases, so letters
// count as well, written lower-case (to be looked for in the text
// lower-cased).
std::vector<std::string> requiredAsciiLiterals(std::string_view pattern);

// A run of characters a match must hold one right after another, each from
// a set (a bit per ASCII character; bit 0 stands for any character beyond
// ASCII): digits and signs of a date or an amount, which literals alone do
// not pin down. Empty: none known.
using CharSet = std::array<std::uint64_t, 2>;
struct CharRun : std::vector<CharSet> {
    using std::vector<CharSet>::vector;
    // The atom a search for the run starts from (see holdsRun); computed
    // there when not set.
    std::size_t anchor = kNoAnchor;
    static constexpr std::size_t kNoAnchor = SIZE_MAX;
};
// The longest such run read from a pattern without top-level alternatives
// (a branch), with three characters or more that rule most others out.
// Plain characters, escaped signs, \d \s \w ".", sets of ASCII characters
// and groups of single-character alternatives count; letters only without
// case folding.
CharRun requiredRun(std::string_view branch, bool caseInsensitive);
// Whether the UTF-8 text holds the run (an ASCII character is one byte in
// UTF-8 and no byte of another character is ASCII).
bool holdsRun(std::string_view text, const CharRun& run);

// A top-level alternative of a pattern: its bytes [begin, end), how many
// capture groups it opens, and the texts it requires as above (empty: none
// known). Empty when the pattern is not read through.
struct Branch {
    std::size_t begin = 0, end = 0;
    int groups = 0;
    std::vector<std::string> required;
    // With caseInsensitive: the branch's texts for ASCII texts, as above.
    std::vector<std::string> requiredInAscii;
    CharRun run;
};
std::vector<Branch> topLevelBranches(std::string_view pattern, bool caseInsensitive);

// The pattern with each dropped branch made an empty set followed by as many
// empty groups as it had: it never matches, other groups keep their numbers.
std::string withoutBranches(std::string_view pattern, const std::vector<Branch>& branches,
                            const std::vector<bool>& drop);

}  // namespace fnd::detail
