/*
 * Checks the values Config works out from the bundle identifier, the device, the stored sizes and
 * the localisation. Config, the main bundle and the text tables are shared by the whole process,
 * so the fixture resets the bundle around each test, and tests put back other values they change.
 * The usual order is to set the inputs, call Config::initSelf, then read the getters. Content
 * heights are checked as sums of sizes stored beforehand, and languages through temporary
 * localisation folders.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// A fresh home on a phone of the given size, with the main bundle back at
// the program's resources and its overrides forgotten.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override { fnd::Bundle::setMainBundlePath({}); }
    void TearDown() override {
        // A test may have pointed the bundle into the temporary home. TearDown runs before the
        // home member is destroyed, so the path is dropped while the folder still exists.
        fnd::Bundle::setMainBundlePath({});
        LocalizableXmlUtil::setTables({}, {});
    }

    // Starts from a pinned locale and time zone, so a case varies just the idiom, the size and the
    // languages. The call to initSelf has to come last: device values are computed there and would
    // otherwise stay those of the previous device.
    void setDevice(const std::string& idiom, double width, double height,
                   std::vector<std::string> languages = {"en"}) {
        auto d = mbtest::pinnedDevice("en_US", "UTC");
        d.idiom = idiom;
        d.screenWidth = width;
        d.screenHeight = height;
        d.preferredLanguages = std::move(languages);
        home.setDevice(d);
        Config::initSelf();
    }

    mbtest::TempHome home;
};

// Every language flag with its code, to check that at most one is set.
const std::vector<std::pair<std::string, std::function<bool()>>>& languageFlags() {
    // The table holds functions, not results, so it can be built once and still follow a language
    // change.
    static const std::vector<std::pair<std::string, std::function<bool()>>> flags = {
        {"ko", Config::IsKorean},     {"en", Config::IsEnglish},     {"ja", Config::IsJapanese},
        {"tr", Config::IsTurkish},    {"de", Config::IsGerman},      {"it", Config::IsItalinan},
        {"es", Config::IsSpanish},    {"zh_TW", Config::IsChianaTW}, {"zh_CN", Config::IsChianaCN},
        {"pt", Config::IsPortuguese}, {"fr", Config::IsFrench},      {"ru", Config::IsRussian},
        {"id", Config::IsIndonesia},  {"th", Config::IsTh},          {"vi", Config::IsVn},
        {"uk", Config::IsUk},         {"ro", Config::IsRomania},     {"bn", Config::IsBn},
        {"pl", Config::IsPolish},
    };
    return flags;
}

// Gives the codes in table order, so comparing with a list of one code also proves that no other
// flag in the table is set.
std::vector<std::string> setFlags() {
    std::vector<std::string> out;
    for (const auto& [code, flag] : languageFlags())
        if (flag()) out.push_back(code);
    return out;
}

}  // namespace

TEST_F(ConfigTest, EditionFollowsTheBundleIdentifier) {
    struct Case {
        const char* identifier;
        bool adSupported;
    };
    // The ad-supported edition is recognised by a case-sensitive marker found inside the
    // identifier, so prefixes and suffixes do not matter.
    const Case cases[] = {
        {"com.korvaneapps.Zentally", false},
        {"com.korvaneapps.Zentally2", true},
        {"com.korvaneapps.Zentally2.Glancepane", true},  // a plug-in's suffix
        {"group.com.korvaneapps.Zentally2.x", true},     // the marker anywhere
        {"com.korvaneapps.zentally2", false},            // the test is case-sensitive
        {"com.example.other", false},
    };
    for (const Case& c : cases) {
        // The identifier must be in place before initSelf, so that whatever is computed there
        // belongs to this edition.
        fnd::Bundle::mainBundle().setBundleIdentifier(c.identifier);
        Config::initSelf();
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(Config::isAppFree(), c.adSupported);
        EXPECT_EQ(AppUserDefaultGroupName(), c.adSupported
                                                 ? "group.com.Korvaneapps.Zentally2.Zen-Tally"
                                                 : "group.com.Korvaneapps.Zentally.Zen-Tally");
        EXPECT_EQ(AppWidgetName(), c.adSupported ? "TheNewZentallyLite" : "TheNewZentally");
        EXPECT_EQ(Config::BackupFileStart(), c.adSupported ? "_AD" : "");
        // The same height is stored in both editions, but the paid one reports 0, so layouts built
        // on it leave no room for a banner.
        Config::SetAdBannerHeight(52);
        EXPECT_EQ(Config::AdBannerHeight(), c.adSupported ? 52 : 0);
        const std::string review = Config::UrlForReview();
        EXPECT_NE(review.find("mt=8"), std::string::npos) << review;
        // 20 is the length of the expected ending, so the link must finish with it.
        EXPECT_EQ(review.substr(review.size() - 20), "&action=write-review");
    }
    fnd::Bundle::mainBundle().setBundleIdentifier("com.korvaneapps.Zentally");
    Config::initSelf();
    std::string paidReview = Config::UrlForReview();
    fnd::Bundle::mainBundle().setBundleIdentifier("com.korvaneapps.Zentally2");
    Config::initSelf();
    EXPECT_NE(Config::UrlForReview(), paidReview);
    // The stored height outlives the test, so it goes back to 0 for the tests that follow.
    Config::SetAdBannerHeight(0);
}

TEST_F(ConfigTest, DeviceKindAndSizes) {
    struct Case {
        const char* idiom;
        double width, height;
        int type;
        bool phone5, phone6, phone6Plus, small;
        double navi, trendScroll, trendWidth, ratio, budgetTitle;
    };
    // A pad is type 1 whatever its height, even at 568. A phone gets its type from an exact
    // height, so 568.5 falls to type 0. The phone ratio is the width over 320, for example 375 /
    // 320 = 1.171875, and the budget title is 112 times that, 131.25. Pads use the fixed values 1
    // and 122.
    const Case cases[] = {
        {"pad", 1024, 1366, 1, false, false, false, false, 50, 250, 60, 1, 122},
        {"pad", 768, 568, 1, false, false, false, false, 50, 250, 60, 1, 122},
        {"phone", 320, 568, 3, true, false, false, true, 44, 150, 54, 1, 112},
        {"phone", 375, 667, 4, false, true, false, true, 44, 194, 54, 1.171875, 131.25},
        {"phone", 414, 736, 5, false, false, true, false, 44, 194, 54, 1.29375, 144.9},
        {"phone", 390, 844, 0, false, false, false, false, 44, 194, 54, 1.21875, 136.5},
        {"phone", 320, 568.5, 0, false, false, false, false, 44, 194, 54, 1, 112},
    };
    for (const Case& c : cases) {
        setDevice(c.idiom, c.width, c.height);
        SCOPED_TRACE(std::string(c.idiom) + " " + std::to_string(c.height));
        EXPECT_EQ(Config::IS_IPAD(), std::string(c.idiom) == "pad");
        EXPECT_EQ(Config::IS_IPHONE(), std::string(c.idiom) == "phone");
        EXPECT_EQ(Config::MyDeviceType(), c.type);
        EXPECT_EQ(Config::IS_IPHONE_5(), c.phone5);
        EXPECT_EQ(Config::IS_IPHONE_6(), c.phone6);
        EXPECT_EQ(Config::IS_IPHONE_6_PLUS(), c.phone6Plus);
        EXPECT_EQ(Config::IsSmallDevice(), c.small);
        EXPECT_EQ(Config::NaviBarHeight(), c.navi);
        EXPECT_EQ(Config::TrendScrollHeight(), c.trendScroll);
        EXPECT_EQ(Config::TrendBasicWidth(), c.trendWidth);
        EXPECT_EQ(Config::TrendPadding(), 40);
        EXPECT_EQ(ScreenWidth(), c.width);
        EXPECT_EQ(ScreenHeight(), c.height);
        EXPECT_DOUBLE_EQ(ScreenRatio(), c.ratio);
        EXPECT_DOUBLE_EQ(BudgetTitleWidth(), c.budgetTitle);
        // The gauge takes what the title leaves, less 20: for a width of 390 that is 390 - 136.5 -
        // 20 = 233.5.
        EXPECT_DOUBLE_EQ(BudgetGageWidth(), c.width - c.budgetTitle - 20);
    }
}

TEST_F(ConfigTest, ContentHeightsFromTheStoredSizes) {
    // The banner height counts in the ad-supported edition, so the sums further down need this
    // identifier.
    fnd::Bundle::mainBundle().setBundleIdentifier("com.korvaneapps.Zentally2");
    setDevice("phone", 390, 844);
    Config::SetWindowSize(390, 844);
    // The arguments are the status bar, the bottom notch and the tab bar, in that order.
    Config::SetDeviceSize(47, 34, 83);
    Config::SetAdBannerHeight(0);
    EXPECT_EQ(Config::WindowWidth(), 390);
    EXPECT_EQ(Config::BottomNotchHeight(), 34);
    // 844 less the status bar 47 and the navigation bar 44 is 753, and the content height is 2
    // less, 751. Taking off the tab bar, 83, gives 668. The height above the tab bar leaves out
    // the extra 2: 844 - 47 - 44 - 83 = 670. Without a navigation bar it is 844 - 47 - 2 = 795.
    EXPECT_EQ(ContentHeight(), 751);
    EXPECT_EQ(ContentHeightWithAdArea(), 751);
    EXPECT_EQ(ContentHeightWithTabBar(), 668);
    EXPECT_EQ(ContentHeightAboveTabBar(), 670);
    EXPECT_EQ(ContentHeightNoNavigation(), 795);

    // The banner takes 50 from the height with a tab bar (668 to 618) and from the one without
    // navigation (795 to 745), but the height above the tab bar does not count it.
    Config::SetAdBannerHeight(50);
    EXPECT_EQ(ContentHeightWithTabBar(), 618);
    EXPECT_EQ(ContentHeightAboveTabBar(), 670);
    EXPECT_EQ(ContentHeightNoNavigation(), 745);
    Config::SetTabBarHeight(49);
    // 751 less the new tab bar 49 and the banner 50.
    EXPECT_EQ(ContentHeightWithTabBar(), 652);
    Config::SetAdBannerHeight(0);

    // Storing the device sizes computes the device values again.
    auto d = home.device();
    d.idiom = "pad";
    home.setDevice(d);
    // Changing the device alone does not refresh Config, so the phone's height is still reported.
    EXPECT_EQ(Config::NaviBarHeight(), 44);
    Config::SetDeviceSize(24, 20, 65);
    EXPECT_EQ(Config::NaviBarHeight(), 50);
    EXPECT_EQ(Config::StatusBarHeight(), 24);
    EXPECT_EQ(Config::TabBarHeight(), 65);
    EXPECT_EQ(Config::WindowHeight(), 844);  // untouched by initSelf
}

TEST_F(ConfigTest, FlagsSetByOtherParts) {
    // These flags are set from outside and not derived from the device, so initSelf must leave
    // them as they are.
    Config::SetNeedAppUpdate(true);
    Config::initSelf();
    EXPECT_TRUE(Config::NeedAppUpdate());
    Config::SetNeedAppUpdate(false);
    EXPECT_FALSE(Config::NeedAppUpdate());
    Config::setIsInitAd();
    Config::initSelf();
    EXPECT_TRUE(Config::isInitAd());
}

TEST_F(ConfigTest, LanguageOfTheRunningLocalisation) {
    struct Case {
        std::vector<std::string> languages;
        const char* name;
        bool longLanguage;
    };
    // The first preferred language that has a localisation wins: French has none, so Korean is
    // taken when it comes next, and English when nothing else is listed.
    const Case cases[] = {
        {{"ko-KR"}, "ko", false},
        {{"en-US"}, "en", true},
        {{"fr-FR", "ko"}, "ko", false},
        {{"fr-FR"}, "en", true},  // no French localisation: the development language
    };
    for (const Case& c : cases) {
        setDevice("phone", 390, 844, c.languages);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Config::LanguageName(), c.name);
        EXPECT_EQ(setFlags(), std::vector<std::string>{c.name});
        EXPECT_EQ(Config::IsLongLanguage(), c.longLanguage);
    }
}

// The name is the value stored under the key "en" in the chosen strings file, not the folder's
// name: zh-Hant.lproj gives "zh_TW".
TEST_F(ConfigTest, LanguageNameComesFromTheLocalisationsOwnEntry) {
    fs::path b = home.path() / "bundle";
    auto write = [&](const std::string& folder, const std::string& text) {
        fs::create_directories(b / folder);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the bundle is read.
        std::ofstream(b / folder / "Localizable.strings") << text;
    };
    write("zh-Hant.lproj", "\"en\" = \"zh_TW\";");
    write("ja.lproj", "\"Cash\" = \"現金\";");  // no "en" entry
    write("xx.lproj", "\"en\" = \"xx\";");
    write("pt.lproj", "\"en\" = \"pt\";");
    fnd::Bundle::setMainBundlePath(b);

    struct Case {
        const char* language;
        const char* name;
        std::vector<std::string> flags;
        bool longLanguage;
    };
    // Without its own entry the Japanese folder reports "en" and is treated as English,
    // long-language flag included. An unknown name such as "xx" is passed through but raises no
    // flag. The region in pt-BR still finds the pt folder.
    const Case cases[] = {
        {"zh-TW", "zh_TW", {"zh_TW"}, false},
        {"ja", "en", {"en"}, true},
        {"xx", "xx", {}, false},
        {"pt-BR", "pt", {"pt"}, true},
    };
    for (const Case& c : cases) {
        setDevice("phone", 390, 844, {c.language});
        SCOPED_TRACE(c.language);
        EXPECT_EQ(Config::LanguageName(), c.name);
        EXPECT_EQ(setFlags(), c.flags);
        EXPECT_EQ(Config::IsLongLanguage(), c.longLanguage);
    }
}

TEST_F(ConfigTest, VersionAndTableWords) {
    setDevice("phone", 390, 844, {"ko-KR"});
    // Checked first, so that the comparison below cannot pass on two empty texts.
    EXPECT_FALSE(Config::appShortVersion().empty());
    EXPECT_EQ(Config::appShortVersion(),
              fnd::Bundle::mainBundle().infoDictionary().at("CFBundleShortVersionString"));

    LocalizableXmlUtil::setTables({}, {});
    EXPECT_EQ(Config::appTextCancel(), "");  // a missing key is the empty text
    // Loads the words for the language now in force, so it must run after setDevice and again
    // after each language change.
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(Config::appTextTransfer(), "이체");
    EXPECT_EQ(Config::appTextIncome(), "수입");
    EXPECT_EQ(Config::appTextExpenses(), "지출");
    EXPECT_EQ(Config::appTextCancel(), "취소");

    setDevice("phone", 390, 844, {"de"});
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    // There are no German words here, so the English ones are used.
    EXPECT_EQ(Config::appTextIncome(), "Income");
    EXPECT_EQ(Config::appTextCancel(), "Cancel");
}
