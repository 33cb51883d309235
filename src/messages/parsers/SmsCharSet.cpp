#include "messages/parsers/SmsCharSet.h"

#include <algorithm>
#include <bit>
#include <map>

namespace {

// The bit of the Hangul syllable (U+AC00-U+D7A3) at p, or -1: the low
// bits of its last two bytes (a syllable shares its bit with a few others).
inline int syllableBit(const unsigned char* p, std::size_t rest) {
    if (rest < 3) return -1;
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    if ((v & 0xC0C0u) != 0x8080u || v - 0xEAB080u > 0xED9EA3u - 0xEAB080u) return -1;
    return static_cast<int>(((v >> 2) & 0x7C0u) | (v & 0x3Fu));
}

}  // namespace

SmsCharSet::SmsCharSet(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            bits_[c / 64] |= std::uint64_t{1} << (c % 64);
            ++i;
            continue;
        }
        const int s = syllableBit(p + i, n - i);
        if (s < 0) {
            any_ = true;
            return;
        }
        const auto bit = static_cast<std::size_t>(s);
        bits_[kHangul + bit / 64] |= std::uint64_t{1} << (bit % 64);
        i += 3;
    }
}

bool SmsCharSet::mayHold(std::string_view word) const {
    if (any_) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    for (std::size_t i = 0, n = word.size(); i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            if (!holdsAscii(c) && !(letter && holdsAscii(static_cast<unsigned char>(c ^ 0x20))))
                return false;
            ++i;
            continue;
        }
        const int s = syllableBit(p + i, n - i);
        if (s < 0) return true;
        if (!holdsSyllable(static_cast<std::size_t>(s))) return false;
        i += 3;
    }
    return true;
}

SmsCharSet::Word::Word(std::string_view word) {
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    for (std::size_t i = 0, n = word.size(); i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            if (letter)
                letters_ |= std::uint64_t{1} << ((c | 0x20) % 64);
            else
                ascii_[c / 64] |= std::uint64_t{1} << (c % 64);
            ++i;
            continue;
        }
        const int s = syllableBit(p + i, n - i);
        if (s < 0) {
            always_ = true;
            return;
        }
        if (syllableCount_ < syllables_.size())
            syllables_[syllableCount_++] = static_cast<std::uint16_t>(s);
        i += 3;
    }
}

bool SmsCharSet::mayHold(const Word& word) const {
    if (any_ || word.always_) return true;
    for (std::size_t k = 0; k < 2; ++k)
        if ((bits_[k] & word.ascii_[k]) != word.ascii_[k]) return false;
    // A letter in either case: the set's capitals moved onto the small letters.
    if (word.letters_ != 0) {
        const std::uint64_t either = bits_[1] | (bits_[1] << 32 & 0x07FFFFFE00000000ull);
        if ((either & word.letters_) != word.letters_) return false;
    }
    for (std::size_t k = 0; k < word.syllableCount_; ++k)
        if (!holdsSyllable(word.syllables_[k])) return false;
    return true;
}

SmsCharSet::Words::Words(const std::vector<std::pair<Word, bool>>& words) {
    // Each character a word needs is one test of one of the set's words:
    // an ASCII sign or syllable its bit, a letter either of its two bits, a
    // digit any of ten. Words that need the same one share its test.
    std::map<std::pair<std::uint8_t, std::uint64_t>, std::uint64_t> needed;
    for (std::size_t i = 0; i < words.size() && i < 64; ++i) {
        const auto& [w, digit] = words[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        all_ |= bit;
        // A word with a character outside ASCII and Hangul may always be held.
        if (w.always_) continue;
        for (std::uint8_t k = 0; k < 2; ++k)
            for (std::uint64_t a = w.ascii_[k]; a != 0; a &= a - 1)
                needed[{k, a & -a}] |= bit;
        for (std::uint64_t l = w.letters_; l != 0; l &= l - 1) {
            const std::uint64_t small = l & -l;
            needed[{1, small | small >> 32}] |= bit;
        }
        for (std::size_t k = 0; k < w.syllableCount_; ++k) {
            const std::size_t s = w.syllables_[k];
            needed[{static_cast<std::uint8_t>(kHangul + s / 64), std::uint64_t{1} << (s % 64)}] |= bit;
        }
        if (digit) needed[{0, kDigits}] |= bit;
    }
    for (const auto& [at, users] : needed) tests_.push_back({at.second, users, at.first});
    // The tests that rule out the most words first (what every word needs
    // ends the test at once when missing), syllables (the likeliest to be
    // missing) before other tests of as many words.
    std::stable_sort(tests_.begin(), tests_.end(), [](const Test& a, const Test& b) {
        const int ca = std::popcount(a.words), cb = std::popcount(b.words);
        if (ca != cb) return ca > cb;
        return a.at >= kHangul && b.at < kHangul;
    });
}

std::uint64_t SmsCharSet::Words::heldBy(const SmsCharSet& set) const {
    if (set.any_) return all_;
    std::uint64_t live = all_;
    for (const Test& t : tests_) {
        if ((live & t.words) == 0 || (set.bits_[t.at] & t.bits) != 0) continue;
        live &= ~t.words;
        if (live == 0) break;
    }
    return live;
}
