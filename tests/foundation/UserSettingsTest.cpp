/*
 * Stores raw preference values or an old settings file, calls the static settings methods and
 * compares what they answer. The stored preferences are the shared state: a test writes them
 * through the standard defaults under the settings' own keys, or lets a setter write and looks at
 * the result. Language, device, remote configuration and bundle are set before the calls that
 * depend on them. The second fixture covers the older file, which is read by key and first copied
 * from the bundle when it is missing.
 */
#include <nlohmann/json.hpp>

#include "PrefsTestKit.h"
#include "SignInTestKit.h"
#include "foundation/AppThemeColor.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/DataHome.h"

namespace {

using fnd::DefaultsValue;
using prefstest::PrefsTest;

class UserSettingsTest : public PrefsTest {};

TEST_F(UserSettingsTest, VersionTextsCarryTheEditionMark) {
    const std::string version = Config::appShortVersion();
    ASSERT_FALSE(version.empty());

    // The two forms share the version and the mark; the one sent with requests adds a final S. In
    // the ad edition an F goes into the mark, so " AP" becomes " AFP" and " APS" becomes " AFPS".
    EXPECT_EQ(UserSettings::appVersionDisplaySettingTab(), version + " AP");
    EXPECT_EQ(UserSettings::appVersionRequestCloud(), version + " APS");
    setAdEdition(true);
    EXPECT_EQ(UserSettings::appVersionDisplaySettingTab(), version + " AFP");
    EXPECT_EQ(UserSettings::appVersionRequestCloud(), version + " AFPS");
}

TEST_F(UserSettingsTest, FeedbackMailLinesDescribeDeviceUserAndSettings) {
    // Everything that appears in the lines is pinned here, so the expected texts do not depend on
    // the machine that runs the test.
    fnd::DeviceSettings device = mbtest::pinnedDevice("ko_KR", "Asia/Seoul");
    device.model = "iPhone 15 Pro";
    device.systemVersion = "17.4";
    home_.setDevice(device);
    setLanguage("ko");
    LocalizableXmlUtil::setTables({{"config_button_text8_content_system", "OS:"},
                                   {"config_button_text8_content_model", "Model:"},
                                   {"config_button_text8_content_locale", "Locale:"}},
                                  {});
    // This 25 is the last number of the locale line: "ko_KR(ko, 25)" holds the device locale, the
    // app language and the start day of the period.
    datestest::PeriodSettingsScope startDay(25);
    const std::string version = UserSettings::appVersionRequestCloud();

    EXPECT_EQ(UserSettings::deviceSystemInfoForEmail(), "OS: 17.4, " + version);
    EXPECT_EQ(UserSettings::deviceModelInfoForEmail(), "Model: iPhone 15 Pro");
    EXPECT_EQ(UserSettings::deviceLocaleForEmail(), "Locale: ko_KR(ko, 25)");

    // Signing in puts "L, " between the system version and the app version. The sign-in itself is
    // asserted first, so a failed login is not mistaken for a missing mark.
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u-1", "d-1")));
    ASSERT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(UserSettings::deviceSystemInfoForEmail(), "OS: 17.4, L, " + version);
}

TEST_F(UserSettingsTest, MissingPreferencesAnswerAFreshInstall) {
    EXPECT_FALSE(UserSettings::isFirstApp());
    // Without a stored time the answer is the present moment. The two sides call the clock
    // separately, so equality needs a clock that stands still between them.
    EXPECT_EQ(UserSettings::firstAppLaunchTime(), fnd::Date::now());
    EXPECT_FALSE(UserSettings::isNotificationRegister());
    EXPECT_EQ(UserSettings::tabuloCloseCount(), 0);
    EXPECT_FALSE(UserSettings::IsReadNewPCEditBanner());
    EXPECT_FALSE(UserSettings::IsReadInputShortcutTip());
    EXPECT_EQ(UserSettings::AppTrackingShowType(), 0);
    EXPECT_FALSE(UserSettings::IsExceptionShowConfigLoginBox());
    EXPECT_FALSE(UserSettings::IsShowMainAdBannerView());
    // A list that was never saved is nullopt, not an empty list; the account group test below
    // shows when each of them occurs.
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(), std::nullopt);
}

TEST_F(UserSettingsTest, FlagsReadWhatOtherPartsStore) {
    // Text flags count only the exact "YES".
    struct Case {
        DefaultsValue stored;
        bool expected;
    };
    // A stored boolean true also counts as false, because these two flags are compared as text.
    // Lower case and empty text fail the same comparison.
    for (const Case& c : {Case{"YES", true}, Case{"NO", false}, Case{"yes", false},
                          Case{true, false}, Case{"", false}}) {
        SCOPED_TRACE(c.stored.toJSON());
        standard().setObject(c.stored, UserSettings::kIsFirstApp);
        standard().setObject(c.stored, UserSettings::kIsNotificationRegister);
        EXPECT_EQ(UserSettings::isFirstApp(), c.expected);
        EXPECT_EQ(UserSettings::isNotificationRegister(), c.expected);
    }

    const fnd::Date firstLaunch = datestest::utc(2023, 5, 1, 8);
    standard().setObject(firstLaunch, UserSettings::kFirstAppLaunchTime);
    standard().setObject(4, UserSettings::kAppTrackingShowType);
    // Unlike the two text flags above, this one is stored and read as a real boolean.
    standard().setObject(true, UserSettings::kConfigLogInBox);
    EXPECT_EQ(UserSettings::firstAppLaunchTime(), firstLaunch);
    EXPECT_EQ(UserSettings::AppTrackingShowType(), 4);
    EXPECT_TRUE(UserSettings::IsExceptionShowConfigLoginBox());

    // Writes are on disk at once: they survive a restart.
    UserSettings::setTabuloCloseCount(3);
    UserSettings::ReadNewPCEditBanner();
    UserSettings::ReadInputShortcutTip();
    // Called for its write as well as its answer: the last check of this test expects false under
    // the key, which the test never sets itself.
    EXPECT_FALSE(UserSettings::checkIsShowMainAdBannerView());
    // Drops the shared defaults object, so the reads below must come from what was written to disk
    // and not from memory.
    fnd::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(UserSettings::tabuloCloseCount(), 3);
    EXPECT_TRUE(UserSettings::IsReadNewPCEditBanner());
    EXPECT_TRUE(UserSettings::IsReadInputShortcutTip());
    EXPECT_EQ(standard().objectForKey(UserSettings::kIsShowMainAdBannerView), DefaultsValue(false));
}

TEST_F(UserSettingsTest, TipsShowInTheirLanguagesUntilRead) {
    struct Case {
        const char* language;
        const char* remote;  // the maker's configuration
        bool pcBanner;
        bool shortcutTip;
    };
    // The language decides first and the configuration can then only take the shortcut tip away: 0
    // hides it in Korean, while 1 does not bring it to zh_TW. The banner shows in Korean and
    // Japanese whatever the configuration says.
    const Case cases[] = {
        {"ko", "", true, true},
        {"ko", R"({"SHOW_SHORTCUT_TIP": 0})", true, false},
        {"ja", "", true, false},
        {"en", "", false, false},
        {"zh_TW", R"({"SHOW_SHORTCUT_TIP": 1})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.remote);
        setLanguage(c.language);
        launchWithRemote(c.remote);
        EXPECT_EQ(UserSettings::IsShowNewPCEditBanner(), c.pcBanner);
        EXPECT_EQ(UserSettings::IsShowInputShortcutTip(), c.shortcutTip);
    }

    // Goes back to the pair that showed both tips in the first row, so that the false answers
    // below can come from nothing but the read marks.
    setLanguage("ko");
    launchWithRemote("");
    UserSettings::ReadNewPCEditBanner();
    UserSettings::ReadInputShortcutTip();
    EXPECT_FALSE(UserSettings::IsShowNewPCEditBanner());
    EXPECT_FALSE(UserSettings::IsShowInputShortcutTip());
}

TEST_F(UserSettingsTest, ThemeIsOneObjectUpdatedInPlace) {
    // The pointer is kept for the whole test. The later checks read through it, as a screen would
    // that fetched the theme once and held on to it.
    std::shared_ptr<AppThemeColor> first = UserSettings::getAppThemeColor();
    EXPECT_EQ(first->color(), "WHITE");
    EXPECT_EQ(first->mode(), "SYNC");

    standard().setObject("RED", UserSettings::kAppThemeColor);
    standard().setObject("DARK", UserSettings::kAppThemeMode);
    // The stored values reach the shared object during this call. Writing the preferences alone is
    // not what the test relies on; the getter is called again after each change.
    std::shared_ptr<AppThemeColor> second = UserSettings::getAppThemeColor();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->color(), "RED");
    EXPECT_EQ(first->mode(), "DARK");

    // An empty text counts as no choice, so both values go back to the defaults a fresh install
    // shows, WHITE and SYNC.
    standard().setObject("", UserSettings::kAppThemeColor);
    standard().setObject("", UserSettings::kAppThemeMode);
    // The result is dropped on purpose: the call matters for refreshing the object that first
    // points to.
    UserSettings::getAppThemeColor();
    EXPECT_EQ(first->color(), "WHITE");
    EXPECT_EQ(first->mode(), "SYNC");
}

TEST_F(UserSettingsTest, RecordsTabTitlesComeFromTheMainBundleInChinese) {
    // The table holds the same English words for each language tried, so a Chinese title can only
    // have come from the bundle strings.
    LocalizableXmlUtil::setTables(
        {{"main_option_text1", "Daily"}, {"main_option_text2", "Calendar"}}, {});
    const std::unordered_map<std::string, std::string> bundleTitles{{"MainTabSubTitle1", "每日"},
                                                                    {"MainTabSubTitle2", "日曆"}};
    struct Case {
        const char* language;
        const char* daily;
        const char* calendar;
    };
    for (const Case& c : {Case{"en", "Daily", "Calendar"}, Case{"ko", "Daily", "Calendar"},
                          Case{"zh_TW", "每日", "日曆"}, Case{"zh_CN", "每日", "日曆"}}) {
        SCOPED_TRACE(c.language);
        // The bundle titles are handed over for en and ko too. Those rows therefore prove that the
        // bundle is passed over there, not that it was empty.
        setLanguage(c.language, bundleTitles);
        EXPECT_EQ(UserSettings::transSubTabTextDaily(), c.daily);
        EXPECT_EQ(UserSettings::transSubTabTextCanlendar(), c.calendar);
        // The settings variant stays with the table even in Chinese, where the tab title of the
        // same page comes from the bundle.
        EXPECT_EQ(UserSettings::transSubTabTextCanlendarSetting(), "Calendar");
    }
}

TEST_F(UserSettingsTest, AccountGroupNotesKeepEveryEntryUntilRemoved) {
    UserSettings::saveUserDefaultOrgCheckCardAssetGroup("g-1");
    UserSettings::saveUserDefaultOrgCheckCardAssetGroup("g-2");
    // Saving appends without looking for an equal entry, so "g-1" is held twice and the order of
    // saving is kept.
    UserSettings::saveUserDefaultOrgCheckCardAssetGroup("g-1");
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(),
              (std::vector<std::string>{"g-1", "g-2", "g-1"}));

    // One removal takes out each equal entry, both "g-1" here, and not just the first match.
    UserSettings::removeUserDefaultOrgCheckCardAssetGroup("g-1");
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(),
              (std::vector<std::string>{"g-2"}));
    // Removing the last entry leaves an empty list under the key. This is a different state from
    // the nullopt that follows once the key itself is gone.
    UserSettings::removeUserDefaultOrgCheckCardAssetGroup("g-2");
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(), std::vector<std::string>{});

    UserSettings::removeUserDefaultOrgCheckCardAssetGroupAll();
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(), std::nullopt);
    EXPECT_TRUE(standard().objectForKey(UserSettings::kOrgCheckCardAssetGroup).isNull());
    // Saving must also work with no list stored: it starts a new one instead of requiring an
    // existing list.
    UserSettings::saveUserDefaultOrgCheckCardAssetGroup("g-3");
    EXPECT_EQ(UserSettings::getListUserDefaultOrgCheckCardAssetGroup(),
              (std::vector<std::string>{"g-3"}));
}

// The settings file of earlier versions, in the documents folder.
class OldSettingsFileTest : public PrefsTest {
  protected:
    // A failed assertion here leaves only this helper, not the calling test, which then goes on
    // with whatever file was there before. The failure is still reported.
    static void writeOldFile(const std::string& text) {
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(UserSettings::getUserSettingsPath(), text));
    }
};

TEST_F(OldSettingsFileTest, BothTextFormsAnswerByKey) {
    EXPECT_EQ(UserSettings::getUserSettingsPath(),
              fnd::DataHome::documents() / "InfoPlist.strings");

    // The older text form has no types, so quoted or not, each value comes back as text: "60" and
    // not 60. The comment in front of the entries is skipped.
    writeOldFile("/* earlier settings */\n\"passcode_delay\" = \"60\";\nsound = off;\n");
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("passcode_delay"), DefaultsValue("60"));
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("sound"), DefaultsValue("off"));
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("missing"), DefaultsValue(""));

    writeOldFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>passcode_delay</key><integer>60</integer>
  <key>sound</key><false/>
  <key>title</key><string>Mira</string>
</dict></plist>)");
    // The XML form keeps the type of each value, so the same key now gives a number and the flag a
    // boolean. Callers have to accept either kind.
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("passcode_delay"), DefaultsValue(60));
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("sound"), DefaultsValue(false));
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("title"), DefaultsValue("Mira"));
    // A missing key answers empty text in both forms, not a null value, so a caller cannot tell it
    // from a setting stored as empty.
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("missing"), DefaultsValue(""));

    // An unreadable file, or one that holds no dictionary, answers nothing.
    for (const char* bad : {"\"a\" = ", "<plist><array/></plist>", "bplist00..."}) {
        // The inputs fail in different ways: an entry cut off before its value, a well-formed
        // property list whose root is an array, and a binary header with no usable content after
        // it.
        SCOPED_TRACE(bad);
        writeOldFile(bad);
        EXPECT_EQ(UserSettings::getUserSettingOfPlist("a"), DefaultsValue(""));
    }
}

TEST_F(OldSettingsFileTest, AMissingFileIsFirstCopiedFromTheBundle) {
    // No file and no bundle resource: nothing to answer, nothing made.
    fnd::Bundle::setMainBundlePath(home_.path() / "no-resources");
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("sound"), DefaultsValue(""));
    // A failed copy must not leave an empty file behind. It would pass for the user's own file,
    // and the bundle would then not be copied once it is there.
    EXPECT_FALSE(fnd::FileUtil::fileExists(UserSettings::getUserSettingsPath()));

    const std::filesystem::path resources = home_.path() / "resources";
    fnd::FileUtil::createDirectory(resources);
    // The resource carries the same name as the file in the documents folder, which is how the
    // copy finds it.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(resources / "InfoPlist.strings", "sound = on;"));
    fnd::Bundle::setMainBundlePath(resources);
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("sound"), DefaultsValue("on"));
    // The copy is compared as raw text: reading a setting brings the file over unchanged instead
    // of writing it anew from parsed values.
    EXPECT_EQ(fnd::FileUtil::readAll(UserSettings::getUserSettingsPath()), "sound = on;");

    // From then on the copy is read, not the bundle.
    writeOldFile("sound = off;");
    // The bundle still says on, so the answer off shows that an existing file is neither replaced
    // nor merged.
    EXPECT_EQ(UserSettings::getUserSettingOfPlist("sound"), DefaultsValue("off"));
}

}  // namespace
