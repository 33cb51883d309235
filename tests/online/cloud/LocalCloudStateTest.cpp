/*
 * Tests the fake cloud when it keeps its state in a folder, over real HTTP requests rather than
 * through the client's own cloud classes. The helper send makes one blocking request and returns
 * an Answer, from which the tests take tokens, signed addresses and ids for the next request. They
 * check what outlives a restart, what is written to disk, how an address is verified and how
 * devices get ids. The last test is separate and checks the texts for connection errors.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloudfake/FakeCloud.h"
#include "online/CloudErrorText.h"
#include "online/URLSessionEasy.h"
#include "platform/foundation/FileUtil.h"
#include "support/TempHome.h"

namespace {

using nlohmann::json;

// A status of 0 means that no HTTP response came back at all.
struct Answer {
    int status = 0;
    std::string body;
    // Parsing without exceptions turns a body that is not JSON into a discarded value, for which
    // contains answers false.
    json document() const { return json::parse(body, nullptr, false); }
};

// A null body means none is sent, and no Content-Type either. Any other value is sent as JSON
// text, so the string "first" travels with its quotes, which is why the stored bytes are later
// compared with them.
Answer send(const std::string& url, const std::string& method = "GET", const json& body = nullptr,
            const std::string& bearer = "") {
    net::URLRequest request(url);
    request.method = method;
    request.timeoutSeconds = 10;
    if (!body.is_null()) {
        request.body = body.dump();
        request.setValue("application/json", "Content-Type");
    }
    if (!bearer.empty()) request.setValue("Bearer " + bearer, "Authorization");
    std::optional<net::HTTPURLResponse> response;
    const auto data = URLSessionEasy::dataSynchronousWithRequest(request, &response);
    return Answer{response ? response->statusCode : 0, data.value_or("")};
}

// The local cloud: the fake cloud with its state in a folder.
class LocalCloudStateTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    // Members are initialized in the order they are declared, so home has to stay above this line.
    std::filesystem::path folder = home.path() / "cloud";

    static json signUp(mbtest::FakeCloud& cloud, const std::string& email) {
        return send(cloud.base() + "/api/public/user/signup", "POST",
                    {{"user", {{"email", email}, {"password", "Secret123!"}, {"nickname", "ann"}}}})
            .document();
    }
};

TEST_F(LocalCloudStateTest, WhatItAnsweredSurvivesARestartOnTheSamePort) {
    uint16_t port = 0;
    std::string access;
    {
        mbtest::FakeCloud cloud(folder);
        // The first cloud picks its own port; the second is given the same one, so addresses under
        // the old base still lead to it.
        port = cloud.server().port();
        const json reply = signUp(cloud, "Ann@Example.com");
        access = reply.value("accessToken", "");
        ASSERT_FALSE(access.empty()) << reply.dump();
        // Asking for the address takes the access token; the PUT to the address goes without one,
        // since the signed address itself grants the upload.
        const json address = send(cloud.base() + "/api/datafile/upload/db?bookId=1&name=1_19_1_1_u1.sqlite", "GET",
                                  nullptr, access)
                                 .document();
        ASSERT_EQ(send(address.value("url", ""), "PUT", json("store bytes")).status, 200);
    }
    // The first cloud was destroyed at the end of the block, which frees the port. What this one
    // knows can come only from the folder.
    mbtest::FakeCloud again(folder, port);
    EXPECT_EQ(again.base(), "http://127.0.0.1:" + std::to_string(port));
    const json login = send(again.base() + "/api/auth/login", "POST",
                            {{"email", "ann@example.com"}, {"password", "Secret123!"}})
                           .document();
    EXPECT_TRUE(login.contains("accessToken")) << "the user and the password: " << login.dump();
    // The wrong password must still be refused, or the login above would not show that the
    // password was kept.
    EXPECT_EQ(send(again.base() + "/api/auth/login", "POST", {{"email", "ann@example.com"}, {"password", "wrong"}})
                  .document()
                  .value("code", ""),
              "USER_NOT_FOUND_OR_WRONG_PW");
    const Answer files = send(again.base() + "/api/datafile/list/latest?bookId=1", "GET", nullptr, access);
    ASSERT_EQ(files.status, 200) << "the token issued before the restart still signs in";
    ASSERT_EQ(files.document().size(), 1u) << files.body;
    EXPECT_EQ(send(files.document()[0].value("url", "")).body, "\"store bytes\"");
}

TEST_F(LocalCloudStateTest, KeepsNoPasswordInTheClearAndNoHalfUpload) {
    mbtest::FakeCloud cloud(folder);
    ASSERT_TRUE(signUp(cloud, "ann@example.com").contains("accessToken"));
    const auto state = fnd::FileUtil::readAll(folder / "state.json");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->find("Secret123!"), std::string::npos);
    // Shows that the password was stored as a hash, so the search above did not pass merely
    // because nothing was written.
    EXPECT_NE(state->find("pbkdf2-sha256$"), std::string::npos);
    // Masking with group_all leaves only the group's bits; none may be set on the folder.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::group_all,
              std::filesystem::perms::none);

    // A stored file is replaced only by a whole upload: the kept file holds
    // the old bytes until the new ones have all arrived.
    const std::string url = cloud.signedAddress("u1", 1, "0_19_1_device-u1.delta");
    // The same address takes both uploads, so the second has to replace the first.
    ASSERT_EQ(send(url, "PUT", json("first")).status, 200);
    ASSERT_EQ(send(url, "PUT", json("second")).status, 200);
    EXPECT_EQ(send(url).body, "\"second\"");
    // An upload's temporary file has ".part-" in its name; none may remain once the uploads are
    // finished.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "files"))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(LocalCloudStateTest, TheVerificationMailIsALinkThatVerifies) {
    mbtest::FakeCloud cloud(folder);
    std::vector<std::string> mails;
    // Set before signUp, because the sign-up is what sends the mail.
    cloud.onMail([&mails](const std::string& line) { mails.push_back(line); });
    signUp(cloud, "ann@example.com");
    ASSERT_EQ(mails.size(), 1u);
    const std::string link = cloud.verificationLink("u1");
    EXPECT_NE(mails[0].find(link), std::string::npos) << mails[0];
    EXPECT_FALSE(cloud.user("u1")->isVerifiedEmail);
    // An unknown code answers 404. The flag is read before and after the real link is opened, so
    // the change is tied to it.
    EXPECT_EQ(send(cloud.base() + "/verify-email?code=000000").status, 404);
    EXPECT_EQ(send(link).status, 200);
    EXPECT_TRUE(cloud.user("u1")->isVerifiedEmail);
}

TEST_F(LocalCloudStateTest, EachNewDeviceOfAUserGetsItsOwnId) {
    mbtest::FakeCloud cloud;
    signUp(cloud, "ann@example.com");
    // Logs in with the given device description and returns the id from the reply, or an empty
    // string if it has none. Without an id in the description the server makes a new one; with a
    // known id it returns the same.
    auto deviceOf = [&](const json& device) {
        return send(cloud.base() + "/api/auth/login", "POST",
                    {{"email", "ann@example.com"}, {"password", "Secret123!"}, {"device", device}})
            .document()["device"]
            .value("id", "");
    };
    const std::string second = deviceOf({{"name", "laptop"}});
    const std::string third = deviceOf({{"name", "desk"}});
    EXPECT_NE(second, third);
    EXPECT_NE(second, "device-u1") << "the sign-up's device keeps the first id";
    EXPECT_EQ(deviceOf({{"id", second}}), second) << "a device that has its id keeps it";
}

// A cloud nobody listens on is named in words, in the device's language,
// not by the loader's domain and a code alone.
TEST(CloudErrorTextTest, AnUnreachableCloudSaysSo) {
    for (const auto code : {net::Error::CannotConnectToHost, net::Error::CannotFindHost,
                            net::Error::NetworkConnectionLost, net::Error::TimedOut}) {
        const net::Error error = net::Error::url(code);
        const std::string text = CloudErrorText::errorMsg(&error);
        EXPECT_EQ(text.find(net::Error::kURLErrorDomain), std::string::npos) << text;
        // The text is the error's description followed by its code in brackets.
        EXPECT_EQ(text, error.description + " (" + std::to_string(code) + ")");
    }
    const net::Error refused = net::Error::url(net::Error::CannotConnectToHost);
    // The sync variant gives the same form, here spelled out in English for code -1004.
    EXPECT_EQ(CloudErrorText::errorMsgSync(&refused), "Could not connect to the server. (-1004)");
}

}  // namespace
