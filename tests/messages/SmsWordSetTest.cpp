#include <gtest/gtest.h>

#include <string>

#include "messages/SmsParsing.h"
#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"

namespace {

constexpr auto kWords = std::to_array<std::string_view>(
    {"하나카드", "KT", "캐시백", "£", "покупка", "建设银行", "cafe\u0301", " inr", "( ("});

// Whatever the text, the set answers what searching for each word does:
// through its index on a text that searches on bytes, word by word on any
// other (decomposed syllables, combining marks, bad bytes).
TEST(SmsWordSet, AnswersAsASearchForEachWord) {
    const SmsWordSet<kWords.size()> set(kWords);
    const char* texts[] = {
        "",
        "하나카드 승인 KT 1,000원",
        "xKTx 캐시백500원",
        "monzo £5 покупка 建设银行",
        "rs 500 inr",
        "\u1112\u1161\u1102\u1161\u110F\u1161\u1103\u1173 승인",  // decomposed 하나카드
        "cafe\u0301 하나카드",
        "caf\u00E9 KT",
        "하나카드 \xFF KT",
        "\xEA\xB0",
        "((  ( ( (",
        "하나카드 KT cafe\u0301",
        "하나카드 KT cafe",
    };
    for (const char* text : texts) {
        const auto in = set.in(text);
        const smstext::TextSearch search(text);
        for (std::size_t i = 0; i < kWords.size(); ++i)
            EXPECT_EQ(in.has(i), search.contains(kWords[i])) << text << " / " << kWords[i];
        // A mask answers as its words tested one by one.
        constexpr auto some =
            SmsWordSet<kWords.size()>::mask(kWords, {"하나카드", "KT", "cafe\u0301"});
        const bool each[] = {search.contains("하나카드"), search.contains("KT"),
                             search.contains("cafe\u0301")};
        EXPECT_EQ(in.any(some), each[0] || each[1] || each[2]) << text;
        EXPECT_EQ(in.all(some), each[0] && each[1] && each[2]) << text;
    }
}

// The payee's marks are cut in turn, longest first: a longer mark that a
// later cut joins stays.
TEST(SmsParsingMarks, CutInTurnLongestFirst) {
    SmsParsing parser;
    struct Case {
        const char* text;
        const char* payee;
    } cases[] = {
        {"(* (스타벅스", " 스타벅스"},  // "( (" appears only once "*" is cut
        {"( ( (이마트", " 이마트"},    {"GS25.역삼-점", "GS25역삼점"}, {"(*)", ""},
        {"한*가게", "한가게"},  // decomposed: word by word
    };
    for (const auto& c : cases) EXPECT_EQ(parser.ectSpeciallCharFilter(c.text), c.payee) << c.text;
}

}  // namespace
