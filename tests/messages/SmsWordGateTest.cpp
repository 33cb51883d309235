#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Text.h"

namespace {

// Groups: an issuer name, a two-letter code, a one-byte sign, a sign that is
// not ASCII or Hangul, two figure words.
const SmsWordGate& gate() {
    static const SmsWordGate g({{"하나카드"}, {"KT"}, {"$"}, {"€"}, {"잔액 ", "누적"}});
    return g;
}

constexpr std::uint64_t kAll = 0b11111;
constexpr std::uint64_t kSign = 1u << 3;  // a word that is not plain is always reported

TEST(SmsWordGate, ReportsTheGroupsWhoseWordsAPlainTextHolds) {
    struct Case {
        const char* text;
        std::uint64_t groups;
    } cases[] = {
        {"", kSign},
        {"신한카드 승인 1,000원 가게", kSign},
        {"하나카드 승인 KT $1", 0b00111 | kSign},
        {"[하나카드]", 0b00001 | kSign},
        {"하나 카드 K T", kSign},          // words are matched whole, blanks included
        {"xKTx", 0b00010 | kSign},         // inside a word too, as a substring search
        {"가게 K", kSign},                 // a text ending in a word's first byte
        {"누적1,000원", 0b10000 | kSign},  // either word of a group
        {"잔액1,000원", kSign},            // "잔액 " needs its blank
        {"kt", kSign},                     // case counts
        {"한나카드 하나 카드", kSign},     // 한 shares 하's first two bytes
        {"하나은행 누적", 0b10000 | kSign},  // a word's first syllable alone
    };
    for (const auto& c : cases) EXPECT_EQ(gate().groupsIn(c.text), c.groups) << c.text;
}

// A well-formed text that is not plain is answered by its words, as the
// text layer's search finds them (a decomposed syllable matches its composed
// word, a sign that is not plain is found where it is); an ill-formed one
// reports every group, as any operation of the text layer repairs its bytes.
TEST(SmsWordGate, AnswersByWordsForATextThatIsNotPlain) {
    struct Case {
        const char* text;
        std::uint64_t groups;
    } cases[] = {
        {"하나카드 ◆ 1원", 0b00001},
        {"café", 0},
        {"1\u00A0원", 0},
        {"\u1112\u1161\u1102\u1161카드 KT", 0b00011},  // 하나 decomposed
        {"€ 10 잔액 ◆", 0b11000},
        {"$ é 누적", 0b10100},
        {"KT\u0301", 0},  // an accent on T: the word would cut a character
        {"승인 \xFF", kAll},
        {"\xEA\xB0", kAll},
    };
    for (const auto& c : cases) EXPECT_EQ(gate().groupsIn(c.text), c.groups) << c.text;
    EXPECT_TRUE(SmsWordGate::plainText("신한 KB 1,000원 (주)가게"));
    EXPECT_FALSE(SmsWordGate::plainText("１,000원"));
}

// On texts of every kind (decomposed syllables, marks, other scripts, signs,
// a bad byte) the gate reports exactly the groups the text layer's search
// finds (and, for a plain text, those of words that are not plain), or
// every group for an ill-formed text.
TEST(SmsWordGate, AgreesWithTheTextLayerOnAnyText) {
    const std::vector<std::string> words = {"승인", "승인번호", "카드", "KB", "K",  "é",
                                            "€",    "하나",     "\u1112\u1161", "원 ", "ô"};
    std::vector<SmsWordGate::Group> groups;
    for (const std::string& w : words) groups.push_back({w});
    const SmsWordGate gate(std::move(groups));
    const std::vector<std::string> pieces = {
        "승", "인", "번", "호", " ", "카", "드", "K", "B", "원", "하", "나", "e", "o",
        "\u0301", "\u0302", "\u1112", "\u1161", "\u1102", "é", "€", "漢", "Ж", "\xFF"};
    std::mt19937 rng(29);
    std::vector<std::uint64_t> bits;
    const std::uint64_t all = (std::uint64_t{1} << words.size()) - 1;
    int answeredByWords = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t k = rng() % 10; k > 0; --k) text += pieces[rng() % pieces.size()];
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (fnd::text::contains(text, words[i])) expected |= std::uint64_t{1} << i;
        if (!fnd::text::isValidUtf8(text)) expected = all;
        // A plain text reports the words that are not plain whatever it holds.
        if (SmsWordGate::plainText(text))
            for (std::size_t i = 0; i < words.size(); ++i)
                if (!SmsWordGate::plainText(words[i])) expected |= std::uint64_t{1} << i;
        gate.groupsIn(text, bits);
        ASSERT_EQ(bits[0], expected) << text;
        answeredByWords += fnd::text::isValidUtf8(text) && !SmsWordGate::plainText(text) && expected;
    }
    EXPECT_GT(answeredByWords, 500);  // texts folded for their words, and found to hold some
}

TEST(SmsWordGate, AnswersForMoreThanSixtyFourGroups) {
    std::vector<SmsWordGate::Group> groups;
    for (int i = 0; i < 70; ++i) groups.push_back({"w" + std::to_string(i) + ";"});
    const SmsWordGate many(std::move(groups));
    std::vector<std::uint64_t> bits;
    many.groupsIn("w3; w65;", bits);
    ASSERT_EQ(bits.size(), 2u);
    EXPECT_EQ(bits[0], std::uint64_t{1} << 3);
    EXPECT_EQ(bits[1], std::uint64_t{1} << 1);
    EXPECT_FALSE(many.anyIn("w70; w6"));
    EXPECT_TRUE(many.anyIn("w69;"));
}

// In a plain text the gate reports exactly the groups a byte search finds:
// many words share a first syllable or first byte, some are the start of
// another, and words sit at the text's end.
TEST(SmsWordGate, AgreesWithASearchForEachWord) {
    const std::vector<std::string> words = {"승인",   "승인번호", "승",     "승인 안내", "카드",
                                            "카드사", "KB",       "KB국민", "K",        "KT",
                                            "Kb",     "[Web",     "[",      "님",       "원 "};
    std::vector<SmsWordGate::Group> groups;
    for (const std::string& w : words) groups.push_back({w});
    const SmsWordGate gate(std::move(groups));
    const std::vector<std::string> pieces = {"승", "인", "번", "호", " ", "안", "내", "카", "드",
                                             "사", "K",  "B",  "T",  "b",  "국", "민", "[",  "W",
                                             "e",  "님", "원", "1",  "가"};
    std::mt19937 rng(13);
    std::vector<std::uint64_t> bits;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t k = rng() % 12; k > 0; --k) text += pieces[rng() % pieces.size()];
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (text.find(words[i]) != std::string::npos) expected |= std::uint64_t{1} << i;
        gate.groupsIn(text, bits);
        ASSERT_EQ(bits[0], expected) << text;
    }
}

// Cutting on bytes in place leaves what cutting every occurrence front to
// back leaves, and tells whether there was one.
}  // namespace
