/*
 * Checks the limits on amounts in two steps: first a numeric bound with a digit counter, then a
 * text reader that gives either a number or nothing. Both tests walk tables that pair an input
 * with its expected answer, and each failure prints the input concerned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "foundation/StorableAmount.h"

namespace {

TEST(StorableAmountTest, TheBoundIsWhatADoubleHoldsExactly) {
    // 9007199254740992 is 2^53. Up to there each whole number has its own double, but 2^53 + 1 has
    // none, so the next double, 9007199254740994, is the first one refused.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, bool> cases[] = {
        {0, true},           {-12.5, true},          {9007199254740992.0, true},
        {-9007199254740992.0, true}, {9007199254740994.0, false}, {1e19, false},
        {9223372036854775808.0, false}, {inf, false}, {-inf, false},
        {std::nan(""), false},
    };
    for (const auto& [value, storable] : cases)
        EXPECT_EQ(mb::isStorableAmount(value), storable) << value;
    // Leading zeros and the sign do not count but a trailing zero does: "-0012.50" leaves 1, 2, 5,
    // 0.
    EXPECT_EQ(mb::significantDigits("-0012.50"), 4);
    EXPECT_EQ(mb::significantDigits("0.00012345"), 5);
    EXPECT_EQ(mb::significantDigits("123456789012345"), 15);
}

TEST(StorableAmountTest, AnAmountTextIsReadWholeOrNotAtAll) {
    // Commas between whole digits and blanks at the ends are skipped. A comma in front or after
    // the decimal point refuses the whole text.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1234.5", 1234.5},   {"1,234.5", 1234.5},   {" -12,000 ", -12000.0},
        {"+7", 7.0},          {"1.5e3", 1500.0},     {"0", 0.0},
        {"9007199254740992", 9007199254740992.0},
        {"12345678901234567890", std::nullopt},  // twenty digits
        {"1e400", std::nullopt},  {"inf", std::nullopt},  {"-Infinity", std::nullopt},
        {"nan", std::nullopt},    {"0x10", std::nullopt}, {"12abc", std::nullopt},
        {",123", std::nullopt},   {"1.234,5", std::nullopt},
        {"", std::nullopt},       {"-", std::nullopt},    {"1 234", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(mb::storableAmountFromText(text), value) << text;
}

}  // namespace
