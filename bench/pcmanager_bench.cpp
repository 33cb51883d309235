// The PC manager's server on generated books, over loopback: the record
// list and the summary of the book's last month through the program's
// server and routes (ours), beside the same figures from statements a
// person would write (as the sqlite3 shell runs them) replied by a bare
// libmicrohttpd daemon (bare). Both servers and the client run on this one
// thread: the client writes a request on one kept-alive connection and then
// turns the server's loop (ours: the main run loop; bare: MHD_run) until the
// whole reply has arrived; the two sides alternate rounds
// (mb::bench::PairRunner).
//
// Then many clients at once: 200 kept-alive connections (QUICK=1: 20) ask
// for the last day's record list for 10 s (QUICK=1: 0.5 s) on the same loop;
// the notes give the requests served, the errors and the latencies.

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/DateHelper.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/RunLoop.h"
#include "storage/StoreStack.h"
#include "tests/support/PcManagerHostStandIn.h"

namespace {
using namespace mb::bench;
using Clock = std::chrono::steady_clock;

const std::string kLive = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";

// One kept-alive connection to 127.0.0.1, without blocking: `turn` runs
// one pass of the server while the client waits.
class Connection {
  public:
    // Starts the connect and returns before it is finished; advance() treats the unfinished state
    // as "not yet". If the connect fails at once, fd_ stays -1 and each later send() marks the
    // exchange failed.
    explicit Connection(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Without blocking: the server that accepts runs on this thread.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 &&
            errno != EINPROGRESS) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns its descriptor and closes it on destruction, so a copy would close the same
    // descriptor twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd() const { return fd_; }

    // Starts a new exchange and drops what was left of the one before, so call it only when the
    // previous reply is whole or failed: one request is under way at a time. The state is reset
    // before advance(), which may already write the whole request here.
    void send(const std::string& request) {
        out_ = request;
        sent_ = 0;
        in_.clear();
        headerEnd_ = std::string::npos;
        length_ = 0;
        failed_ = fd_ < 0;
        advance();
    }
    // Writes and reads what the socket takes and gives; true once the reply
    // is whole (or the connection failed).
    bool advance() {
        // A failed exchange counts as finished, so that callers stop waiting; ok() tells the two
        // apart.
        if (failed_) return true;
        while (sent_ < out_.size()) {
            const ssize_t n = ::send(fd_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
            if (n <= 0) {
                // EAGAIN means a full socket buffer and ENOTCONN a connect still under way. Both
                // leave sent_ where it is, and the next call goes on from there.
                if (errno == EAGAIN || errno == ENOTCONN) return false;
                failed_ = true;
                return true;
            }
            sent_ += static_cast<size_t>(n);
        }
        char buffer[1 << 16];
        // Reads until the socket is empty, so a reply larger than the buffer is gathered in one
        // call if it has all arrived.
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == ENOTCONN)) break;
            // A recv of 0 means that the server closed the connection. That fails the exchange
            // even if bytes came before it, since the connection is meant to be kept.
            if (n <= 0) {
                failed_ = true;
                return true;
            }
            in_.append(buffer, static_cast<size_t>(n));
        }
        // The header is parsed once, when its blank line has arrived; later calls only compare
        // sizes.
        if (headerEnd_ == std::string::npos) {
            headerEnd_ = in_.find("\r\n\r\n");
            if (headerEnd_ == std::string::npos) return false;
            const size_t at = in_.find("Content-Length: ");
            // 16 is the length of "Content-Length: ". A missing header gives npos, which is not
            // below headerEnd_, so the length is 0; the same test ignores a match inside the body.
            length_ = at < headerEnd_ ? std::strtoull(in_.c_str() + at + 16, nullptr, 10) : 0;
        }
        // The 4 is the blank line's "\r\n\r\n". With the header ending at 100 and a length of 50,
        // the reply is whole at 154 bytes.
        return in_.size() >= headerEnd_ + 4 + length_;
    }
    // Compares the 12 characters of the status line up to the code, so a reply with another
    // status, or a failed exchange, is not ok.
    bool ok() const { return !failed_ && in_.compare(0, 12, "HTTP/1.1 200") == 0; }
    // True while part of the request is unsent; manyClients() asks poll for writability only then.
    bool sending() const { return !failed_ && sent_ < out_.size(); }
    // Needs a whole reply, as headerEnd_ and length_ are set by advance(). A failed exchange gives
    // an empty string, which numberAfter() turns into -1.
    std::string body() const {
        return failed_ ? std::string() : in_.substr(headerEnd_ + 4, length_);
    }
    // The first header of that name, matched with its case, or an empty string. A match past
    // headerEnd_ belongs to the body and is refused. The last header works too, because the blank
    // line starts with the "\r\n" that ends it.
    std::string header(const std::string& name) const {
        const size_t at = in_.find(name + ": ");
        if (at == std::string::npos || at > headerEnd_) return {};
        return in_.substr(at + name.size() + 2, in_.find("\r\n", at) - at - name.size() - 2);
    }

    // The request, served by turning `turn` until the reply is whole.
    std::string roundTrip(const std::string& request, const std::function<void()>& turn) {
        send(request);
        // advance() is tried before each turn, so no turn is spent once the reply is whole. The
        // count bounds the wait for a server that does not answer.
        for (long spins = 0; !advance() && spins < 100000000; ++spins) turn();
        return body();
    }

  private:
    int fd_ = -1;
    std::string out_, in_;
    size_t sent_ = 0, headerEnd_ = std::string::npos, length_ = 0;
    bool failed_ = false;
};

// With an empty cookie the Cookie line is left out altogether; the bare server is asked that way.
std::string get(uint16_t port, const std::string& target, const std::string& cookie) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           (cookie.empty() ? "" : "\r\nCookie: " + cookie) + "\r\n\r\n";
}

// The number right after the first `key`, or -1 if the key is missing, so a failed reply does not
// pass for a count of 0. strtod stops at the first character that is no number:
// "<results>42</results>" gives 42.
double numberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

// ---- bare: the statements by hand and a bare libmicrohttpd reply

struct BareServer {
    // Borrowed: the database must stay open until the daemon is stopped, since bareAnswer() runs
    // its statements on it.
    Bare* db = nullptr;
    MHD_Daemon* daemon = nullptr;
    uint16_t port = 0;
};

// Builds the whole list as one string for records with from <= ZDATE < to. The rows are gathered
// apart from the head, because the count stands before them and is known only after the last row.
std::string bareList(Bare& db, double from, double to) {
    std::string out = "<?xml version='1.0' encoding='UTF-8'?><dataset>";
    std::string rows;
    long count = 0;
    char line[512];
    // Adding 978307200 turns ZDATE into Unix time: a ZDATE of 0 prints as 2001-01-01. The parent P
    // is joined only for a category with ZSTATUS 2. So "Lunch" under "Food" gives Food as
    // mbCategory and Lunch as subCategory, while a record filed under "Food" itself gives Food and
    // an empty subCategory.
    db.run(
        "SELECT I.ZUID, date(I.ZDATE + 978307200, 'unixepoch'), I.ZDO_TYPE, I.ZASSETUID, "
        "A.ZNICNAME, I.ZTOASSETUID, COALESCE(P.ZUID, C.ZUID), COALESCE(P.ZNAME, C.ZNAME), "
        "I.ZCATEGORYUID, CASE WHEN P.ZUID IS NOT NULL THEN C.ZNAME END, I.ZCONTENT, "
        "I.ZCARDDIVIDEMONTHSTR, I.ZMEMO, I.ZAMOUNT FROM ZINOUTCOME I "
        "LEFT JOIN ZASSET A ON A.ZUID = I.ZASSETUID "
        "LEFT JOIN ZCATEGORY C ON C.ZUID = I.ZCATEGORYUID "
        "LEFT JOIN ZCATEGORY P ON C.ZSTATUS = 2 AND P.ZUID = C.ZPUID WHERE " +
            kLive +
            " AND I.ZDATE >= ? AND I.ZDATE < ? AND I.ZDO_TYPE <> '4' "
            "ORDER BY I.ZDATE DESC, I.ZUTIME DESC",
        {from, to}, {}, [&](sqlite3_stmt* st) {
            // NULL columns become empty strings, as "%s" and += must not get a null pointer.
            auto t = [&](int c) {
                const unsigned char* v = sqlite3_column_text(st, c);
                return v ? reinterpret_cast<const char*>(v) : "";
            };
            ++count;
            std::snprintf(
                line, sizeof line,
                "<row><id>%s</id><mbDate>%s</mbDate><inOutCode>%s</inOutCode>"
                "<assetId>%s</assetId><payType><![CDATA[%s]]></payType>"
                "<toAssetId>%s</toAssetId><mcid>%s</mcid><mbCategory><![CDATA[%s]]>"
                "</mbCategory><mcscid>%s</mcscid><subCategory><![CDATA[%s]]></subCategory>",
                t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9));
            rows += line;
            // Content and memo are appended straight to the string, so the size of `line` does not
            // limit them.
            rows += "<mbContent><![CDATA[";
            rows += t(10);
            // The month text follows the content after a space, and only if there is one: "Shoes"
            // and "1/3" give "Shoes 1/3".
            if (*t(11)) (rows += " ") += t(11);
            rows += "]]></mbContent><mbDetailContent><![CDATA[";
            rows += t(12);
            std::snprintf(line, sizeof line, "]]></mbDetailContent><mbCash>%f</mbCash></row>",
                          sqlite3_column_double(st, 13));
            rows += line;
        });
    out += "<results>" + std::to_string(count) + "</results>" + rows + "</dataset>";
    return out;
}

// Four statements over the same half-open window: the totals, the transfers that count as
// expenses, the sums by category, and the net by account group. The last two fill the same two
// lists.
std::string bareSummary(Bare& db, double from, double to) {
    const std::string where = kLive + " AND I.ZDATE >= ? AND I.ZDATE < ?";
    double income = 0, cash = 0, card = 0, etc = 0;
    db.run(
        "SELECT I.ZDO_TYPE, G.ZSTATUS, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I "
        "LEFT JOIN ZASSET A ON A.ZUID = I.ZASSETUID LEFT JOIN ZASSETGROUP G ON G.ZUID = "
        "A.ZGROUPUID "
        "WHERE " +
            where + " AND I.ZDO_TYPE IN ('0', '1') GROUP BY 1, 2",
        {from, to}, {}, [&](sqlite3_stmt* st) {
            const double sum = sqlite3_column_double(st, 2);
            // The IN filter lets only '0' and '1' through, so the text is not NULL here. An
            // expense whose account has no group has a NULL status, which reads as 0 and therefore
            // counts as cash.
            if (sqlite3_column_text(st, 0)[0] == '0')
                income += sum;
            else
                (sqlite3_column_int(st, 1) == 2 ? card : cash) += sum;
        });
    // Counts a transfer only when its target has ZTRANSFEREXPENSE 1 and its source has not, so
    // moves between two such accounts stay out. IFNULL keeps transfers whose source account is not
    // found; without it the comparison would be NULL and drop them.
    db.run(
        "SELECT TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I JOIN ZASSET T ON T.ZUID = I.ZTOASSETUID "
        "LEFT JOIN ZASSET A ON A.ZUID = I.ZASSETUID WHERE " +
            where +
            " AND I.ZDO_TYPE = '3' AND T.ZTRANSFEREXPENSE = 1 AND IFNULL(A.ZTRANSFEREXPENSE, 0) <> "
            "1",
        {from, to}, {}, [&](sqlite3_stmt* st) { etc = sqlite3_column_double(st, 0); });
    // etcExpense is shown by itself and enters neither outcome nor sum. Income 1000, cash 300,
    // card 200 and etc 50 give outcome 500 and sum 500.
    char buffer[512];
    std::snprintf(
        buffer, sizeof buffer,
        "{summary:{income:'%.2f',outcome:'%.2f',cash:'%.2f',card:'%.2f',etcExpense:'%.2f',"
        "sum:'%.2f'},",
        income, cash + card, cash, card, etc, income - cash - card);
    std::string out = buffer;
    // The sum comes first in each pair because the sort below orders by it.
    std::vector<std::pair<double, std::string>> in, outs;
    // Grouping by the parent's id, where there is one, adds subcategories to their main category.
    // The inner join leaves out records without a known category.
    db.run(
        "SELECT COALESCE(P.ZNAME, C.ZNAME), COALESCE(P.ZDOTYPE, C.ZDOTYPE), I.ZDO_TYPE, "
        "TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I JOIN ZCATEGORY C ON C.ZUID = I.ZCATEGORYUID "
        "LEFT JOIN ZCATEGORY P ON C.ZSTATUS = 2 AND P.ZUID = C.ZPUID WHERE " +
            where + " AND I.ZDO_TYPE IN ('0', '1') GROUP BY COALESCE(P.ZUID, C.ZUID), I.ZDO_TYPE",
        {from, to}, {}, [&](sqlite3_stmt* st) {
            const int doType = sqlite3_column_int(st, 1);
            // Skips groups whose record kind differs from the category's: an expense ('1') filed
            // under an income category (0) appears in neither list, though the totals above
            // include it.
            if (doType != sqlite3_column_text(st, 2)[0] - '0') return;
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            (doType == 0 ? in : outs).emplace_back(sqlite3_column_double(st, 3), name ? name : "");
        });
    // Nets kind '4' against kind '3' for each account group. With 500 of '4' and 200 of '3' the
    // net is 300 and goes to the expense list; a net below 0 goes to the income list, and a net of
    // 0 is left out.
    db.run(
        "SELECT G.ZASSETGROUPNAME, TOTAL(CASE I.ZDO_TYPE WHEN '3' THEN -I.ZAMOUNTACCOUNT "
        "ELSE I.ZAMOUNTACCOUNT END) FROM ZINOUTCOME I JOIN ZASSET A ON A.ZUID = I.ZASSETUID "
        "AND A.ZTRANSFEREXPENSE = 1 JOIN ZASSETGROUP G ON G.ZUID = A.ZGROUPUID WHERE " +
            where + " AND I.ZDO_TYPE IN ('3', '4') GROUP BY A.ZGROUPUID",
        {from, to}, {}, [&](sqlite3_stmt* st) {
            const double h = sqlite3_column_double(st, 1);
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (h != 0) (h > 0 ? outs : in).emplace_back(h, name ? name : "");
        });
    // The address of the list tells which heading to write; the second heading also closes the
    // first array, and the return closes the second.
    for (auto* list : {&in, &outs}) {
        std::sort(list->begin(), list->end(), [](auto& a, auto& b) { return a.first > b.first; });
        out += list == &in ? "income: [" : "],outcome: [";
        for (const auto& [sum, name] : *list) {
            std::snprintf(buffer, sizeof buffer, "{mcname:'%s',mcSum:'%.2f', budget:'0.00'},",
                          name.c_str(), sum);
            out += buffer;
        }
    }
    return out + "]}";
}

// Runs inside MHD_run() on the bench's own thread, so it can use the database without a lock. The
// path "/list" gets the list, and any other path the summary.
MHD_Result bareAnswer(void* cls, MHD_Connection* connection, const char* url, const char*,
                      const char*, const char*, size_t*, void** context) {
    // libmicrohttpd calls the handler first with the headers only, then again to get the reply.
    // *context is null on the first call; any non-null value marks the request as seen.
    if (!*context) {
        *context = connection;
        return MHD_YES;
    }
    auto* server = static_cast<BareServer*>(cls);
    auto arg = [&](const char* key) {
        // An argument that is missing reads as 0.
        const char* v = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, key);
        return v ? std::strtod(v, nullptr) : 0.0;
    };
    const std::string path = url;
    const std::string body = path == "/list" ? bareList(*server->db, arg("from"), arg("to"))
                                             : bareSummary(*server->db, arg("from"), arg("to"));
    // The copy is needed because `body` dies on return, while the reply is sent in later turns of
    // the daemon.
    MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                                      MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(r, "Content-Type", "text/plain; charset=UTF-8");
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, r);
    // Gives up this function's reference; the queued reply holds its own until it is sent.
    MHD_destroy_response(r);
    return queued;
}

// ---- many clients at once

void manyClients(PairRunner& runner, const std::string& book, uint16_t port,
                 const std::string& target, const std::string& cookie) {
    const int clients = quick() ? 20 : 200;
    const double seconds = quick() ? 0.5 : 10;
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<Clock::time_point> sentAt(static_cast<size_t>(clients));
    std::vector<double> latencies;
    // A connection's first reply waits for its connect too (a full accept
    // queue retries a connect after 1, 3, 7 s): kept apart.
    std::vector<bool> connected(static_cast<size_t>(clients), false);
    double firstReplyMax = 0;
    long errors = 0;
    const std::string request = get(port, target, cookie);
    for (int i = 0; i < clients; ++i) {
        connections.push_back(std::make_unique<Connection>(port));
        sentAt[static_cast<size_t>(i)] = Clock::now();
        connections.back()->send(request);
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<pollfd> fds(static_cast<size_t>(clients));
    // Bounded by time and by turns of the loop.
    for (long turn = 0; Clock::now() < end && turn < 200000000; ++turn) {
        loop.runOnce(0);
        for (int i = 0; i < clients; ++i) {
            const Connection& c = *connections[static_cast<size_t>(i)];
            // POLLOUT is asked only while a request is partly unsent: an idle socket is nearly
            // always writable and would be reported on every pass.
            fds[static_cast<size_t>(i)] = {
                c.fd(), static_cast<short>(POLLIN | (c.sending() ? POLLOUT : 0)), 0};
        }
        // A timeout of 0, since waiting here would keep the server on this thread from working.
        if (::poll(fds.data(), fds.size(), 0) <= 0) continue;
        for (int i = 0; i < clients; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (!(fds[k].revents & (POLLIN | POLLOUT | POLLHUP | POLLERR))) continue;
            Connection& c = *connections[k];
            if (!c.advance()) continue;
            const auto now = Clock::now();
            const double took = std::chrono::duration<double>(now - sentAt[k]).count();
            // Replies with an error status are timed as well, as this comes before the ok() test.
            if (connected[k])
                latencies.push_back(took);
            else
                firstReplyMax = std::max(firstReplyMax, took);
            connected[k] = true;
            if (!c.ok()) {
                ++errors;
                // Replacing the connection ends the reference `c`, so it must not be used below.
                // The new connection's first reply counts as a first one again and stays out of
                // the latencies.
                connections[k] = std::make_unique<Connection>(port);
                connected[k] = false;
            }
            sentAt[k] = now;
            connections[k]->send(request);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    // Needs the sorted list. For 1000 latencies 0.99 picks index 990; the min keeps the index
    // inside the list for a q of 1, and an empty list gives 0.
    auto at = [&](double q) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      static_cast<size_t>(q * latencies.size()))];
    };
    char line[400];
    std::snprintf(line, sizeof line,
                  "%d kept-alive clients for %.1f s on %s (%s): %zu later replies, %ld errors, "
                  "latency p50 %s, p99 %s, max %s; first replies within %s",
                  clients, seconds, book.c_str(), target.c_str(), latencies.size(), errors,
                  formatSeconds(at(0.5)).c_str(), formatSeconds(at(0.99)).c_str(),
                  formatSeconds(latencies.empty() ? 0 : latencies.back()).c_str(),
                  formatSeconds(firstReplyMax).c_str());
    runner.note(line);
}

void measure(PairRunner& runner, const std::string& book, const std::filesystem::path& file) {
    using namespace std::chrono;
    // The books' last month.
    const year_month_day first{lastMonthStart()}, after{nextMonthStart()};
    const fnd::Date start = DateHelper::makeDateByInt(static_cast<int>(first.year()),
                                                      static_cast<int>(unsigned(first.month())), 1);
    const fnd::Date end = DateHelper::makeDateByInt(static_cast<int>(after.year()),
                                                    static_cast<int>(unsigned(after.month())), 1);
    // Both bounds are first-of-month dates, so the window is half-open and the bare statements
    // need no last-second arithmetic.
    const double from = start.timeIntervalSinceReferenceDate(),
                 to = end.timeIntervalSinceReferenceDate();

    // Declared before the service, which refers to it, and so destroyed after it.
    mbtest::PcManagerHostStandIn host(*Program::stack());
    PcManagerService service(*Program::stack(), host);
    // Port 0 leaves the choice to the system; the real port is known only after the start.
    if (service.start(0, "127.0.0.1") != http::HttpServer::StartError::None) {
        std::cerr << "the server does not start\n";
        return;
    }
    const uint16_t port = service.port();
    auto turnOurs = [] { fnd::RunLoop::main().runOnce(0); };
    Connection ours(port);
    const std::string code = service.access().getPassword();
    const std::string login =
        "POST /quentaBook/login HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nOrigin: http://127.0.0.1:" + std::to_string(port) +
        "\r\nContent-Length: " + std::to_string(4 + code.size()) + "\r\n\r\npwd=" + code;
    ours.roundTrip(login, turnOurs);
    const std::string setCookie = ours.header("Set-Cookie");
    // Keeps the name and value up to the first ';': "a=b; Path=/" gives "a=b". Without a
    // Set-Cookie header it is empty, and get() then sends no cookie.
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));

    Bare db(file);
    BareServer bare{&db};
    // No thread flag is given, so the daemon works only while turnBare() calls MHD_run().
    bare.daemon =
        MHD_start_daemon(MHD_USE_EPOLL, 0, nullptr, nullptr, &bareAnswer, &bare, MHD_OPTION_END);
    if (!bare.daemon) {
        std::cerr << "the bare server does not start\n";
        return;
    }
    bare.port = MHD_get_daemon_info(bare.daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    auto turnBare = [&] { MHD_run(bare.daemon); };
    Connection plain(bare.port);

    // The program's route takes the month's last day as endDate, while the bare route takes the
    // first moment after the month as `to`: for a March, the 31st against 1 April 00:00.
    const std::string period = "startDate=" + dayText(lastMonthStart()) +
                               "&endDate=" + dayText(nextMonthStart() - days(1));
    const std::string window = "from=" + std::to_string(from) + "&to=" + std::to_string(to);
    // The answer compared is the number of records; each side still builds and sends the full
    // list.
    runner.run(
        "record list of a month", book,
        [&] {
            return numberAfter(
                ours.roundTrip(get(port, "/quentaBook/getDataByPeriod?" + period, cookie),
                               turnOurs),
                "<results>");
        },
        [&] {
            return numberAfter(plain.roundTrip(get(bare.port, "/list?" + window, ""), turnBare),
                               "<results>");
        });
    // The quote in the key matters: "income:'" finds the total, not the "income: [" list. Only
    // this total is compared between the two sides.
    runner.run(
        "summary of a month", book,
        [&] {
            return numberAfter(
                ours.roundTrip(get(port, "/quentaBook/getSummaryDataByPeriod?" + period, cookie),
                               turnOurs),
                "income:'");
        },
        [&] {
            return numberAfter(plain.roundTrip(get(bare.port, "/summary?" + window, ""), turnBare),
                               "income:'");
        });
    // Stopped before the many-clients run, which needs only the program's server, and before `db`
    // goes out of scope.
    MHD_stop_daemon(bare.daemon);

    if (book == "1M" || quick())
        manyClients(runner, book, port,
                    "/quentaBook/getDataByPeriod?startDate=" + dayText(lastDay()) +
                        "&endDate=" + dayText(lastDay()),
                    cookie);
    service.stop();
    // Turns the main loop once more while the service and its host still exist, before the next
    // book starts its own.
    fnd::RunLoop::main().runUntilIdle();
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, measure);
}
