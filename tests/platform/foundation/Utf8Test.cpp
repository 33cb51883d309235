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

// The script engine's form: characters past the basic plane as two
// three-byte surrogate halves; the rest unchanged, both ways. A lone half
// read back is U+FFFD; a four-byte sequence cut short is copied as it is.
TEST(Utf8Test, TheEnginesSurrogateFormBothWays) {
    struct Case {
        const char* utf8;
        const char* cesu8;
    };
    for (const Case& k : {Case{"", ""}, Case{"Food", "Food"}, Case{"식비 é", "식비 é"},
                          Case{"\xF0\x9F\x8D\x9A Food", "\xED\xA0\xBC\xED\xBD\x9A Food"},
                          Case{"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a\xED\xA0\xBD\xED\xB8\x80\xED\xA0\xBD\xED\xB8\x80"},
                          Case{"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"}}) {
        EXPECT_EQ(fnd::utf8ToCesu8(k.utf8), k.cesu8) << k.utf8;
        EXPECT_EQ(fnd::cesu8ToUtf8(k.cesu8), k.utf8) << k.utf8;
    }
    EXPECT_EQ(fnd::cesu8ToUtf8("x\xED\xA0\xBC" "y"), "x\xEF\xBF\xBDy") << "a lone high half";
    EXPECT_EQ(fnd::cesu8ToUtf8("\xED\xBD\x9A"), "\xEF\xBF\xBD") << "a lone low half";
    EXPECT_EQ(fnd::cesu8ToUtf8("\xED\xA0"), "\xED\xA0") << "cut short";
    EXPECT_EQ(fnd::utf8ToCesu8("\xF0\x9F\x8D"), "\xF0\x9F\x8D") << "cut short";
}
