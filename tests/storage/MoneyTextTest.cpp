/*
 * Pins the exact text an amount gets for a given device locale, display mode and currency, and the
 * conversion of an amount into the main currency. Most cases sit in one table that is run through
 * showMoneyByCurrecy, with the device locale switched before each call. The locale and the main
 * currency are shared state that the formatter reads, so a test has to set them before it asks for
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CurrencyTestKit.h"

namespace {

using currencytest::CurrencyTest;
namespace Style = mb::MoneyStyle;

TEST_F(CurrencyTest, MoneyTextByLocaleModeAndCurrency) {
    // The arguments are symbol, position and number of decimals. P puts the symbol in front with a
    // space, and S puts it behind; of the S symbols here only руб is set off by a space.
    auto dollar = currency("$", "P", 2);
    auto won = currency("원", "S", 0);
    auto ruble = currency("руб", "S", 2);
    auto euro = currency("€", "S", 2);
    auto unplaced = currency("kr", "", 2);  // no position: after, no space
    auto dinar = currency("KD", "P", 3);

    // One call and its expected text; the currency pointer is borrowed from the shared pointers
    // above, which outlive the table.
    struct Case {
        const char* locale;
        double amount;
        const Currency* currency;
        int mode;
        const char* text;
    };
    // Far beyond what a 64-bit integer can hold, so formatting through such an integer would give
    // a wrong number.
    const double huge = 1e30;
    // Rounding depends on the decimals. With two, a tie goes to the even digit: 0.125 gives 0.12
    // and 0.375 gives 0.38, both exact in binary. With none, it goes away from zero: 2.5 gives 3
    // and -0.5 gives -1. The literal 9007199254740993 has no exact double and already becomes
    // ...992 before the call.
    const Case cases[] = {
        {"en_US", 1234.5, dollar.get(), Style::SignAndSymbol, "$ 1,234.50"},
        {"en_US", -1234.5, dollar.get(), Style::SignAndSymbol, "$ -1,234.50"},
        {"en_US", -1234.5, dollar.get(), Style::NoMinus, "$ 1,234.50"},
        {"en_US", -1234.5, dollar.get(), Style::NoSymbol, "-1,234.50"},
        {"en_US", 7, dollar.get(), Style::SignAndSymbol, "$ 7.00"},
        {"en_US", 0, dollar.get(), Style::SignAndSymbol, "$ 0.00"},
        {"en_US", 0.125, dollar.get(), Style::SignAndSymbol, "$ 0.12"},  // half to even
        {"en_US", 0.375, dollar.get(), Style::SignAndSymbol, "$ 0.38"},
        {"en_US", -0.0, dollar.get(), Style::SignAndSymbol, "$ 0.00"},
        {"en_US", -0.0, won.get(), Style::NoSymbol, "0"},
        {"en_US", 1234567, won.get(), Style::SignAndSymbol, "1,234,567원"},
        {"en_US", 2.5, won.get(), Style::SignAndSymbol, "3원"},  // half away from zero
        {"en_US", 0.5, won.get(), Style::SignAndSymbol, "1원"},
        {"en_US", -0.5, won.get(), Style::SignAndSymbol, "-1원"},
        {"en_US", -0.5, won.get(), Style::NoSymbol, "-1"},
        {"en_US", -0.5, won.get(), Style::NoMinus, "1원"},
        {"en_US", -0.4, won.get(), Style::SignAndSymbol, "-0원"},  // the sign stays
        {"en_US", 100, ruble.get(), Style::SignAndSymbol, "100.00 руб"},
        {"en_US", 5, euro.get(), Style::SignAndSymbol, "5.00€"},
        {"en_US", 5, unplaced.get(), Style::SignAndSymbol, "5.00kr"},
        {"en_US", 1.0005, dinar.get(), Style::SignAndSymbol, "KD 1.000"},
        {"en_US", 12.5, euro.get(), 7, "12.50€"},  // unknown modes act as 0
        // Past the 64-bit range a total shows as what it is, an overflow as one.
        {"en_US", huge, won.get(), Style::SignAndSymbol,
         "1,000,000,000,000,000,000,000,000,000,000원"},
        {"en_US", -huge, won.get(), Style::SignAndSymbol,
         "-1,000,000,000,000,000,000,000,000,000,000원"},
        {"en_US", 9223372036854775808.0, won.get(), Style::NoSymbol, "9,223,372,036,854,776,000"},
        {"en_US", std::numeric_limits<double>::infinity(), won.get(), Style::NoSymbol, "∞"},
        {"en_US", -std::numeric_limits<double>::infinity(), dollar.get(), Style::SignAndSymbol,
         "$ -∞"},
        {"en_US", 9007199254740993.0, won.get(), Style::NoSymbol, "9,007,199,254,740,992"},
        {"en_US", 1e20, dollar.get(), Style::NoSymbol, "100,000,000,000,000,000,000.00"},
        {"de_DE", 1234.5, dollar.get(), Style::SignAndSymbol, "$ 1.234,50"},
        {"de_DE", -1234567, won.get(), Style::SignAndSymbol, "-1.234.567원"},
        {"de_DE", 0.125, euro.get(), Style::NoSymbol, "0,12"},
        {"ko_KR", 1234567.891, euro.get(), Style::SignAndSymbol, "1,234,567.89€"},
        {"ko_KR", -2.5, won.get(), Style::SignAndSymbol, "-3원"},
        // Amounts with decimals group in threes, whole ones as the locale does.
        {"en_IN", 1234567.5, dollar.get(), Style::SignAndSymbol, "$ 1,234,567.50"},
        {"en_IN", -1234567, won.get(), Style::SignAndSymbol, "-12,34,567원"},
        {"bn_BD", 1234567.5, euro.get(), Style::NoSymbol, "১,২৩৪,৫৬৭.৫০"},
        {"ar_EG", 1234567.5, euro.get(), Style::NoSymbol, "١٬٢٣٤٬٥٦٧٫٥٠"},
    };
    for (const Case& c : cases) {
        // Must come before the call below, as the separators, grouping and digits follow the
        // device locale.
        setDevice(c.locale, "en");
        // Names the failing row, since every case reports from the same line.
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.amount) + " mode " +
                     std::to_string(c.mode));
        EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(c.mode, c.amount, c.currency), c.text);
    }
    // The last case left the device on ar_EG, whose digits would spoil the next check.
    setDevice("en_US", "en");
    // The overload without a mode shows both the sign and the symbol.
    EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(-3.5, euro.get()), "-3.50€");
}

// Without a currency the delegate's main currency is used; without one
// either, a bare whole number.
TEST_F(CurrencyTest, MoneyTextWithoutCurrency) {
    // Holds only while no main currency is set. With no decimals the tie in -1234.5 rounds away
    // from zero, to -1,235.
    EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, -1234.5, nullptr), "-1,235");
    EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, -1234.5, nullptr), "1,235");
    // From here on a null currency falls back to this one: the same call now adds its symbol, and
    // its zero decimals turn 1234.5 into 1,235.
    mb::CurrencySettings::shared().mainCurrency = currency("원", "S", 0);
    EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, 1234.5, nullptr), "1,235원");
    mb::CurrencySettings::shared().mainCurrency = currency("$", "P", 2);
    EXPECT_EQ(CalcCurrency::showMoneyByCurrecy(1234.5, nullptr), "$ 1,234.50");
}

TEST_F(CurrencyTest, AmountInMainCurrency) {
    // The last argument is the rate the amount is multiplied by: 1000 * 9.25 = 9250.
    auto yen = currency("JP￥", "P", 0, 9.25);
    EXPECT_DOUBLE_EQ(CalcCurrency::calcCurrencyReturnCalcResult(yen.get(), 1000), 9250);
    // A missing currency gives 0, not the amount unchanged.
    EXPECT_EQ(CalcCurrency::calcCurrencyReturnCalcResult(nullptr, 1000), 0);
}

}  // namespace
