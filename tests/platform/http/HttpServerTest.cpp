/*
 * Runs a real HttpServer on the main run loop and talks to it over loopback sockets, checking
 * status codes, headers and the bytes that come back. The fixture's start() installs a handler
 * that echoes the parsed request or serves files below the temporary home's www folder, so a test
 * sees in the reply how the server understood its request. Multipart data takes another way: a
 * sink writes it into the fixture's parts map, which the echo also prints. A test must call
 * start() before it asks for the port, and its requests must lead the server to close, because the
 * client reads until then.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "HttpClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpServer.h"
#include "support/TempHome.h"

namespace {

using http::HttpServer;
using http::Reply;
using http::Request;
using httptest::exchange;

// `extra` must be whole header lines, each with its own CRLF, because the blank line that ends the
// head follows directly. Connection: close makes the server end the connection, which is what
// exchange() waits for.
std::string get(const std::string& path, const std::string& extra = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n";
}

// Content-Length is counted from `body`, so "k=v" is announced as 3. No Content-Type is sent
// unless `extra` brings one, which is why such a body reaches the handler raw in r.body and not as
// form fields.
std::string post(const std::string& path, const std::string& body, const std::string& extra = "") {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// The parts a multipart body brought, each part's bytes in order.
struct CollectedParts : http::PartSink {
    // Not owned: the map must outlive the sink.
    std::map<std::string, std::string>* into;
    explicit CollectedParts(std::map<std::string, std::string>* parts) : into(parts) {}
    // Bytes are taken only if they continue exactly where the part's text ends. A gap or a
    // repeated chunk returns false, and so does a second part with the same key, since its offset
    // 0 no longer matches the text already held.
    bool data(const http::Part& part, uint64_t offset, const char* bytes, size_t size) override {
        // A part without a file name gets a key that ends in the bar, such as "note|".
        std::string& text = (*into)[part.name + "|" + part.fileName];
        if (offset != text.size()) return false;
        text.append(bytes, size);
        return true;
    }
};

class HttpServerTest : public ::testing::Test {
  protected:
    // Echoes what it received: method, path, query, body size, body.
    void start(HttpServer::Options options = {}) {
        // Replaces whatever sink the caller's options held. Each call makes a new sink, but all of
        // them fill the one map, so a test that sends several uploads has to clear `parts` between
        // them.
        options.partSink = [this](const Request&) {
            return std::make_unique<CollectedParts>(&parts);
        };
        auto started = HttpServer::start(
            std::move(options),
            [this](const Request& r) {
                if (r.path.rfind("/files/", 0) == 0) {
                    Reply reply;
                    reply.file = http::fileUnder(home.path() / "www", r.path.substr(6));
                    if (!reply.file) return Reply::text(404, "none", "text/plain");
                    return reply;
                }
                // The path is echoed decoded and the query as it was sent. With an empty body the
                // line ends in "0 ", so a following argument stands after two spaces, as in "0
                // a:x=1".
                std::string echo = r.method + " " + r.path + " ?" + r.query + " " +
                                   std::to_string(r.body.size()) + " " + r.body;
                for (const auto& [k, v] : parts) echo += " [" + k + "=" + v + "]";
                for (const auto& [k, v] : r.arguments) echo += " a:" + k + "=" + v;
                for (const auto& [k, v] : r.form) echo += " f:" + k + "=" + v;
                return Reply::text(200, echo, "text/plain");
            },
            fnd::RunLoop::main());
        // ASSERT_TRUE returns from the function it stands in, so start() has to be void.
        ASSERT_TRUE(started.server) << started.message;
        server = std::move(started.server);
    }
    // Runs before the members are destroyed, so work still queued on the shared main loop is
    // dropped while the server and the map it may refer to exist, and none of it runs in the next
    // test.
    ~HttpServerTest() override { fnd::RunLoop::main().discardPending(); }

    mbtest::TempHome home;
    std::map<std::string, std::string> parts;
    // Declared last and so destroyed first: the handler and the sink factory reach `home` and
    // `parts` through `this`.
    std::unique_ptr<HttpServer> server;
};

TEST_F(HttpServerTest, MethodsVersionsAndLengths) {
    start();
    struct Case {
        std::string request;
        int status;
        std::string body;
    } cases[] = {
        {get("/a%20b?x=1&y"), 200, "GET /a b ?x=1&y 0  a:x=1 a:y="},
        {post("/p", "k=v"), 200, "POST /p ? 3 k=v"},
        {"PUT /p HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx", 405, ""},
        {"DELETE /p HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405, ""},
        {"POST /p HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 411, ""},
        {"POST /p HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\nConnection: close\r\n\r\n", 400, ""},
        {"GET / HTTP/1.0\r\nHost: x\r\n\r\n", 505, ""},
    };
    for (const auto& c : cases) {
        auto wire = exchange(server->port(), {c.request});
        EXPECT_EQ(wire.status(), c.status) << c.request;
        // An empty expected body means "not compared" here, not "must be empty".
        if (!c.body.empty()) {
            EXPECT_EQ(wire.body(), c.body) << c.request;
        }
        if (c.status == 405) {
            EXPECT_EQ(wire.header("Allow"), "GET, HEAD, POST");
        }
    }
    // HEAD: the headers of the GET, no body.
    auto head =
        exchange(server->port(), {"HEAD /h HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"});
    EXPECT_EQ(head.status(), 200);
    // The handler runs for HEAD too and its echo is 12 characters long, so Content-Length says 12
    // although nothing follows the blank line.
    EXPECT_EQ(head.header("Content-Length"), std::to_string(std::string("HEAD /h ? 0 ").size()));
    EXPECT_EQ(head.raw.substr(head.raw.find("\r\n\r\n") + 4), "");
}

// The query's arguments and a url-encoded body's fields come decoded by
// the library, the body's fields whole however the body was split.
TEST_F(HttpServerTest, ArgumentsAndFormFieldsComeDecoded) {
    start();
    // Covers a plus for a space, an escaped ampersand and plus, and a field with no value. The
    // text before the x's is 34 characters long, so the cut at 1500 below falls inside the value
    // of `long`.
    const std::string form = "memo=Tom+%26+Jerry&sum=1%2B1&long=" + std::string(3000, 'x') + "&k=";
    const std::string head = "POST /f?d=a%3Db&e=%EC%A0%90 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Connection: close\r\nContent-Type: application/x-www-form-urlencoded"
                             "\r\nContent-Length: " +
                             std::to_string(form.size()) + "\r\n\r\n";
    const auto wire = exchange(server->port(), {head, form.substr(0, 1500), form.substr(1500)});
    EXPECT_EQ(wire.status(), 200);
    // The body counts as 0 bytes because its fields went to r.form instead of r.body. The query
    // stays encoded while its arguments are decoded: the three bytes %EC%A0%90 become one UTF-8
    // character.
    EXPECT_EQ(wire.body(), "POST /f ?d=a%3Db&e=%EC%A0%90 0  a:d=a=b a:e=점 f:memo=Tom & Jerry "
                           "f:sum=1+1 f:long=" +
                               std::string(3000, 'x') + " f:k=");
}

// A peer gets no more connections than its share; another peer still gets
// its own.
TEST_F(HttpServerTest, ConnectionsAreBoundedPerPeer) {
    HttpServer::Options options;
    options.maxConnectionsPerPeer = 2;
    start(options);
    std::vector<int> fds;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{}, to{};
        // The source port stays 0, so the kernel picks one; only the source address matters for
        // telling peers apart.
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000009);  // 127.0.0.9
        to.sin_port = htons(server->port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        fds.push_back(fd);
    }
    // connect() can succeed in the kernel's backlog before the server has accepted anything. The
    // loop has to turn for the server to take the four connections and close the surplus.
    for (int i = 0; i < 20; ++i) fnd::RunLoop::main().runOnce(0.01);
    int closed = 0;
    for (int fd : fds) {
        char c;
        // recv gives 0 for a connection the server closed. One still open has nothing to read and
        // gives -1 at once because of MSG_DONTWAIT, so it is not counted.
        closed += ::recv(fd, &c, 1, MSG_DONTWAIT) == 0 ? 1 : 0;
    }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(httptest::exchangeFrom("127.0.0.10", server->port(), get("/other")).status(), 200);
    for (int fd : fds) ::close(fd);
}

TEST_F(HttpServerTest, KeepAliveServesRequestsOneAfterAnother) {
    start();
    const std::string first = "GET /one HTTP/1.1\r\nHost: x\r\n\r\n";
    // Only the third request asks for a close; without it the client would go on waiting for the
    // end of the connection.
    auto wire = exchange(server->port(), {first, first, get("/three")});
    size_t replies = 0;
    // Counted in the raw bytes, because Wire's accessors look at the first reply only. Stepping
    // `at` by one keeps find() from meeting the same match again.
    for (size_t at = 0; (at = wire.raw.find("HTTP/1.1 200", at)) != std::string::npos; ++at)
        ++replies;
    EXPECT_EQ(replies, 3u);
    EXPECT_NE(wire.raw.find("GET /three"), std::string::npos);
}

TEST_F(HttpServerTest, BodyInManyChunksAddsUpAndTheCapHolds) {
    HttpServer::Options options;
    options.maxBody = 64 * 1024;
    start(options);
    std::string body;
    // A running alphabet instead of one letter, so that lost or swapped chunks change the echo.
    for (int i = 0; i < 6000; ++i) body += static_cast<char>('a' + i % 26);
    std::string request = post("/b", body);
    std::vector<std::string> pieces;
    // The head takes 78 bytes, so the first piece also carries 19 bytes of body and the 6078 bytes
    // make 63 pieces.
    for (size_t at = 0; at < request.size(); at += 97) pieces.push_back(request.substr(at, 97));
    auto wire = exchange(server->port(), pieces, 0);
    EXPECT_EQ(wire.body(), "POST /b ? 6000 " + body);

    // One byte above maxBody.
    EXPECT_EQ(exchange(server->port(), {post("/b", std::string(64 * 1024 + 1, 'x'))}).status(),
              413);
}

// The file's bytes hold "\r\n--Xy", the start of a real delimiter, so the parser must keep such a
// beginning back and hand it on as data once it turns out not to match. The explicit length 16
// keeps the NUL inside the string.
TEST_F(HttpServerTest, MultipartIsParsedAsAStreamWhereverTheBodySplits) {
    start();
    const std::string boundary = "XyZ--boundary";
    const std::string body =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nTom & Jerry\r\n--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"q.sqlite\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("SQLite\0\r\n--Xy\r\nZ", 16) + "\r\n--" + boundary + "--\r\n";
    const std::string request =
        post("/up", body, "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n");
    const std::string headEnd = request.substr(0, request.find("\r\n\r\n") + 4);
    // Every cut leaves at least one body byte in the first piece and one in the second, so each
    // delimiter and part header is split at each of its positions.
    for (size_t cut = headEnd.size() + 1; cut < request.size(); ++cut) {
        // Left-over text would make the sink refuse the next upload, which starts again at offset
        // 0.
        parts.clear();
        auto wire = exchange(server->port(), {request.substr(0, cut), request.substr(cut)}, 1);
        ASSERT_EQ(wire.status(), 200) << cut;
        EXPECT_EQ(parts["note|"], "Tom & Jerry") << cut;
        EXPECT_EQ(parts["file|q.sqlite"], std::string("SQLite\0\r\n--Xy\r\nZ", 16)) << cut;
    }
}

// For the 10-byte file, "-3" means the last three bytes (7 to 9), an end of 100 is cut to 9, and a
// start at 10 lies past the end and gives 416. Two ranges at once are answered with the whole
// file. Dots, escaped dots, a link that leads out of www and a folder all give the handler's 404.
TEST_F(HttpServerTest, FilesWithRangesAndNoWayOutOfTheFolder) {
    std::filesystem::create_directories(home.path() / "www" / "sub");
    std::ofstream(home.path() / "www" / "sub" / "f.txt") << "0123456789";
    std::ofstream(home.path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(home.path() / "secret.txt", home.path() / "www" / "link.txt");
    start();
    struct Case {
        std::string path, range;
        int status;
        std::string body, contentRange;
    } cases[] = {
        {"/files/sub/f.txt", "", 200, "0123456789", ""},
        {"/files/sub/f.txt", "bytes=2-4", 206, "234", "bytes 2-4/10"},
        {"/files/sub/f.txt", "bytes=7-", 206, "789", "bytes 7-9/10"},
        {"/files/sub/f.txt", "bytes=-3", 206, "789", "bytes 7-9/10"},
        {"/files/sub/f.txt", "bytes=5-100", 206, "56789", "bytes 5-9/10"},
        {"/files/sub/f.txt", "bytes=10-", 416, "", "bytes */10"},
        {"/files/sub/f.txt", "bytes=0-1,4-5", 200, "0123456789", ""},
        {"/files/../secret.txt", "", 404, "none", ""},
        {"/files/sub/../../secret.txt", "", 404, "none", ""},
        {"/files/%2e%2e/secret.txt", "", 404, "none", ""},
        {"/files/link.txt", "", 404, "none", ""},
        {"/files/sub", "", 404, "none", ""},
    };
    for (const auto& c : cases) {
        auto wire = exchange(server->port(),
                             {get(c.path, c.range.empty() ? "" : "Range: " + c.range + "\r\n")});
        EXPECT_EQ(wire.status(), c.status) << c.path << " " << c.range;
        // Unlike in the methods test, an empty body is compared here: the 416 must carry none.
        EXPECT_EQ(wire.body(), c.body) << c.path << " " << c.range;
        EXPECT_EQ(wire.header("Content-Range"), c.contentRange) << c.path << " " << c.range;
    }
}

TEST_F(HttpServerTest, APortInUseIsReported) {
    start();
    HttpServer::Options again;
    // The fixture's server still holds this port. The failure comes back as a value with no server
    // in it.
    again.port = server->port();
    auto second = HttpServer::start(
        again, [](const Request&) { return Reply{}; }, fnd::RunLoop::main());
    EXPECT_FALSE(second.server);
    EXPECT_EQ(second.error, HttpServer::StartError::PortInUse);
    HttpServer::Options elsewhere;
    elsewhere.address = "192.0.2.1";  // not an address of this machine
    auto third = HttpServer::start(
        elsewhere, [](const Request&) { return Reply{}; }, fnd::RunLoop::main());
    EXPECT_EQ(third.error, HttpServer::StartError::AddressUnavailable);
}

TEST_F(HttpServerTest, ScreenAndPeerPolicyAnswerBeforeTheBody) {
    HttpServer::Options options;
    options.screen = [](const Request& r) -> std::optional<Reply> {
        if (r.header("Host") != "good") return Reply::text(403, "no", "text/plain");
        return std::nullopt;
    };
    start(options);
    EXPECT_EQ(exchange(server->port(), {post("/p", "abc")}).status(), 403);
    auto ok =
        exchange(server->port(), {"GET /p HTTP/1.1\r\nHost: good\r\nConnection: close\r\n\r\n"});
    EXPECT_EQ(ok.status(), 200);

    server.reset();
    HttpServer::Options closed;
    closed.acceptPeer = [](const sockaddr&) { return false; };
    start(closed);
    // A peer that is not accepted gets no bytes at all, not even an error status.
    EXPECT_EQ(exchange(server->port(), {get("/p")}).raw, "");
}

TEST_F(HttpServerTest, ALargeFileStreamsWhileTimersStillFire) {
    std::filesystem::create_directories(home.path() / "www");
    const auto big = home.path() / "www" / "big.bin";
    const uint64_t size = 100ull << 20;
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        // Sets the length to 104857600 bytes without writing them; the file reads as zeros.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
    }
    start();
    int firings = 0;
    // The timer shares the main loop with the server, so it could not fire during the transfer if
    // sending blocked the loop.
    auto timer = fnd::RunLoop::main().scheduleTimer(0.005, true, [&](fnd::Timer&) { ++firings; });
    std::string head;
    // Counts the body's bytes instead of keeping 100 MiB in a string.
    const uint64_t got = httptest::exchangeCounting(server->port(), get("/files/big.bin"), head);
    // The callback refers to the local `firings`, so the timer has to stop before the test
    // returns.
    timer->invalidate();
    EXPECT_EQ(got, size);
    EXPECT_NE(head.find("200"), std::string::npos);
    EXPECT_GT(firings, 0);
}

}  // namespace
