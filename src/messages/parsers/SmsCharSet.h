#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The characters a text may hold, read in one pass. For a text of ASCII and
// Hangul syllables only (most messages) a character it lacks is known to be
// absent (ASCII exactly, syllables by a bit that a few share); any other
// text (other scripts, marks, ill-formed bytes, where `\d` or folding reach
// further) may hold every character. Cutting parts out of a text never adds a character, so
// the set read before a chain of removals still answers for what is left:
// a word the set cannot hold is in none of the later texts either.
class SmsCharSet {
  public:
    explicit SmsCharSet(std::string_view text);

    // Whether the text may hold every character of the word; an ASCII letter
    // counts in either case, a character outside ASCII and Hangul always.
    bool mayHold(std::string_view word) const;
    // Whether the text may hold a digit (an ASCII one; any in a text that is
    // not plain).
    bool mayHoldDigit() const { return any_ || (bits_[0] & kDigits) != 0; }
    bool plain() const { return !any_; }

    // A word's characters read once, for many tests against sets.
    class Word {
      public:
        Word() = default;
        explicit Word(std::string_view word);

      private:
        friend class SmsCharSet;
        bool always_ = false;
        std::uint8_t syllableCount_ = 0;
        std::array<std::uint64_t, 2> ascii_{};
        std::uint64_t letters_ = 0;  // small letters' bits, either case counts
        // Up to this many syllables' bits are tested; a longer word's first ones.
        std::array<std::uint16_t, 12> syllables_{};
    };
    bool mayHold(const Word& word) const;

    // Up to 64 words, each with whether it needs a digit, tested at once:
    // bit i set when the set may hold word i (and a digit if it needs one),
    // the answer of mayHold and mayHoldDigit. The characters the words need
    // are tested once each, those that rule out the most words first, until
    // none is left.
    class Words {
      public:
        explicit Words(const std::vector<std::pair<Word, bool>>& words);
        std::uint64_t heldBy(const SmsCharSet& set) const;

      private:
        struct Test {
            std::uint64_t bits;   // any of these in the set's word `at`
            std::uint64_t words;  // the words that need it
            std::uint8_t at;
        };
        std::vector<Test> tests_;
        std::uint64_t all_ = 0;
    };

  private:
    static constexpr std::uint64_t kDigits = 0x03FF000000000000ull;  // '0'-'9'
    // Syllables by a bit of their own bytes: a syllable may share its bit
    // with others (a "may hold" then), and the set is cheap to clear.
    static constexpr std::size_t kSyllableBits = 2048;
    // ASCII in the first two words, then the syllables' bits.
    static constexpr std::size_t kHangul = 2;

    bool holdsAscii(unsigned char c) const { return bits_[c / 64] >> (c % 64) & 1; }
    bool holdsSyllable(std::size_t bit) const { return bits_[kHangul + bit / 64] >> (bit % 64) & 1; }

    bool any_ = false;
    std::array<std::uint64_t, kHangul + kSyllableBits / 64> bits_{};
};
