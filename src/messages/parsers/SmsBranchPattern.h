#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <set>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsCharSet.h"

// A pattern written as its top-level branches, each with the characters
// every match of it holds. A text is searched with only the branches its
// characters allow, and not at all when none: a branch that can match
// nowhere in a text never decides which branch matches at a place, so the
// matches are those of the whole pattern. Patterns of the branches kept
// are compiled at their first use (a few per pattern).
class SmsBranchPattern {
  public:
    struct Branch {
        std::string_view pattern;
        // Characters every match holds (letters in either case); "" for none.
        std::string_view needs = {};
        // Whether every match holds a digit (`\d` or `[0-9]`).
        bool digit = false;
        // Another set of characters that may stand for the first (a match
        // holds one set or the other); none when null.
        const char* orNeeds = nullptr;
        bool orDigit = false;
    };
    SmsBranchPattern(std::initializer_list<Branch> branches, bool caseInsensitive = true);

    // The pattern to search a text with these characters, or nullptr when no
    // branch can match it.
    const smstext::Pattern* forText(const SmsCharSet& chars) const;

    // The same as smstext's operations with the whole pattern.
    std::string removeMatches(std::string_view text, const SmsCharSet& chars) const;
    std::string cutFirstMatch(std::string_view text, const SmsCharSet& chars) const;
    std::optional<std::string> firstMatch(std::string_view text, const SmsCharSet& chars) const;
    std::vector<std::string> allMatches(std::string_view text, const SmsCharSet& chars) const;
    // The same on a working text, left untouched (not copied) when no branch
    // can match.
    void removeMatchesIn(std::string& text, const SmsCharSet& chars) const;
    void cutFirstMatchIn(std::string& text, const SmsCharSet& chars) const;

  private:
    // The distinct needs, each with the branches that have it.
    struct Need {
        SmsCharSet::Word chars;
        bool digit;
        std::uint64_t branches;
    };
    static constexpr std::size_t kKeptLimit = 48;

    std::vector<Branch> branches_;
    std::vector<Need> needs_;
    // The needs tested at once (when there are at most 64).
    std::optional<SmsCharSet::Words> needTest_;
    // What every need holds: a text without it is answered at once.
    Need common_;
    std::uint64_t all_ = 0;
    bool caseInsensitive_;
    smstext::Pattern whole_;
    // Patterns of branch subsets: read without a lock (a slot is written
    // before the count that shows it), added under the mutex.
    struct Kept {
        std::uint64_t mask = 0;
        std::unique_ptr<smstext::Pattern> pattern;
    };
    mutable std::mutex mutex_;
    mutable std::array<Kept, kKeptLimit> kept_;
    mutable std::atomic<std::size_t> keptCount_{0};
};
