/*
 * Tests the PC manager's log-in, sessions, paths and peer checks at two levels. One fixture builds
 * Request objects and gives them straight to a connection's reply, with no socket in between. The
 * other starts the service on a loopback port and sends it raw HTTP, which brings in the Host and
 * Origin checks. Both fetch the code first, post it to log in, and cut the session id out of the
 * Set-Cookie header for later requests. Both also clear the main run loop when a test ends, as
 * that loop is shared by the whole process.
 */
#include <arpa/inet.h>
#include <netinet/in.h>

#include <fstream>

#include "../platform/http/HttpClient.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/StorageFixture.h"
#include "support/ManualClock.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

using http::Reply;
using http::Request;

class PcAccessTest : public StorageTest {
  protected:
    // Tests must use this copy of the code: a further getPassword call returns a different one.
    PcAccessTest() { code = access.getPassword(); }
    // Runs before the members are destroyed, so no task left on the main loop can meet a destroyed
    // access or host.
    ~PcAccessTest() override { fnd::RunLoop::main().discardPending(); }

    // The body is parsed into form fields here, as no server does it on this path. Query and
    // cookies stay empty; tests that need them set them on the result.
    static Request request(std::string method, std::string path, std::string body = {},
                           std::string peer = "127.0.0.1") {
        Request r;
        r.method = std::move(method);
        r.path = std::move(path);
        r.form = httptest::formOf(body);
        r.peer = std::move(peer);
        return r;
    }
    Reply send(const Request& r) {
        // Each request gets a connection of its own, so whatever lasts from one request to the
        // next, such as the session or the failure count, is held in access. The empty last member
        // is the web folder.
        return MyHTTPConnection({access, stack, host, {}}).reply(r);
    }
    Reply logIn(const std::string& body, const std::string& peer = "127.0.0.1") {
        return send(request("POST", "/quentaBook/login", body, peer));
    }
    // The session id of a log-in reply's cookie, "" when it set none.
    static std::string sessionOf(const Reply& reply) {
        // "sessionid=" is 10 characters long. With a 40-character id the first semicolon is at 50,
        // so 50 - 10 = 40 characters are taken.
        for (const auto& [name, value] : reply.headers)
            if (name == "Set-Cookie") return value.substr(10, value.find(';') - 10);
        return {};
    }
    // The cookie name is a parameter so that a valid id can also be sent under a wrong name.
    int withCookie(const std::string& cookieName, const std::string& id) {
        Request r = request("GET", "/quentaBook/test");
        r.cookies = {{cookieName, id}};
        return send(r).status;
    }

    PcManagerAccess access;
    mbtest::PcManagerHostStandIn host{stack};
    std::string code;
};

TEST_F(PcAccessTest, TheCodeIsUniformAndNewEachTime) {
    // Eight characters from an alphabet of 32, which leaves out l, o, 0 and 1.
    EXPECT_EQ(code.size(), 8u);
    for (char c : code)
        EXPECT_NE(std::string("abcdefghijkmnpqrstuvwxyz23456789").find(c), std::string::npos);
    EXPECT_NE(access.getPassword(), code);
}

// Both outcomes have status 200, so a page has to read the body to tell them apart. The right code
// stands first in the table because wrong ones count towards a lock, under which the right code
// would fail too.
TEST_F(PcAccessTest, LogInAnswers) {
    struct Case {
        std::string body;
        bool ok;
    } cases[] = {
        {"pwd=" + code, true},
        {"pwd=" + code.substr(0, 7), false},
        {"pwd=" + code + "x", false},
        {"pwd=", false},
        {"pw=" + code, false},
        {"pwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const Reply reply = logIn(c.body);
        EXPECT_EQ(reply.status, 200) << c.body;
        EXPECT_EQ(reply.body, c.ok ? "{success:true, conid:''}" : "{success:false, sessionid:''}")
            << c.body;
        // A refused log-in must set no cookie at all, which sessionOf reports as a length of 0.
        EXPECT_EQ(sessionOf(reply).size(), c.ok ? 40u : 0u) << c.body;
        if (c.ok) {
            // Skips the 10 characters of the name and the 40 of the id, leaving the attributes.
            // This relies on Set-Cookie being the last header of the reply.
            EXPECT_EQ(reply.headers.back().second.substr(50),
                      "; Path=/; HttpOnly; SameSite=Strict");
        }
    }
    EXPECT_EQ(send(request("GET", "/quentaBook/login")).status, 405);
}

TEST_F(PcAccessTest, FiveFailuresLockThatPeersLogInForAWhile) {
    // Time passes only through advance, so the lock can be checked to the exact second.
    mbtest::ManualClock clock;
    for (int i = 0; i < PcManagerAccess::kFailuresBeforeLock; ++i)
        EXPECT_EQ(sessionOf(logIn("pwd=wrong")), "");
    EXPECT_EQ(sessionOf(logIn("pwd=" + code)), "");  // the right code, while locked
    // Another peer is not locked out.
    EXPECT_NE(sessionOf(logIn("pwd=" + code, "192.168.0.7")), "");
    // The lock holds one second before its end and is gone at kLockSeconds. The refused attempts
    // made meanwhile do not prolong it, or the log-in after the last advance would fail.
    clock.advance(PcManagerAccess::kLockSeconds - 1);
    EXPECT_EQ(sessionOf(logIn("pwd=" + code)), "");
    clock.advance(1);
    EXPECT_NE(sessionOf(logIn("pwd=" + code)), "");
    // Failures that end in a success do not add up to a lock.
    for (int i = 0; i < PcManagerAccess::kFailuresBeforeLock - 1; ++i) (void)logIn("pwd=wrong");
    EXPECT_NE(sessionOf(logIn("pwd=" + code)), "");
    // With a limit of five, this second run brings the failures to 4 + 4 = 8. The log-in below
    // works only because the success in between cleared the count.
    for (int i = 0; i < PcManagerAccess::kFailuresBeforeLock - 1; ++i) (void)logIn("pwd=wrong");
    EXPECT_NE(sessionOf(logIn("pwd=" + code)), "");
}

TEST_F(PcAccessTest, OneSessionAtATimeCarriedOnlyByItsCookie) {
    // An empty id must not match the state in which no session exists.
    EXPECT_EQ(withCookie("sessionid", ""), 401);  // nobody logged in yet
    const std::string first = sessionOf(logIn("pwd=" + code));
    EXPECT_EQ(withCookie("sessionid", first), 200);
    const std::string second = sessionOf(logIn("pwd=" + code));
    EXPECT_NE(first, second);
    // A new log-in replaces the session, so an id handed out earlier stops working at once.
    EXPECT_EQ(withCookie("sessionid", first), 401);  // the first browser lost it
    EXPECT_EQ(withCookie("sessionid", second), 200);
    // The id must match in full: the last 39 of its 40 characters are not enough.
    EXPECT_EQ(withCookie("sessionid", second.substr(1)), 401);
    EXPECT_EQ(withCookie("sessionid", ""), 401);
    EXPECT_EQ(withCookie("other", second), 401);
    Request inQuery = request("GET", "/quentaBook/test");
    // The valid id is sent in the query, where it must not count.
    inQuery.query = "sessionid=" + second;
    EXPECT_EQ(send(inQuery).status, 401);
    // With the log-in off every route answers.
    access.setNoPassword();
    EXPECT_EQ(withCookie("other", ""), 200);
    // With the log-in off even a wrong code gets a session id.
    EXPECT_EQ(sessionOf(logIn("pwd=no")).size(), 40u);
}

// What a path gets, with and without the session: files of the web folder
// need none, a path with a file extension anywhere is looked up as a file,
// nothing leaves the folder.
TEST_F(PcAccessTest, PathsToRoutesAndFiles) {
    const auto web = home.path() / "web";
    std::filesystem::create_directories(web / "css");
    std::ofstream(web / "css" / "main.css") << "body{}";
    // Lies next to the web folder, so "/../secret.txt" would reach a real file if ".." were
    // followed.
    std::ofstream(home.path() / "secret.txt") << "secret";
    const std::string session = sessionOf(logIn("pwd=" + code));
    // Without a session, everything but an existing web file gets 401, even a path that does not
    // exist. The difference between 200 and 404 shows only after log-in.
    struct Case {
        const char* path;
        const char* query;
        int withSession, without;
    } cases[] = {
        {"/quentaBook/test", "", 200, 401},
        {"/css/main.css", "", 200, 200},
        {"/css/../css/main.css", "", 404, 401},  // no ".." at all
        {"/../secret.txt", "", 404, 401},
        {"/quentaBook/test", "v=a.js", 404, 401},  // a file request: no such file
        {"/quentaBook/nothing", "", 404, 401},
        {"/quentaBook/getInitData.css", "", 404, 401},
    };
    for (const auto& c : cases) {
        Request r = request("GET", c.path);
        r.query = c.query;
        MyHTTPConnection connection({access, stack, host, web});
        EXPECT_EQ(connection.reply(r).status, c.without) << c.path << "?" << c.query;
        r.cookies = {{"sessionid", session}};
        const Reply reply = connection.reply(r);
        EXPECT_EQ(reply.status, c.withSession) << c.path << "?" << c.query;
        // Set when the reply is a file to send; main.css is the one file any of these paths may
        // yield.
        if (reply.file) {
            EXPECT_EQ(reply.file->filename(), "main.css");
        }
    }
}

TEST_F(PcAccessTest, PeersFromPrivateRangesOnly) {
    struct Case {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},    {"127.9.9.9", true},    {"10.1.2.3", true},
        {"172.16.0.1", true},   {"172.31.255.1", true}, {"172.32.0.1", false},
        {"192.168.1.20", true}, {"192.169.0.1", false}, {"169.254.3.4", true},
        {"8.8.8.8", false},     {"100.64.0.1", false},
    };
    for (const auto& c : cases) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, c.address, &a.sin_addr);
        // isLocalPeer gets a plain sockaddr, so the family field set above is what tells it which
        // address type it has.
        EXPECT_EQ(PcManagerAccess::isLocalPeer(reinterpret_cast<const sockaddr&>(a)), c.local)
            << c.address;
    }
    struct Case6 {
        const char* address;
        bool local;
    } cases6[] = {{"::1", true},
                  {"fe80::1", true},
                  {"fd00::5", true},
                  {"2001:db8::1", false},
                  {"::ffff:192.168.0.2", true},
                  {"::ffff:8.8.8.8", false}};
    for (const auto& c : cases6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, c.address, &a.sin6_addr);
        EXPECT_EQ(PcManagerAccess::isLocalPeer(reinterpret_cast<const sockaddr&>(a)), c.local)
            << c.address;
    }
}

class PcServiceTest : public StorageTest {
  protected:
    PcServiceTest() : service(stack, host) {
        // Port 0 lets the system pick a free port, so the real number can be read only after the
        // start.
        EXPECT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
        port = std::to_string(service.port());
        code = service.access().getPassword();
    }
    ~PcServiceTest() override {
        // Stop first: the loop is cleared once the server can add nothing more to it.
        service.stop();
        fnd::RunLoop::main().discardPending();
    }
    // The head must end with a line break, since the Connection header and the blank line are
    // appended directly to it.
    httptest::Wire exchange(const std::string& head, const std::string& body = {}) {
        return httptest::exchange(service.port(), {head + "Connection: close\r\n\r\n" + body});
    }
    // An empty origin sends no Origin header at all.
    httptest::Wire logIn(const std::string& origin) {
        const std::string body = "pwd=" + code;
        return exchange("POST /quentaBook/login HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                            "\r\nContent-Type: application/x-www-form-urlencoded"
                            "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n" +
                            (origin.empty() ? "" : "Origin: " + origin + "\r\n"),
                        body);
    }
    // Declared before service, which is constructed with it and so must also be destroyed first.
    mbtest::PcManagerHostStandIn host{stack};
    PcManagerService service;
    std::string port, code;
};

// 401 means the Host was accepted and only the session is missing; 403 means the Host itself was
// refused. The name is compared without regard to case, and the port must be there and match.
TEST_F(PcServiceTest, HostsOtherThanTheServersAreRefused) {
    struct Case {
        std::string host;
        int status;
    } cases[] = {
        {"127.0.0.1:" + port, 401},
        {"localhost:" + port, 401},
        {"LocalHost:" + port, 401},
        {"127.0.0.1", 403},
        {"127.0.0.1:1", 403},
        {"rebound.example:" + port, 403},
        {"", 403},
    };
    for (const auto& c : cases) {
        const std::string host = c.host.empty() ? "" : "Host: " + c.host + "\r\n";
        EXPECT_EQ(exchange("GET /quentaBook/test HTTP/1.1\r\n" + host).status(), c.status)
            << c.host;
    }
}

TEST_F(PcServiceTest, ABrowserLogsInFromItsOwnOriginAndUsesTheCookie) {
    EXPECT_EQ(logIn("").status(), 403);
    EXPECT_EQ(logIn("http://evil.example").status(), 403);
    // The server's own origin is only a prefix here, so the comparison has to cover the whole
    // value.
    EXPECT_EQ(logIn("http://127.0.0.1:" + port + ".evil.example").status(), 403);

    std::vector<std::string> lines;
    const fnd::Log::Level level = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    // The sink writes to the local lines vector, so it has to be removed before this test returns.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view message) {
        lines.push_back(std::string(tag) + ": " + std::string(message));
    });
    const auto login = logIn("http://127.0.0.1:" + port);
    EXPECT_EQ(login.body(), "{success:true, conid:''}");
    const std::string cookie = login.header("Set-Cookie");
    const std::string id = cookie.substr(10, 40);
    EXPECT_EQ(cookie, "sessionid=" + id + "; Path=/; HttpOnly; SameSite=Strict");
    const auto reply =
        exchange("GET /quentaBook/test?startDate=secret-query HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                 "\r\nCookie: theme=dark; sessionid=" + id + "\r\n");
    fnd::Log::setSink(nullptr);
    fnd::Log::setLevel(level);
    EXPECT_EQ(reply.status(), 200);
    EXPECT_EQ(reply.body(), "한글테스트");
    EXPECT_EQ(reply.header("Content-Type"), "text/plain; charset=UTF-8");
    // The log names the paths only.
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_NE(all.find("url /quentaBook/test"), std::string::npos) << all;
    // Neither the code, the session id nor the query value may show up, even at Debug level.
    for (const std::string& secret : {code, id, std::string("secret-query")})
        EXPECT_EQ(all.find(secret), std::string::npos) << all;
}

TEST_F(PcServiceTest, APortInUseIsReportedAndTheServerStops) {
    PcManagerService other(stack, host);
    EXPECT_EQ(other.start(service.port(), "127.0.0.1"), http::HttpServer::StartError::PortInUse);
    EXPECT_FALSE(other.isRunning());
    EXPECT_EQ(service.url(), "http://127.0.0.1:" + port);
    // Kept from before the stop, to show that nothing answers on that port afterwards.
    const uint16_t was = service.port();
    service.stop();
    EXPECT_EQ(service.url(), "");
    EXPECT_EQ(httptest::exchange(was, {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}).raw, "");
}

}  // namespace
}  // namespace storagetest
