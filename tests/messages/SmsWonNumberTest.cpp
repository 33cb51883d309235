#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsWonNumber.h"

namespace {

// The number read on bytes is the pattern's leftmost match, for texts made
// of digits, signs and the words around won amounts.
TEST(SmsWonNumber, FirstNumberIsThePatternsLeftmostMatch) {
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
    const char* const pieces[] = {"-", "0",  "1",  "2", "5", "9", ",",
                                  ".", "원", "이", " ", "K", "a"};
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        for (int k = 1 + static_cast<int>(rng() % 16); k > 0; --k)
            t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        const auto read = smswonnumber::first(t);
        ASSERT_TRUE(read.read) << t;
        const auto expected = smstext::firstMatch(t, pattern);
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
