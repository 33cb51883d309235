/*
 * Checks the formatter's text for byte counts in two locales, with 1000 bytes to a KB.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ByteCountFormatter.h"
#include "support/TempHome.h"

namespace {

TEST(ByteCountFormatterTest, FileSizesInDecimalUnits) {
    struct Case {
        const char* locale;
        std::int64_t bytes;
        const char* text;
    };
    // KB shows no decimals, MB one and GB two: 1500 gives 2 KB, 1'234'567 gives 1.2 MB. Rounding
    // 999'999 reaches 1000 KB, so it moves up a unit.
    const Case cases[] = {
        {"en_US", 0, "Zero KB"},        {"en_US", 1, "1 byte"},
        {"en_US", 999, "999 bytes"},    {"en_US", 1000, "1 KB"},
        {"en_US", 1499, "1 KB"},        {"en_US", 1500, "2 KB"},
        {"en_US", 999'999, "1 MB"},  // not "1,000 KB"
        {"en_US", 1'234'567, "1.2 MB"}, {"en_US", 2'345'678'900, "2.35 GB"},
        {"de_DE", 1'234'567, "1,2 MB"}, {"de_DE", 2'345'678'900, "2,35 GB"},
    };
    for (const Case& c : cases) {
        // Sets the locale the formatter reads, renewed for each case.
        mbtest::TempHome home(c.locale);
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.bytes);
        EXPECT_EQ(fnd::ByteCountFormatter::stringFromByteCount(c.bytes), c.text);
    }
}

}  // namespace
