/*
 * Runs CurrencyRateClient against a local HTTP server and checks which rates it accepts, when an
 * update check skips the request, and what a failed download leaves behind. Each test queues a
 * reply on the server, calls the client through a helper that runs the loop until the completion
 * fires, then looks at the answer, the recorded requests and the stored download time. The
 * client's server base and time-out are static settings, so the fixture sets them up and clears
 * them around each test. Time comes from a manual clock, which lets the tests step over hours at
 * once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "online/CurrencyRateClient.h"
#include "foundation/Util.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "cloudfake/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

constexpr const char* kPath = "/api/app-public/currency";

// An update check inside the waiting period completes with neither reply nor error, so only `done`
// tells that answer from a completion that has not come.
struct Answer {
    bool done = false;
    std::optional<CurrencyRateReply> reply;
    std::optional<net::Error> error;
};

class RateClientTest : public ::testing::Test {
  protected:
    RateClientTest() {
        fnd::UserDefaults::resetStandardUserDefaults();
        CurrencyRateClient::setServerBase(server.url(""));
    }
    // The destructor body runs before the members go, so the client stops pointing at the server
    // while that still exists. The time-out is cleared here too, though only one test sets it.
    ~RateClientTest() override {
        CurrencyRateClient::setServerBase(std::nullopt);
        CurrencyRateClient::setTimeoutSeconds(std::nullopt);
    }

    Answer ask(const std::string& code, bool isUpdateCheck) {
        Answer answer;
        CurrencyRateClient::currencyRate(
            code, isUpdateCheck,
            [&answer](std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
                answer.done = true;
                answer.reply = std::move(reply);
                answer.error = std::move(error);
            });
        EXPECT_TRUE(mbtest::runUntil([&] { return answer.done; }));
        return answer;
    }
    std::optional<fnd::Date> lastDownload() {
        return Util::getUserDefaultStandard(CurrencyRateClient::kLastUpdateKey).asDate();
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    mbtest::LoopbackServer server;
};

TEST_F(RateClientTest, GoodReplyKeepsOnlyUsableRatesAndStoresTheTime) {
    // Three of the twelve entries survive: a numeric string, a plain number and a string padded
    // with spaces. An unusable entry is dropped by itself and does not fail the reply.
    server.reply("GET", kPath,
                 {200,
                  {{"Content-Type", "application/json"}},
                  R"({"EUR":"0.9","JPY":150,"TWD":" 31.5 ","NAN":"NaN","ZERO":"0","NEG":"-2",)"
                  R"("EMPTY":"","TEXT":"12abc","NUL":null,"OBJ":{"a":1},"bad key":"1","INF":"inf"})"});
    const Answer answer = ask("USD", false);
    ASSERT_FALSE(answer.error);
    ASSERT_TRUE(answer.reply);
    EXPECT_EQ(*answer.reply, (CurrencyRateReply{{"EUR", 0.9}, {"JPY", 150}, {"TWD", 31.5}}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/app-public/currency?currency=USD");
    EXPECT_EQ(requests[0].header("Authorization"), "");
    // `rfind` with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(requests[0].header("User-Agent").rfind("Zentally/", 0), 0u);
    ASSERT_TRUE(lastDownload());
    // The exact comparison relies on the manual clock standing still since the download.
    EXPECT_EQ(lastDownload()->timeIntervalSince1970(), fnd::Date::now().timeIntervalSince1970());
}

TEST_F(RateClientTest, UpdateCheckAsksAtMostOnceIn360Minutes) {
    server.reply("GET", kPath, {200, {}, R"({"EUR":"0.9"})"});
    ASSERT_TRUE(ask("USD", true).reply);

    // Exactly 360 minutes still counts as inside the window, so this pins the inclusive edge.
    clock.advance(360 * 60);
    Answer inWindow = ask("USD", true);
    EXPECT_FALSE(inWindow.reply);
    EXPECT_FALSE(inWindow.error);
    EXPECT_EQ(server.requests().size(), 1u);

    // Without the check the request always goes.
    EXPECT_TRUE(ask("USD", false).reply);
    EXPECT_EQ(server.requests().size(), 2u);

    // The unchecked download stored a new time, so the window is counted from there, and 361
    // minutes lies just past it.
    clock.advance(361 * 60);
    EXPECT_TRUE(ask("USD", true).reply);
    EXPECT_EQ(server.requests().size(), 3u);

    // A clock set back before the last download does not hold requests back.
    clock.setWallMillis(mbtest::ManualClock::kDefaultWallMillis - 3600 * 1000);
    EXPECT_TRUE(ask("USD", true).reply);
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(RateClientTest, FailedDownloadsGiveAnErrorAndKeepTheStoredTime) {
    // Seven hours are 420 minutes, beyond the 360-minute window, so each update check below really
    // sends its request.
    const fnd::Date earlier = fnd::Date::now().dateByAddingTimeInterval(-7 * 3600);
    CurrencyRateClient::setTimeoutSeconds(1);
    struct Case {
        const char* name;
        mbtest::HttpReply reply;
        std::string domain;  // empty: any
        // 0 means the code is not compared.
        int code;
    };
    // The digits alone fill the limit, and the 10 characters around them push the body over it.
    const std::string big = "{\"EUR\":\"" + std::string(CurrencyRateClient::kMaxReplyBytes, '1') + "\"}";
    const Case cases[] = {
        {"server error with its code", {500, {}, R"({"code":"SERVER_DOWN","message":"down"})"},
         "SERVER_DOWN", 500},
        {"not found, plain body", {404, {}, "nothing here"}, "", 404},
        {"truncated body", {.status = 200, .body = R"({"EUR":"0.9","JPY":"150"})", .truncateAfter = 9},
         "", net::Error::NetworkConnectionLost},
        {"not a rate table", {200, {}, R"(["EUR", 0.9])"}, CurrencyRateClient::kBadReplyDomain, 0},
        {"cut JSON", {200, {}, R"({"EUR":"0.)"}, CurrencyRateClient::kBadReplyDomain, 0},
        {"too large", {200, {}, big}, "", net::Error::DataLengthExceedsMaximum},
        {"time-out", {.body = R"({"EUR":"0.9"})", .delay = std::chrono::seconds(4)}, "",
         net::Error::TimedOut},
        {"connection dropped", {.dropConnection = true}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in every round, so a time stored by one case cannot hide or cause a failure in
        // the next.
        Util::setUserDefaultStandard(CurrencyRateClient::kLastUpdateKey, earlier);
        server.clearReplies();
        server.reply("GET", kPath, c.reply);
        const Answer answer = ask("USD", true);
        EXPECT_FALSE(answer.reply);
        ASSERT_TRUE(answer.error);
        if (!c.domain.empty()) {
            EXPECT_EQ(answer.error->domain, c.domain);
        }
        if (c.code != 0) {
            EXPECT_EQ(answer.error->code, c.code);
        }
        // With the old time kept, the next update check may ask again at once instead of waiting
        // out a window that brought no rates.
        ASSERT_TRUE(lastDownload());
        EXPECT_EQ(lastDownload()->timeIntervalSince1970(), earlier.timeIntervalSince1970());
    }
}

TEST_F(RateClientTest, CodeThatCannotGoIntoTheAddressIsNeverSent) {
    // Empty, with a space, with a query separator, with path parts, and 18 characters long.
    // Passing false rules out the waiting period as the reason that no request is made.
    for (const char* code : {"", "US D", "USD&x=1", "../x", "USDUSDUSDUSDUSDUSD"}) {
        SCOPED_TRACE(code);
        const Answer answer = ask(code, false);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->domain, CurrencyRateClient::kBadCodeDomain);
    }
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
