#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"

// Tells in one pass over a text which groups of fixed words may occur in
// it, so that a step whose words are all absent can be skipped
// instead of searching for each word in turn.
//
// A text of ASCII and Hangul syllables only (most messages) is read on its
// bytes: there a plain byte search finds what the platform's string search
// finds, and a group with a word that is not plain is always reported (such
// a word may match a plain text by canonical equivalence). Any other
// well-formed text (other scripts, marks) is folded once and searched for
// each word as the platform's search finds it: the answer is exact for every
// well-formed text. An ill-formed one answers "every group may occur", as
// any operation of the text layer repairs its bytes.
class SmsWordGate {
  public:
    using Group = std::vector<std::string>;
    explicit SmsWordGate(std::vector<Group> groups);

    // Bit g set when a word of group g occurs in the text (all bits for an
    // ill-formed text). The first form answers for the first 64 groups.
    std::uint64_t groupsIn(std::string_view text) const;
    // The same for a well-formed text that is not plain, through its
    // folding made already.
    std::uint64_t groupsIn(std::string_view text, const fnd::text::FoldedText& folded) const;
    // The second form also tells whether the text is plain (ASCII and
    // Hangul syllables only).
    bool groupsIn(std::string_view text, std::vector<std::uint64_t>& bits) const;
    bool anyIn(std::string_view text) const;
    std::size_t groupCount() const { return groupCount_; }

    // Whether the text holds only ASCII and Hangul syllables.
    static bool plainText(std::string_view text);

  private:
    struct Word {
        std::string text;
        std::size_t group;
    };
    // Sets the bits of the groups found; false when the text is not plain.
    // Passing other characters (in a text that searches on bytes), it reads
    // only the plain words and reports none of the others.
    bool scan(std::string_view text, std::uint64_t* bits, bool passOthers) const;
    // groupsIn into bits (a word for every 64 groups), through the text's
    // folding when the caller made it.
    bool read(std::string_view text, const fnd::text::FoldedText* folded,
              std::uint64_t* bits) const;
    std::uint64_t firstGroupsIn(std::string_view text, const fnd::text::FoldedText* folded) const;

    // Words of two or more bytes starting with ASCII, sorted by their first
    // two bytes, with a bitmap of the pairs that start one; words starting
    // with a Hangul syllable sorted by that syllable, with a bitmap of the
    // syllables (most syllables of a Korean text start no word, which the
    // first two bytes alone, shared by 64 syllables, would not tell);
    // one-byte words by their byte.
    // Each list is reached by where its words of one first byte (ASCII) or
    // one syllable begin, so a look at a place costs no search.
    std::vector<Word> words_;
    std::vector<std::uint16_t> keys_;
    std::vector<std::uint32_t> asciiStart_;
    std::vector<std::uint64_t> pairs_;
    std::vector<Word> syllableWords_;
    std::vector<std::uint32_t> syllableStart_;
    std::vector<std::uint64_t> syllables_;
    std::vector<std::size_t> single_[256];
    std::array<std::uint64_t, 4> singleBits_{};
    // Per byte: 0 for an ASCII byte that begins no word (passed at once),
    // 1 for one that begins a word, 2 for a byte beyond ASCII.
    std::array<std::uint8_t, 256> byteKind_{};
    std::vector<std::size_t> always_;
    // Every word, and the words that are not plain, read once for the
    // search of a text that is not plain.
    std::vector<std::pair<fnd::text::SearchWord, std::size_t>> searchWords_;
    std::vector<std::pair<fnd::text::SearchWord, std::size_t>> otherWords_;
    std::size_t groupCount_ = 0;
};
