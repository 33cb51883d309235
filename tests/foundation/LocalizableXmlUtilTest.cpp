/*
 * Follows a localized text from a strings XML file to its caller: parsing turns the file into a
 * map, a local and a base map are installed as tables, and a lookup tries the first, then the
 * second. Tables and bundle path are shared by the whole process, so the fixture clears the tables
 * before each test and both afterwards. Its temporary home holds the XML files and the device
 * languages that choose a localisation. Other tests cover an ordered reader for item elements and
 * helper texts drawn from the tables or the bundle's strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "foundation/BasicDataXMLParser.h"
#include "foundation/LanguageFunc.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are made first because ofstream does not create them, and a failed open would
// pass unnoticed here. Binary mode writes newlines unchanged.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string table(const std::string& strings) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + strings + "</resources>\n";
}

// The temporary home is a member, so it is built before SetUp and destroyed after TearDown; the
// shared state is reset while it still exists.
class LocalizableXmlUtilTest : public ::testing::Test {
  protected:
    void SetUp() override { LocalizableXmlUtil::setTables({}, {}); }
    void TearDown() override {
        LocalizableXmlUtil::setTables({}, {});
        fnd::Bundle::setMainBundlePath({});
    }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = home.path() / name;
        writeFile(p, text);
        return p;
    }

    // The device is copied into d, so the change counts only once setDevice hands it back; the
    // other device settings stay as they were.
    void setLanguages(std::vector<std::string> languages) {
        auto d = home.device();
        d.preferredLanguages = std::move(languages);
        home.setDevice(d);
    }

    mbtest::TempHome home;
};

}  // namespace

TEST_F(LocalizableXmlUtilTest, ParsingConvertsEscapesAndPlaceholdersOnce) {
    fs::path file = write("strings.xml", table(R"(
  <string name="lines">first\nsecond</string>
  <string name="places">%1$s paid %2$d of %2$s (%1$d)</string>
  <string name="quotes">It\'s \"fine\"</string>
  <string name="underline">Read the <u>terms</u> first</string>
  <string name="entities">Fish &amp; chips &lt;3</string>
  <string name="spaces">  padded  </string>
  <string name="empty"></string>
  <string name="same">first</string>
  <string name="same">second</string>
  <string name="">no key</string>
  <string>no name at all</string>
  <string name="after">after</string>
)"));
    auto t = LocalizableXmlUtil::parsing(file.string(), true);
    EXPECT_EQ(t.at("lines"), "first\nsecond");
    // Position numbers are dropped, not applied: %2$d becomes %d where it stands. Values must
    // therefore be passed in the order of the text.
    EXPECT_EQ(t.at("places"), "%@ paid %d of %@ (%d)");
    EXPECT_EQ(t.at("quotes"), "It's \"fine\"");
    EXPECT_EQ(t.at("underline"), "Read the <u>terms</u> first");
    EXPECT_EQ(t.at("entities"), "Fish & chips <3");
    EXPECT_EQ(t.at("spaces"), "  padded  ");
    EXPECT_EQ(t.at("empty"), "");
    EXPECT_EQ(t.at("same"), "second");
    // Entries without a usable key are dropped and leave their neighbours alone.
    EXPECT_FALSE(t.count(""));
    EXPECT_FALSE(t.count("no key"));
    EXPECT_FALSE(t.count("no name at all"));
    EXPECT_EQ(t.at("after"), "after");
    // Twelve elements give nine keys: two have no usable name, and the two called same share one,
    // where the later text wins.
    EXPECT_EQ(t.size(), 9u);

    auto raw = LocalizableXmlUtil::parsing(file.string());
    EXPECT_EQ(raw.at("lines"), "first\\nsecond");
    EXPECT_EQ(raw.at("places"), "%1$s paid %2$d of %2$s (%1$d)");
    EXPECT_EQ(raw.at("quotes"), "It\\'s \\\"fine\\\"");
    EXPECT_EQ(raw.at("underline"), "Read the <u>terms</u> first");
}

TEST_F(LocalizableXmlUtilTest, MissingOrBrokenFilesGiveWhatCouldBeRead) {
    EXPECT_TRUE(LocalizableXmlUtil::parsing((home.path() / "missing.xml").string(), true).empty());
    EXPECT_TRUE(LocalizableXmlUtil::parsing("", true).empty());
    // The text breaks off inside the second start tag. The first entry was closed before that, so
    // it survives.
    fs::path broken = write("broken.xml", "<resources><string name=\"a\">A</string><string name=");
    auto t = LocalizableXmlUtil::parsing(broken.string(), true);
    EXPECT_EQ(t.size(), 1u);
    EXPECT_EQ(t.at("a"), "A");
    // Here the entry itself is well formed, yet a document type declaring an entity leaves the
    // whole result empty.
    fs::path doctype = write("doctype.xml",
                             "<!DOCTYPE r [<!ENTITY x \"boom\">]><resources>"
                             "<string name=\"a\">&x;</string></resources>");
    EXPECT_TRUE(LocalizableXmlUtil::parsing(doctype.string(), true).empty());
}

TEST_F(LocalizableXmlUtilTest, LookupFallsBackToBaseThenEmpty) {
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("a"), "");
    LocalizableXmlUtil::setTables({{"both", "로컬"}, {"blank", ""}},
                                  {{"both", "base"}, {"baseOnly", "base only"}, {"blank", "B"}});
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("both"), "로컬");
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("baseOnly"), "base only");
    // A key with empty text counts as found, so B from the base is not used; only an absent key
    // falls through.
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("blank"), "");
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("neither"), "");
    EXPECT_EQ(NSStringLocalized::localizedXml("both"), "로컬");
    // The second argument is not returned for an unknown key; the result stays empty.
    EXPECT_EQ(NSStringLocalized::localizedXml("neither", "기본값"), "");
    EXPECT_EQ(NSStringLocalized::localizedXml("baseOnly", "기본값"), "base only");
}

TEST_F(LocalizableXmlUtilTest, LaunchLoadsTheRunningLocalisationAndBase) {
    fs::path b = home.path() / "bundle";
    writeFile(b / "Base.lproj/LocalizableXml.xml",
              table("<string name=\"k\">base k</string><string name=\"baseOnly\">B</string>"));
    writeFile(b / "ko.lproj/LocalizableXml.xml", table("<string name=\"k\">한국어 k</string>"));
    writeFile(b / "en.lproj/Localizable.strings", "\"en\" = \"en\";");
    fnd::Bundle::setMainBundlePath(b);

    setLanguages({"ko-KR"});
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(NSStringLocalized::localizedXml("k"), "한국어 k");
    EXPECT_EQ(NSStringLocalized::localizedXml("baseOnly"), "B");

    setLanguages({"fr"});  // en has no table of its own: the base copy serves
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(NSStringLocalized::localizedXml("k"), "base k");

    // baseOnly gave B before; after the reload it must be empty, which shows that a missing file
    // clears the old base table instead of leaving it.
    fs::remove_all(b / "Base.lproj");
    setLanguages({"ko"});
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(NSStringLocalized::localizedXml("k"), "한국어 k");
    EXPECT_EQ(NSStringLocalized::localizedXml("baseOnly"), "");
}

TEST_F(LocalizableXmlUtilTest, ItemListsKeepEntriesInOrderAndUntrimmed) {
    fs::path file = write("list.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <item>1;우리 ;x</item>
    <item>
        2;multi
        line
    </item>
    <item></item>
    <item><![CDATA[cdata;text]]></item>
    <other>not an entry</other>
    <item>3;<u>not markup here</u>;y</item>
</resources>
)");
    BasicDataXMLParser parser(file.string());
    EXPECT_EQ(parser.searchElement(), "item");
    EXPECT_EQ(parser.searchName(), "");
    parser.startPasing();
    std::vector<std::string> texts;
    for (const auto& [key, text] : parser.getBasicData()) texts.push_back(text);
    // Five item elements give five entries in file order, and other is skipped. Line breaks and
    // indentation are kept, and empty elements hold their place, so positions match the file.
    const std::vector<std::string> expected = {
        "1;우리 ;x", "\n        2;multi\n        line\n    ", "",
        "",    // CDATA sections are not collected
        ";y",  // without an inline element, a nested element starts the text over
    };
    EXPECT_EQ(texts, expected);
    parser.startPasing();  // a second read starts from an empty list
    EXPECT_EQ(parser.getBasicData().size(), expected.size());

    // Naming u as inline makes its tags part of the text, so the last entry comes back whole once
    // the file is read again.
    parser.setExceptionElement("u");
    parser.startPasing();
    EXPECT_EQ(parser.getBasicData().back().second, "3;<u>not markup here</u>;y");
}

TEST(BasicDataXMLParser, EmptyValues) {
    EXPECT_TRUE(BasicDataXMLParser::isStringEmpty(nullptr));
    EXPECT_TRUE(BasicDataXMLParser::isStringEmpty(""));
    EXPECT_FALSE(BasicDataXMLParser::isStringEmpty(" "));
    EXPECT_FALSE(BasicDataXMLParser::isStringEmpty(0));
    EXPECT_FALSE(BasicDataXMLParser::isStringEmpty(nlohmann::json::array()));
}

TEST_F(LocalizableXmlUtilTest, LanguageFuncTexts) {
    LocalizableXmlUtil::setTables({{"config_assets_save_message1", "up"},
                                   {"config_assets_save_message2", "down"},
                                   {"gallery", "Album"}},
                                  {});
    EXPECT_EQ(LanguageFunc::modifyBalanceStringWithInputMoney(1), "up");
    // 0.5 shows that the amount is not cut to a whole number first, which would give 0 and thus
    // down.
    EXPECT_EQ(LanguageFunc::modifyBalanceStringWithInputMoney(0.5), "up");
    EXPECT_EQ(LanguageFunc::modifyBalanceStringWithInputMoney(0), "down");
    EXPECT_EQ(LanguageFunc::modifyBalanceStringWithInputMoney(-3), "down");
    EXPECT_EQ(LanguageFunc::galleryWithIsKorean(true), "사진첩");
    EXPECT_EQ(LanguageFunc::galleryWithIsKorean(false), "Album");

    fnd::Bundle::mainBundle().setStrings({{"copyPasteInputLang", "No \"%@\" account (100%%)."},
                                          {"deletedCaution", "Gone for good."}});
    EXPECT_EQ(LanguageFunc::copyPasteInputLangWithAccStr("KB"), "No \"KB\" account (100%).");
    EXPECT_EQ(LanguageFunc::deletedCaution(), "Gone for good.");
    EXPECT_EQ(LanguageFunc::deletediCloudCaution(), "deletediCloudCaution");  // missing: the key
    fnd::Bundle::mainBundle().setStrings({{"copyPasteInputLang", "%1$@ / %d"}});
    // The inserted 50% is not read as a format again, and %d, for which there is no value, stays
    // as typed.
    EXPECT_EQ(LanguageFunc::copyPasteInputLangWithAccStr("50%"), "50% / %d");
    // TearDown does not call resetStrings, so the test restores the bundle's strings itself.
    fnd::Bundle::mainBundle().resetStrings();
}
