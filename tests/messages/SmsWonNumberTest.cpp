/*
 * Holds the byte readers of won amounts to the regular expressions they must agree with. Each test
 * joins handwritten texts with random ones, reads every text on its bytes and compares the answer
 * with the pattern's first match. An answer has two levels: whether the bytes could be read at
 * all, and the amount, which is empty when a readable text holds none. A few texts outside the
 * readers' range must come back as not read.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsWonNumber.h"
#include "support/RandomTexts.h"

namespace {

// The number read on bytes is the pattern's leftmost match, for texts made
// of digits, signs and the words around won amounts.
TEST(SmsWonNumber, FirstNumberIsThePatternsLeftmostMatch) {
    // Built from the header's own expression, so a change to it that the byte reader does not
    // follow shows up as a mismatch here.
    const smstext::Pattern pattern(smswonnumber::kPattern);
    std::vector<std::string> texts = {"",
                                      "12,500원",
                                      "-12,500원",
                                      "1,234,567.89원",
                                      "1234,567",
                                      "12,34",
                                      "--1,000",
                                      "1,000.5.5",
                                      "1234567890123원",
                                      "KRW 12,345",
                                      "- 금액 : 1,000원",
                                      " 1234입금",
                                      "원",
                                      "-",
                                      "1,000,00",
                                      "0,000.123"};
    // 원 and 이 both start with the byte 0xEC, so a reader that judged a syllable by its first byte
    // would be caught.
    const char* const pieces[] = {"-", "0",  "1",  "2", "5", "9", ",",
                                  ".", "원", "이", " ", "K", "a"};
    mbtest::appendRandomTexts(texts, 3, pieces, 20000, 16);
    for (const std::string& t : texts) {
        const auto read = smswonnumber::first(t);
        // Checked before the number, since an empty number means "no match" only when the text was
        // read.
        ASSERT_TRUE(read.read) << t;
        const auto expected = smstext::firstMatch(t, pattern);
        // Stops the test on a mismatch, so the dereferences below run only when both sides hold a
        // value.
        ASSERT_EQ(read.number.has_value(), expected.has_value()) << t;
        if (expected) {
            EXPECT_EQ(std::string(*read.number), *expected) << t;
        }
    }
    // Other scripts' digits and anything beyond ASCII and Hangul are left
    // to the pattern.
    for (const char* t : {"１,０００원", "\u0661\u0662", "1,000\u00A0원", "1,000\xEC"})
        EXPECT_FALSE(smswonnumber::first(t).read) << t;
}

}  // namespace

namespace {

// The grouped amount read on bytes is the pattern's leftmost match, for
// texts made of the pieces of its four forms and their neighbours.
TEST(SmsWonNumber, GroupedAmountIsThePatternsLeftmostMatch) {
    const smstext::Pattern pattern(smswonnumber::kGroupedAmountPattern);
    std::vector<std::string> texts = {"",
                                      "12,500원",
                                      "승인 12,500원 03/15",
                                      "KRW 12,345",
                                      "krw 1,234.5원을",
                                      "(금액)-1,234원이",
                                      "KRW (금액)1,000",
                                      " 1234입금",
                                      " 1,234.56입금",
                                      " 12345678입금",
                                      "1,234원이 입금",
                                      "- 금액 : 12345원",
                                      "- 금액 : -1,000.5 원이을",
                                      "12345,678",
                                      "1,23",
                                      "-- 금액 : 1"};
    // Longer words stand as whole pieces because single syllables would seldom join into 입금 or
    // (금액) by chance. 이 and 을 share their first two bytes and differ only in the third.
    const char* const pieces[] = {"1",      "2",   "0",   "9",  ",",  ".",    "-",
                                  " ",      "\t",  "원",  "이", "을", "입금", "금액",
                                  "(금액)", "KRW", "krw", ":",  "가", "\n"};
    mbtest::appendRandomTexts(texts, 5, pieces, 30000, 14);
    for (const std::string& t : texts) {
        const auto read = smswonnumber::firstGroupedAmount(t);
        ASSERT_TRUE(read.read) << t;
        const auto expected = smstext::firstMatch(t, pattern);
        ASSERT_EQ(read.amount.has_value(), expected.has_value()) << t;
        if (expected) {
            EXPECT_EQ(std::string(*read.amount), *expected) << t;
        }
    }
    // Being ASCII is not enough, as the vertical tab shows. U+212A is the Kelvin sign, which
    // lower-cases to k, and a lone 0xEC is the start of a cut-off syllable.
    for (const char* t : {"\v1,000원", "1,000\u00A0원", "\u212ARW 1,000", "1,000\xEC"})
        EXPECT_FALSE(smswonnumber::firstGroupedAmount(t).read) << t;
}

}  // namespace
