// The PC manager's routes as a browser reaches them: over loopback HTTP
// through the server, its screen and the router, with the session cookie,
// the Host and the Origin a browser sends; and the throttles that keep idle
// connections and wrong codes from shutting others out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "../platform/http/HttpClient.h"
#include "foundation/LocalizableXmlUtil.h"
#include "pcmanager/PcBookReader.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/RunLoop.h"
#include "storage/BudgetTest.h"
#include "support/RunLoopPump.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

class PcRouterTest : public BudgetTest {
  protected:
    PcRouterTest() : service(stack, host, webFolder()) {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        EXPECT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
        port = std::to_string(service.port());
        code = service.access().getPassword();
    }
    ~PcRouterTest() override {
        service.stop();
        fnd::RunLoop::main().discardPending();
        LocalizableXmlUtil::setTables({}, {});
    }
    std::filesystem::path webFolder() {
        const auto web = home.path() / "web";
        std::filesystem::create_directories(web);
        std::ofstream(web / "index.html") << "<html>main</html>";
        std::ofstream(web / "print.html") << "<html>print</html>";
        return web;
    }
    int liveRecords() {
        return int(
            PcBookReader(stack).records(day(1, 1), day(12, 31), std::nullopt, false).size());
    }

  public:
    struct Ask {
        std::string method = "GET";
        std::string target;
        std::string body;
        std::string host;     // "": the server's own
        std::string origin;   // "": none for a GET, the server's own for a POST
        std::string cookie;   // the session id, "" for none
        std::string peer = "127.0.0.1";
        std::string contentType = "application/x-www-form-urlencoded";
    };

  protected:
    httptest::Wire send(const Ask& a) {
        const std::string own = "127.0.0.1:" + port;
        std::string head = a.method + " " + a.target + " HTTP/1.1\r\nHost: " +
                           (a.host.empty() ? own : a.host) + "\r\nConnection: close\r\n";
        const std::string origin =
            !a.origin.empty() ? a.origin : (a.method == "POST" ? "http://" + own : "");
        if (!origin.empty()) head += "Origin: " + origin + "\r\n";
        if (!a.cookie.empty()) head += "Cookie: sessionid=" + a.cookie + "\r\n";
        if (a.method == "POST")
            head += "Content-Type: " + a.contentType +
                    "\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\n";
        return httptest::exchangeFrom(a.peer, service.port(), head + "\r\n" + a.body);
    }
    httptest::Wire logIn(const std::string& with, const std::string& peer = "127.0.0.1") {
        Ask a;
        a.method = "POST";
        a.target = "/quentaBook/login";
        a.body = "pwd=" + with;
        a.peer = peer;
        return send(a);
    }
    std::string session(const std::string& peer = "127.0.0.1") {
        const std::string cookie = logIn(code, peer).header("Set-Cookie");
        return cookie.size() > 50 ? cookie.substr(10, 40) : std::string();
    }

    mbtest::PcManagerHostStandIn host{stack};
    PcManagerService service;
    std::string port, code;
};

struct Route {
    const char* method;
    const char* target;
    const char* body;
    const char* type;   // the reply's Content-Type ("" for none)
    const char* shows;  // a part of the reply's body
};

// The route as a logged-in browser asks for it.
PcRouterTest::Ask askFor(const Route& r, const std::string& session) {
    PcRouterTest::Ask a;
    a.method = r.method;
    a.target = r.target;
    a.body = r.body;
    a.cookie = session;
    return a;
}

// Every route the pages use, with what a logged-in browser gets.
const Route kRoutes[] = {
    {"GET", "/quentaBook/getDataByPeriod?startDate=2024-3-1&endDate=2024-3-31", "",
     "application/xml; charset=UTF-8", "<results>3</results>"},
    {"GET", "/quentaBook/getDataByPeriod?startDate=2024-1-1&endDate=2024-3-31&assetId=A-BANK", "",
     "application/xml; charset=UTF-8", "<id>T4-in</id>"},
    {"GET", "/quentaBook/getInitData", "", "text/plain; charset=UTF-8", "payType:[{ptid:'"},
    {"GET", "/quentaBook/getSummaryDataByPeriod?startDate=2024-3-1&endDate=2024-3-31", "",
     "text/plain; charset=UTF-8", "{summary:{startDate:'2024-3-1'"},
    {"GET", "/quentaBook/test", "", "text/plain; charset=UTF-8", "한글테스트"},
    {"GET", "/quentaBook/getAssetData", "", "text/plain; charset=UTF-8", "assetType:'group'"},
    {"GET", "/quentaBook/getCardData", "", "text/plain; charset=UTF-8", "["},
    {"GET", "/quentaBook/getDashBoardData", "", "text/plain; charset=UTF-8", "{assetLine:[{month:'"},
    {"POST", "/quentaBook/getEachAssetChartData", "assetId=A-BANK", "text/plain; charset=UTF-8",
     "{assetChartData:[{month:'"},
    {"POST", "/quentaBook/create",
     "mbDate=2024-3-9&assetId=A-CASH&inOutCode=1&mcid=C-FOOD&mbContent=Tea&mbCash=4", "",
     "{success:true}"},
    {"POST", "/quentaBook/update",
     "id=R18&mbDate=2024-3-2&assetId=A-CASH&inOutCode=1&mcid=C-FOOD&mbContent=Tea&mbCash=8", "",
     "{success:true}"},
    {"POST", "/quentaBook/moveAsset",
     "moveDate=2024-3-9&fromAssetId=A-CASH&toAssetId=A-BANK&moveMoney=50&moveFee=2", "",
     "{success:true}"},
    {"POST", "/quentaBook/modifyMoveAsset",
     "id=T4-out&moveDate=2024-3-1&fromAssetId=A-SAVE&toAssetId=A-BANK&moveMoney=30", "",
     "{success:true}"},
    {"POST", "/quentaBook/assetAdd", "assetGroupId=G-BANK&assetName=Pocket&assetMoney=0", "",
     "{success:true}"},
    {"POST", "/quentaBook/assetModify",
     "assetId=A-SAVE&assetGroupId=G-BANK&assetName=Savings&assetMoney=0", "", "{success:true}"},
    {"POST", "/quentaBook/addAssetCard", "cardName=Visa&paymentDay=10&jungsanDay=1", "",
     "{success:"},
    {"POST", "/quentaBook/modifyCard", "assetId=A-CARD&cardName=Card&paymentDay=10&jungsanDay=1",
     "", "{success:true}"},
    {"POST", "/quentaBook/removeAsset", "assetId=A-NONE", "", "{success:true}"},
    {"POST", "/quentaBook/delete", "ids=:R19", "", "{success:true}"},
    {"POST", "/quentaBook/getExcelFile", "startDate=2024-3-1&endDate=2024-3-31",
     "application/vnd.ms-excel; charset=UTF-8", "PK"},
    {"GET", "/quentaBook/quenta.sqlite", "", "application/octet-stream; charset=UTF-8",
     "SQLite format 3"},
    {"POST", "/quentaBook/uploadSqlFile", "x=1", "text/html; charset=UTF-8", "{success:false"},
    {"GET", "/print.html", "", "text/html; charset=UTF-8", "print"},
    {"GET", "/", "", "text/html; charset=UTF-8", "main"},
};

TEST_F(PcRouterTest, EveryRouteAnswersALoggedInBrowser) {
    const std::string id = session();
    ASSERT_EQ(id.size(), 40u);
    const int before = liveRecords();
    for (const Route& r : kRoutes) {
        const auto reply = send(askFor(r, id));
        EXPECT_EQ(reply.status(), 200) << r.target;
        EXPECT_EQ(reply.header("Content-Type"), r.type) << r.target;
        EXPECT_NE(reply.body().find(r.shows), std::string::npos) << r.target << ": " << reply.raw;
    }
    // The transfer's fee is a record of its own, with the two legs.
    EXPECT_EQ(liveRecords(), before + 1 + 3 - 1) << "create, a transfer with its fee, delete";
    // The pages' configuration script needs no session: it holds nothing of
    // the book.
    Ask script;
    script.target = "/quentaBook/initVar.js";
    const auto reply = send(script);
    EXPECT_EQ(reply.status(), 200);
    EXPECT_EQ(reply.body(), "Korvane.lang = 'en';Korvane.moneyFormat='0,000.00';"
                            "Korvane.uri='quentaBook';");
}

// A foreign origin, a wrong host, a missing or stale session, and the lock:
// refused on every route, and the book stays as it was.
TEST_F(PcRouterTest, EveryRouteRefusesWhatIsNotTheLoggedInBrowser) {
    const std::string stale = session();
    const std::string id = session();
    const int before = liveRecords();
    struct Refusal {
        const char* what;
        int status;
        std::function<void(Ask&)> change;
    } refusals[] = {
        {"foreign origin", 403, [](Ask& a) { a.origin = "http://evil.example"; }},
        {"origin of another port", 403, [](Ask& a) { a.origin = "http://127.0.0.1:1"; }},
        {"wrong host", 403, [](Ask& a) { a.host = "rebound.example:" + std::string("8888"); }},
        {"no session", 401, [](Ask& a) { a.cookie.clear(); }},
        {"stale session", 401, [&](Ask& a) { a.cookie = stale; }},
    };
    for (const Route& r : kRoutes) {
        if (std::string(r.target) == "/" || std::string(r.target) == "/print.html") continue;
        for (const auto& refusal : refusals) {
            Ask a = askFor(r, id);
            refusal.change(a);
            const auto reply = send(a);
            EXPECT_EQ(reply.status(), refusal.status) << r.target << " " << refusal.what;
            EXPECT_EQ(reply.body().find(r.shows), std::string::npos) << r.target;
        }
    }
    // A page is a file of our own: its host and origin are checked as well.
    Ask page;
    page.target = "/";
    page.host = "rebound.example:" + port;
    EXPECT_EQ(send(page).status(), 403);
    EXPECT_EQ(liveRecords(), before);

    // Under the passcode lock nothing of the book is served, not even with
    // the session; only the lock state.
    host.locked = true;
    for (const Route& r : kRoutes) {
        const auto reply = send(askFor(r, id));
        EXPECT_EQ(reply.status(), 423) << r.target;
        EXPECT_EQ(reply.body(), PcManagerService::kLockedReply) << r.target;
    }
    EXPECT_EQ(logIn(code).status(), 423);
    EXPECT_EQ(liveRecords(), before);
}

// What a browser's form and query hold arrives whole, decoded by the
// server: an encoded ampersand or equals sign, a plus, UTF-8.
TEST_F(PcRouterTest, ArgumentsAndFieldsArriveDecoded) {
    const std::string id = session();
    Ask summary;
    summary.target =
        "/quentaBook/getSummaryDataByPeriod?startDate=Tom%20%26%20Jerry&endDate=a%3Db&x";
    summary.cookie = id;
    EXPECT_NE(send(summary).body().find("{startDate:'Tom & Jerry',endDate:'a=b'"),
              std::string::npos);
    Ask create;
    create.method = "POST";
    create.target = "/quentaBook/create";
    create.cookie = id;
    create.body =
        "mbDate=2024-3-9&assetId=A-CASH&inOutCode=1&mcid=C-FOOD&mbCash=3&"
        "mbContent=Tom+%26+Jerry%3D%E2%82%AC&mbDetailContent=1%2B1";
    EXPECT_EQ(send(create).body(), "{success:true}");
    Ask list;
    list.target = "/quentaBook/getDataByPeriod?startDate=2024-3-9&endDate=2024-3-9";
    list.cookie = id;
    const std::string xml = send(list).body();
    EXPECT_NE(xml.find("<mbContent><![CDATA[Tom & Jerry=€]]></mbContent>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<mbDetailContent><![CDATA[1+1]]></mbDetailContent>"), std::string::npos)
        << xml;
    // A code with a broken escape is not the code.
    EXPECT_EQ(logIn(code + "%zz").body(), "{success:false, sessionid:''}");
    EXPECT_EQ(logIn(code.substr(0, 7) + "%" + std::to_string(int(code[7]))).body(),
              "{success:false, sessionid:''}");
    // A body that is not a form is no form: the log-in finds no code.
    Ask plain;
    plain.method = "POST";
    plain.target = "/quentaBook/login";
    plain.body = "pwd=" + code;
    plain.contentType = "text/plain";
    EXPECT_EQ(send(plain).body(), "{success:false, sessionid:''}");
}

// Amounts beyond what the book can store are refused with nothing written.
TEST_F(PcRouterTest, AmountsBeyondTheStorableBoundAreRefused) {
    const std::string id = session();
    const int before = liveRecords();
    const std::string base = "mbDate=2024-3-9&assetId=A-CASH&inOutCode=1&mcid=C-FOOD&mbCash=";
    struct Case {
        const char* route;
        std::string body;
    } cases[] = {
        {"create", base + "1e300"},
        {"create", base + "1e20"},
        {"create", base + "1e400"},
        {"create", base + "-99999999999999999999"},
        {"update", "id=R18&" + base + "1e20"},
        {"moveAsset", "fromAssetId=A-CASH&toAssetId=A-BANK&moveMoney=1e20"},
        {"moveAsset", "fromAssetId=A-CASH&toAssetId=A-BANK&moveMoney=5&moveFee=1e300"},
        {"assetAdd", "assetGroupId=G-BANK&assetName=Huge&assetMoney=1e300"},
        {"addAssetCard", "cardName=Huge&notPayMoney=-1e300"},
    };
    for (const auto& c : cases) {
        Ask a;
        a.method = "POST";
        a.target = std::string("/quentaBook/") + c.route;
        a.body = c.body;
        a.cookie = id;
        EXPECT_EQ(send(a).body(), "{success:false}") << c.body;
    }
    EXPECT_EQ(liveRecords(), before);
    Ask fine;
    fine.method = "POST";
    fine.target = "/quentaBook/create";
    fine.body = base + "9007199254740992";
    fine.cookie = id;
    EXPECT_EQ(send(fine).body(), "{success:true}");
}

// Sockets connected to the port from `source`, left idle.
std::vector<int> idleConnections(const std::string& source, uint16_t port, int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            continue;
        }
        fds.push_back(fd);
    }
    return fds;
}

// Whether the server has closed the connection.
bool closedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) == 0 || (p.revents & (POLLHUP | POLLERR));
}

// A thousand idle connections from four peers and a hundred wrong codes
// from five others: a browser on another peer still logs in with the right
// code and reads the book; the idle ones hold at most their share.
TEST_F(PcRouterTest, IdleConnectionsAndWrongCodesDoNotShutOthersOut) {
    std::vector<int> idle;
    std::atomic<bool> connected{false};
    std::thread attacker([&] {
        for (int peer = 2; peer <= 5; ++peer) {
            auto fds = idleConnections("127.0.0." + std::to_string(peer), service.port(), 250);
            idle.insert(idle.end(), fds.begin(), fds.end());
        }
        connected = true;
        fnd::RunLoop::main().wakeUp();
    });
    ASSERT_TRUE(mbtest::runUntil([&] { return connected.load(); }, 120));
    attacker.join();
    // Let the server see every connection (accept, refuse the excess).
    for (int i = 0; i < 50; ++i) fnd::RunLoop::main().runOnce(0.01);
    size_t open = 0;
    for (int fd : idle) open += closedByServer(fd) ? 0 : 1;
    EXPECT_GE(idle.size(), 4 * PcManagerService::kConnectionsPerPeer);
    EXPECT_LE(open, 4 * PcManagerService::kConnectionsPerPeer);

    for (int i = 0; i < 100; ++i) {
        const auto reply = logIn("wrong" + std::to_string(i), "127.0.0." + std::to_string(6 + i % 5));
        EXPECT_EQ(reply.body(), "{success:false, sessionid:''}") << i;
    }
    // The wrong peers are locked out even with the right code; another is not.
    EXPECT_EQ(logIn(code, "127.0.0.6").body(), "{success:false, sessionid:''}");
    const std::string id = session("127.0.0.20");
    ASSERT_EQ(id.size(), 40u);
    Ask list;
    list.target = "/quentaBook/getInitData";
    list.cookie = id;
    list.peer = "127.0.0.20";
    EXPECT_EQ(send(list).status(), 200);
    for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace storagetest
