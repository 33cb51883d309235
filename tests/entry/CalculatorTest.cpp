// The keypad's calculation as key sequences: what shows after the last key,
// what the final amount is, and how each mode rounds. Keys are written with
// their labels: digits, "00", "000", "." (the separator key), "+", "-", "x",
// "÷", "=" and "<" (erase).

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/MoneyCalcEngine.h"
#include "support/TempHome.h"

namespace {

using mb::entry::Calc::Plain;
using mb::entry::Calc::Rate;
using mb::entry::Calc::Record;

// Presses the keys; answers the last display text (empty when the last key
// was ignored and nothing showed before).
std::string press(MoneyCalcEngine& engine, const std::string& keys) {
    std::istringstream in(keys);
    std::string key, display;
    while (in >> key) {
        std::optional<std::string> shown;
        if (key == "00") {
            shown = engine.number(MoneyCalcEngine::kKeyDoubleZero);
        } else if (key == "000") {
            shown = engine.number(MoneyCalcEngine::kKeyTripleZero);
        } else if (key == ".") {
            shown = engine.number(MoneyCalcEngine::kKeySeparator);
        } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
            shown = engine.number(key[0] - '0');
        } else if (key == "+") {
            shown = engine.calc(MoneyCalcEngine::kPlus);
        } else if (key == "-") {
            shown = engine.calc(MoneyCalcEngine::kMinus);
        } else if (key == "x") {
            shown = engine.calc(MoneyCalcEngine::kTimes);
        } else if (key == "÷") {
            shown = engine.calc(MoneyCalcEngine::kDivide);
        } else if (key == "=") {
            shown = engine.result();
        } else if (key == "<") {
            shown = engine.erase();
        } else {
            ADD_FAILURE() << "unknown key " << key;
        }
        if (shown) display = *shown;
    }
    return display;
}

struct Case {
    const char* keys;
    std::optional<int> point;  // decimals of the currency; none: no currency
    const char* display;       // after the last key
    const char* result;        // the final amount text (as after OK)
    const char* start = "";    // start value of the opening
    int mode = Record;
};

class CalculatorTest : public ::testing::TestWithParam<Case> {
  protected:
    mbtest::TempHome home{"en_US"};
};

TEST_P(CalculatorTest, KeySequenceShowsAndEndsWith) {
    const Case& c = GetParam();
    MoneyCalcEngine engine(c.mode);
    engine.point = c.point;
    engine.open(c.start);
    const std::string display = press(engine, c.keys);
    EXPECT_EQ(display, c.display) << c.keys;
    engine.result();
    EXPECT_EQ(engine.showResult(), c.result) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CalculatorTest,
    ::testing::Values(
        // Left to right, the grouping shown in parentheses.
        Case{"1 2 + 3 x", 2, "(12 + 3) x ", "15"}, Case{"1 2 + 3 x 4", 2, "(12 + 3) x 4", "60"},
        Case{"1 2 + 3 x 4 =", 2, "60", "60"}, Case{"2 + 3 x 4 =", 2, "20", "20"},
        // Minus, and a leading minus on the first number.
        Case{"5 - 8 =", 2, "-3", "-3"}, Case{"- 5 + 2 =", 2, "-3", "-3"}, Case{"-", 2, "-", "0"},
        // A second operator replaces the first; a trailing one is dropped.
        Case{"1 2 + -", 2, "12 - ", "12"}, Case{"1 2 + - 3 =", 2, "9", "9"},
        Case{"7 + =", 2, "7", "7"},
        // Division by zero is 0, never infinite.
        Case{"1 ÷ 0 =", 2, "0", "0"}, Case{"1 ÷ 0 + 5 =", 2, "5", "5"},
        // A fresh panel: the separator starts "0.", 00 gives 0, + does nothing.
        Case{".", 2, "0.", "0"}, Case{"00", 2, "0", "0"}, Case{"+", 2, "", ""},
        Case{"x", 2, "", ""},
        // One separator per number, trailing zeros as typed.
        Case{"1 . . 5", 2, "1.5", "1.5"}, Case{"1 2 3 4 . 5 0", 2, "1,234.50", "1234.5"},
        Case{"1 000", 0, "1,000", "1000"},
        // Rounding of "=": half to even at the currency's decimals.
        Case{"1 0 ÷ 3 =", 0, "3", "3"}, Case{"1 0 ÷ 3 =", 2, "3.33", "3.33"},
        Case{"2 . 5 x 1 =", 0, "2", "2"}, Case{"3 . 5 x 1 =", 0, "4", "4"},
        // Without a currency "=" keeps 2 decimals, the final amount none.
        Case{"1 0 ÷ 4 =", std::nullopt, "2.5", "2", "", Plain},
        // Exchange rates keep 8 decimals.
        Case{"1 ÷ 3 =", std::nullopt, "0.33333333", "0.33333333", "", Rate},
        Case{"1 3 0 0 . 5", std::nullopt, "1,300.5", "1300.5", "", Rate},
        // The start value: rounded to the currency, replaced by a digit,
        // the first number of an operator.
        Case{"", 2, "", "1234.57", "1234.567"}, Case{"9", 2, "9", "9", "1234.567"},
        Case{"+ 1 =", 2, "1,235.57", "1235.57", "1234.567"},
        Case{"", 2, "", "1234.567", "1234.567", Rate},
        // Erasing an operator brings its number back for more digits.
        Case{"1 2 + <", 2, "12", "12"}, Case{"1 2 + < 5", 2, "125", "125"},
        Case{"1 2 + 3 x <", 2, "12 + 3", "15"},
        // "=" on an empty entry changes nothing, so nothing is handed over.
        Case{"1 2 + 3 <", 2, "12 + ", ""}, Case{"1 2 + 3 < <", 2, "12", "12"},
        Case{"1 2 + 3 < < 4", 2, "4", "4"},
        // Erasing a lone operator or a whole number.
        Case{"- <", 2, "", ""}, Case{"- 5 <", 2, "-", "0"}, Case{"5 <", 2, "", ""},
        Case{"5 < <", 2, "", ""},
        // Digits past the fifteen a double holds exactly are refused.
        Case{"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6", 2, "123,456,789,012,345", "123456789012345"},
        Case{"9 9 9 9 9 9 9 9 9 9 9 9 9 000", 2, "9,999,999,999,999", "9999999999999"},
        Case{"1 2 3 4 5 6 7 8 9 0 1 2 3 . 4 5 6", 2, "1,234,567,890,123.45",
             "1234567890123.45"},
        // A long chain keeps its parentheses.
        Case{"2 x 3 x 4", 2, "((2) x 3) x 4", "24"}, Case{"2 + 3 x 4 - 1 =", 2, "19", "19"}));

// The entry's own values, as the panel reports them beside the display.
TEST(CalculatorValues, ResultMoneyIsZeroWhileACalculationIsPending) {
    mbtest::TempHome home{"en_US"};
    MoneyCalcEngine engine(Record);
    engine.point = 2;
    engine.open("");
    press(engine, "1 2 . 3 4 6");
    EXPECT_DOUBLE_EQ(engine.resultMoney(), 12.35);
    press(engine, "+ 3");
    EXPECT_EQ(engine.resultMoney(), 0);
    press(engine, "=");
    EXPECT_DOUBLE_EQ(engine.resultMoney(), 15.35);
    EXPECT_EQ(MoneyCalcEngine::plainValue("12 + 3", 2), 0);
    EXPECT_EQ(MoneyCalcEngine::plainValue("-", 2), 0);
}

TEST(CalculatorValues, HugeProductsEndAsZeroNotInfinity) {
    mbtest::TempHome home{"en_US"};
    MoneyCalcEngine engine(Record);
    engine.point = 2;
    engine.open("");
    std::string keys = "9";
    for (int i = 0; i < 200; ++i) keys += " 9";
    press(engine, keys + " x " + keys + " =");
    EXPECT_EQ(engine.showResult(), "0");
}

// In a locale whose decimal separator is a comma the key shows a comma and
// the entry still holds a point.
TEST(CalculatorLocale, CommaSeparatorShowsCommaAndReadsAsDecimal) {
    mbtest::TempHome home{"de_DE", "Europe/Berlin"};
    MoneyCalcEngine engine(Record);
    engine.point = 2;
    engine.open("");
    EXPECT_EQ(engine.decimalSeparator(), ",");
    EXPECT_EQ(press(engine, "1 . . 5"), "1,5");
    EXPECT_EQ(engine.presentStr, "1.5");
    EXPECT_DOUBLE_EQ(engine.resultMoney(), 1.5);
    EXPECT_EQ(press(engine, "0 0 0 0"), "1,50000");
    engine.open("");
    EXPECT_EQ(press(engine, "1 2 3 4 . 5 + 1 ="), "1.235,5");
    EXPECT_EQ(engine.showResult(), "1235.5");
    engine.open("");
    EXPECT_EQ(press(engine, "1 2 3 4 5 + 6"), "12.345 + 6");
}

}  // namespace
