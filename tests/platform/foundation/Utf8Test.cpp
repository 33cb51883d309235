#include <gtest/gtest.h>

#include "platform/foundation/Utf8.h"

TEST(Utf8Test, EncodesEachLengthAndReplacesWhatHasNoForm) {
    struct Case {
        char32_t c;
        const char* bytes;
    };
    for (const Case& k : {Case{U'A', "A"}, Case{0xE9, "\xC3\xA9"}, Case{0x20AC, "\xE2\x82\xAC"},
                          Case{0x1F600, "\xF0\x9F\x98\x80"}, Case{0xD800, "\xEF\xBF\xBD"},
                          Case{0xDFFF, "\xEF\xBF\xBD"}, Case{0x110000, "\xEF\xBF\xBD"}}) {
        std::string out = "x";
        fnd::appendUtf8(out, k.c);
        EXPECT_EQ(out, std::string("x") + k.bytes) << std::hex << static_cast<uint32_t>(k.c);
    }
}
