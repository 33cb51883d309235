/*
 * Checks the printf-like formatter, which takes typed arguments instead of C varargs. formatList()
 * gets its arguments as a vector, which suits a table, while format() takes them directly. Since
 * each argument knows its own kind, a mismatch gives an empty slot rather than a misread value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Format.h"

namespace {

using Args = std::vector<fnd::FormatArg>;

TEST(Format, PlaceholdersTable) {
    // The length and type letters decide how a value is read: -1 under %u is cut to 32 bits and
    // gives 4294967295, and under %hhx to 8 bits and gives ff. Exact ties round to even, so 2.5
    // becomes 2 and 0.25 becomes 0.2. Positions such as %2$@ count from 1 and may be repeated.
    struct Case {
        const char* format;
        Args args;
        const char* expected;
    } cases[] = {
        {"%@ has %d", {"Kim", 3}, "Kim has 3"},
        {"%i/%ld/%li/%lld", {1, -2L, 3L, 4LL}, "1/-2/3/4"},
        {"%d", {int64_t{5000000000}}, "5000000000"},  // the argument's own value, not cut to int
        {"%u %lu", {-1, UINT64_MAX}, "4294967295 18446744073709551615"},
        {"%f", {1.5}, "1.500000"},
        {"%.2f|%.0f|%0.1f", {3.14159, 2.5, 0.25}, "3.14|2|0.2"},
        {"%.20lf", {0.5}, "0.50000000000000000000"},
        {"%05d|%5d|%-5d|", {42, 42, 42}, "00042|   42|42   |"},
        {"%x %02lX %02hhx", {255, 10, -1}, "ff 0A ff"},
        {"100%%", {}, "100%"},
        {"%.1f%%", {45.26}, "45.3%"},
        {"%s!", {"text"}, "text!"},
        {"%g", {0.5}, "0.5"},
        {"%@ %@ %@", {1.5, 3, true}, "1.5 3 1"},
        {"%2$@ %1$@", {"a", "b"}, "b a"},
        {"%1$@-%1$@ %2$d", {"x", 7}, "x-x 7"},
        {"%C", {0xF002}, "\uF002"},
        // A missing argument or one of the wrong kind leaves its slot empty.
        {"%@ and %@", {"only"}, "only and "},
        {"[%d][%x][%f][%s]", {"text", 1.5, "x", 3}, "[][][][]"},
        {"%f", {2}, "2.000000"},  // integers widen to numbers
        // Unknown placeholders stand as written and take no argument.
        {"%K = %@", {"v"}, "%K = v"},
        {"%n%@", {"v"}, "%nv"},
        {"50%", {}, "50%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::formatList(c.format, c.args), c.expected) << c.format;
}

TEST(Format, ArgumentTextIsNeverReadAsFormat) {
    // Full of placeholders on purpose: a second pass over the result would turn "%%" into "%" and
    // fill or drop the others.
    const std::string memo = "50%@ off %n %d %s %1$@ %%";
    EXPECT_EQ(fnd::format("memo: %@ (%d)", memo, 2), "memo: 50%@ off %n %d %s %1$@ %% (2)");
    EXPECT_EQ(fnd::format("%s", memo), memo);
    EXPECT_EQ(fnd::format("%@%@", std::string_view("a"), "b"), "ab");
}

}  // namespace
