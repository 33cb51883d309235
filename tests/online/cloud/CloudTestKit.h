#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "online/CurrencyRateClient.h"
#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "online/CloudSettings.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "online/NetworkUtil.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/Reachability.h"
#include "storage/StoreStack.h"
#include "cloudfake/FakeCloud.h"
#include "support/MacroListsStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/SyncUiStandIn.h"
#include "support/TempHome.h"

namespace cloudtest {

// 2025-12-01 09:00 UTC.
constexpr int64_t kStartMillis = 1764579600000;

// A fresh device (home, store, clock) online, talking to a fake cloud.
class CloudTest : public ::testing::Test {
  protected:
    CloudTest()
        : clock(kStartMillis), stack([] { return PathUtil::dbFilePath(); }) {
        StoreStack::setShared(&stack);
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        net::Reachability::setOverride(2);
        NetworkUtil::initCheckNetwork();
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
    }
    ~CloudTest() override {
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        CloudSettings::setApiBaseSource(nullptr);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
        StoreStack::setShared(nullptr);
        LocalizableXmlUtil::setTables({}, {});
    }

    // Signs the fake's user in on this device, as a sign-in would store it.
    void signIn(const std::string& userId = "u1") {
        ASSERT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply(userId)));
    }
    void addUser(const std::string& id = "u1", const std::string& email = "kim@example.com",
                 const std::string& password = "Secret12!") {
        mbtest::FakeCloud::User user;
        user.id = id;
        user.email = email;
        user.password = password;
        user.nickname = "kim";
        cloud.addUser(user);
    }
    // Runs the main loop until the flag is set (work from the server's
    // threads arrives there).
    bool waitFor(const bool& done) { return mbtest::runUntil([&] { return done; }, 10); }

    // Everything in today's cloud log.
    std::string cloudLogText() {
        return fnd::FileUtil::readAll(CloudLog::logFolder() /
                                      CloudLog::cloudLogFileName(fnd::Date::now()))
            .value_or("");
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    StoreStack stack;
    mbtest::FakeCloud cloud;
    // No message macros here: the cache's lists stay empty.
    mbtest::MacroListsStandIn macroLists;
    // What the client asked of the screens.
    mbtest::SyncUiStandIn seen;
};

// The result of one dictionary or list run.
struct Outcome {
    bool done = false;
    std::shared_ptr<const nlohmann::json> reply;
    std::optional<net::Error> error;
    CloudCore::DocumentCompletion completion() {
        return [this](std::shared_ptr<const nlohmann::json> r, std::optional<net::Error> e) {
            reply = std::move(r);
            error = std::move(e);
            done = true;
        };
    }
};

}  // namespace cloudtest
