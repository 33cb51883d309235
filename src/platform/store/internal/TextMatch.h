#pragma once

// The string operators of predicates (CONTAINS, BEGINSWITH, ENDSWITH and
// == with [c]/[d] options). One implementation serves both the SQL function
// the store registers and the in-memory evaluation, so the two agree.
// Internal to the store layer.

#include <string>
#include <string_view>

namespace store::text {

enum class StringOp { Contains = 1, BeginsWith = 2, EndsWith = 3, Equals = 4 };
enum FoldFlags { kFoldNone = 0, kFoldCase = 1, kFoldDiacritics = 2 };

// Case folding and/or removal of combining marks (after canonical
// decomposition), so that "Café" folded with both flags equals "cafe".
std::string fold(std::string_view text, int flags);

// `needle` must already be folded with the same flags. An empty needle never
// matches CONTAINS, BEGINSWITH or ENDSWITH (as the platform's string search).
bool match(StringOp op, std::string_view foldedHaystack, std::string_view foldedNeedle);

// match(Contains, fold(haystack, kFoldCase), foldedNeedle) without copying
// a haystack of ASCII text, which folds byte by byte.
bool containsFoldingCase(std::string_view haystack, std::string_view foldedNeedle);

}  // namespace store::text
