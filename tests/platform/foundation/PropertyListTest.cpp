/*
 * Feeds PropertyList::parse documents in XML form and in the "key = value;" strings form, the
 * latter as UTF-8 and UTF-16. Good documents are compared with a whole DefaultsValue tree, so
 * nesting counts as well as content. Bad ones must give no value and a filled error text.
 */
#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

namespace fnd {
// GoogleTest finds PrintTo by argument-dependent lookup, so it is declared in fnd beside
// DefaultsValue, ahead of the comparisons that may print one.
void PrintTo(const DefaultsValue& v, std::ostream* os);
}

namespace {

using fnd::DefaultsValue;
using fnd::PropertyList;

// Wraps a body in the usual header. Its DOCTYPE declares no entities, so it must be accepted,
// unlike the one in the refused list.
std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

TEST(PropertyListTest, XmlListReadsEveryKindOfValue) {
    mbtest::TempHome home;  // the date reader must not depend on the device's zone
    const std::string text = xmlPlist(R"(<dict>
  <key>name</key><string> Mira &amp; book </string>
  <key>empty</key><string/>
  <key>count</key><integer>-42</integer>
  <key>rate</key><real>1.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2024-01-31T09:00:00Z</date>
  <key>bytes</key><data>
    AAEC
    /w==
  </data>
  <key>list</key><array><string>a</string><array/><dict/></array>
</dict>)");
    std::string error;
    std::optional<DefaultsValue> value = PropertyList::parse(text, &error);
    ASSERT_TRUE(value) << error;
    // Spaces inside a string element are kept, and line breaks inside the data element are
    // skipped: AAEC is 00 01 02 and /w== is ff. The length 4 is given because the first byte is
    // NUL, which would end a C string. 1706691600 is 09:00 UTC on that day.
    const DefaultsValue expected(DefaultsValue::Dictionary{
        {"name", " Mira & book "},
        {"empty", ""},
        {"count", -42},
        {"rate", 1.5},
        {"on", true},
        {"off", false},
        {"when", fnd::Date::from1970Seconds(1706691600)},
        {"bytes", DefaultsValue::data(std::string("\x00\x01\x02\xff", 4))},
        {"list", DefaultsValue::Array{"a", DefaultsValue::Array{}, DefaultsValue::Dictionary{}}},
    });
    EXPECT_EQ(*value, expected);
}

TEST(PropertyListTest, StringsFormReadsAsADictionaryOfTexts) {
    const std::string utf8 =
        "/* settings of an earlier version */\n"
        "\"passcode_delay\" = \"60\";\n"
        "// a line comment\n"
        "sound = \"on\";\n"
        "\"title\" = \"\\\"Mira\\\" \\U00e9\";\n";
    // The same text as UTF-16 with its byte order mark.
    std::string utf16("\xFF\xFE", 2);
    // The mark FF FE means low byte first, so each ASCII character is followed by a zero byte.
    for (char c : std::string("\"sound\" = \"on\";")) utf16 += std::string{c, '\0'};

    std::optional<DefaultsValue> value = PropertyList::parse(utf8);
    ASSERT_TRUE(value);
    // Keys may be bare or quoted, both comment styles are skipped, and \U00e9 is decoded to é.
    EXPECT_EQ(*value, DefaultsValue(DefaultsValue::Dictionary{
                          {"passcode_delay", "60"}, {"sound", "on"}, {"title", "\"Mira\" é"}}));
    EXPECT_EQ(PropertyList::parse(utf16),
              DefaultsValue(DefaultsValue::Dictionary{{"sound", "on"}}));
    // Empty input is an empty dictionary here, while an empty plist element is refused in the next
    // test.
    EXPECT_EQ(PropertyList::parse(""), DefaultsValue(DefaultsValue::Dictionary{}));
}

TEST(PropertyListTest, MalformedOrUnsupportedDocumentsGiveNoValue) {
    // Among the refused are a key without a value, a second root value, an integer beyond 64 bits,
    // and strings entries lacking a value or the closing semicolon.
    const std::string refused[] = {
        xmlPlist("<dict><key>a</key></dict>"),
        xmlPlist("<dict><string>no key</string></dict>"),
        xmlPlist("<dict><key>a</key><key>b</key><string>x</string></dict>"),
        xmlPlist("<array><key>a</key></array>"),
        xmlPlist("<dict><key>a</key><float>1</float></dict>"),
        xmlPlist("<integer>12abc</integer>"),
        xmlPlist("<integer>99999999999999999999</integer>"),
        xmlPlist("<real>nan</real>"),
        xmlPlist("<date>31.01.2024</date>"),
        xmlPlist("<data>***</data>"),
        xmlPlist("<true>yes</true>"),
        xmlPlist("<string>a</string><string>b</string>"),
        xmlPlist("stray <string>a</string>"),
        xmlPlist(""),
        xmlPlist("<dict>"),
        // A document type that declares entities is never read.
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"boom\">]>"
        "<plist><string>&x;</string></plist>",
        std::string("bplist00\xd1\x01\x02", 11),
        "\"a\" = \"b\"",
        "\"a\" = ;",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(PropertyList::parse(text, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
