/*
 * Checks number to text and back for NumberFormatter: rounding, separators, digit limits, grouping
 * and strict parsing. A formatter is built, its properties are set, and stringFromNumber or
 * numberFromString then uses the values in force. The fixture pins the device to en_US and UTC, so
 * a formatter without a locale of its own has a known one until a test changes the device.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/NumberFormatter.h"
#include "support/TempHome.h"

namespace {

using fnd::NumberFormatter;
using Mode = NumberFormatter::RoundingMode;

NumberFormatter decimal(const std::string& locale, int maxDigits, Mode mode = Mode::HalfEven) {
    NumberFormatter f(NumberFormatter::Style::Decimal);
    f.setLocale(locale);
    f.setMaximumFractionDigits(maxDigits);
    f.setRoundingMode(mode);
    return f;
}

class NumberFormatterTest : public ::testing::Test {
  protected:
    mbtest::TempHome home_{"en_US", "UTC"};
};

TEST_F(NumberFormatterTest, RoundingModes) {
    // On ties HalfEven picks the even neighbour and HalfUp goes away from zero: 0.125 is an exact
    // tie and gives 0.12 or 0.13, -2.5 gives -2 or -3. 3.5 gives 4 both ways, as 4 is even.
    struct Case {
        double value;
        int digits;
        const char* halfEven;
        const char* halfUp;
    } cases[] = {
        {0.125, 2, "0.12", "0.13"},
        {0.135, 2, "0.14", "0.14"},
        {0.135, 0, "0", "0"},
        {2.5, 0, "2", "3"},
        {-2.5, 0, "-2", "-3"},
        {3.5, 0, "4", "4"},
        {1234.5, 0, "1,234", "1,235"},
        {1234.5, 2, "1,234.5", "1,234.5"},  // no trailing zeros by default
        {-0.125, 2, "-0.12", "-0.13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimal("en_US", c.digits).stringFromNumber(c.value), c.halfEven)
            << c.value << " to " << c.digits;
        EXPECT_EQ(decimal("en_US", c.digits, Mode::HalfUp).stringFromNumber(c.value), c.halfUp)
            << c.value << " to " << c.digits;
    }
    // Ceiling and Floor go by sign, towards plus and minus infinity; Down, Up and HalfDown go by
    // magnitude, so their results for 2.5 and -2.5 mirror each other.
    struct Directed {
        Mode mode;
        const char* of2_5;
        const char* ofMinus2_5;
    } directed[] = {
        {Mode::Ceiling, "3", "-2"}, {Mode::Floor, "2", "-3"},    {Mode::Down, "2", "-2"},
        {Mode::Up, "3", "-3"},      {Mode::HalfDown, "2", "-2"},
    };
    for (const auto& d : directed) {
        EXPECT_EQ(decimal("en_US", 0, d.mode).stringFromNumber(2.5), d.of2_5);
        EXPECT_EQ(decimal("en_US", 0, d.mode).stringFromNumber(-2.5), d.ofMinus2_5);
    }
}

TEST_F(NumberFormatterTest, LocaleSeparators) {
    struct Case {
        const char* locale;
        const char* decimalSeparator;
        const char* groupingSeparator;
        const char* text;
    } cases[] = {
        {"en_US", ".", ",", "-1,234,567.89"},
        {"de_DE", ",", ".", "-1.234.567,89"},
        {"ko_KR", ".", ",", "-1,234,567.89"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormatter::decimalSeparatorOf(c.locale), c.decimalSeparator);
        EXPECT_EQ(NumberFormatter::groupingSeparatorOf(c.locale), c.groupingSeparator);
        const NumberFormatter f = decimal(c.locale, 2);
        EXPECT_EQ(f.decimalSeparator(), c.decimalSeparator);
        EXPECT_EQ(f.stringFromNumber(-1234567.891), c.text) << c.locale;
        // The third decimal was rounded away in the text, so -1234567.891 comes back as
        // -1234567.89.
        EXPECT_EQ(f.numberFromString(c.text), -1234567.89) << c.locale;
    }
}

TEST_F(NumberFormatterTest, FollowsTheDeviceLocaleUnlessSet) {
    NumberFormatter follows(NumberFormatter::Style::Decimal);
    NumberFormatter pinned = decimal("en_US", 3);
    EXPECT_EQ(follows.stringFromNumber(1234.5), "1,234.5");
    EXPECT_EQ(NumberFormatter::decimalSeparatorOf(), ".");

    // follows was built before this change, so the locale must be looked up at each use and not
    // kept from construction.
    home_.setDevice(mbtest::pinnedDevice("de_DE", "Europe/Berlin"));
    EXPECT_EQ(follows.locale(), "de_DE");
    EXPECT_EQ(follows.stringFromNumber(1234.5), "1.234,5");
    EXPECT_EQ(NumberFormatter::decimalSeparatorOf(), ",");
    EXPECT_EQ(pinned.stringFromNumber(1234.5), "1,234.5");
}

TEST_F(NumberFormatterTest, DigitsGroupingAndSeparatorOverrides) {
    NumberFormatter f = decimal("de_DE", 2);
    f.setMinimumFractionDigits(2);
    EXPECT_EQ(f.stringFromNumber(5), "5,00");
    f.setUsesGroupingSeparator(false);
    EXPECT_EQ(f.stringFromNumber(1234567.5), "1234567,50");
    f.setMaximumFractionDigits(0);  // lowers the minimum too
    EXPECT_EQ(f.minimumFractionDigits(), 0);
    // A tie under HalfEven: 7 is odd, so 1234567.5 goes up to 1234568.
    EXPECT_EQ(f.stringFromNumber(1234567.5), "1234568");

    // The plain editing text: no style, "." whatever the locale.
    NumberFormatter plain;
    plain.setLocale("de_DE");
    // Without a style there is no grouping, and no fraction digits until a maximum is set.
    EXPECT_EQ(plain.stringFromNumber(1234.5678), "1235");
    plain.setMaximumFractionDigits(2);
    plain.setDecimalSeparator(".");
    EXPECT_EQ(plain.stringFromNumber(1234.5678), "1234.57");
    EXPECT_EQ(plain.decimalSeparator(), ".");
    // The override serves parsing too; de_DE alone would expect a comma.
    EXPECT_EQ(plain.numberFromString("1234.57"), 1234.57);

    NumberFormatter percent(NumberFormatter::Style::Percent);
    // Percent scales by 100 and drops fractions by default: 45.6 becomes 46.
    EXPECT_EQ(percent.stringFromNumber(0.456), "46%");
}

TEST_F(NumberFormatterTest, ParsingNeedsTheWholeText) {
    const NumberFormatter f = decimal("en_US", 3);
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1,234.56", 1234.56},   {"-12", -12.0},        {"0.5", 0.5},
        {"", std::nullopt},      {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    // A valid start is not enough: "12abc" must not give 12, nor "1.2.3" give 1.2.
    for (const auto& c : cases) EXPECT_EQ(f.numberFromString(c.text), c.expected) << c.text;
}

}  // namespace
