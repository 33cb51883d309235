#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"

namespace fnd {

// A compiled regular expression (ICU syntax) over UTF-8 texts, answering in
// UTF-16 ranges like the rest of the text layer, always as ICU would: PCRE2
// matches the bytes where it reads the pattern and the text the same way,
// ICU the rest. Copies share the compiled pattern; every call makes its own
// matcher, so one Regex may be used from several threads at once.
class Regex {
  public:
    // Option bits; the values are the platform's.
    enum Option : unsigned {
        CaseInsensitive = 1,
        // The pattern is a plain text: no character in it is special.
        IgnoreMetacharacters = 4,
        // "." also matches line ends.
        DotMatchesLineSeparators = 8,
        // "^" and "$" match at every line's start and end.
        AnchorsMatchLines = 16,
    };
    using Options = unsigned;

    // One match: ranges[0] is the whole match, ranges[i] capture group i;
    // a group that took no part has {NotFound, 0}.
    struct Match {
        std::vector<Range> ranges;

        Range range() const { return rangeAt(0); }
        Range rangeAt(std::size_t group) const {
            return group < ranges.size() ? ranges[group] : Range{};
        }
        std::size_t numberOfRanges() const { return ranges.size(); }
    };

    // The compiled pattern, taken from a process-wide cache when the same
    // pattern and options were compiled before. An invalid pattern gives
    // nothing and, when `error` is given, the reason there.
    static std::optional<Regex> compile(std::string_view pattern, Options options = 0,
                                        std::string* error = nullptr);

    // The text with every character that is special in a pattern escaped,
    // so that the pattern matches the text literally.
    static std::string escapedPattern(std::string_view text);

    const std::string& pattern() const;
    Options options() const;
    std::size_t numberOfCaptureGroups() const;

    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> matches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;
    // The text of the leftmost match, or nothing; the texts of every match.
    std::optional<std::string> firstMatchString(std::string_view text) const;
    std::vector<std::string> matchStrings(std::string_view text) const;
    // Every match replaced by the template, in which "$n" stands for group n
    // (as many digits as name an existing group; a group that took no part
    // gives nothing) and a backslash makes the next character literal.
    std::string replaceAll(std::string_view text, std::string_view templ) const;
    // The same in place: the text is left as it is (not copied) when nothing
    // matches; true when something did.
    bool replaceAllIn(std::string& text, std::string_view templ) const;

  private:
    // The text with the matches replaced, or nothing when none matched.
    std::optional<std::string> replaced(std::string_view text, std::string_view templ) const;
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace fnd
