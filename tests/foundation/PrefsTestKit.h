#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "DatesTestKit.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettings.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"
#include "support/UserSettingsStandIns.h"

namespace prefstest {

// After the last day on which every banner is forced to type 1.
inline constexpr int64_t kAfterBannerException = 1761955200000;  // 2025-11-01 00:00 UTC

// Lines the log receives at info level and above while it lives.
class LogCapture {
  public:
    LogCapture() : level_(fnd::Log::level()) {
        fnd::Log::setLevel(fnd::Log::Level::Info);
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view, std::string_view message) {
            lines.emplace_back(message);
        });
    }
    ~LogCapture() {
        fnd::Log::setSink(nullptr);
        fnd::Log::setLevel(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

  private:
    fnd::Log::Level level_;
};

// A fresh install in a fresh home: English, paid edition, no stored
// preferences, no remote values, the later layers' answers of a fresh
// install, no analytics calls.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::Bundle::setMainBundlePath({});
        fnd::UserDefaults::resetStandardUserDefaults();
        analytics::RemoteConfig::remoteConfig().reset();
        setLanguage("en");
        setAdEdition(false);
        LocalizableXmlUtil::setTables({}, {});
    }
    void TearDown() override {
        mb::DelegateSettings::shared() = {};
        fnd::Bundle::setMainBundlePath({});
        fnd::Bundle::mainBundle().resetStrings();  // the language setLanguage pinned
        Config::initSelf();
        LocalizableXmlUtil::setTables({}, {});
        analytics::RemoteConfig::remoteConfig().reset();
        fnd::UserDefaults::resetStandardUserDefaults();
    }

    // The running localisation's code, with extra main-bundle texts.
    void setLanguage(const std::string& code,
                     std::unordered_map<std::string, std::string> strings = {}) {
        strings["en"] = code;
        fnd::Bundle::mainBundle().setStrings(std::move(strings));
        Config::initSelf();
    }
    void setAdEdition(bool ad) {
        fnd::Bundle::mainBundle().setBundleIdentifier(ad ? "com.korvaneapps.Zentally2"
                                                         : "com.korvaneapps.Zentally");
    }
    // Runs the launch's fetch with the maker's configuration (none when empty).
    void launchWithRemote(const std::string& json) {
        if (json.empty()) {
            fnd::FileUtil::removeItem(analytics::RemoteConfig::sourcePath());
        } else {
            ASSERT_TRUE(
                fnd::FileUtil::writeAtomically(analytics::RemoteConfig::sourcePath(), json));
        }
        RemoteConfigCommon::fetchConfig();
        mbtest::pump();
    }
    static fnd::UserDefaults standard() { return fnd::UserDefaults::standardUserDefaults(); }

    mbtest::TempHome home_;
    mbtest::ManualClock clock_{kAfterBannerException};
    // The later layers' answers: a fresh install's unless a test sets them.
    mbtest::UserSettingsBookStandIn book;
    mbtest::UserSettingsConsentStandIn consent;
};

}  // namespace prefstest
