#pragma once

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

}  // namespace fnd::detail
