/*
 * Drives the shared RemoteConfig through its cycle: defaults are registered, a JSON source file is
 * written into the temporary home, fetch reads it, and activate puts the fetched values in force.
 * Completions arrive through the run loop, so a test pumps before it looks at a result. The
 * value's source tells which layer answered: Remote, then Default, then Static.
 */
#include <gtest/gtest.h>

#include "platform/analytics/RemoteConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using analytics::FetchStatus;
using analytics::RemoteConfig;
using Source = analytics::RemoteConfigValue::Source;

class RemoteConfigTest : public ::testing::Test {
  protected:
    // The config object outlives each test, so it is reset before the defaults go in. The
    // fixture's home and clock are members and already exist by now. The defaults cover a whole
    // number, a fraction, a boolean and texts because a default's type decides which fetched
    // values are accepted.
    void SetUp() override {
        config().reset();
        config().setDefaults({{"INTERVAL", std::int64_t{72}},
                              {"RATIO", 0.25},
                              {"SWITCH", false},
                              {"JSON", std::string(R"({"type" : "none"})")},
                              {"TEXT", std::string()}});
    }
    static RemoteConfig& config() { return RemoteConfig::remoteConfig(); }

    // Returns void because ASSERT_TRUE needs that; a failed write leaves this helper but not the
    // calling test.
    static void writeSource(const std::string& text) {
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(RemoteConfig::sourcePath(), text));
    }
    // Fetches and, when that works, activates; returns the fetch's outcome.
    static std::pair<FetchStatus, std::optional<std::string>> fetchAndActivate() {
        // Stays empty until the completion runs, which lets the checks below tell a late call from
        // a missing one.
        std::optional<std::pair<FetchStatus, std::optional<std::string>>> outcome;
        config().fetch([&](FetchStatus status, const std::optional<std::string>& error) {
            outcome.emplace(status, error);
            // Started from inside the completion, so the single pump below must cover both steps
            // before callers read values.
            if (status == FetchStatus::Success) config().activate(nullptr);
        });
        EXPECT_FALSE(outcome) << "completion ran inside the call";
        mbtest::pump();
        EXPECT_TRUE(outcome);
        // EXPECT_TRUE does not stop the test, so a completion that never came is reported as
        // Failure instead of reading an empty optional.
        return outcome.value_or(std::make_pair(FetchStatus::Failure, std::nullopt));
    }

    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
};

TEST_F(RemoteConfigTest, DefaultsAnswerUntilAFetchedValueIsActivated) {
    EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 72);
    EXPECT_EQ(config().configValueForKey("INTERVAL").source(), Source::Default);
    EXPECT_EQ(config().configValueForKey("RATIO").numberValue(), 0.25);
    EXPECT_FALSE(config().configValueForKey("SWITCH").boolValue());
    EXPECT_EQ(config().configValueForKey("JSON").stringValue(), R"({"type" : "none"})");

    // No default and no remote value: 0, NO and the empty text.
    analytics::RemoteConfigValue unknown = config().configValueForKey("UNKNOWN");
    EXPECT_EQ(unknown.source(), Source::Static);
    EXPECT_EQ(unknown.numberValue(), 0);
    EXPECT_FALSE(unknown.boolValue());
    EXPECT_EQ(unknown.stringValue(), "");

    writeSource(R"({"INTERVAL": 24, "SWITCH": true})");
    std::optional<FetchStatus> fetched;
    config().fetch([&](FetchStatus status, const auto&) { fetched = status; });
    mbtest::pump();
    EXPECT_EQ(fetched, FetchStatus::Success);
    // Fetched but not yet activated.
    EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 72);

    std::optional<bool> changed;
    config().activate([&](bool c, const auto&) { changed = c; });
    mbtest::pump();
    EXPECT_EQ(changed, true);
    EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 24);
    EXPECT_EQ(config().configValueForKey("INTERVAL").source(), Source::Remote);
    EXPECT_TRUE(config().configValueForKey("SWITCH").boolValue());
    // Falling back works key by key: RATIO is missing from the fetched object and keeps its
    // default although other keys are now remote.
    EXPECT_EQ(config().configValueForKey("RATIO").source(), Source::Default);

    // Activating the same values again changes nothing.
    config().activate([&](bool c, const auto&) { changed = c; });
    mbtest::pump();
    EXPECT_EQ(changed, false);
}

TEST_F(RemoteConfigTest, ValuesThatDoNotFitTheirDefaultAreIgnored) {
    struct Case {
        const char* key;
        const char* json;  // the value in the maker's file
        const char* text;  // what the key answers afterwards
        bool ignored;      // the value is dropped with a log line
    };
    // With a number as default, the text "48" is accepted but "12abc" is not, as the whole text
    // must be numeric. The boolean takes 1 but refuses 2. NEW has no default to fit, so 5 and
    // false pass unchanged, while null is still dropped.
    const Case cases[] = {
        {"INTERVAL", R"("48")", "48", false},
        {"INTERVAL", "1.5", "1.5", false},
        {"INTERVAL", R"("abc")", "72", true},
        {"INTERVAL", R"("12abc")", "72", true},
        {"INTERVAL", "true", "72", true},
        {"INTERVAL", "null", "72", true},
        {"INTERVAL", "[1]", "72", true},
        {"SWITCH", "1", "true", false},
        {"SWITCH", R"("false")", "false", false},
        {"SWITCH", R"("sure")", "false", true},
        {"SWITCH", "2", "false", true},
        {"JSON", R"({"type": "daily", "interval": 24})", R"({"interval":24,"type":"daily"})",
         false},
        {"JSON", R"("not json")", "not json", false},
        {"TEXT", "5", "", true},
        {"NEW", "5", "5", false},
        {"NEW", "false", "false", false},
        {"NEW", "null", "", true},
    };
    std::vector<std::string> warnings;
    fnd::Log::setSink([&](fnd::Log::Level level, std::string_view, std::string_view message) {
        if (level == fnd::Log::Level::Warning) warnings.emplace_back(message);
    });
    // Each round replaces the file with a single key. A refused value falls back to the default,
    // not to the value active before: "abc" follows 1.5 and answers 72.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        warnings.clear();
        writeSource(std::string("{\"") + c.key + "\": " + c.json + "}");
        EXPECT_EQ(fetchAndActivate().first, FetchStatus::Success);
        EXPECT_EQ(config().configValueForKey(c.key).stringValue(), c.text);
        EXPECT_EQ(warnings.size(), c.ignored ? 1u : 0u);
        if (!warnings.empty()) {
            EXPECT_NE(warnings[0].find(c.key), std::string::npos);
        }
    }
    // The sink holds a reference to the local warnings vector, so it must be removed before that
    // vector goes.
    fnd::Log::setSink(nullptr);
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheValuesInForce) {
    writeSource(R"({"INTERVAL": 24})");
    fetchAndActivate();

    // An array and a bare text are valid JSON but not objects; the middle one is cut short. A
    // failed fetch skips activation in the helper, so 24 stays.
    for (const char* bad : {"[1, 2]", "{\"INTERVAL\": ", "\"text\""}) {
        SCOPED_TRACE(bad);
        writeSource(bad);
        auto [status, error] = fetchAndActivate();
        EXPECT_EQ(status, FetchStatus::Failure);
        EXPECT_TRUE(error && !error->empty());
        EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 24);
    }

    // No file at all: the maker has set nothing, so the defaults come back.
    fnd::FileUtil::removeItem(RemoteConfig::sourcePath());
    EXPECT_EQ(fetchAndActivate().first, FetchStatus::Success);
    EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 72);
}

TEST_F(RemoteConfigTest, ActivatedValuesOutliveARestartButNotAnotherHome) {
    writeSource(R"({"INTERVAL": 24})");
    fetchAndActivate();

    config().reset();  // a new launch: no defaults registered yet, no fetch
    EXPECT_EQ(config().configValueForKey("INTERVAL").numberValue(), 24);

    // Takes over as the current home while the fixture's is still alive. The stored 24 belongs to
    // the first home and reset removed the defaults, so neither layer can answer here.
    mbtest::TempHome other;
    EXPECT_EQ(config().configValueForKey("INTERVAL").source(), Source::Static);
}

}  // namespace
