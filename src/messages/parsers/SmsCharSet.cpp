#include "messages/parsers/SmsCharSet.h"

namespace {

// The Hangul syllable (U+AC00-U+D7A3) at p as its index from U+AC00, or -1.
int syllableIndex(const unsigned char* p, std::size_t rest) {
    if (rest < 3 || p[0] < 0xEA || p[0] > 0xED || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
        return -1;
    const int cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return cp >= 0xAC00 && cp <= 0xD7A3 ? cp - 0xAC00 : -1;
}

}  // namespace

SmsCharSet::SmsCharSet(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0, n = text.size(); i < n;) {
        if (p[i] < 0x80) {
            ascii_[p[i] / 64] |= std::uint64_t{1} << (p[i] % 64);
            ++i;
            continue;
        }
        const int s = syllableIndex(p + i, n - i);
        if (s < 0) {
            any_ = true;
            return;
        }
        const std::size_t bit = static_cast<std::size_t>(s) % kSyllableBits;
        hangul_[bit / 64] |= std::uint64_t{1} << (bit % 64);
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
        const int s = syllableIndex(p + i, n - i);
        if (s < 0) return true;
        const std::size_t bit = static_cast<std::size_t>(s) % kSyllableBits;
        if (!(hangul_[bit / 64] >> (bit % 64) & 1)) return false;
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
        const int s = syllableIndex(p + i, n - i);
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
        if ((ascii_[k] & word.ascii_[k]) != word.ascii_[k]) return false;
    // A letter in either case: the set's capitals moved onto the small letters.
    if (word.letters_ != 0) {
        const std::uint64_t either = ascii_[1] | (ascii_[1] << 32 & 0x07FFFFFE00000000ull);
        if ((either & word.letters_) != word.letters_) return false;
    }
    for (std::size_t k = 0; k < word.syllableCount_; ++k) {
        const std::size_t bit = word.syllables_[k] % kSyllableBits;
        if (!(hangul_[bit / 64] >> (bit % 64) & 1)) return false;
    }
    return true;
}
