#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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
    bool mayHoldDigit() const { return any_ || (ascii_[0] & kDigits) != 0; }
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
        // Up to this many syllables are tested; a longer word's first ones.
        std::array<std::uint16_t, 12> syllables_{};
    };
    bool mayHold(const Word& word) const;

  private:
    static constexpr std::uint64_t kDigits = 0x03FF000000000000ull;  // '0'-'9'

    bool holdsAscii(unsigned char c) const { return ascii_[c / 64] >> (c % 64) & 1; }

    bool any_ = false;
    std::array<std::uint64_t, 2> ascii_{};
    // Syllables by their index modulo the bits kept: a syllable may share
    // its bit with others (a "may hold" then), and the set is cheap to clear.
    static constexpr std::size_t kSyllableBits = 2048;
    std::array<std::uint64_t, kSyllableBits / 64> hangul_{};
};
