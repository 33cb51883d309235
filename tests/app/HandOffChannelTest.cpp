#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/HandOffChannel.h"
#include "support/TempHome.h"

namespace {

TEST(HandOffMessage, DecodeTakesOnlyWellFormedMessages) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {R"({"kind":"open","url":"TheNewZentally://widgetsearch"})", true},
        {R"({"kind":"activity","type":"com.apple.intents-service","text":"12,000"})", true},
        {R"({"kind":"activity","type":"t","text":""})", true},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        EXPECT_EQ(HandOffMessage::decode(c.bytes).has_value(), c.ok);
    }
    HandOffMessage m;
    m.kind = HandOffMessage::Kind::Activity;
    m.activityType = "type";
    m.text = "line one\nline \"two\"";
    const auto back = HandOffMessage::decode(m.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, m.text);
}

TEST(HandOffChannel, OwnerOnlySocketCarriesOneMessageAndSecondListenerSeesItRunning) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    HandOffChannel server;
    ASSERT_EQ(server.listen(path), HandOffChannel::ListenResult::Listening);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    HandOffChannel second;
    EXPECT_EQ(second.listen(path), HandOffChannel::ListenResult::AlreadyRunning);

    HandOffMessage m;
    m.url = "TheNewZentally://widgetentry";
    bool sent = false;
    std::thread client([&] { sent = HandOffChannel::send(path, m); });
    std::vector<HandOffMessage> got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        server.acceptPending([&](const HandOffMessage& msg) { got.push_back(msg); });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    client.join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].url, m.url);
}

TEST(HandOffChannel, StaleSocketIsReplacedAndNobodyListeningRefusesSend) {
    mbtest::TempHome home;
    const auto path = HandOffChannel::socketPath();
    {
        HandOffChannel first;
        ASSERT_EQ(first.listen(path), HandOffChannel::ListenResult::Listening);
    }
    HandOffMessage m;
    m.url = "x://y";
    EXPECT_FALSE(HandOffChannel::send(path, m));
    // A leftover file from a program that died.
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream(path) << ""; }
    HandOffChannel again;
    EXPECT_EQ(again.listen(path), HandOffChannel::ListenResult::Listening);
}

}  // namespace
