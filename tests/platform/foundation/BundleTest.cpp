/*
 * Tests how a Bundle picks a localisation and then uses it to find files and strings. makeBundle
 * lays out a small resource folder in a temporary home, and deviceWith sets the languages the
 * device prefers. Changing the device, the app's own languages or the injected strings changes the
 * answers of an existing Bundle, so the order of the steps within a test matters. The last test
 * works on the process-wide main bundle and puts its path back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "support/TempHome.h"

using fnd::Bundle;
namespace fs = std::filesystem;

namespace {

// Parent folders come first because ofstream does not create them. The stream is a temporary,
// closed at the end of the statement, so the file is complete when the function returns.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle folder with English, Korean and base localisations and one
// resource of each kind of placement.
fs::path makeBundle(const fs::path& root) {
    fs::path b = root / "bundle";
    // The key "en" holds the name of its own localisation, so looking it up shows which table was
    // read.
    writeFile(b / "en.lproj/Localizable.strings", "\"en\" = \"en\";\n\"Cash\" = \"Cash\";\n");
    writeFile(b / "ko.lproj/Localizable.strings", "\"en\" = \"ko\";\n\"Cash\" = \"현금\";\n");
    writeFile(b / "ko.lproj/list.xml", "ko");
    writeFile(b / "Base.lproj/list.xml", "base");
    writeFile(b / "Base.lproj/only-base.xml", "base");
    writeFile(b / "top.xml", "top");
    writeFile(b / "ko.lproj/web/page.html", "ko");
    writeFile(b / "web/page.html", "top");
    writeFile(b / "web/script.js", "top");
    writeFile(b / "ko.lproj/InfoPlist.strings", "CFBundleDisplayName = \"미라북\";");
    fs::create_directories(b / "notes.txt.d");  // not a localisation
    return b;
}

// Locale and time zone stay fixed; the language list alone varies between tests.
fnd::DeviceSettings deviceWith(std::vector<std::string> languages) {
    auto d = mbtest::pinnedDevice("en_US", "UTC");
    d.preferredLanguages = std::move(languages);
    return d;
}

}  // namespace

TEST(Bundle, ChoosesTheFirstPreferredLanguageWithALocalisation) {
    const std::vector<std::string> available = {"en", "ja", "ko", "pt", "zh-Hans", "zh-Hant"};
    struct Case {
        std::vector<std::string> preferred;
        const char* expected;
    };
    // The user's order counts before closeness: with fr, ja-JP, ko the answer is ja, though ko
    // would match exactly. Regions can imply a script, so zh-TW and zh-HK lead to zh-Hant and
    // plain zh to zh-Hans. Case and underscores do not matter. An empty list, an unknown language
    // or an invalid tag gives the last argument, en.
    const Case cases[] = {
        {{"ko-KR"}, "ko"},           {{"ko"}, "ko"},
        {{"fr-FR"}, "en"},           {{"fr", "ja-JP", "ko"}, "ja"},
        {{"en-GB", "ko"}, "en"},     {{"pt-BR"}, "pt"},
        {{"zh-TW"}, "zh-Hant"},      {{"zh_TW"}, "zh-Hant"},
        {{"zh-HK"}, "zh-Hant"},      {{"zh-Hant-HK"}, "zh-Hant"},
        {{"zh"}, "zh-Hans"},         {{"zh_CN"}, "zh-Hans"},
        {{"zh-Hans-CN"}, "zh-Hans"}, {{"KO-kr"}, "ko"},
        {{"not a tag!"}, "en"},      {{}, "en"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& p : c.preferred) joined += p + " ";
        EXPECT_EQ(Bundle::preferredLocalization(available, c.preferred, "en"), c.expected)
            << joined;
    }
    // Traditional Chinese is not served simplified when only that exists.
    EXPECT_EQ(Bundle::preferredLocalization({"en", "zh-Hans"}, {"zh-Hant", "ko"}, "en"), "en");
    // Folders named with an underscore match as well.
    EXPECT_EQ(Bundle::preferredLocalization({"zh_TW"}, {"zh-TW"}, "en"), "zh_TW");
}

TEST(Bundle, FindsResourcesLocalisedThenBaseThenUnlocalised) {
    mbtest::TempHome home;
    home.setDevice(deviceWith({"ko-KR", "en"}));
    Bundle bundle(makeBundle(home.path()));
    fs::path b = bundle.bundlePath();

    // Base is a fallback folder and not a language, so it is missing from this list.
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"en", "ko"}));
    // The device also lists en and the bundle has it, but the first match alone is used.
    EXPECT_EQ(bundle.preferredLocalizations(), (std::vector<std::string>{"ko"}));
    EXPECT_EQ(bundle.pathForResource("list", "xml"), (b / "ko.lproj/list.xml").string());
    // The extension may be part of the name, or be given with or without its dot; all three forms
    // find the same file.
    EXPECT_EQ(bundle.pathForResource("list.xml", ""), (b / "ko.lproj/list.xml").string());
    EXPECT_EQ(bundle.pathForResource("list", ".xml"), (b / "ko.lproj/list.xml").string());
    EXPECT_EQ(bundle.pathForResource("only-base", "xml"),
              (b / "Base.lproj/only-base.xml").string());
    EXPECT_EQ(bundle.pathForResource("top", "xml"), (b / "top.xml").string());
    // An empty path means not found.
    EXPECT_EQ(bundle.pathForResource("missing", "xml"), "");
    EXPECT_EQ(bundle.pathForResource("Base", "lproj"), (b / "Base.lproj").string());
    // The subfolder is looked up inside the localisation first: ko.lproj/web/page.html hides
    // web/page.html, while script.js exists just in the plain web folder.
    EXPECT_EQ(bundle.pathForResource("page", "html", "web"),
              (b / "ko.lproj/web/page.html").string());
    EXPECT_EQ(bundle.pathForResource("script", "js", "web"), (b / "web/script.js").string());
    // Naming a localisation leaves Base out of the search. The unlocalised top level still counts,
    // which is why top.xml is found for en further down.
    EXPECT_EQ(bundle.pathForResource("list", "xml", "", "en"), "");
    EXPECT_EQ(bundle.pathForResource("list", "xml", "", "Base"),
              (b / "Base.lproj/list.xml").string());
    EXPECT_EQ(bundle.pathForResource("top", "xml", "", "en"), (b / "top.xml").string());

    // A French device runs the development language; list.xml then comes from Base.
    home.setDevice(deviceWith({"fr-FR"}));
    EXPECT_EQ(bundle.preferredLocalizations(), (std::vector<std::string>{"en"}));
    EXPECT_EQ(bundle.pathForResource("list", "xml"), (b / "Base.lproj/list.xml").string());
}

TEST(Bundle, LocalizedStringsFollowTheRunningLocalisation) {
    mbtest::TempHome home;
    home.setDevice(deviceWith({"ko-KR"}));
    Bundle bundle(makeBundle(home.path()));
    EXPECT_EQ(bundle.localizedString("en", ""), "ko");
    EXPECT_EQ(bundle.localizedString("Cash", "default"), "현금");
    EXPECT_EQ(bundle.localizedString("Missing", "default"), "default");
    // With an empty default, a missing entry answers its own key; an unknown table does the same.
    EXPECT_EQ(bundle.localizedString("Missing", ""), "Missing");
    EXPECT_EQ(bundle.localizedString("Cash", "", "NoSuchTable"), "Cash");

    // The user's own app language wins over the device's.
    bundle.setPreferredLanguages({"en"});
    EXPECT_EQ(bundle.localizedString("Cash", ""), "Cash");
    // An empty list withdraws the app's choice and hands the decision back to the device.
    bundle.setPreferredLanguages({});
    EXPECT_EQ(bundle.localizedString("Cash", ""), "현금");

    // A device change is a new launch: the choice and the tables are made again.
    home.setDevice(deviceWith({"fr"}));
    EXPECT_EQ(bundle.localizedString("en", ""), "en");

    bundle.setStrings({{"Cash", "Injected"}});
    EXPECT_EQ(bundle.localizedString("Cash", ""), "Injected");
    EXPECT_EQ(bundle.localizedString("en", ""), "en");  // the injected table is the whole table
    bundle.resetStrings();
    EXPECT_EQ(bundle.localizedString("Cash", ""), "Cash");
}

TEST(Bundle, AMalformedStringsTableAnswersKeys) {
    mbtest::TempHome home;
    home.setDevice(deviceWith({"en"}));
    fs::path b = makeBundle(home.path());
    // The first entry lacks its semicolon, which makes the whole table unusable, including the
    // well-formed entry after it.
    writeFile(b / "en.lproj/Localizable.strings", "\"Cash\" = \"Cash\"\n\"en\" = \"en\";");
    Bundle bundle(b);
    // Key and value are the same text here; the "fallback" answer below is what shows that no
    // entry was kept.
    EXPECT_EQ(bundle.localizedString("Cash", ""), "Cash");
    EXPECT_EQ(bundle.localizedString("en", "fallback"), "fallback");
}

TEST(Bundle, IdentifierAndInformationValues) {
    mbtest::TempHome home;
    home.setDevice(deviceWith({"ko"}));
    Bundle bundle(makeBundle(home.path()));
    const std::string built = bundle.bundleIdentifier();
    EXPECT_FALSE(built.empty());
    // The override also shows through the information dictionary lookup, and an empty identifier
    // removes it and brings the built one back.
    bundle.setBundleIdentifier("com.example.test.widget");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.test.widget");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier"), "com.example.test.widget");
    bundle.setBundleIdentifier("");
    EXPECT_EQ(bundle.bundleIdentifier(), built);

    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").empty());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"),
              bundle.infoDictionary().at("CFBundleShortVersionString"));
    // Comes from ko.lproj/InfoPlist.strings. The en folder has no such file, so after the device
    // change below the unlocalised name answers.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleDisplayName"), "미라북");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NoSuchKey"), "");
    home.setDevice(deviceWith({"en"}));
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleDisplayName"), "Mirabook");
}

TEST(Bundle, MainBundleIsTheProgramsResourcesOrTheEnvironmentsFolder) {
    mbtest::TempHome home;
    // An empty path drops any earlier choice, so the next mainBundle call works out the folder
    // afresh.
    Bundle::setMainBundlePath({});
    Bundle& main = Bundle::mainBundle();
    EXPECT_TRUE(fs::is_directory(main.bundlePath() / "Base.lproj")) << main.bundlePath();

    fs::path other = makeBundle(home.path());
    ::setenv("MIRABOOK_RESOURCES", other.c_str(), 1);
    // Needed after setting the variable, as the main bundle has already been resolved above.
    Bundle::setMainBundlePath({});
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), other);
    ::unsetenv("MIRABOOK_RESOURCES");

    // Pointing the main bundle elsewhere forgets the overrides made before.
    Bundle::mainBundle().setBundleIdentifier("com.example.override");
    Bundle::mainBundle().setStrings({{"a", "b"}});
    Bundle::setMainBundlePath(other);
    EXPECT_NE(Bundle::mainBundle().bundleIdentifier(), "com.example.override");
    // The folder's own table has no "a", so getting the key back proves the injected strings are
    // gone.
    EXPECT_EQ(Bundle::mainBundle().localizedString("a", ""), "a");
    // The main bundle is shared by the process, and this temporary folder should not stay its path
    // after the test.
    Bundle::setMainBundlePath({});
}
