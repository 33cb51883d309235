/*
 * Builds the lookup tables that let a text be searched for many names in a single pass. A counting
 * sort groups the indexes of names of two or more bytes by their first two bytes, while one-byte
 * names go to lists of their own. The same loop sets the bit tables that the search tests before
 * it compares bytes, and the search methods only read what is built here.
 */
#include "messages/SmsNameIndex.h"

#include <algorithm>
#include <cstring>

SmsNameIndex::SmsNameIndex(std::vector<std::string> names) : names_(std::move(names)) {
    std::vector<std::uint32_t> counts(65536, 0);
    for (const auto& name : names_) {
        if (name.size() >= 2)
            ++counts[(unsigned(static_cast<unsigned char>(name[0])) << 8) |
                     static_cast<unsigned char>(name[1])];
    }
    // Running totals: bucket k occupies flat_[start_[k]] up to start_[k + 1], so counts of 2, 0, 3
    // give starts 0, 2, 2, 5.
    for (std::size_t k = 0; k < 65536; ++k) start_[k + 1] = start_[k] + counts[k];
    flat_.resize(start_[65536]);
    heads_.resize(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        unsigned char bytes[8] = {}, mask[8] = {};
        const std::size_t k = std::min<std::size_t>(name.size(), 8);
        // Bytes past a short name's end stay zero in both arrays, so masking the text's head
        // leaves just the name's own bytes to compare.
        std::memcpy(bytes, name.data(), k);
        std::memset(mask, 0xFF, k);
        std::memcpy(&heads_[i].bytes, bytes, 8);
        std::memcpy(&heads_[i].mask, mask, 8);
        heads_[i].size = name.size();
    }
    // A separate write cursor per bucket, because visitAt still needs start_ unchanged. Filling in
    // ascending i keeps each bucket in list order, which visitAt's merge relies on.
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        if (name.empty()) continue;  // an empty name matches nothing
        const auto b0 = static_cast<unsigned char>(name[0]);
        // forEachMatch never starts inside a character.
        if ((b0 & 0xC0) != 0x80) {
            const bool longLead = (b0 & 0xF0) == 0xE0;
            // kOther is final: one name of at most two bytes under this lead byte rules out the
            // whole-character shortcut, whatever names come later.
            if (!longLead || name.size() <= 2)
                kind_[b0] = kOther;
            else if (kind_[b0] == kNone)
                kind_[b0] = kLongLead;
            if (longLead && name.size() >= 3 &&
                ((static_cast<unsigned char>(name[1]) ^ 0x80u) |
                 (static_cast<unsigned char>(name[2]) ^ 0x80u)) < 0x40u) {
                // The bytes EA B0 80 give c = 0xAC00, which is bit 0 of word 688.
                const unsigned c = ((b0 & 0x0Fu) << 12) |
                                   ((static_cast<unsigned char>(name[1]) & 0x3Fu) << 6) |
                                   (static_cast<unsigned char>(name[2]) & 0x3Fu);
                firstChars_[c >> 6] |= std::uint64_t{1} << (c & 63);
            }
        }
        if (name.size() == 1) {
            single_[b0].push_back(i);
            singleBits_[b0 >> 6] |= std::uint64_t{1} << (b0 & 63);
        } else {
            const unsigned key = (unsigned(b0) << 8) | static_cast<unsigned char>(name[1]);
            flat_[fill[key]++] = i;
            pairBits_[key >> 6] |= std::uint64_t{1} << (key & 63);
            if (name.size() == 2) {
                pairOnlyBits_[key >> 6] |= std::uint64_t{1} << (key & 63);
            } else {
                const unsigned h = tripleHash(key, static_cast<unsigned char>(name[2]));
                tripleBits_[h >> 6] |= std::uint64_t{1} << (h & 63);
            }
        }
    }
}
