/*
 * Checks Base64 in both directions against known pairs and all byte values, then checks that
 * decoding is strict and gives an empty optional for malformed text.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "support/TempHome.h"

using fnd::Base64;

TEST(Base64, VectorsOfRfc4648BothWays) {
    mbtest::TempHome home;
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::encode(c.bytes), c.text);
        EXPECT_EQ(Base64::decode(c.text), c.bytes);
    }
    // 256 bytes make 85 groups of three and one left over, hence the "==" at the end.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string text = Base64::encode(all);
    EXPECT_EQ(text.substr(text.size() - 8), "/P3+/w==");  // both non-letter symbols appear
    EXPECT_EQ(Base64::decode(text), all);
}

TEST(Base64, MalformedTextDecodesToNothing) {
    mbtest::TempHome home;
    // Covers missing or misplaced padding, whitespace, the URL-safe symbols and text after the
    // padding.
    for (const char* text : {"Zg", "Zg=", "Zm9vY", "Zm9v\nYmFy", "Zm9v YmFy", "Zm-_",
                             "=Zg=", "Zg==Zg==", "Z===", "====", "Zm=v"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64::decode(text));
    }
}
