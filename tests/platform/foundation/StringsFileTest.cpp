/*
 * Checks the reader of key and value string tables from both ends: text handed straight to parse,
 * and bytes on disk handed to read. A good result is tested for success first and then used as a
 * map from UTF-8 key to UTF-8 value. A refusal gives a false result and fills an error object with
 * a message, and for parsed text with a line as well, so the refusal tests look at those parts
 * too.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/StringsFile.h"
#include "support/TempHome.h"

using fnd::StringsFile;
using fnd::StringsFileError;

TEST(StringsFile, ReadsEntriesCommentsAndEscapes) {
    // The raw literal leaves backslashes alone, so the parser and not the compiler decodes each
    // escape. The two halves \UD83D\UDE00 must join into one emoji, while the \UD83D standing
    // alone becomes U+FFFD, the bytes EF BF BD in the expected table.
    auto table = StringsFile::parse(R"(/* A block comment
   over two lines with "quotes" = "and"; inside */
// a line comment "x" = "y";
"plain" = "Plain text";
"quote" = "Say \"hi\"";
"backslash" = "a\\b";
"lines" = "one\ntwo\tthree";
"apostrophe" = "it\'s";
"unicode" = "caf\U00e9 \u00E9";
"pair" = "\UD83D\UDE00";
"lone" = "x\UD83Dy";
"octal" = "\101\102";
"other" = "\q";
"utf8" = "원 €";
"multi
line" = "kept
as is";
unquoted_key-1.2 = some/value:1;
"same" = "first";
"same" = "second";
"alone";
"empty" = "";
"spacing"   =
   "around"   ;)");
    ASSERT_TRUE(table);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"plain", "Plain text"},
        {"quote", "Say \"hi\""},
        {"backslash", "a\\b"},
        {"lines", "one\ntwo\tthree"},
        {"apostrophe", "it's"},
        {"unicode", "café é"},
        {"pair", "😀"},
        {"lone", "x\xEF\xBF\xBDy"},
        {"octal", "AB"},
        {"other", "q"},
        {"utf8", "원 €"},
        {"multi\nline", "kept\nas is"},
        {"unquoted_key-1.2", "some/value:1"},
        {"same", "second"},
        {"alone", "alone"},
        {"empty", ""},
        {"spacing", "around"},
    };
    for (const auto& [key, value] : expected) {
        auto it = table->find(key);
        ASSERT_NE(it, table->end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    // The 18 entries give 17 keys because "same" is written twice. The lookups above would miss a
    // surplus key, such as one read out of a comment; the size does not.
    EXPECT_EQ(table->size(), expected.size());
    EXPECT_FALSE(table->count("x"));
}

TEST(StringsFile, MalformedTextIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"\"a\" = \"b\";\n\"c\" = \"d\"\n", 3},  // no semicolon before the end
        {"\"a\" = \"b\";\n\"c\" \"d\";", 2},     // no equals sign
        {"\"a\" = \"b;\n", 2},                   // unterminated text
        {"\"a\" = \"b\";\n/* open\n\n", 2},      // unterminated comment, where it opens
        {"\"a\" = ;", 1},                        // no value
        {"\"a\" = \"b\" \"c\";", 1},             // two values
        {"{ \"a\" = \"b\"; }", 1},               // not the strings format
    };
    for (const Case& c : cases) {
        // New for each case, so a line or message left by the case before cannot satisfy the
        // checks.
        StringsFileError error;
        EXPECT_FALSE(StringsFile::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
}

TEST(StringsFile, EmptyTextAndCommentsOnlyGiveAnEmptyTable) {
    for (const char* text : {"", "   \n", "/* nothing */\n// at all"}) {
        auto table = StringsFile::parse(text);
        ASSERT_TRUE(table) << text;
        EXPECT_TRUE(table->empty());
    }
}

TEST(StringsFile, ReadsFilesInUtf8AndUtf16WithByteOrderMarks) {
    mbtest::TempHome home;
    auto write = [&](const std::string& name, const std::string& bytes) {
        auto path = home.path() / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone reads the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // "키" = "값 😀"; as UTF-16 little and big endian.
    const std::u16string text = u"\"키\" = \"값 😀\";";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t u : text) {
        // The emoji is two units of the u16string, so its surrogate pair passes through here as
        // two separate rounds.
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8);
        be += static_cast<char>(u & 0xFF);
    }
    for (const auto& path : {write("bom8.strings", "\xEF\xBB\xBF\"키\" = \"값 😀\";"),
                             write("le.strings", le), write("be.strings", be)}) {
        auto table = StringsFile::read(path);
        ASSERT_TRUE(table) << path;
        EXPECT_EQ(table->at("키"), "값 😀") << path;
    }
    StringsFileError error;
    EXPECT_FALSE(StringsFile::read(home.path() / "missing.strings", &error));
    EXPECT_FALSE(error.message.empty());
}
