#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/parsers/SmsBranchPattern.h"

namespace {

// Branches of the kinds the parser writes: a word, a word with a digit, a
// star, one of two sets of characters, none at all, an anchor, a letter.
const std::vector<SmsBranchPattern::Branch>& branches() {
    static const std::vector<SmsBranchPattern::Branch> b = {
        {R"(잔액\s?[0-9,]+원)", "잔액원", true},
        {R"(\D\*\D님)", "*님"},
        {R"((\d|\*)+카드)", "카드", true, "*카드"},
        {R"(^님\s)", "님"},
        {R"(Point\d+)", "point", true},
        {R"(\d\s[^\d\s]{2}\s)", "", true},
    };
    return b;
}

const SmsBranchPattern& pattern() {
    static const SmsBranchPattern p{branches()[0], branches()[1], branches()[2],
                                    branches()[3], branches()[4], branches()[5]};
    return p;
}

std::string whole() {
    std::string out;
    for (const auto& b : branches()) out += (out.empty() ? "" : "|") + std::string(b.pattern);
    return out;
}

TEST(SmsBranchPattern, FindsWhatTheWholePatternFinds) {
    const smstext::Pattern all(whole());
    for (const char* text : {
             "잔액 12,000원 홍*동님 1*2*카드",  // every kind
             "홍*동님 결제",                     // one branch
             "님 결제 1*카드",                   // the anchor at the start
             "결제 님 홍길동",                   // the anchor elsewhere
             "POINT12 적립 point3",              // letters in either case
             "3 가나 다",                        // the branch that needs only a digit
             "카드 승인",                        // 카드 without a digit or star
             "*카드",                            // the second set of characters
             "잔액 ١٢원 ٣ 가나 ",                // other scripts' digits: not plain
             "\u110c\u1161\u11ab\u110b\u1162\u11a8 1원",  // decomposed 잔액
             "승인 \xFF 1*카드",                 // ill-formed bytes
             "",
         }) {
        const SmsCharSet chars(text);
        EXPECT_EQ(pattern().allMatches(text, chars), smstext::allMatches(text, all)) << text;
        EXPECT_EQ(pattern().removeMatches(text, chars), smstext::removeMatches(text, all)) << text;
        EXPECT_EQ(pattern().firstMatch(text, chars), smstext::firstMatch(text, all)) << text;
        EXPECT_EQ(pattern().cutFirstMatch(text, chars), smstext::cutFirstMatch(text, all)) << text;
    }
}

TEST(SmsBranchPattern, SkipsATextNoBranchCanMatch) {
    EXPECT_EQ(pattern().forText(SmsCharSet("카드 승인 Mobile")), nullptr);
    EXPECT_NE(pattern().forText(SmsCharSet("카드 승인 Mobile 1")), nullptr);
    // Characters read before cuts still answer (with more "may").
    EXPECT_NE(pattern().forText(SmsCharSet("홍*동 고객님")), nullptr);
}

TEST(SmsBranchPattern, RefusesTooManyBranches) {
    EXPECT_THROW(SmsBranchPattern(std::initializer_list<SmsBranchPattern::Branch>{}), std::logic_error);
}

}  // namespace
