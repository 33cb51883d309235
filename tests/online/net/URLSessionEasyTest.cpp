/*
 * Runs the request helper's blocking and callback forms, mostly against a loopback server, and
 * checks which of body, response and error each result carries. A reply with an HTTP error status
 * counts as a completed exchange; the error is filled when no exchange took place. The callback
 * form delivers through the main loop, so its test must pump that loop before it reads an outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "online/URLSessionEasy.h"
#include "platform/net/Reachability.h"
#include "cloudfake/LoopbackServer.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using mbtest::HttpReply;

class URLSessionEasyTest : public ::testing::Test {
  protected:
    // The override is shared by the whole process; left at 0 it would carry the offline state into
    // later tests.
    void TearDown() override { net::Reachability::setOverride(std::nullopt); }
    mbtest::TempHome home;
    mbtest::LoopbackServer server;
};

TEST_F(URLSessionEasyTest, BlockingRequestGivesBodyOnlyWithoutTransportError) {
    server.reply("POST", "/v1/check", HttpReply{500, {}, R"({"code":"E1"})"});
    net::URLRequest request(server.url("/v1/check"));
    request.method = "POST";
    request.body = "{}";

    std::optional<net::HTTPURLResponse> response;
    std::optional<net::Error> error;
    auto data = URLSessionEasy::dataSynchronousWithRequest(request, &response, &error);
    EXPECT_EQ(data, R"({"code":"E1"})");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 500);
    EXPECT_FALSE(error);

    // Offline: nil data, the error filled, the response left empty.
    net::Reachability::setOverride(0);
    request.url = "https://api.example.com/v1/check";
    // Both places are passed again with the 500 response still in one of them, so this also shows
    // that a failed call empties what an earlier call left.
    data = URLSessionEasy::dataSynchronousWithRequest(request, &response, &error);
    EXPECT_FALSE(data);
    EXPECT_FALSE(response);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, net::Error::NotConnectedToInternet);

    // The out-places are optional.
    EXPECT_FALSE(URLSessionEasy::dataSynchronousWithRequest(request));
}

TEST_F(URLSessionEasyTest, CompletionRunsOnTheMainLoopWithWhatTheExchangeGave) {
    server.reply("GET", "/feed", HttpReply{200, {}, "rates"});
    struct Outcome {
        std::optional<net::Data> data;
        std::optional<net::HTTPURLResponse> response;
        std::optional<net::Error> error;
        std::thread::id thread;
    };
    std::vector<Outcome> outcomes;
    // Completions append without a lock because they run on the thread that pumps the loop; the
    // recorded thread ids confirm it at the end.
    auto record = [&](auto data, auto response, auto error) {
        outcomes.push_back(
            {std::move(data), std::move(response), std::move(error), std::this_thread::get_id()});
    };

    URLSessionEasy::dataWithRequest(net::URLRequest(server.url("/feed")), record);
    URLSessionEasy::dataWithRequest(net::URLRequest("ftp://example.com/feed"), record);
    // Nothing runs before the loop does, not even an immediate failure.
    EXPECT_TRUE(outcomes.empty());

    ASSERT_TRUE(mbtest::runUntil([&] { return outcomes.size() == 2; }));
    // The two completions may arrive in either order; putting the one without an error first gives
    // the checks below fixed indexes.
    std::sort(outcomes.begin(), outcomes.end(),
              [](auto& a, auto& b) { return !a.error && b.error; });
    EXPECT_EQ(outcomes[0].data, "rates");
    ASSERT_TRUE(outcomes[0].response);
    EXPECT_EQ(outcomes[0].response->statusCode, 200);
    EXPECT_FALSE(outcomes[1].data);
    EXPECT_FALSE(outcomes[1].response);
    ASSERT_TRUE(outcomes[1].error);
    EXPECT_EQ(outcomes[1].error->code, net::Error::UnsupportedURL);
    for (const auto& o : outcomes) EXPECT_EQ(o.thread, std::this_thread::get_id());
}

}  // namespace
