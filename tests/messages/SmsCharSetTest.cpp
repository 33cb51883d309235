#include <gtest/gtest.h>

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

}  // namespace
