#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Finds many fixed names in a text in one pass: the names are bucketed by
// their first two bytes, so each position of the text looks only at the few
// names that can start there. Matching is on bytes, case-sensitive, at
// character starts (UTF-8), as a plain substring search finds them.
class SmsNameIndex {
  public:
    SmsNameIndex() = default;
    explicit SmsNameIndex(std::vector<std::string> names);

    const std::vector<std::string>& names() const { return names_; }

    // Calls visit(byteOffset, nameIndex) for every occurrence, in text order
    // (names at one offset in list order); visit returns false to stop.
    template <typename Visit>
    void forEachMatch(std::string_view text, Visit&& visit) const {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = names_.empty() ? 0 : text.size();
        std::size_t i = 0;
        while (i < n) {
            const unsigned b = p[i];
            // Most bytes begin no name (continuation bytes never do): one
            // look at the byte's kind.
            const unsigned kind = kind_[b];
            if (kind == kNone) {
                ++i;
                continue;
            }
            // A whole character of three bytes (a Hangul syllable mostly)
            // whose first byte begins only names of three bytes or more: the
            // character decides, and no name starts at its other bytes.
            if (kind == kLongLead && i + 2 < n &&
                ((p[i + 1] ^ 0x80u) | (p[i + 2] ^ 0x80u)) < 0x40u) {
                const unsigned c = ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
                if (((firstChars_[c >> 6] >> (c & 63)) & 1) && !visitAt(text, i, visit)) return;
                i += 3;
                continue;
            }
            if (!visitIfStarts(text, i, visit)) return;
            ++i;
        }
    }

    // The occurrence that starts earliest, ties to the earlier name; false
    // when none occurs. `skip(nameIndex)` leaves names out.
    template <typename Skip>
    bool earliest(std::string_view text, Skip&& skip, std::size_t& offset,
                  std::size_t& index) const {
        bool found = false;
        forEachMatch(text, [&](std::size_t at, std::size_t i) {
            if (skip(i)) return true;
            if (found && at > offset) return false;
            if (!found || i < index) {
                offset = at;
                index = i;
                found = true;
            }
            return true;
        });
        return found;
    }

    // The first name in list order that occurs anywhere; false when none.
    template <typename Skip>
    bool firstInList(std::string_view text, Skip&& skip, std::size_t& index) const {
        bool found = false;
        forEachMatch(text, [&](std::size_t, std::size_t i) {
            if (!skip(i) && (!found || i < index)) {
                index = i;
                found = true;
            }
            return true;
        });
        return found;
    }

  private:
    // Most positions begin no name: a bit of the first two bytes tells,
    // then one of the first three, as names of one bucket mostly differ in
    // their third byte (a Hangul syllable's last). False when visit stopped.
    template <typename Visit>
    bool visitIfStarts(std::string_view text, std::size_t i, Visit& visit) const {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        const unsigned b = p[i];
        if (!((singleBits_[b >> 6] >> (b & 63)) & 1)) {
            if (i + 1 >= n) return true;
            const unsigned key = (b << 8) | p[i + 1];
            if (!((pairBits_[key >> 6] >> (key & 63)) & 1)) return true;
            if (!((pairOnlyBits_[key >> 6] >> (key & 63)) & 1) &&
                (i + 2 >= n || !holdsTriple(key, p[i + 2])))
                return true;
        }
        return visitAt(text, i, visit);
    }

    template <typename Visit>
    bool visitAt(std::string_view text, std::size_t i, Visit& visit) const {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t rest = text.size() - i;
        // Names of one byte, then names of two or more bytes, merged in list
        // order so a position reports its names in list order.
        const auto& one = single_[p[i]];
        std::size_t a = 0;
        const std::uint32_t* two = nullptr;
        std::size_t twoCount = 0;
        if (rest >= 2) {
            const unsigned key = (unsigned(p[i]) << 8) | p[i + 1];
            two = flat_.data() + start_[key];
            twoCount = start_[key + 1] - start_[key];
        }
        // The text's next eight bytes (zeros past its end) against each
        // name's first eight under its mask: names of one bucket mostly
        // share their first character and differ soon after it.
        std::uint64_t head = 0;
        if (rest >= 8) {
            std::memcpy(&head, p + i, 8);
        } else {
            unsigned char bytes[8] = {};
            std::memcpy(bytes, p + i, rest);
            std::memcpy(&head, bytes, 8);
        }
        std::size_t b = 0;
        while (a < one.size() || b < twoCount) {
            std::uint32_t idx;
            if (b >= twoCount || (a < one.size() && one[a] < two[b]))
                idx = one[a++];
            else
                idx = two[b++];
            const Head& h = heads_[idx];
            if (h.size > rest || (head & h.mask) != h.bytes) continue;
            if (h.size > 8 && std::memcmp(p + i + 8, names_[idx].data() + 8, h.size - 8) != 0)
                continue;
            if (!visit(i, static_cast<std::size_t>(idx))) return false;
        }
        return true;
    }

    // A name's first eight bytes, a mask of as many bytes, and its length.
    struct Head {
        std::uint64_t bytes = 0;
        std::uint64_t mask = 0;
        std::size_t size = 0;
    };
    std::vector<Head> heads_;
    std::vector<std::string> names_;
    std::vector<std::vector<std::uint32_t>> single_ = std::vector<std::vector<std::uint32_t>>(256);
    std::vector<std::uint32_t> start_ = std::vector<std::uint32_t>(65537, 0);
    std::vector<std::uint32_t> flat_;
    // Which first bytes begin a name of one byte, and which first two bytes
    // begin a longer one.
    std::array<std::uint64_t, 4> singleBits_{};
    std::vector<std::uint64_t> pairBits_ = std::vector<std::uint64_t>(1024, 0);
    // The first two bytes of the names of two bytes; the first three
    // bytes of longer names, hashed into 65,536 bits (a set bit may be
    // another triple's, the compare decides).
    // Per byte: kNone when no name starts with it, kLongLead for the first
    // byte of a three-byte character that begins only names of three bytes
    // or more, kOther for any other first byte of a name.
    static constexpr std::uint8_t kNone = 0, kLongLead = 1, kOther = 2;
    std::array<std::uint8_t, 256> kind_{};
    // The three-byte characters that begin a name (by their 16 bits).
    std::vector<std::uint64_t> firstChars_ = std::vector<std::uint64_t>(1024, 0);
    std::vector<std::uint64_t> pairOnlyBits_ = std::vector<std::uint64_t>(1024, 0);
    std::vector<std::uint64_t> tripleBits_ = std::vector<std::uint64_t>(1024, 0);

    static unsigned tripleHash(unsigned key, unsigned third) {
        return (((key << 8) | third) * 2654435761u) >> 16;
    }
    bool holdsTriple(unsigned key, unsigned third) const {
        const unsigned h = tripleHash(key, third);
        return (tripleBits_[h >> 6] >> (h & 63)) & 1;
    }
};
