/*
 * Compares two locale features with fixed expected text: the currency code a locale identifier
 * yields, and the exact digits and separators of 64-bit integers under German number rules.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"

namespace {

TEST(LocaleCurrency, CodeOfTheRegion) {
    // Both "_" and "-" may come before the region. Without a region, as in "en" or "", the code is
    // an empty string, not a default currency.
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR", "KRW"}, {"de_DE", "EUR"}, {"en-US", "USD"}, {"zh_TW", "TWD"},
        {"ja_JP", "JPY"}, {"en", ""},       {"", ""},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(fnd::Locale(locale).currencyCode(), code) << locale;
}

// Whole numbers keep every digit, also where a double would round.
TEST(NumberFormatterInteger, EveryDigit) {
    fnd::NumberFormatter f(fnd::NumberFormatter::Style::Decimal);
    f.setLocale("de_DE");
    EXPECT_EQ(f.stringFromInteger(std::numeric_limits<std::int64_t>::max()),
              "9.223.372.036.854.775.807");
    EXPECT_EQ(f.stringFromInteger(std::numeric_limits<std::int64_t>::min()),
              "-9.223.372.036.854.775.808");
    EXPECT_EQ(f.stringFromInteger(0), "0");
    f.setUsesGroupingSeparator(false);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through one would
    // end in 992.
    EXPECT_EQ(f.stringFromInteger(9007199254740993), "9007199254740993");
}

}  // namespace
