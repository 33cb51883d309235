/*
 * Sorts fixed words into lookup tables once, then answers for a text which groups have a word in
 * it. The constructor splits the words by their first byte: one-byte words, longer ASCII-led
 * words, syllable-led words and words that are not plain. A query first walks the bytes with these
 * tables, which settles a plain text. Otherwise it falls back on a folding, which either helps a
 * second walk or is searched for each word of the groups not yet found. The queries change no
 * member.
 */
#include "messages/parsers/SmsWordGate.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Text.h"

namespace {

// High byte first, so sorting by key also sorts by first byte. "(금액)" starts with the bytes 28 EA
// and gets the key 0x28EA.
std::uint16_t keyAt(const unsigned char* p) {
    return static_cast<std::uint16_t>((unsigned(p[0]) << 8) | p[1]);
}

// The length of the Hangul syllable at p, or 0.
std::size_t syllableAt(const unsigned char* p, std::size_t rest) {
    return fnd::text::hangulSyllableAt(p, 0, rest) ? 3 : 0;
}

// The index of the Hangul syllable of a plain word's first three bytes.
std::uint16_t syllableKey(const unsigned char* p) {
    // Rebuilds the code point from the three UTF-8 bytes and counts from the first syllable: 원 is
    // EC 9B 90, so U+C6D0, less 0xAC00 gives 6864. Only valid for bytes known to be a Hangul
    // syllable.
    return static_cast<std::uint16_t>((((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)) -
                                      0xAC00);
}

// The end is exclusive: 11172 syllables, from U+AC00 to U+D7A3.
constexpr std::size_t kSyllableCount = 0xD7A4 - 0xAC00;

}  // namespace

bool SmsWordGate::plainText(std::string_view text) {
    return fnd::text::asciiAndHangulOnly(text);
}

SmsWordGate::SmsWordGate(std::vector<Group> groups)
    : pairs_(65536 / 64, 0), syllables_((kSyllableCount + 63) / 64, 0), groupCount_(groups.size()) {
    for (std::size_t b = 0x80; b < 0x100; ++b) byteKind_[b] = 2;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::string& w : groups[g]) {
            if (w.empty()) continue;
            // The needle must be made before w is moved into one of the lists below.
            searchWords_.emplace_back(fnd::text::SearchWord(w), g);
            // A word that is not plain may still match a plain text (a
            // decomposed syllable): its group is always reported.
            if (!plainText(w)) {
                always_.push_back(g);
                otherWords_.emplace_back(fnd::text::SearchWord(w), g);
                continue;
            }
            // One byte cannot form a pair key, and such a word must also be found at the text's
            // last byte, where no pair is left to read.
            if (w.size() == 1) {
                const auto b = static_cast<unsigned char>(w[0]);
                single_[b].push_back(g);
                singleBits_[b / 64] |= std::uint64_t{1} << (b % 64);
                if (b < 0x80) byteKind_[b] = 1;
                continue;
            }
            if (static_cast<unsigned char>(w[0]) >= 0x80)
                syllableWords_.push_back({std::move(w), g});
            else {
                const auto b = static_cast<unsigned char>(w[0]);
                byteKind_[b] = 1;
                words_.push_back({std::move(w), g});
            }
        }
    }
    const auto bytes = [](const Word& w) { return reinterpret_cast<const unsigned char*>(w.text.data()); };
    std::stable_sort(words_.begin(), words_.end(), [&](const Word& a, const Word& b) {
        return keyAt(bytes(a)) < keyAt(bytes(b));
    });
    // One slot more than the 128 ASCII bytes, so that the range of byte b can end at slot b + 1,
    // even for 0x7F.
    asciiStart_.assign(0x81, 0);
    for (const Word& w : words_) {
        const std::uint16_t k = keyAt(bytes(w));
        keys_.push_back(k);
        pairs_[k / 64] |= std::uint64_t{1} << (k % 64);
        ++asciiStart_[(k >> 8) + 1];
    }
    // Turns counts into start positions. With two words on "A" and one on "C", the starts are A 0,
    // B 2, C 2 and D 3, so the range of "B" is empty.
    for (std::size_t b = 1; b < asciiStart_.size(); ++b) asciiStart_[b] += asciiStart_[b - 1];
    std::stable_sort(syllableWords_.begin(), syllableWords_.end(), [&](const Word& a, const Word& b) {
        return syllableKey(bytes(a)) < syllableKey(bytes(b));
    });
    // The same counting as for the ASCII words, with one slot for each syllable and one for the
    // end.
    syllableStart_.assign(kSyllableCount + 1, 0);
    for (const Word& w : syllableWords_) {
        const std::uint16_t k = syllableKey(bytes(w));
        syllables_[k / 64] |= std::uint64_t{1} << (k % 64);
        ++syllableStart_[k + 1];
    }
    for (std::size_t k = 1; k < syllableStart_.size(); ++k) syllableStart_[k] += syllableStart_[k - 1];
}

// Only adds bits, so the caller clears them beforehand. passOthers needs a well-formed text,
// because the step over another character trusts its lead byte.
bool SmsWordGate::scan(std::string_view text, std::uint64_t* bits, bool passOthers) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    auto set = [bits](std::size_t g) { bits[g / 64] |= std::uint64_t{1} << (g % 64); };
    if (!passOthers)
        for (std::size_t g : always_) set(g);
    // Whether the word, whose first `known` bytes are those at i, is there
    // (most words differ from the text within a few bytes: no call).
    auto at = [&](const std::string& w, std::size_t i, std::size_t known) {
        // i is below n at each call, so the subtraction cannot wrap, and the loop after it stays
        // inside the text.
        if (w.size() > n - i) return false;
        for (std::size_t k = known; k < w.size(); ++k)
            if (static_cast<unsigned char>(w[k]) != p[i + k]) return false;
        return true;
    };
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t kind = byteKind_[p[i]];
        if (kind == 0) {
            ++i;
            continue;
        }
        if (kind == 2) {
            if (syllableAt(p + i, n - i) == 0) {
                if (!passOthers) return false;
                // A well-formed character: its lead byte tells its length.
                i += p[i] >= 0xF0 ? 4 : p[i] >= 0xE0 ? 3 : 2;
                continue;
            }
            const std::uint16_t k = syllableKey(p + i);
            if (syllables_[k / 64] & (std::uint64_t{1} << (k % 64)))
                for (std::uint32_t w = syllableStart_[k], end = syllableStart_[k + 1]; w < end; ++w)
                    if (at(syllableWords_[w].text, i, 3)) set(syllableWords_[w].group);
            i += 3;
            continue;
        }
        // Tested apart from the longer words, since one byte may be a word itself and also begin
        // others.
        if (singleBits_[p[i] / 64] & (std::uint64_t{1} << (p[i] % 64)))
            for (std::size_t g : single_[p[i]]) set(g);
        // The bitmap rejects most pairs before the list is touched. The list range covers all
        // words with this first byte, so the stored key still has to be compared.
        if (i + 1 < n) {
            const std::uint16_t k = keyAt(p + i);
            if (pairs_[k / 64] & (std::uint64_t{1} << (k % 64)))
                for (std::uint32_t w = asciiStart_[p[i]], end = asciiStart_[p[i] + 1]; w < end; ++w)
                    if (keys_[w] == k && at(words_[w].text, i, 2)) set(words_[w].group);
        }
        // Moves on by one byte even after a hit, so words that overlap or lie inside one another
        // are all found.
        ++i;
    }
    return true;
}

bool SmsWordGate::read(std::string_view text, const fnd::text::FoldedText* made,
                       std::uint64_t* bits) const {
    const std::size_t n = (groupCount_ + 63) / 64;
    std::fill(bits, bits + n, 0);
    if (scan(text, bits, false)) return true;
    // Not plain: the bits the scan set before it stopped are read again.
    std::fill(bits, bits + n, 0);
    auto set = [bits](std::size_t g) { bits[g / 64] |= std::uint64_t{1} << (g % 64); };
    auto unset = [bits](std::size_t g) {
        return (bits[g / 64] & (std::uint64_t{1} << (g % 64))) == 0;
    };
    // A folding passed in stands for a well-formed text, so validity is checked only without one.
    if (!made && !fnd::text::isValidUtf8(text)) {
        // Bits past the last group stay clear: with three groups the answer is binary 111.
        for (std::size_t g = 0; g < groupCount_; ++g) set(g);
        return false;
    }
    std::optional<fnd::text::FoldedText> own;
    const fnd::text::FoldedText& folded = made ? *made : own.emplace(text);
    // A text that searches on bytes holds a plain word where its bytes are,
    // and such a word begins at ASCII or a syllable: the scan passes the
    // other characters, and only the words that are not plain are searched.
    if (folded.onBytes()) {
        // The result can be ignored, as a scan that passes other characters does not stop early.
        scan(text, bits, true);
        for (const auto& [word, g] : otherWords_)
            if (unset(g) && folded.contains(word)) set(g);
        return false;
    }
    // One word is enough for a group, so the remaining words of a group already found are not
    // searched.
    for (const auto& [word, g] : searchWords_)
        if (unset(g) && folded.contains(word)) set(g);
    return false;
}

bool SmsWordGate::groupsIn(std::string_view text, std::vector<std::uint64_t>& bits) const {
    bits.resize((groupCount_ + 63) / 64);
    return read(text, nullptr, bits.data());
}

std::uint64_t SmsWordGate::firstGroupsIn(std::string_view text,
                                         const fnd::text::FoldedText* folded) const {
    // Up to 64 groups fit in one local word, which spares an allocation. With no groups, nothing
    // is written and the answer is 0.
    if (groupCount_ <= 64) {
        std::uint64_t bits = 0;
        read(text, folded, &bits);
        return bits;
    }
    std::vector<std::uint64_t> bits((groupCount_ + 63) / 64);
    read(text, folded, bits.data());
    // Groups from 64 on are searched but dropped here; the vector form reports them.
    return bits[0];
}

std::uint64_t SmsWordGate::groupsIn(std::string_view text) const {
    return firstGroupsIn(text, nullptr);
}

std::uint64_t SmsWordGate::groupsIn(std::string_view text,
                                    const fnd::text::FoldedText& folded) const {
    return firstGroupsIn(text, &folded);
}

// Also true when a group is merely reported as possible: one with a word that is not plain, or
// each group of an ill-formed text.
bool SmsWordGate::anyIn(std::string_view text) const {
    std::vector<std::uint64_t> bits;
    groupsIn(text, bits);
    for (std::uint64_t b : bits)
        if (b) return true;
    return false;
}
