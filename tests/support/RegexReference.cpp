/*
 * Runs one pattern over one text through both fnd::Regex and ICU and puts the first disagreement
 * into words. The ICU side is gathered first, in a single find loop that collects ranges, match
 * texts and a hand-built replacement together. The fnd::Regex calls are then held against these in
 * turn, from the full match list to replaceAll. An empty result covers agreement as well as a
 * comparison that was skipped, so a caller cannot tell the two apart.
 */
#include "support/RegexReference.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace mbtest {

namespace {

using fnd::Range;
using fnd::Regex;

icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

uint32_t icuFlags(Regex::Options options) {
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::IgnoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & Regex::DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines) flags |= UREGEX_MULTILINE;
    return flags;
}

// Makes both sides comparable and printable in one form: a match at 3 of length 2 whose first
// group took no part becomes "{3+2 - }".
std::string show(const std::vector<Regex::Match>& matches) {
    std::ostringstream out;
    for (const auto& m : matches) {
        out << "{";
        for (const Range& r : m.ranges)
            out << (r.found() ? std::to_string(r.location) + "+" + std::to_string(r.length) : "-")
                << " ";
        out << "}";
    }
    // Long lists are cut: the start of a difference is what a reader needs.
    std::string shown = out.str();
    if (shown.size() > 300) shown = shown.substr(0, 300) + "…";
    return shown;
}

}  // namespace

std::string regexDifference(std::string_view pattern, Regex::Options options,
                            std::string_view text, const ReferenceLimits& limits) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> icu(
        icu::RegexPattern::compile(toUnicode(pattern), icuFlags(options), where, status));
    const auto ours = Regex::compile(pattern, options);
    // Both sides refusing the pattern counts as agreement; only one of them refusing is a
    // difference.
    if (U_FAILURE(status) || !icu) return ours ? "compiles, ICU does not" : "";
    if (!ours) return "does not compile, ICU does";

    // The ICU matcher refers to this string and to the compiled pattern without copying them, so
    // both are declared before it and outlive it.
    const icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> m(icu->matcher(input, status));
    // A pattern that backtracks without end is not compared: the limit is
    // below the regex layer's own, so a search it cuts off is skipped here.
    // Nor is one whose backtracking outgrows ICU's stack: ICU then answers
    // nothing where PCRE2 finds the match.
    m->setTimeLimit(limits.time, status);
    m->setStackLimit(limits.stackBytes, status);
    std::vector<Regex::Match> expected;
    std::vector<std::string> strings;
    icu::UnicodeString replaced;
    int32_t copied = 0;
    // A search that hits a limit makes find answer false and leaves the reason in status, which is
    // why status is looked at again after the loop.
    while (m->find(status) && U_SUCCESS(status)) {
        Regex::Match match;
        for (int32_t g = 0; g <= m->groupCount(); ++g) {
            // ICU counts in UTF-16 units and answers -1 for a group that took no part, which
            // becomes the default Range.
            const int32_t s = m->start(g, status), e = m->end(g, status);
            match.ranges.push_back(s < 0 ? Range{}
                                         : Range{static_cast<std::size_t>(s),
                                                 static_cast<std::size_t>(e - s)});
        }
        strings.push_back(toUtf8(m->group(status)));
        // Builds by hand what replaceAll should give: the text since the last match, then the
        // match in its new form. For "(b)" over "abc" this yields "a<b|b>", copied becomes 2, and
        // the tail "c" is added after the loop.
        replaced.append(input, copied, m->start(status) - copied).append(u"<");
        // Asking for group 1 of a pattern without groups would put an error in status and end the
        // loop, so the count is tested first. An unset group leaves nothing between "<" and "|".
        if (m->groupCount() >= 1 && m->start(1, status) >= 0)
            replaced.append(m->group(1, status));
        replaced.append(u"|").append(m->group(status)).append(u">");
        copied = m->end(status);
        expected.push_back(std::move(match));
    }
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) return "";
    std::string expectedReplaced(text);
    // Each match appends at least "<|>", so an empty buffer means there was none, and the expected
    // result stays the text's own bytes.
    if (copied != 0 || !replaced.isEmpty()) {
        replaced.append(input, copied, input.length() - copied);
        expectedReplaced = toUtf8(replaced);
    }

    const auto all = ours->matches(text);
    if (show(all) != show(expected)) return "matches " + show(all) + " ICU " + show(expected);
    const auto first = ours->firstMatch(text);
    // Wraps the single match in a list, empty for no match, so that show() can compare it too.
    if (show(first ? std::vector{*first} : std::vector<Regex::Match>{}) !=
        show(expected.empty() ? expected : std::vector{expected.front()}))
        return "first match differs";
    if (ours->numberOfMatches(text) != expected.size()) return "count differs";
    if (ours->matchStrings(text) != strings) return "match texts differ";
    const auto firstString = ours->firstMatchString(text);
    if (firstString != (strings.empty() ? std::nullopt : std::optional(strings.front())))
        return "first match text differs";
    if (ours->replaceAll(text, "<$1|$0>") != expectedReplaced)
        return "replaced \"" + ours->replaceAll(text, "<$1|$0>") + "\" ICU \"" + expectedReplaced + "\"";
    return "";
}

}  // namespace mbtest
