/*
 * Exercises URLSession against a fake server on loopback that plays prepared replies and records
 * the requests it got. dataTask comes in two forms: one returns the result to the waiting caller,
 * the other delivers it to a completion on the main loop. The tests hold both to the same split:
 * an HTTP status of any kind is a response, while a failure to get one is an error with neither
 * response nor data. The rest covers size caps, timeouts, streaming through files, redirects, the
 * offline state and what happens to exchanges still running.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"
#include "cloudfake/LoopbackServer.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using mbtest::HttpReply;
using net::Error;
using net::URLRequest;

class URLSessionTest : public ::testing::Test {
  protected:
    // The override is process-wide and would make later tests offline.
    void TearDown() override { net::Reachability::setOverride(std::nullopt); }

    mbtest::TempHome home;
    mbtest::LoopbackServer server;
    // Declared last, so it is destroyed while the server it may still be talking to exists.
    net::URLSession session;
};

// A port on which nothing listens: bound, so no one else takes it, but
// never listening, so a connection is refused.
class ClosedPort {
  public:
    // Binding to port 0 lets the kernel choose a free port, and getsockname then tells which one
    // it was.
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // The port is held only as long as the socket is open, so the object must live until the last
    // request to url().
    ~ClosedPort() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_;
    uint16_t port_ = 0;
};

// 500 and 404 are answers like 200: no error is set. Each status comes with its body whole,
// whether its length was declared or it was sent in chunks.
TEST_F(URLSessionTest, AnyHttpStatusIsAnAnswerWithItsHeadersAndBody) {
    struct Case {
        int status;
        bool chunked;
    };
    for (Case c : {Case{200, false}, Case{200, true}, Case{500, false}, Case{404, true}}) {
        SCOPED_TRACE(testing::Message() << c.status << (c.chunked ? " chunked" : ""));
        std::string body(3000, 'x');
        // The differing tail shows whether the end of the body arrived.
        body += "end";
        server.clearReplies();
        server.reply("GET", "/item",
                     HttpReply{c.status, {{"X-Kind", "sample"}}, body, {}, c.chunked});

        auto result = session.dataTask(URLRequest(server.url("/item")));
        ASSERT_FALSE(result.error) << result.error->description;
        ASSERT_TRUE(result.response);
        EXPECT_EQ(result.response->statusCode, c.status);
        // Sent as X-Kind and asked for in lower case: names match whatever their case.
        ASSERT_TRUE(result.response->value("x-kind"));
        EXPECT_EQ(*result.response->value("x-kind"), "sample");
        EXPECT_EQ(result.response->url, server.url("/item"));
        EXPECT_EQ(result.data, body);
    }
}

// The reply is registered under the decoded path, while the request line keeps its escapes: %2B
// must not turn into a plus on the way.
TEST_F(URLSessionTest, RequestMethodHeadersAndBodyArriveAsGiven) {
    server.reply("PUT", "/photos/a b.jpg", HttpReply{204});
    URLRequest request(server.url("/photos/a%20b.jpg?sig=1%2B2"));
    request.method = "PUT";
    request.setValue("image/jpeg", "Content-Type");
    request.setValue("first", "X-One");
    request.setValue("second", "X-Two");
    request.setValue("evil\r\nX-Injected: yes", "X-Three");
    // The explicit length keeps the leading NUL in the body.
    request.body = std::string("\x00\x01\xff", 3);

    auto result = session.dataTask(request);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 204);
    // An empty body is present and empty, not absent.
    EXPECT_EQ(result.data, "");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].path, "/photos/a b.jpg");
    EXPECT_EQ(seen[0].target, "/photos/a%20b.jpg?sig=1%2B2");
    EXPECT_EQ(seen[0].body, request.body);
    EXPECT_EQ(seen[0].header("Content-Type"), "image/jpeg");
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_EQ(seen[0].header("Expect"), "");
    // A line break in a value cannot add a header of its own.
    EXPECT_EQ(seen[0].header("X-Injected"), "");
    std::vector<std::string> order;
    for (const auto& [name, value] : seen[0].headers) {
        // Leaves out the headers the client adds by itself. A header slipped in through X-Three
        // would show up in this list as well.
        if (name.rfind("X-", 0) == 0) order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"X-One", "X-Two", "X-Three"}));
}

// One case for each stage: nobody accepts the connection, the server drops it without an answer,
// the scheme is not supported, and the URL cannot be parsed because of the space in its host.
TEST_F(URLSessionTest, TransportFailuresGiveAnErrorAndNoAnswer) {
    ClosedPort closed;
    server.reply("GET", "/drop", HttpReply{.dropConnection = true});
    struct Case {
        std::string url;
        int code;
    };
    for (const Case& c : {Case{closed.url(), Error::CannotConnectToHost},
                          Case{server.url("/drop"), Error::NetworkConnectionLost},
                          Case{"file:///etc/passwd", Error::UnsupportedURL},
                          Case{"http://exa mple.com/", Error::BadURL}}) {
        SCOPED_TRACE(c.url);
        auto result = session.dataTask(URLRequest(c.url));
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain, Error::kURLErrorDomain);
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_FALSE(result.error->description.empty());
        EXPECT_FALSE(result.response);
        EXPECT_FALSE(result.data);
    }
}

// The cap is inclusive: 4096 bytes pass and 4097 fail. A chunked reply announces no length, so the
// client must count what arrives, and a refused reply leaves neither its data nor its response.
TEST_F(URLSessionTest, ResponseBeyondTheCapIsRefusedWhetherDeclaredOrNot) {
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "declared length");
        server.clearReplies();
        server.reply("GET", "/exact", HttpReply{200, {}, std::string(4096, 'a'), {}, chunked});
        server.reply("GET", "/big", HttpReply{200, {}, std::string(4097, 'a'), {}, chunked});

        URLRequest request(server.url("/exact"));
        request.maxResponseBytes = 4096;
        auto fits = session.dataTask(request);
        ASSERT_TRUE(fits.data);
        EXPECT_EQ(fits.data->size(), 4096u);

        // The same request object goes on, so the cap of 4096 still applies.
        request.url = server.url("/big");
        auto big = session.dataTask(request);
        ASSERT_TRUE(big.error);
        EXPECT_EQ(big.error->code, Error::DataLengthExceedsMaximum);
        EXPECT_FALSE(big.data);
        EXPECT_FALSE(big.response);
    }
}

TEST_F(URLSessionTest, SilentServerTimesOutAfterTheRequestTimeout) {
    server.reply("GET", "/slow", HttpReply{.body = "late", .delay = std::chrono::seconds(5)});
    URLRequest request(server.url("/slow"));
    request.timeoutSeconds = 1;

    auto start = std::chrono::steady_clock::now();
    auto result = session.dataTask(request);
    auto waited = std::chrono::steady_clock::now() - start;

    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, Error::TimedOut);
    EXPECT_FALSE(result.response);
    // Well below the 5 seconds of the reply's delay, so it was the timeout of 1 second that ended
    // the wait.
    EXPECT_LT(waited, std::chrono::seconds(4));
}

TEST_F(URLSessionTest, BodiesStreamToAndFromFiles) {
    const std::filesystem::path out = home.path() / "download.bin";
    const std::filesystem::path in = home.path() / "upload.bin";
    std::string big(3 << 20, '\0');
    // The pattern repeats every 251 bytes, which does not divide any power-of-two buffer size, so
    // a block written twice or in the wrong place makes the contents differ.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "declared");
        server.clearReplies();
        server.reply("GET", "/big", HttpReply{200, {}, big, {}, chunked});
        URLRequest request(server.url("/big"));
        // The second round writes to the same path, so the download has to replace the old
        // contents and not append to them.
        request.responseFile = out;
        const auto result = session.dataTask(request);
        ASSERT_FALSE(result.error) << result.error->description;
        EXPECT_EQ(result.response->statusCode, 200);
        // The "?" would show if no data were set at all; expected is an empty string that is
        // there.
        EXPECT_EQ(result.data.value_or("?"), "");  // nothing held in memory
        EXPECT_EQ(fnd::FileUtil::readAll(out).value_or(""), big);
    }

    ASSERT_TRUE(fnd::FileUtil::writeAtomically(in, big, 0600));
    server.reply("PUT", "/up", HttpReply{200});
    URLRequest put(server.url("/up"));
    put.method = "PUT";
    // When both are set, the file is sent and this text is not.
    put.body = "ignored";
    put.bodyFile = in;
    const auto sent = session.dataTask(put);
    ASSERT_FALSE(sent.error) << sent.error->description;
    EXPECT_EQ(sent.response->statusCode, 200);
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().body, big);

    // The cap bounds the file as it bounds memory.
    server.clearReplies();
    server.reply("GET", "/big", HttpReply{200, {}, big, {}, true});
    URLRequest capped(server.url("/big"));
    capped.responseFile = out;
    // 1 MiB against a 3 MiB body, sent in chunks so that no declared length can give it away
    // early.
    capped.maxResponseBytes = 1 << 20;
    const auto refused = session.dataTask(capped);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, Error::DataLengthExceedsMaximum);

    // A missing body file or an unwritable response file fails unsent.
    URLRequest missing = put;
    // The copy still has body "ignored", so a missing file must fail and not fall back to that
    // text.
    missing.bodyFile = home.path() / "none.bin";
    URLRequest unwritable(server.url("/big"));
    unwritable.responseFile = home.path() / "no-such-folder" / "x";
    const size_t before = server.requests().size();
    EXPECT_TRUE(session.dataTask(missing).error);
    EXPECT_TRUE(session.dataTask(unwritable).error);
    // The server has seen no further request, so both failed before anything was sent.
    EXPECT_EQ(server.requests().size(), before);
}

// The response file is written through a large buffer: a write that fails
// at its flush (here a full disk) still fails the exchange.
TEST_F(URLSessionTest, AResponseFileThatCannotBeWrittenFailsTheDownload) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // 100 bytes can stay in the buffer until the end, so their error first shows at the last
    // flush, after the whole reply has arrived. 3 MiB also covers writes during the transfer.
    for (std::size_t size : {std::size_t{100}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        server.clearReplies();
        server.reply("GET", "/big", HttpReply{200, {}, std::string(size, 'x')});
        URLRequest request(server.url("/big"));
        request.responseFile = "/dev/full";
        const auto result = session.dataTask(request);
        EXPECT_TRUE(result.error);
    }
}

// The timeout must hold as well when the body is meant for a file.
TEST_F(URLSessionTest, StalledStreamedDownloadTimesOut) {
    server.reply("GET", "/slow", HttpReply{.body = "late", .delay = std::chrono::seconds(5)});
    URLRequest request(server.url("/slow"));
    request.timeoutSeconds = 1;
    request.responseFile = home.path() / "slow.bin";
    const auto result = session.dataTask(request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, Error::TimedOut);
    EXPECT_FALSE(result.response);
}

// A followed redirect reports the final address as the response's url. A POST gets the 302 itself
// as its answer, and its body is not sent anywhere else.
TEST_F(URLSessionTest, RedirectsAreFollowedForGetOnly) {
    server.reply("GET", "/old", HttpReply{302, {{"Location", "/new"}}});
    server.reply("POST", "/old", HttpReply{302, {{"Location", "/new"}}});
    server.reply("GET", "/new", HttpReply{200, {}, "moved here"});

    auto get = session.dataTask(URLRequest(server.url("/old")));
    ASSERT_TRUE(get.response);
    EXPECT_EQ(get.response->statusCode, 200);
    EXPECT_EQ(get.response->url, server.url("/new"));
    EXPECT_EQ(get.data, "moved here");

    URLRequest post(server.url("/old"));
    post.method = "POST";
    post.body = "{}";
    auto posted = session.dataTask(post);
    ASSERT_TRUE(posted.response);
    EXPECT_EQ(posted.response->statusCode, 302);
    // GET /old, GET /new and POST /old; a followed POST would make a fourth.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(URLSessionTest, OfflineMachineFailsAtOnceButStillReachesItself) {
    server.reply("GET", "/", HttpReply{200, {}, "here"});
    // An address that would only time out if it were tried.
    URLRequest outside("http://192.0.2.1/");
    // Far longer than a refusal should take, so an attempt to connect would show as a long wait
    // and another error code.
    outside.timeoutSeconds = 30;

    auto offlineAnswers = [&] {
        auto result = session.dataTask(outside);
        // The code is read only if there is an error, so a missing one fails the check instead of
        // reading an empty optional.
        EXPECT_TRUE(result.error && result.error->code == Error::NotConnectedToInternet);
        EXPECT_FALSE(result.response);
        // Loopback does not depend on the network, so it has to work in the same offline state.
        EXPECT_EQ(session.dataTask(URLRequest(server.url("/"))).data, "here");
    };

    net::Reachability::setOverride(0);
    offlineAnswers();

    // The override wins over the device file, so it has to go before the file's 0 can have an
    // effect.
    net::Reachability::setOverride(std::nullopt);
    auto device = home.device();
    device.rawJson = R"({"networkStatus":0})";
    home.setDevice(device);
    offlineAnswers();
}

TEST_F(URLSessionTest, BackgroundExchangesCompleteOnTheMainLoopEachWithItsOwnAnswer) {
    const int statuses[] = {200, 201, 202, 404, 500};
    std::map<std::string, net::URLSession::Result> results;
    for (int i = 0; i < 5; ++i) {
        std::string path = "/n" + std::to_string(i);
        server.reply("GET", path, HttpReply{statuses[i], {}, path});
        // `path` is captured by value because it ends with this pass of the loop, long before the
        // completion runs. `results` outlives the wait below and can be captured by reference.
        session.dataTask(URLRequest(server.url(path)), [&results, path](net::URLSession::Result r) {
            // Completions run on the main thread, so the map needs no lock.
            EXPECT_TRUE(fnd::RunLoop::main().isCurrent());
            results.emplace(path, std::move(r));
        });
    }
    ASSERT_TRUE(mbtest::runUntil([&] { return results.size() == 5; }));
    for (int i = 0; i < 5; ++i) {
        const auto& r = results.at("/n" + std::to_string(i));
        ASSERT_TRUE(r.response);
        // Replies may finish in any order; path, status and body together show that no result went
        // to another request's completion.
        EXPECT_EQ(r.response->statusCode, statuses[i]);
        EXPECT_EQ(r.data, "/n" + std::to_string(i));
    }
}

// A caller waits for every answer it started by this count: it drops only
// once a completion has run, for answers and for requests refused at once.
TEST_F(URLSessionTest, UnfinishedExchangesAreCountedUntilTheirCompletionsRan) {
    server.reply("GET", "/a", HttpReply{.body = "a", .delay = std::chrono::milliseconds(50)});
    EXPECT_EQ(session.unfinishedTasks(), 0);
    int done = 0;
    session.dataTask(URLRequest(server.url("/a")), [&](net::URLSession::Result) { ++done; });
    // The scheme is refused without any network traffic, yet its completion does not run inside
    // this call: the count just below is still 2.
    session.dataTask(URLRequest("ftp://127.0.0.1/"), [&](net::URLSession::Result) { ++done; });
    EXPECT_EQ(session.unfinishedTasks(), 2);
    ASSERT_TRUE(mbtest::runUntil([&] { return done >= 1; }));
    // The first wait may end after one completion or after both, hence the difference: 1 left if
    // one ran, 0 if both did.
    EXPECT_EQ(session.unfinishedTasks(), 2 - done);
    ASSERT_TRUE(mbtest::runUntil([&] { return session.unfinishedTasks() == 0; }));
    // The count reached 0 only after both completions had run.
    EXPECT_EQ(done, 2);
}

TEST_F(URLSessionTest, SessionThatGoesAwayAbandonsItsExchanges) {
    server.reply("GET", "/slow", HttpReply{.body = "late", .delay = std::chrono::seconds(30)});
    // Declared outside the block, so the reference in the completion stays valid after the session
    // is gone.
    bool called = false;
    {
        net::URLSession shortLived;
        shortLived.dataTask(URLRequest(server.url("/slow")),
                            [&](net::URLSession::Result) { called = true; });
        // Makes sure the request is really under way when the session is destroyed, and not merely
        // queued.
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // Gives a completion that was queued in spite of this the chance to run, so that the check
    // below would notice it.
    fnd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
}

}  // namespace
