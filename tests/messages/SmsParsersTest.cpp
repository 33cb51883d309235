#include <gtest/gtest.h>

#include <random>
#include <string>

#include "messages/parsers/SmsParsers.h"

namespace {

// A text of ASCII and Hangul is lower-cased and read on its bytes; the same
// text with a character after it that no rule word ends with ("é") takes
// the general way. Both must choose the same parser, whatever the case of
// the rule words, in every region.
TEST(SmsParsers, ChoosesOnBytesAsOnTheGeneralWay) {
    const char* pieces[] = {"Bank Of ",  "AMERICA",  "키움",   "chase ",  "ACCT",      "Rs",
                            ".",         " INR",     "HDFC ",  "bank",    "CANADA",    "Monzo",
                            "SAR",       "AED",      "Noon",   ".com",    "MXN",       "M.N.",
                            "Charge Of", "Bancomat", "Uberbr", "BRASIL",  "승인 ",     "신한카드 ",
                            "1,000원",   " ",        "[Web발신]", "\n",   "Z",         "@",
                            "ESTIMAD@ CLIENTE", "Avl.Bal", "amd", "E-POS GNUM", "SUMMA", "ZACHISLENIE"};
    const char* regions[] = {"KR", "CA", "US", "BY", "IN", "SA", "LB", "AE", "SG", "VN"};
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < count; ++k) text += pieces[rng() % std::size(pieces)];
        ASSERT_TRUE(SmsParsers::asciiAndHangul(text)) << text;
        const std::string general = text + "\u00e9";
        ASSERT_FALSE(SmsParsers::asciiAndHangul(general));
        for (const char* region : regions)
            for (bool turkish : {false, true}) {
                ASSERT_EQ(SmsParsers::choose(text, region, turkish).name,
                          SmsParsers::choose(general, region, turkish).name)
                    << text << " / " << region << " / " << turkish;
                ASSERT_EQ(SmsParsers::chooseForAsciiAndHangul(text, region, turkish).name,
                          SmsParsers::choose(general, region, turkish).name)
                    << text << " / " << region;
            }
    }
}

}  // namespace
