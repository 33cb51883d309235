#include <nlohmann/json.hpp>

#include "PrefsTestKit.h"
#include "foundation/DelegateSettings.h"

namespace {

using prefstest::PrefsTest;

class RemoteSettingsTest : public PrefsTest {};

TEST_F(RemoteSettingsTest, WithoutRemoteValuesTheBuiltInDefaultsApply) {
    // An empty string removes the source file, so the fetch finds no JSON and the getters must
    // answer from defaults.
    launchWithRemote("");
    EXPECT_EQ(UserSettings::FullAdInterval(), 72);
    EXPECT_EQ(UserSettings::AD_EXP_I_SAVE_INTERVAL(), nlohmann::json({{"type", "none"}}));
    EXPECT_EQ(UserSettings::AD_MAIN_BANNER_TYPE(), 2);
    EXPECT_EQ(UserSettings::AD_DAY_POPUP_BANNER_TYPE(), 1);
    EXPECT_EQ(UserSettings::INPUT_BANNER_TYPE(), 1);
    EXPECT_EQ(UserSettings::ETC_BANNER_TYPE(), 1);
    EXPECT_EQ(UserSettings::AD_TYPE_PC_ACTIVE(), 0);
    // The default listed for this key in the fetch log is 2, yet the getter answers 0 for nullptr:
    // a raw value and its getter's answer can differ.
    EXPECT_EQ(UserSettings::AD_BANNER_TAB_GAP(nullptr), 0);
    EXPECT_EQ(UserSettings::locationAdOfKeyboardType(), 0);
    EXPECT_FALSE(UserSettings::liteShowZeroType());
    EXPECT_EQ(UserSettings::AutoSaveTxContent(), 0);
    EXPECT_EQ(UserSettings::ReviewDaysAfterUpdate(), 1);
    // The raw default is 1, as the fetch log test shows; the getter still answers 0 while the
    // language code is "en".
    EXPECT_EQ(UserSettings::ShowShortcutTip(), 0);  // English
    EXPECT_FALSE(UserSettings::SHOW_CONFIG_LOGIN_BOX());
    EXPECT_FALSE(UserSettings::SHOW_UPDATE_INFO());
    EXPECT_EQ(RemoteConfigCommon::configValueWithKey("IN_APP_UPDATE_CONDITION").stringValue(), "");
    EXPECT_EQ(RemoteConfigCommon::configValueWithKey("TxTableView_ErrorFix_2_12_3").numberValue(),
              1);
    // No second fetch follows, so the change from 0 to 1 comes from the language alone, which the
    // getter takes into account at call time.
    setLanguage("ko");
    EXPECT_EQ(UserSettings::ShowShortcutTip(), 1);
}

TEST_F(RemoteSettingsTest, RemoteValuesReplaceDefaultsAndBadOnesAreIgnored) {
    // Types are mixed on purpose: "5" is text that reads as a number and is accepted, while "big"
    // for a number and "maybe" for a flag can't be converted.
    launchWithRemote(R"({
        "AD_I_SHOW_INTERVAL": 48,
        "REVIEW_DAYS_AFTER_UPDATE": "5",
        "SHOW_UPDATE_INFO": true,
        "IN_APP_UPDATE_CONDITION": "2.13.0",
        "AD_MAIN_BANNER_TYPE": "big",
        "SHOW_CONFIG_LOGIN_BOX": "maybe"
    })");
    EXPECT_EQ(UserSettings::FullAdInterval(), 48);
    EXPECT_EQ(UserSettings::ReviewDaysAfterUpdate(), 5);
    EXPECT_TRUE(UserSettings::SHOW_UPDATE_INFO());
    EXPECT_EQ(RemoteConfigCommon::configValueWithKey("IN_APP_UPDATE_CONDITION").stringValue(),
              "2.13.0");
    // The bad values keep their defaults.
    EXPECT_EQ(UserSettings::AD_MAIN_BANNER_TYPE(), 2);
    EXPECT_FALSE(UserSettings::SHOW_CONFIG_LOGIN_BOX());
}

TEST_F(RemoteSettingsTest, SaveIntervalObjectDecidesTheInterstitialInterval) {
    struct Case {
        const char* saveInterval;  // JSON of the remote value
        int interval;
        const char* property;  // user property "ad_i_save_interval", "" when not set
    };
    // An object is accepted directly or as a JSON string holding one, and its interval may be
    // text: the second row gives 12. When the type is "none", empty, missing or not text, or the
    // value is no object, the interval falls back to AD_I_SHOW_INTERVAL, 48 here, and no user
    // property is set.
    const Case cases[] = {
        {R"({"type": "daily", "interval": 24})", 24, "daily"},
        {R"("{\"type\":\"daily\",\"interval\":\"12\"}")", 12, "daily"},
        {R"({"type": "none", "interval": 24})", 48, ""},
        {R"({"type": "", "interval": 24})", 48, ""},
        {R"({"type": 3, "interval": 24})", 48, ""},
        {R"({"interval": 24})", 48, ""},
        {R"("not json")", 48, ""},
        {R"([{"type": "daily", "interval": 24}])", 48, ""},
        {R"("")", 48, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveInterval);
        // The row's text is spliced in unquoted, so it reaches the fetch as the object, array or
        // string it spells.
        launchWithRemote(std::string(R"({"AD_I_SHOW_INTERVAL": 48, "AD_EXP_I_SAVE_INTERVAL": )") +
                         c.saveInterval + "}");
        EXPECT_EQ(UserSettings::FullAdInterval(), c.interval);

        // Clears the calls logged by earlier rows; otherwise the "daily" of the first two could be
        // mistaken for the answer of a row that sets nothing.
        std::filesystem::remove(analytics::Analytics::logPath());
        UserSettings::setDefaultUserProperty();
        std::string property;
        for (const analytics::LoggedCall& call : analytics::Analytics::readLog()) {
            // A call without a value becomes "?", which matches neither "daily" nor "" and so
            // fails the comparison.
            if (call.name == "ad_i_save_interval") property = call.value.value_or("?");
        }
        EXPECT_EQ(property, c.property);
    }
}

TEST_F(RemoteSettingsTest, BannerTypesFollowTheExceptionWindowAndConsent) {
    struct Case {
        fnd::Date now;
        int remote;
        bool gdpr;
        bool consent;
        int expected;
    };
    // These two moments lie one second apart and pin the edge of the window: midnight UTC on 13
    // October is already outside it.
    const fnd::Date lastExceptionMoment = datestest::utc(2025, 10, 12, 23, 59, 59);
    const fnd::Date firstNormalMoment = datestest::utc(2025, 10, 13);
    // Inside the window the answer is 1 whatever the remote value and consent. Outside it the
    // remote type passes through, except 6 where GDPR applies without consent, which becomes 1;
    // type 5 in the same situation stays 5.
    const Case cases[] = {
        {datestest::utc(2024, 1, 1), 2, false, false, 1},
        {lastExceptionMoment, 6, true, true, 1},
        {firstNormalMoment, 2, false, false, 2},
        {firstNormalMoment, 6, true, false, 1},
        {firstNormalMoment, 6, true, true, 6},
        {firstNormalMoment, 6, false, false, 6},
        {firstNormalMoment, 5, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now.timeIntervalSince1970() << " remote " << c.remote
                                        << " gdpr " << c.gdpr << " consent " << c.consent);
        clock_.setNow(c.now);
        consent.gdpr = c.gdpr;
        consent.consent = c.consent;
        const std::string t = std::to_string(c.remote);
        // The four keys get the same type, so one expected number serves for all four getters.
        launchWithRemote(R"({"AD_MAIN_BANNER_TYPE": )" + t + R"(, "AD_DAY_POPUP_BANNER_TYPE": )" +
                         t + R"(, "INPUT_BANNER_TYPE": )" + t + R"(, "ETC_BANNER_TYPE": )" + t +
                         "}");
        EXPECT_EQ(UserSettings::IsExceptionBanner(), c.now < firstNormalMoment);
        EXPECT_EQ(UserSettings::AD_MAIN_BANNER_TYPE(), c.expected);
        EXPECT_EQ(UserSettings::AD_DAY_POPUP_BANNER_TYPE(), c.expected);
        EXPECT_EQ(UserSettings::INPUT_BANNER_TYPE(), c.expected);
        EXPECT_EQ(UserSettings::ETC_BANNER_TYPE(), c.expected);
    }
}

TEST_F(RemoteSettingsTest, EmptyContentIsFilledForInstallsFromVersion250) {
    struct Case {
        const char* firstInstall;
        int remote;
        int expected;
    };
    const Case cases[] = {
        {"2.4.9", 0, 0}, {"2.4.9", 1, 1}, {"2.5.0", 0, 1}, {"2.10.0", 0, 1},
        {"3.0.0", 0, 1}, {"2.5", 0, 0},   {"", 1, 1},      {"2.5.0.1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstInstall) + " remote " + std::to_string(c.remote));
        mb::DelegateSettings::shared().firstInstallVersion = c.firstInstall;
        launchWithRemote(R"({"TX_ADD_CTG_TO_EMPTY_CONTENT": )" + std::to_string(c.remote) + "}");
        EXPECT_EQ(UserSettings::AutoSaveTxContent(), c.expected);
    }
}

TEST_F(RemoteSettingsTest, FetchLogShowsTheOutcomeAndEveryDefaultKey) {
    {
        // The inner scope ends this capture before the second one starts. Were they to overlap,
        // the destructor of the first would remove the sink of the second.
        prefstest::LogCapture log;
        launchWithRemote(R"({"AD_I_SHOW_INTERVAL": 24, "SHOW_UPDATE_INFO": true})");
        // The whole list is compared, so the order of the lines counts, and a key added to the
        // logged defaults needs its line here.
        const std::vector<std::string> expected{
            "Config fetched!",
            "AD_I_SHOW_INTERVAL : 24",
            R"(AD_EXP_I_SAVE_INTERVAL : {"type" : "none"})",
            "AD_MAIN_BANNER_TYPE : 2",
            "AD_DAY_POPUP_BANNER_TYPE : 1",
            "INPUT_BANNER_TYPE : 1",
            "ETC_BANNER_TYPE : 1",
            "AD_BANNER_TAB_GAP : 2",
            "AD_BANNER_KEYBOARD_TOP : 0",
            "AD_TYPE_PC_ACTIVE : 0",
            "TX_ADD_CTG_TO_EMPTY_CONTENT : 0",
            "REVIEW_DAYS_AFTER_UPDATE : 1",
            "SHOW_OLVANE_NOT_SUPPORT : 0",
            "SHOW_SHORTCUT_TIP : 1",
            "SHOW_CONFIG_LOGIN_BOX : false",
            "SHOW_UPDATE_INFO : true",
            "IN_APP_UPDATE_CONDITION : ",
            "CardAssetChartUpdate_2_10_7 : 0",
            "TxTableView_ErrorFix_2_12_3 : 1",
            "remoteConfig.activate!",
        };
        EXPECT_EQ(log.lines, expected);
    }

    // A failed fetch keeps the values activated at the last launch.
    analytics::RemoteConfig::remoteConfig().reset();
    // No fetch has run since the reset, so 24 instead of the built-in 72 shows that activated
    // values survive it.
    EXPECT_EQ(UserSettings::FullAdInterval(), 24);
    prefstest::LogCapture log;
    launchWithRemote("{ not json");
    // Stops the test here when lines are missing, since the checks below index up to lines[2].
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "Config not fetched");
    // rfind with position 0 tests for a prefix. "Error: " has 7 characters, so the size check
    // below demands some text after it.
    EXPECT_EQ(log.lines[1].rfind("Error: ", 0), 0u);
    EXPECT_GT(log.lines[1].size(), 7u);
    EXPECT_EQ(log.lines[2], "AD_I_SHOW_INTERVAL : 24");
    EXPECT_EQ(UserSettings::FullAdInterval(), 24);
    // The kept value comes from the last activation, not from the defaults.
    const auto kept = RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kAdIShowInterval);
    EXPECT_EQ(kept.numberValue(), 24);
    EXPECT_EQ(kept.source(), analytics::RemoteConfigValue::Source::Remote);
}

}  // namespace
