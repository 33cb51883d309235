/*
 * Checks how amounts, rates and budget shares become text and how typed text becomes a number
 * again, under several locales. The locale comes from the temporary home, which is why it has to
 * exist before a formatting call and why the tables build a new one for each row. Display follows
 * the separators of the locale, while editing text and typed amounts use a plain dot with no
 * grouping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Config.h"
#include "foundation/Util.h"
#include "support/TempHome.h"

namespace {

// Shown (ties to even), editing (plain) and stored (ties away from zero)
// forms of one amount in three pinned locales.
TEST(UtilMoneyTest, AmountTextsRoundInBothModesPerLocale) {
    struct Case {
        const char* locale;
        double value;
        int digits;
        const char* shown;
        const char* plain;
        double stored;
    };
    // With no decimals 1234.5 is a tie: display goes to the even 1,234, storage goes up to 1235.
    // For -2.5 that means -2 and -3. The digit count is a maximum, so 1234.5 with two digits gets
    // no padding zero, and the editing text keeps the dot even in de_DE.
    const Case cases[] = {
        {"en_US", 1234.5, 0, "1,234", "1234", 1235},
        {"en_US", 1234.5, 2, "1,234.5", "1234.5", 1234.5},
        {"en_US", -2.5, 0, "-2", "-2", -3},
        {"en_US", 2.5, 0, "2", "2", 3},
        {"en_US", 0.125, 2, "0.12", "0.12", 0.13},
        // The decimal text, not the binary value, is rounded: 1.005 is a tie.
        {"en_US", 1.005, 2, "1", "1", 1.01},
        {"en_US", 1234567.891, 2, "1,234,567.89", "1234567.89", 1234567.89},
        {"en_US", 0.5, 0, "0", "0", 1},
        {"de_DE", 1234.5, 0, "1.234", "1234", 1235},
        {"de_DE", 1234.5, 2, "1.234,5", "1234.5", 1234.5},
        {"de_DE", -2.5, 0, "-2", "-2", -3},
        {"de_DE", 1234567.891, 2, "1.234.567,89", "1234567.89", 1234567.89},
        {"de_DE", 0.125, 2, "0,12", "0.12", 0.13},
        {"ko_KR", 1234.5, 0, "1,234", "1234", 1235},
        {"ko_KR", 1500000.5, 0, "1,500,000", "1500000", 1500001},
        {"ko_KR", -1234.565, 2, "-1,234.56", "-1234.56", -1234.57},
    };
    for (const Case& c : cases) {
        mbtest::TempHome home(c.locale);
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.value << " /" << c.digits);
        EXPECT_EQ(Util::getShowMoneyStyle(c.value, c.digits), c.shown);
        EXPECT_EQ(Util::getStringDoubleByMaximumFractionDigits(c.value, c.digits), c.plain);
        // Compared exactly: the stored value must be the very double that the decimal text would
        // give, with no leftover from scaling.
        EXPECT_EQ(Util::getAmountByMaximumFractionDigits(c.value, c.digits), c.stored);
    }
}

TEST(UtilMoneyTest, StoredAmountOfANonFiniteValueIsZero) {
    mbtest::TempHome home;
    // Infinity is not cut down to the largest amount but becomes 0, the same as a value that is
    // not a number.
    EXPECT_EQ(Util::getAmountByMaximumFractionDigits(HUGE_VAL, 2), 0);
    EXPECT_EQ(Util::getAmountByMaximumFractionDigits(-HUGE_VAL, 2), 0);
    EXPECT_EQ(Util::getAmountByMaximumFractionDigits(std::nan(""), 2), 0);
}

TEST(UtilMoneyTest, RateTextShowsThreeSignificantDecimalsOfSmallRates) {
    struct Case {
        const char* locale;
        double rate;
        bool full;
        const char* text;
    };
    // Below 1 the decimals are the leading zeros plus three: 0.00123 has two zeros, so five
    // decimals, and 0.000456789 has three, so six, which rounds to 0.000457. The full form ignores
    // this rule and gives up to nine decimals at either size.
    const Case cases[] = {
        {"en_US", 1.23456, false, "1.23"},  // 2 digits from 1 up
        {"en_US", 1234.5678, false, "1,234.57"},
        {"en_US", 0.5, false, "0.5"},               // d = 3
        {"en_US", 0.123456, false, "0.123"},        // d = 3
        {"en_US", 0.00123, false, "0.00123"},       // d = 5
        {"en_US", 0.000456789, false, "0.000457"},  // d = 6
        {"en_US", 0, false, "0"},                   // every decimal 0: d = 23
        {"en_US", 0.12345678901234, true, "0.123456789"},
        {"en_US", 1234.123456789012, true, "1,234.123456789"},
        {"de_DE", 0.000456789, false, "0,000457"},
        {"de_DE", 1234.5678, false, "1.234,57"},
        {"ko_KR", 0.00123, false, "0.00123"},
    };
    for (const Case& c : cases) {
        mbtest::TempHome home(c.locale);
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.rate);
        EXPECT_EQ(Util::getShowRateStyle(c.rate, c.full), c.text);
    }
}

TEST(UtilMoneyTest, TypedAmountsBecomeDotDecimalText) {
    struct Case {
        const char* locale;
        const char* typed;
        const char* ready;
    };
    // Grouping signs have to go before the decimal sign is turned into a dot. In "1.234,56" the
    // other order would also remove the new dot. Line breaks are dropped as well, even in front of
    // the decimal sign.
    const Case cases[] = {
        {"en_US", "1,234.56", "1234.56"},  {"en_US", "12,000\r\n", "12000"},
        {"de_DE", "1.234,56", "1234.56"},  {"de_DE", "1.000.000\n,5", "1000000.5"},
        {"ko_KR", "1,500,000", "1500000"}, {"ko_KR", "", ""},
    };
    for (const Case& c : cases) {
        mbtest::TempHome home(c.locale);
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.typed);
        EXPECT_EQ(Util::getMoneyCheckDot(c.typed), c.ready);
    }
}

TEST(UtilMoneyTest, NumberTextsAreThoseTheLocaleReads) {
    mbtest::TempHome en("en_US");
    EXPECT_TRUE(Util::isNumberString("1,234.5"));
    EXPECT_TRUE(Util::isNumberString("-7"));
    EXPECT_FALSE(Util::isNumberString("12abc"));
    EXPECT_FALSE(Util::isNumberString(""));
    // Built while the first home is still alive; from here on the newer one decides the locale.
    mbtest::TempHome de("de_DE");
    EXPECT_TRUE(Util::isNumberString("1.234,5"));
    EXPECT_FALSE(Util::isNumberString("1,234.5x"));
}

TEST(UtilMoneyTest, SymbolGoesBeforeOnlyForPositionP) {
    EXPECT_EQ(Util::stringCalMoneyWidthCurrencySymbol("1,000", "P", "$"), "$ 1,000");
    // Position "S" and an empty position give the same result, so an unset preference puts the
    // symbol after the amount.
    EXPECT_EQ(Util::stringCalMoneyWidthCurrencySymbol("1.000", "S", "€"), "1.000 €");
    EXPECT_EQ(Util::stringCalMoneyWidthCurrencySymbol("1.000", "", "€"), "1.000 €");
    // Without an amount the symbol is left out too, instead of standing alone.
    EXPECT_EQ(Util::stringCalMoneyWidthCurrencySymbol("", "P", "$"), "");
}

TEST(UtilMoneyTest, BudgetGauge) {
    mbtest::TempHome home;
    const double w = BudgetGageWidth();
    // With a zero width the gauge checks below would hold for each share and prove nothing.
    ASSERT_GT(w, 0);
    struct Case {
        double budget;
        double used;
        const char* perStr;
        float percent;
        double left;
        double width;  // share of the full gauge
    };
    // For 90 of 200 the share is 45 %, 110 is left and the gauge fills to 0.45. For 1000 of 10 it
    // is 10000 %, where the text becomes "-". A negative share gives percent -1 and width 0, yet
    // the money left is still budget minus use: -100 - 50 = -150.
    const Case cases[] = {
        {0, 0, "0%", 0, 0, 0},
        {200, 90, "45%", 45, 110, 0.45},
        {300, 100, "33%", 100.0f / 3, 200, 1.0 / 3},
        {200, 300, "150%", 150, -100, 1},  // over budget: full gauge
        {0, 10, "-", 10000, -10, 1},       // no budget, something used
        {100, -5, "-", -1, 105, 0},        // negative use
        {0, -5, "-", -1, 5, 0},
        {10, 1000, "-", 10000, -990, 1},  // 10000 % and more
        {-100, 50, "-", -1, -150, 0},     // a negative share gives no negative width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.budget << " / " << c.used);
        const Util::BudgetPercent g = Util::budgetPercentString(c.budget, c.used);
        EXPECT_EQ(g.perStr, c.perStr);
        EXPECT_FLOAT_EQ(g.percent, c.percent);
        EXPECT_DOUBLE_EQ(g.leftMoney, c.left);
        // Tolerant because a share such as one third of the width has no exact binary value.
        EXPECT_NEAR(g.gageWidth, c.width * w, 1e-3);
    }
}

}  // namespace
