#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "messages/SmsNameIndex.h"

namespace {

using Hits = std::vector<std::pair<std::size_t, std::size_t>>;

// What a plain byte search for each name finds at every place that does not
// continue a character, in text order and, at one place, in list order.
Hits searched(const std::vector<std::string>& names, const std::string& text) {
    Hits out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && text.compare(at, names[i].size(), names[i]) == 0)
                out.emplace_back(at, i);
    }
    return out;
}

Hits indexed(const SmsNameIndex& index, const std::string& text) {
    Hits out;
    index.forEachMatch(text, [&](std::size_t at, std::size_t i) {
        out.emplace_back(at, i);
        return true;
    });
    return out;
}

// Names of every length and kind (one byte, a bare lead byte, a syllable cut
// short, syllables sharing their first two bytes, a name that starts inside
// a character) against texts made of the same pieces, whole and broken.
TEST(SmsNameIndex, FindsWhatAByteSearchFinds) {
    const std::vector<std::vector<std::string>> nameSets = {
        {"카드", "카카오", "하나", "하나카드", "가", "각", "KB", "K", "é", "\xEA\xB0", "\x80", ""},
        {"신한카드", "신한", "신협", "우리 ", "우리(", "[입금]", "Web발신", "\xEC\x8B" "1"},
        {"\xEA", "하나"},
        {},
    };
    const std::vector<std::string> pieces = {
        "카", "드", "카드", "하나", "가", "각", "갂", "신한", "신협", "우리", " ", "(", "K",
        "B", "é", "e", "\xEA", "\xB0", "\x80", "\xEA\xB0", "😀", "[입금]", "Web발신", "1",
        "\xED", "\xED\x95", "\xEC\x8B"};
    std::mt19937 rng(7);
    for (const auto& names : nameSets) {
        const SmsNameIndex index(names);
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            const int count = static_cast<int>(rng() % 12);
            for (int k = 0; k < count; ++k) text += pieces[rng() % pieces.size()];
            ASSERT_EQ(indexed(index, text), searched(names, text)) << text;
        }
    }
}

}  // namespace
