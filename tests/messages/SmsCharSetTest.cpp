#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "messages/parsers/SmsCharSet.h"

namespace {

TEST(SmsCharSet, TellsWhichCharactersAPlainTextLacks) {
    const SmsCharSet set("신한카드 승인 홍*동 12,000원 Cafe");
    struct Case {
        const char* word;
        bool may;
    } cases[] = {
        {"승인", true},   {"인승", true},  // characters, not order
        {"*,", true},     {"원", true},      {"님", false},  {"잔액", false},
        {"CAFE", true},   {"cafe", true},    // a letter in either case
        {"cafes", false}, {"-", false},      {"", true},
        {"◆", true},  // a character outside ASCII and Hangul is never ruled out
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set.mayHold(c.word), c.may) << c.word;
        EXPECT_EQ(set.mayHold(SmsCharSet::Word(c.word)), c.may) << c.word;
    }
    EXPECT_TRUE(set.mayHoldDigit());
    EXPECT_FALSE(SmsCharSet("현대카드 승인 Mobile Carrier").mayHoldDigit());
}

TEST(SmsCharSet, MayHoldEverythingWhenTheTextIsNotPlain) {
    // Other scripts' digits, decomposed syllables, folding letters and bad
    // bytes: the patterns' \d, literals and case reach further there.
    for (const char* text : {"승인 ١٢٣", "\u1109\u1173\u11bc\u110b\u1175\u11ab", "\u212A", "승인 \xFF",
                             "\xEC\x8A"}) {
        const SmsCharSet set(text);
        EXPECT_FALSE(set.plain()) << text;
        EXPECT_TRUE(set.mayHoldDigit()) << text;
        EXPECT_TRUE(set.mayHold(SmsCharSet::Word("잔액님k"))) << text;
    }
}

// Many words tested at once answer as each word tested alone (with its
// digit when it needs one), whatever order the shared tests run in.
TEST(SmsCharSet, WordsTestedAtOnceAnswerAsEachAlone) {
    const std::vector<std::pair<const char*, bool>> words = {
        {"잔액,", true}, {"예정,", true}, {"잔액", false}, {"*님", false},   {"님", true},
        {"Point", true}, {"CAFE", false}, {"-", true},    {"]", true},      {"", true},
        {"", false},     {"◆승인", false}, {"가나다라마바사아자차카타파하", false},
        {"누적사용금액:[]", true}, {"x", false}, {"승인번호", true}};
    std::vector<std::pair<SmsCharSet::Word, bool>> built;
    for (const auto& [w, digit] : words) built.emplace_back(SmsCharSet::Word(w), digit);
    const SmsCharSet::Words together(built);
    // Texts of the words' characters and others, a few not plain.
    const std::vector<std::string> pieces = {"잔", "액", "예", "정", ",", "*", "님", "p", "O", "i",
                                             "n", "T", "c", "a", "F", "e", "-", "]", "1", " ",
                                             "승", "인", "번", "호", "누", "적", "[", ":", "x",
                                             "가", "하", "◆", "\xFF", "١"};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t k = rng() % 14; k > 0; --k) text += pieces[rng() % pieces.size()];
        const SmsCharSet set(text);
        std::uint64_t alone = 0;
        for (std::size_t i = 0; i < built.size(); ++i)
            if (set.mayHold(built[i].first) && (!built[i].second || set.mayHoldDigit()))
                alone |= std::uint64_t{1} << i;
        ASSERT_EQ(together.heldBy(set), alone) << text;
    }
}

}  // namespace
