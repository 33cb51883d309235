/*
 * Exercises the blocking request against a local server and then with the network reported as
 * down. The call returns the body and fills two places owned by the caller, one for the response
 * and one for the error.
 */
#include <gtest/gtest.h>

#include "foundation/URLSessionEasy.h"
#include "platform/net/Reachability.h"
#include "support/LoopbackServer.h"
#include "support/TempHome.h"

namespace {

using mbtest::HttpReply;
namespace Easy = mb::URLSessionEasy;

class URLSessionEasyTest : public ::testing::Test {
  protected:
    // The override is static state that outlives the fixture, so without this reset a later test
    // in the same process would still find itself offline.
    void TearDown() override { net::Reachability::setOverride(std::nullopt); }
    mbtest::TempHome home;
    mbtest::LoopbackServer server;
};

TEST_F(URLSessionEasyTest, BlockingRequestGivesBodyOnlyWithoutTransportError) {
    // A 500 is still a delivered reply: body and status come back, and the error stays empty.
    server.reply("POST", "/v1/check", HttpReply{500, {}, R"({"code":"E1"})"});
    net::URLRequest request(server.url("/v1/check"));
    request.method = "POST";
    request.body = "{}";

    std::optional<net::HTTPURLResponse> response;
    std::optional<net::Error> error;
    auto data = Easy::dataSynchronousWithRequest(request, &response, &error);
    EXPECT_EQ(data, R"({"code":"E1"})");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 500);
    EXPECT_FALSE(error);

    // Offline: nil data, the error filled, the response left empty.
    net::Reachability::setOverride(0);
    request.url = "https://api.example.com/v1/check";
    // Both places still hold the results of the first call, so this also proves that a failing
    // call clears an old response.
    data = Easy::dataSynchronousWithRequest(request, &response, &error);
    EXPECT_FALSE(data);
    EXPECT_FALSE(response);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, net::Error::NotConnectedToInternet);

    // The out-places are optional.
    EXPECT_FALSE(Easy::dataSynchronousWithRequest(request));
}

}  // namespace
