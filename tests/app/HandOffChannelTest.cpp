/*
 * Exercises the hand-off of a message from one process to another that already runs, over a Unix
 * domain socket. A client connects, writes its message and gets '1' or '0' back from the channel's
 * own thread, while the handler given to serve() runs later on the main loop. The tests therefore
 * pump the main loop to see a message arrive, and use raw sockets where a client has to misbehave.
 * Each channel test makes its own temporary home before asking for the socket path, which keeps
 * the paths apart.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "app/HandOffChannel.h"
#include "platform/foundation/RunLoop.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Runs the main loop (where the channel hands its messages over) until the
// condition holds, for at most 10 s.
void runMainLoopUntil(const std::function<bool()>& done) {
    // A timeout is not reported here: the function just returns, so callers must check the outcome
    // themselves. The short slices let the condition be tested again about every 20 ms.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end) fnd::RunLoop::main().runOnce(0.02);
}

// A raw client connection; -1 when nobody listens.
int connectTo(const std::filesystem::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is left alone, so the path stays terminated; a
    // longer path would be cut short.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The server's answer on a raw connection: '1', '0', or 'x' when it closed
// without one or nothing came within the time.
char answerOn(int fd, int waitMillis) {
    pollfd p{fd, POLLIN, 0};
    char reply = 'x';
    // poll also wakes when the peer closes; read then returns 0 and the answer becomes 'x'. With a
    // wait of 0 this only looks at what has already arrived.
    if (::poll(&p, 1, waitMillis) > 0 && ::read(fd, &reply, 1) != 1) reply = 'x';
    return reply;
}

TEST(HandOffMessage, DecodeTakesOnlyWellFormedMessages) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    // The limits differ by field: an activity may have an empty text but not an empty type, while
    // a url must be a non-empty string without a line break. The \xff case is invalid UTF-8, and
    // the two long cases exceed their limit by one byte.
    const Case cases[] = {
        {R"({"kind":"open","url":"TheNewZentally://widgetsearch"})", true},
        {R"({"kind":"activity","type":"com.apple.intents-service","text":"12,000"})", true},
        {R"({"kind":"activity","type":"t","text":""})", true},
        {R"({"kind":"front"})", true},
        {R"({"kind":"open","url":""})", false},
        {R"({"kind":"open","url":"a\nb"})", false},
        {R"({"kind":"open","url":5})", false},
        {R"({"kind":"activity","type":"","text":"x"})", false},
        {R"({"kind":"run","url":"x"})", false},
        {R"(["open"])", false},
        {"not json", false},
        {"{\"kind\":\"open\",\"url\":\"\xff\"}", false},
        {R"({"kind":"open","url":")" + std::string(HandOffChannel::kMaxURLBytes + 1, 'a') + "\"}",
         false},
        {std::string(HandOffChannel::kMaxMessageBytes + 1, ' '), false},
        // Bytes after a NUL are refused, not cut off.
        {std::string(R"({"kind":"open","url":"TheNewZentally://widgetsearch"})") + '\0' + "x",
         false},
    };
    for (const auto& c : cases) {
        // The trace is shortened because one case is longer than a whole message may be.
        SCOPED_TRACE(c.bytes.substr(0, 60));
        EXPECT_EQ(HandOffMessage::decode(c.bytes).has_value(), c.ok);
    }
    HandOffMessage m;
    m.kind = HandOffMessage::Kind::Activity;
    m.activityType = "type";
    // Line breaks and quotes are legal in a text, unlike a line break in a url, and must survive
    // the escaping in encode().
    m.text = "line one\nline \"two\"";
    const auto back = HandOffMessage::decode(m.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, m.text);
    HandOffMessage front;
    front.kind = HandOffMessage::Kind::Front;
    const auto frontBack = HandOffMessage::decode(front.encode());
    ASSERT_TRUE(frontBack);
    EXPECT_EQ(frontBack->kind, HandOffMessage::Kind::Front);
}

TEST(HandOffChannel, OwnerOnlySocketCarriesOneMessageAndSecondListenerSeesItRunning) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    HandOffChannel server;
    ASSERT_EQ(server.listen(path), HandOffChannel::ListenResult::Listening);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves just the permission bits: 0600 lets the owner alone connect, and 0700 on the
    // folder keeps other users from reaching the socket.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    HandOffChannel second;
    // The first channel must still be alive here; a path whose listener has gone is taken over
    // instead, as the stale socket test shows.
    EXPECT_EQ(second.listen(path), HandOffChannel::ListenResult::AlreadyRunning);

    HandOffMessage m;
    m.url = "TheNewZentally://widgetentry";
    std::vector<HandOffMessage> got;
    server.serve([&](const HandOffMessage& msg) { got.push_back(msg); });
    bool sent = false;
    // The flag is written by the client thread and read only after join(), so it needs no lock.
    std::thread client([&] { sent = HandOffChannel::send(path, m); });
    runMainLoopUntil([&] { return !got.empty(); });
    client.join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].url, m.url);
}

TEST(HandOffChannel, StaleSocketIsReplacedAndNobodyListeningRefusesSend) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    {
        // Leaving this scope ends the listener, so the send that follows finds nobody to connect
        // to.
        HandOffChannel first;
        ASSERT_EQ(first.listen(path), HandOffChannel::ListenResult::Listening);
    }
    HandOffMessage m;
    m.url = "x://y";
    EXPECT_FALSE(HandOffChannel::send(path, m));
    // A leftover file from a program that died.
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream(path) << ""; }
    // bind() fails on a path that already exists, so listen() has to clear the plain file away
    // before it can succeed.
    HandOffChannel again;
    EXPECT_EQ(again.listen(path), HandOffChannel::ListenResult::Listening);
}

TEST(HandOffChannel, SilentAndSlowPeersHoldUpNeitherTheCallerNorOtherPeers) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    HandOffChannel server;
    ASSERT_EQ(server.listen(path), HandOffChannel::ListenResult::Listening);
    std::vector<HandOffMessage> got;
    constexpr int kDeadline = 1500;
    server.serve([&](const HandOffMessage& msg) { got.push_back(msg); }, kDeadline);

    // One peer says nothing; another sends a byte at a time and never ends.
    const int silent = connectTo(path);
    ASSERT_GE(silent, 0);
    const int trickle = connectTo(path);
    ASSERT_GE(trickle, 0);
    std::atomic<bool> stop{false};
    std::thread dripping([&] {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, which ends the loop;
        // without it SIGPIPE would kill the test process.
        while (!stop && ::send(trickle, "{", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(100ms);
    });

    // Meanwhile a well-behaved peer is served at once.
    HandOffMessage m;
    m.kind = HandOffMessage::Kind::Activity;
    m.activityType = "com.apple.intents-service";
    m.text = "12,000 paid";
    bool sent = false;
    std::thread client([&] { sent = HandOffChannel::send(path, m); });
    runMainLoopUntil([&] { return !got.empty(); });
    client.join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, m.text);
    // This holds only if the good peer was served within the 1500 ms deadline, which is the point:
    // it did not have to wait for the silent one.
    EXPECT_EQ(answerOn(silent, 0), 'x') << "the silent peer was not yet cut off";

    // Each has one deadline for its whole message, however it trickles.
    EXPECT_EQ(answerOn(silent, kDeadline + 3000), '0');
    // At one byte per 100 ms about 15 bytes arrive before the deadline. Were the deadline
    // restarted with each byte, it would not pass while the dripping goes on, and the answer would
    // be 'x'.
    EXPECT_EQ(answerOn(trickle, kDeadline + 3000), '0');
    stop = true;
    // The thread is joined before the descriptors are closed, so it cannot write to a number that
    // has been reused.
    dripping.join();
    ::close(silent);
    ::close(trickle);
    EXPECT_EQ(got.size(), 1u);
}

TEST(HandOffChannel, ManyPeersAtOnceAreAllServed) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    HandOffChannel server;
    ASSERT_EQ(server.listen(path), HandOffChannel::ListenResult::Listening);
    // Needs no lock: the handler runs on the main loop, which is pumped by this same thread.
    std::vector<std::string> got;
    server.serve([&](const HandOffMessage& msg) { got.push_back(msg.url); });
    constexpr int kPeers = 300;
    std::atomic<int> refused{0};
    std::vector<std::thread> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.emplace_back([&, i] {
            HandOffMessage m;
            m.url = "TheNewZentally://widgetsearch/" + std::to_string(i);
            if (!HandOffChannel::send(path, m)) ++refused;
        });
    // Refusals count towards the total, so a refused peer ends the wait at once instead of using
    // up the 10 s.
    runMainLoopUntil([&] { return got.size() + refused >= kPeers; });
    for (auto& t : peers) t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(got.size(), static_cast<size_t>(kPeers));
}

TEST(HandOffChannel, MessagesPostedBeforeTheChannelEndsAreDropped) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    int handled = 0;
    {
        HandOffChannel server;
        ASSERT_EQ(server.listen(path), HandOffChannel::ListenResult::Listening);
        server.serve([&](const HandOffMessage&) { ++handled; });
        HandOffMessage m;
        m.url = "x://y";
        // Answered by the channel's thread; the main loop has not run yet.
        EXPECT_TRUE(HandOffChannel::send(path, m));
    }
    // The accepted message may still be queued for the main loop, but its channel is gone; running
    // the loop must not call the handler.
    fnd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(handled, 0);
}

}  // namespace
