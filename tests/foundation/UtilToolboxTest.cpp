/*
 * Exercises the Util helpers: pure functions run through tables of cases, while the others run
 * against settings, files and a clock prepared for the test. A temporary home keeps stored values
 * apart, but the main bundle, Config, the loaded texts and DelegateSettings belong to the process,
 * so tests that change them put them back. Where a case depends on the bundle identifier or the
 * device, that is set first and Config::initSelf runs after it. The paste and notice fixtures seed
 * the stored values which their tests then read through Util.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "DatesTestKit.h"
#include "SignInTestKit.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using datestest::utc;
using fnd::DefaultsValue;
using fnd::UserDefaults;
using nlohmann::json;

// Each call opens the suite anew, so values written through one handle are read back through
// another. The result is dereferenced unchecked: the group name must give a suite.
UserDefaults group() {
    return *UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
}

// A token whose payload holds the claims, in Base64url without padding.
std::string tokenWith(const std::string& payloadJson) {
    std::string p = fnd::Base64::encode(payloadJson);
    while (!p.empty() && p.back() == '=') p.pop_back();
    for (char& c : p) c = c == '+' ? '-' : c == '/' ? '_' : c;
    // The outer parts are constants that do not depend on the payload, so only a reader that skips
    // verification can use this token.
    return "eyJhbGciOiJIUzI1NiJ9." + p + ".c2lnbmF0dXJl";
}

TEST(UtilToolboxTest, VersionComparison) {
    struct Case {
        const char* a;
        const char* b;
        // True when b is at least a: the second argument is the one that must be high enough.
        bool atLeast;
    };
    // Compared as text, "10" would sort before "3" and fail the first case. The leftmost differing
    // part decides, so 2.11.9 stays below 2.12.0 despite its larger last number. Anything but
    // three parts on either side gives false, even where the numbers agree.
    const Case cases[] = {
        {"2.11.3", "2.11.10", true},  // parts compare as numbers, not texts
        {"2.12.0", "2.11.9", false},   {"2.11.3", "2.11.3", true}, {"1.9.9", "2.0.0", true},
        {"3.0.0", "2.99.99", false},   {"2.11", "2.11.0", false},  // two parts
        {"2.11.0", "2.11.0.1", false}, {"", "1.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Util::isCheckVersion(c.a, c.b), c.atLeast);
    }
}

TEST(UtilToolboxTest, BackupNamesCarryLocalDateAndTimeWithLeadingZeros) {
    struct Case {
        const char* timeZone;
        fnd::Date now;
        bool adEdition;
        const char* name;
    };
    // The name uses the device's time zone: 00:30:15 UTC is 09:30:15 in Seoul, nine hours ahead.
    // The ad edition adds "_AD" before the extension.
    const Case cases[] = {
        {"UTC", utc(2025, 3, 1, 0, 0, 5), false, "20250301_000005.ztbak"},
        {"Asia/Seoul", utc(2024, 1, 5, 0, 30, 15), false, "20240105_093015.ztbak"},
        {"UTC", utc(2024, 12, 31, 23, 59, 59), false, "20241231_235959.ztbak"},
        {"UTC", utc(2024, 7, 1, 10, 1, 1), true, "20240701_100101_AD.ztbak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mbtest::TempHome home("ko_KR", c.timeZone);
        mbtest::ManualClock clock(c.now);
        // The identifier must be in place before Config::initSelf, or the name would follow the
        // edition of the previous case.
        fnd::Bundle::mainBundle().setBundleIdentifier(c.adEdition ? Config::kAdSupportedIdentifier
                                                                  : "");
        Config::initSelf();
        EXPECT_EQ(Util::createBackFileName(), c.name);
    }
    // The last case leaves the ad edition switched on for the whole process, and later tests would
    // inherit it.
    fnd::Bundle::mainBundle().setBundleIdentifier("");
    Config::initSelf();
}

TEST(UtilToolboxTest, TokenDatesComeFromTheUnverifiedPayload) {
    // "~~~" encodes to Base64 with "+", so the url-safe alphabet is exercised.
    const std::string token = tokenWith(
        R"({"iat":1700000000000,"exp":1700003600999,"n":"~~~","t":"1700000000000","o":{}})");
    // Guards the test data: the fixed outer parts hold no '-', so finding one proves that the
    // payload needs the url-safe alphabet.
    ASSERT_NE(token.find('-'), std::string::npos);
    // Claims are in milliseconds and dates in whole seconds: 1700003600999 becomes 1700003600, one
    // hour after "iat".
    EXPECT_EQ(Util::DateWithToken(token, "iat"), utc(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(Util::DateWithToken(token, "exp"), utc(2023, 11, 14, 23, 13, 20));  // ms cut
    EXPECT_EQ(Util::DictionaryWithToken(token)->at("n"), "~~~");

    // Header and signature play no part: nothing is verified.
    const std::string payload = token.substr(token.find('.') + 1);
    EXPECT_TRUE(Util::DateWithToken("x." + payload, "iat").has_value());

    // The list covers missing or empty parts, undecodable text, and content that is not a JSON
    // object. "[1,2]" is valid JSON and still refused, because claims are looked up by name.
    for (const std::string& bad :
         {std::string(), std::string("abc"), std::string("abc."), std::string("a.!!.c"),
          std::string("a.e30x.c"), tokenWith("[1,2]"), tokenWith("not json")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Util::DictionaryWithToken(bad).has_value());
        EXPECT_FALSE(Util::DateWithToken(bad, "exp").has_value());
    }
    EXPECT_FALSE(Util::DateWithToken(token, "nbf").has_value());                // missing claim
    EXPECT_FALSE(Util::DateWithToken(token, "o").has_value());                  // not a number
    EXPECT_EQ(Util::DateWithToken(token, "t"), utc(2023, 11, 14, 22, 13, 20));  // numeric text
}

// The UUID is searched for inside the text, in either letter case, so a true result does not mean
// that the whole text is a UUID. Two of them, even different ones, give false, as does a last
// group one digit short.
TEST(UtilToolboxTest, UuidMustOccurExactlyOnce) {
    struct Case {
        const char* text;
        bool isUuid;
    };
    const Case cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"photo_0f8fad5b-d9cb-469f-a165-70867728950e.jpg", true},
        {"0f8fad5b-d9cb-469f-a165-70867728950e/0f8fad5b-d9cb-469f-a165-70867728950f", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::isUUID(c.text), c.isUuid);
    }
}

// The colour is picked by index modulo 11 although the list holds 12: index 25 gives 25 - 22 = 3,
// the fourth colour.
TEST(UtilToolboxTest, ChartColoursCycleThroughElevenOfTwelve) {
    ASSERT_EQ(Util::colorListChart().size(), 12u);
    EXPECT_EQ(Util::strChartColorByIndex(0), "#ff6e63");
    EXPECT_EQ(Util::strChartColorByIndex(10), "#e373a2");
    EXPECT_EQ(Util::strChartColorByIndex(11), "#ff6e63");  // "#ffa300" never comes
    EXPECT_EQ(Util::strChartColorByIndex(25), "#FEE700");
}

TEST(UtilToolboxTest, MissingNamesShowOnlyInKorean) {
    fnd::Bundle::setMainBundlePath({});
    for (const auto& [language, expected] :
         {std::pair<const char*, const char*>{"ko", "미분류"}, {"en", ""}}) {
        mbtest::TempHome home;
        auto device = home.device();
        device.preferredLanguages = {language};
        // The language has to be saved before the two loading calls below, or they would work from
        // the home's default device.
        home.setDevice(device);
        Config::initSelf();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        EXPECT_EQ(Util::AssetNameException(), expected) << language;
    }
    // The loaded texts outlive the temporary home, so they are emptied for the tests that follow.
    LocalizableXmlUtil::setTables({}, {});
}

// The result is -1 when no version is stored, 0 when the stored one matches the bundle's and 1
// when it differs. The call also stores the current version, which is why asking twice in a row
// gives 0 the second time.
TEST(UtilToolboxTest, LaunchTypeFollowsTheStoredVersion) {
    mbtest::TempHome home;
    fnd::Bundle::setMainBundlePath({});
    EXPECT_EQ(Util::appLaunchType(), -1);
    EXPECT_EQ(Util::appLaunchType(), 0);

    // An update: the bundle now says another version.
    const fs::path bundle = home.path() / "bundle";
    fs::create_directories(bundle / "en.lproj");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // bundle is read.
    std::ofstream(bundle / "en.lproj" / "InfoPlist.strings")
        << "\"CFBundleShortVersionString\" = \"99.0.0\";";
    fnd::Bundle::setMainBundlePath(bundle);
    EXPECT_EQ(Util::appLaunchType(), 1);
    EXPECT_EQ(Util::getUserDefaultStandard("LastAppVersion"), DefaultsValue("99.0.0"));
    EXPECT_EQ(Util::appLaunchType(), 0);
    fnd::Bundle::setMainBundlePath({});
}

// A key's value is copied only if the old file has a non-empty one, but its marker, the key plus
// "fix", is set in any case. A key that was empty or absent the first time therefore counts as
// done too.
TEST(UtilToolboxTest, OldSettingsAreCopiedOncePerKey) {
    mbtest::TempHome home;
    const fs::path file = fnd::DataHome::documents() / "InfoPlist.strings";
    std::ofstream(file) << "\"appStartScreen\" = \"2\";\n\"empty\" = \"\";";

    constexpr const char* keys[] = {"appStartScreen", "empty", "absent"};
    Util::migrationUserSettingKeyValues(keys);
    EXPECT_EQ(Util::getUserDefaultStandard("appStartScreen"), DefaultsValue("2"));
    EXPECT_TRUE(Util::getUserDefaultStandard("empty").isNull());
    EXPECT_TRUE(Util::getUserDefaultStandard("absent").isNull());
    for (const char* marker : {"appStartScreenfix", "emptyfix", "absentfix"})
        EXPECT_EQ(Util::getUserDefaultStandard(marker), DefaultsValue("YES")) << marker;

    // Done once: a later value in the old file (or a user's change) stays.
    std::ofstream(file) << "\"appStartScreen\" = \"3\";";
    // Three values now compete: "2" copied earlier, "3" in the file and "4" set here. Only a
    // second copy could bring "3" back.
    Util::setUserDefaultStandard("appStartScreen", "4");
    Util::migrationUserSettingKeyValues(keys);
    EXPECT_EQ(Util::getUserDefaultStandard("appStartScreen"), DefaultsValue("4"));
}

class PasteTest : public ::testing::Test {
  protected:
    void SetUp() override { Config::initSelf(); }
    // The paste setting lives in a process-wide object that the temporary home does not cover, so
    // it is reset to its defaults here.
    void TearDown() override { mb::DelegateSettings::shared() = {}; }
    // As a member it is built before SetUp runs, so Config::initSelf already works with the
    // temporary home.
    mbtest::TempHome home_;
};

// The text comes from the pasteboard if the setting is "1" and the pasteboard text is not empty,
// otherwise from the stored "textClip", and is empty when neither exists.
TEST_F(PasteTest, PasteboardCountsOnlyWhileThePasteSettingIsOn) {
    struct Case {
        const char* setting;
        const char* board;  // nullptr: nothing on the pasteboard
        const char* textClip;
        const char* text;
    };
    const Case cases[] = {
        {"1", "pasted", "parked", "pasted"},
        {"0", "pasted", "parked", "parked"},  // setting off: the pasteboard is ignored
        {"", "pasted", "parked", "parked"},
        {"1", "", "parked", "parked"},  // an empty pasteboard text does not count
        {"1", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << (c.board ? c.board : "-"));
        // A fresh home for each case: the last one expects an empty text and would otherwise find
        // "parked" from the case before.
        mbtest::TempHome home;
        mb::DelegateSettings::shared().smsPasteBtnShow = c.setting;
        if (c.board) fnd::Pasteboard::generalPasteboard().setString(c.board);
        if (c.textClip) group().setObject(c.textClip, "textClip");
        EXPECT_EQ(Util::GeneralPasteboard() != nullptr, std::string(c.setting) == "1");
        EXPECT_EQ(Util::stringPastBoard(), c.text);
    }
}

// Counting also writes: the stored list is replaced by one without its empty texts. A missing list
// counts as 0 and is not created.
TEST_F(PasteTest, CountingDropsEmptyTexts) {
    EXPECT_EQ(Util::countSmsPaste(), 0);  // no list yet
    EXPECT_TRUE(group().objectForKey("textClipMulti").isNull());

    group().setObject(DefaultsValue::Array{"a", "", "b"}, "textClipMulti");
    EXPECT_EQ(Util::countSmsPaste(), 2);
    EXPECT_EQ(group().stringArrayForKey("textClipMulti"), (std::vector<std::string>{"a", "b"}));
}

// The extensions append while the app counts: every text must survive.
TEST_F(PasteTest, AppendsOfOtherProgramsDuringACountAreNeverLost) {
    constexpr int kPerChild = 60;
    auto child = [&](const std::string& name) {
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        // Opened after the fork, so that each child has its own handle, as a separate program
        // would.
        UserDefaults suite = group();
        for (int i = 0; i < kPerChild; ++i) {
            // Every fifth text is empty, as a failed share leaves it.
            const std::string text = i % 5 == 0 ? "" : name + std::to_string(i);
            // _exit skips destructors and exit handlers, so a child cannot clean up the home its
            // parent still uses. A failed append ends the child early, and its missing texts show
            // in the checks below.
            if (!suite.appendToArray(text, "textClipMulti")) ::_exit(1);
        }
        ::_exit(0);
    };
    const pid_t a = child("a");
    const pid_t b = child("b");
    auto finished = [](pid_t pid) {
        int status = 0;
        // With WNOHANG the call returns 0 at once while the child runs, so the counting loop is
        // not held up.
        return ::waitpid(pid, &status, WNOHANG) == pid;
    };
    bool doneA = false, doneB = false;
    while (!(doneA && doneB)) {  // counting as fast as it can meanwhile
        // A count may rewrite the list, so an append that lands between its read and its write is
        // the loss this loop tries to provoke.
        Util::countSmsPaste();
        // A child can be reaped only once. The flag keeps its pid from being asked for again,
        // which would fail and never report it as finished.
        doneA = doneA || finished(a);
        doneB = doneB || finished(b);
    }
    // Of 60 texts per child, 60 / 5 = 12 are empty, so 2 * 48 = 96 remain. This last count also
    // drops empty texts appended after the loop's final one.
    EXPECT_EQ(Util::countSmsPaste(), 2 * (kPerChild - kPerChild / 5));

    std::vector<std::string> fromA, fromB;
    const std::vector<std::string> all =
        group().stringArrayForKey("textClipMulti").value_or(std::vector<std::string>{});
    // How the two programs interleave is left to chance, so the texts are split by first letter
    // and only the order within each program is compared.
    for (const std::string& text : all) (text[0] == 'a' ? fromA : fromB).push_back(text);
    std::vector<std::string> expectA, expectB;
    for (int i = 0; i < kPerChild; ++i) {
        if (i % 5 == 0) continue;
        expectA.push_back("a" + std::to_string(i));
        expectB.push_back("b" + std::to_string(i));
    }
    EXPECT_EQ(fromA, expectA);  // all there, each program's in its order
    EXPECT_EQ(fromB, expectB);
}

class NoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Ids 1 … 6; now is 2024-01-01 00:00 UTC = 1704067200000 ms.
        const json notices = {{"notice",
                               {
                                   {{"id", 1},
                                    {"startTime", 1704067100000},
                                    {"endTime", 1704067300000},
                                    {"display_option", "popup"},
                                    {"target", "all"}},
                                   {{"id", 2},
                                    {"startTime", 1704067100000},
                                    {"endTime", 1704067300000},
                                    {"display_option", "popup"},
                                    {"target", "cloud"}},
                                   {{"id", 3},
                                    {"startTime", 1704067300000},
                                    {"endTime", 1704067400000},
                                    {"display_option", "popup"},
                                    {"target", "all"}},  // not yet
                                   {{"id", 4},
                                    {"startTime", 1704060000000},
                                    {"endTime", 1704067100000},
                                    {"display_option", "popup"},
                                    {"target", "all"}},  // over
                                   {{"id", 5},
                                    {"startTime", 1704067200000},
                                    {"endTime", 1704067200000},
                                    {"display_option", "main_banner"},
                                    {"target", "all"}},
                                   {{"id", "6"},
                                    {"startTime", 0},
                                    {"endTime", 1804067200000},
                                    {"display_option", "popup"},
                                    {"target", "all"}},  // id as text
                               }}};
        // The notices are stored as JSON text, the form in which noticeListWithType reads them.
        Util::setUserDefaultStandard("CloudNotice", notices.dump());
    }
    // Takes ids as number or text. A missing list and an empty one both come out empty here, so a
    // test that must tell them apart checks the optional itself.
    static std::vector<int> ids(const std::optional<std::vector<json>>& list) {
        std::vector<int> out;
        for (const json& n : list.value_or(std::vector<json>{}))
            out.push_back(n["id"].is_string() ? std::stoi(n["id"].get<std::string>())
                                              : n["id"].get<int>());
        return out;
    }
    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
};

TEST_F(NoticeTest, RunningNoticesOfTheTypeForEverybodyInFileOrder) {
    // Id 2 is left out because nobody is signed in, id 3 has not started and id 4 is over.
    EXPECT_EQ(ids(Util::noticeListWithType("popup")), (std::vector<int>{1, 6}));
    // Id 5 starts and ends exactly now, so both ends of the period count as running.
    EXPECT_EQ(ids(Util::noticeListWithType("main_banner")), (std::vector<int>{5}));
    // An empty type matches nothing; it does not stand for all types.
    EXPECT_EQ(ids(Util::noticeListWithType("")), (std::vector<int>{}));
    EXPECT_EQ(Util::noticeWithType("popup")->at("id"), 1);
}

TEST_F(NoticeTest, CloudNoticesOnlyForSignedInUsers) {
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
    EXPECT_EQ(ids(Util::noticeListWithType("popup")), (std::vector<int>{1, 2, 6}));
}

// Shown ids are added to those already stored, and 99 is kept although no notice has it. The
// number 6 also hides the notice whose id is the text "6".
TEST_F(NoticeTest, ShownNoticesStayHidden) {
    Util::showedListNotice({1});
    Util::showedListNotice({6, 99});
    EXPECT_EQ(ids(Util::noticeListWithType("popup")), (std::vector<int>{}));
    EXPECT_FALSE(Util::noticeWithType("popup").has_value());
    EXPECT_EQ(Util::getUserDefaultStandard("ListShowedNoticeId"),
              DefaultsValue(DefaultsValue::Array{1, 6, 99}));
}

// No stored text gives no list at all, while unreadable text gives a list without entries and must
// not throw.
TEST_F(NoticeTest, NoNoticeTextGivesNothingAndBadTextAnEmptyList) {
    Util::setUserDefaultStandard("CloudNotice", nullptr);
    EXPECT_FALSE(Util::noticeListWithType("popup").has_value());
    Util::setUserDefaultStandard("CloudNotice", "{not json");
    EXPECT_EQ(Util::noticeListWithType("popup"), std::vector<json>{});
}

}  // namespace
