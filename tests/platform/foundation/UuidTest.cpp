/*
 * Makes a thousand identifiers, holds each to the canonical text form and puts it in a set, whose
 * size then shows that none repeated.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/foundation/Uuid.h"

namespace {

// 8-4-4-4-12 upper-case hexadecimal, version 4, RFC 4122 variant.
bool isCanonicalV4(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = s[i];
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    // Index 14 opens the third group and holds the version digit. Index 19 opens the fourth, where
    // the variant's top bits 10 leave only 8, 9, A or B.
    return s[14] == '4' && std::string("89AB").find(s[19]) != std::string::npos;
}

}  // namespace

TEST(Uuid, CanonicalUpperCaseVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string uuid = fnd::Uuid::make();
        ASSERT_TRUE(isCanonicalV4(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}
