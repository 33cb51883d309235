/*
 * Checks how cloud requests are built and how the answers become documents, lists or errors. Some
 * tests look at the built request alone: encoding, headers, and which base and storage addresses
 * are accepted. Others hand made-up replies straight to cloudResponseWith, or send real exchanges
 * through CloudCore to the fake server and wait on the main loop for an Outcome. The fixture
 * points the client at a new fake for each test; a setting that the fixture does not reset must be
 * put back by the test that changes it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "online/CloudErrorText.h"
#include "online/CloudRequest.h"
#include "online/CloudServerRequest.h"
#include "foundation/UserSettings.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;

using CloudRequestTest = CloudTest;

TEST_F(CloudRequestTest, QueryValuesStayInsideTheirValueAndPathsKeepTheirSlashes) {
    struct Case {
        const char* value;
        const char* encoded;
    };
    // A space becomes %20 and a plus sign %2B, so a server that reads + as a space cannot confuse
    // them. Characters outside ASCII are escaped byte by byte from UTF-8: one Hangul syllable
    // takes three escapes, such as %ED%99%8D. Tilde, dot, underscore and hyphen stay as they are.
    const Case cases[] = {
        {"a&b=c", "a%26b%3Dc"},      {"kim+1@example.com", "kim%2B1%40example.com"},
        {"what?", "what%3F"},        {"홍 길동", "%ED%99%8D%20%EA%B8%B8%EB%8F%99"},
        {"a~b.c_d-e", "a~b.c_d-e"},  {"50%#x", "50%25%23x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto request = CloudRequest::makeRequest("api/public/email/check", "GET", nullptr,
                                                       false, {{"email", c.value}});
        EXPECT_EQ(request.url, cloud.base() + "/api/public/email/check?email=" + c.encoded);
    }
    const auto two = CloudRequest::makeRequest("api/datafile/list/delta/after", "GET", nullptr,
                                               false, {{"bookId", "3"}, {"syncVersion", "12"}});
    EXPECT_EQ(two.url, cloud.base() + "/api/datafile/list/delta/after?bookId=3&syncVersion=12");
    // The server sees the value whole.
    addUser("u1", "a&b=c+d?@example.com");
    cloudtest::Outcome outcome;
    // Unescaped, the & would end the value after "a" and the lookup would miss the user just
    // added, so a true isDuplicated shows that the whole address arrived.
    CloudCore::sharedCloudCore().checkEmail("a&b=c+d?@example.com", outcome.completion());
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ((*outcome.reply)["isDuplicated"], true);
}

// The three kinds are API requests, requests to signed storage addresses, and notice requests. All
// are built while a user is signed in, so an absent authorization header comes from the kind of
// request or its flag, not from a missing token.
TEST_F(CloudRequestTest, HeadersBodiesAndTimeoutsOfTheThreeKinds) {
    addUser();
    signIn();
    ASSERT_TRUE(CurrentUser::accessToken());
    const json params = {{"nickname", "kim"}};
    const auto api = CloudRequest::makeRequest("api/user/nickname", "PUT", &params, true);
    EXPECT_EQ(api.method, "PUT");
    EXPECT_EQ(api.timeoutSeconds, 60);
    EXPECT_EQ(json::parse(api.body), params);
    ASSERT_TRUE(api.value("Content-Type"));
    EXPECT_EQ(*api.value("Content-Type"), "application/json");
    ASSERT_TRUE(api.value("authorization"));
    EXPECT_EQ(*api.value("authorization"), "Bearer " + CurrentUser::accessToken()->reveal());
    ASSERT_TRUE(api.value("User-Agent"));
    EXPECT_EQ(*api.value("User-Agent"), "Zentally/" + UserSettings::appVersionRequestCloud());

    const auto open = CloudRequest::makeRequest("api/public/policy/latest", "GET", nullptr, false);
    EXPECT_TRUE(open.body.empty());
    EXPECT_FALSE(open.value("authorization"));

    const std::string signedUrl = cloud.signedAddress("u1", 1, "1_19_1_0_u1.sqlite");
    // An empty method and content type fall back to GET and application/json. The last argument is
    // the user whose id must appear in the address path; a refused address yields no request,
    // hence the check before use.
    const auto storage = CloudRequest::makeRequestGCP(signedUrl, "", std::nullopt, "", "u1");
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->url, signedUrl);  // sent as given
    EXPECT_EQ(storage->method, "GET");
    EXPECT_EQ(*storage->value("Content-Type"), "application/json");
    EXPECT_FALSE(storage->value("authorization"));
    EXPECT_FALSE(storage->value("User-Agent"));
    const auto upload =
        CloudRequest::makeRequestGCP(signedUrl, "PUT", std::string("bytes"), "application/octet-stream", "u1");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->body, "bytes");
    EXPECT_EQ(*upload->value("Content-Type"), "application/octet-stream");

    const auto notice = CloudRequest::makeNoticeRequest(cloud.noticeBase() + "/en/notice.json");
    EXPECT_EQ(notice.method, "GET");
    EXPECT_FALSE(notice.value("authorization"));
    EXPECT_TRUE(notice.value("User-Agent"));
}

TEST_F(CloudRequestTest, OnlyHttpsOrLoopbackBasesAreUsed) {
    struct Case {
        const char* base;
        bool accepted;
    };
    const Case cases[] = {
        {"https://api.example.com", true},     {"https://api.example.com/", true},
        {"http://127.0.0.1:8080", true},       {"http://localhost:9", true},
        {"http://[::1]:9", true},              {"http://api.example.com", false},
        {"http://10.0.0.1", false},            {"ftp://api.example.com", false},
        {"https://user@api.example.com", false}, {"https://api.example.com?x=1", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(CloudSettings::acceptedBase(c.base).has_value(), c.accepted);
    }
    // A refused base builds no address, and the run fails without sending.
    CurrencyRateClient::setServerBase("http://cloud.example.com");
    // A refused base shows as an empty url, since makeRequest returns a plain request and not an
    // optional one as makeRequestGCP does. The new base counts at once because the fixture's
    // source reads serverBase() when called.
    const auto request = CloudRequest::makeRequest("api/public/policy/latest", "GET", nullptr, false);
    EXPECT_TRUE(request.url.empty());
    cloudtest::Outcome outcome;
    CloudServerRequest::sharedCloudServerRequest().listTokenWithRequest(request, outcome.completion());
    ASSERT_TRUE(waitFor(outcome.done));
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(cloud.server().requests().empty());
}

TEST_F(CloudRequestTest, SignedStorageAddressesMustBeOursAndTheUsers) {
    // This list outlives the test and the fixture's destructor does not clear it, so the last line
    // resets it. The checks in between are EXPECT, because a failed ASSERT would return early and
    // skip the reset.
    CloudSettings::setStorageHosts(std::vector<std::string>{"storage.example.com"});
    const std::string loop = cloud.base();
    struct Case {
        std::string address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://storage.example.com/bucket/u1/1/a.delta?sig=x", true},
        {"https://storage.example.com/u1?sig=x", true},
        {loop + "/storage/u1/1/a.delta?X-Signature=fake", true},
        {"https://storage.example.com/bucket/u12/a.delta", false},      // not a whole segment
        {"https://storage.example.com/bucket/a.delta?user=u1", false},  // only in the query
        {"http://storage.example.com/u1/a.delta", false},               // not https
        {"https://evil.example.com/u1/a.delta", false},
        {"https://storage.example.com.evil.com/u1/a", false},
        {"https://u1@evil.example.com/u1/a", false},
        {"http://127.0.0.1:1/u1/a", false},  // another loopback port
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CloudRequest::isAcceptedStorageAddress(c.address, "u1"), c.accepted);
        // The builder must agree with the check in each row, so that a caller who skips the check
        // still gets no request for a refused address.
        EXPECT_EQ(CloudRequest::makeRequestGCP(c.address, "GET", std::nullopt, "", "u1").has_value(),
                  c.accepted);
    }
    EXPECT_FALSE(CloudRequest::isAcceptedStorageAddress(cases[0].address, ""));
    CloudSettings::setStorageHosts(std::nullopt);
}

// The error model, one exchange at a time.
TEST_F(CloudRequestTest, RepliesBecomeDocumentsListsOrErrors) {
    auto& runner = CloudServerRequest::sharedCloudServerRequest();
    const auto request = CloudRequest::makeRequest("api/x", "GET", nullptr, false);
    auto reply = [](int status) { return net::HTTPURLResponse{status, {}, ""}; };
    const std::string failText = LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail");
    // An empty status means that no HTTP response arrived and the transport error takes its place.
    // The two flags say which parsed form should be set, and an empty domain means that no error
    // is expected.
    struct Case {
        const char* name;
        std::optional<int> status;
        std::optional<std::string> body;
        std::optional<net::Error> transport;
        bool document, list;
        std::string domain;  // "" for success
        int code;
        std::string description;
    };
    // For a failed status the error's domain is the body's code as text (1001 becomes "1001"), its
    // code is the HTTP status and its description is the body's message. Without a code in the
    // body the domain is the general failure text and the message is dropped: the 500 row sends
    // "x" and expects "". A 200 that is not JSON is no error here; it gives neither document nor
    // list, just the raw data.
    const Case cases[] = {
        {"200 object", 200, R"({"a":1})", {}, true, false, "", 0, ""},
        {"200 array", 200, "[1,2]", {}, false, true, "", 0, ""},
        {"200 not JSON", 200, "<html>", {}, false, false, "", 0, ""},
        {"400 with a number code", 400, R"({"code":1001,"message":"x","stack":"s"})", {}, false, false, "1001", 400, "x"},
        {"401 with a text code", 401, R"({"code":"EXPIRED_TOKEN"})", {}, false, false, "EXPIRED_TOKEN", 401, ""},
        {"500 without code", 500, R"({"message":"x"})", {}, false, false, failText, 500, ""},
        {"400 array body", 400, "[1]", {}, false, false, "DATA_NULL", 400, ""},
        {"502 html", 502, "<html>502</html>", {}, false, false, failText, 502, ""},
        {"transport", std::nullopt, std::nullopt, net::Error::url(net::Error::TimedOut), false, false,
         net::Error::kURLErrorDomain, net::Error::TimedOut, "The request timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<net::HTTPURLResponse> http;
        if (c.status) http = reply(*c.status);
        const CloudResponse out = runner.cloudResponseWith(c.body, http, c.transport, request);
        EXPECT_EQ(out.document != nullptr, c.document);
        EXPECT_EQ(out.list != nullptr, c.list);
        if (c.domain.empty()) {
            EXPECT_FALSE(out.error);
            // Success keeps the raw body beside the parsed form, while an error leaves data empty,
            // so an error body cannot be taken for content.
            EXPECT_EQ(out.data, c.body);
        } else {
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->domain, c.domain);
            EXPECT_EQ(out.error->code, c.code);
            EXPECT_EQ(out.error->description, c.description);
            EXPECT_FALSE(out.data);
        }
    }
    const CloudResponse stack = runner.cloudResponseWith(
        std::string(R"({"code":"C","stack":"at x"})"), reply(409), std::nullopt, request);
    EXPECT_EQ(stack.errorDebugDescription, "at x");
}

// A reply nested far beyond any real one (a million levels) is refused as a
// bad answer, whatever its status, and reading, masking and logging it
// neither crash nor run out of stack; so is a reply deep in objects.
TEST_F(CloudRequestTest, AReplyNestedAMillionLevelsDeepIsRefusedWithoutACrash) {
    // Both texts are well-formed JSON, so the refusal has to come from the depth and not from a
    // syntax error.
    constexpr std::size_t kLevels = 1'000'000;
    const std::string arrays = std::string(kLevels, '[') + std::string(kLevels, ']');
    std::string objects;
    for (std::size_t i = 0; i < kLevels; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kLevels, '}');
    const std::string failText = LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail");
    auto& runner = CloudServerRequest::sharedCloudServerRequest();
    const auto request = CloudRequest::makeRequest("api/x", "GET", nullptr, false);
    for (const std::string* body : std::vector<const std::string*>{&arrays, &objects}) {
        for (const int status : {200, 400}) {
            SCOPED_TRACE(std::string(body == &arrays ? "arrays " : "objects ") + std::to_string(status));
            const CloudResponse out = runner.cloudResponseWith(
                *body, net::HTTPURLResponse{status, {}, ""}, std::nullopt, request);
            ASSERT_TRUE(out.error);
            // Unlike the "200 not JSON" row of the test above, a reply this deep is an error even
            // with status 200, and both statuses give the same general failure text.
            EXPECT_EQ(out.error->domain, failText);
            EXPECT_FALSE(out.document);
            EXPECT_FALSE(out.list);
            EXPECT_FALSE(out.data);
        }
    }
    // Through the server: the caller hears of a failure.
    cloud.failNext("/api/public", mbtest::HttpReply{200, {}, arrays});
    Outcome outcome;
    CloudCore::sharedCloudCore().policyLatest(outcome.completion());
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, failText);
    EXPECT_FALSE(outcome.reply);
    // Replies of a real depth still read.
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    const CloudResponse fine =
        runner.cloudResponseWith(nested, net::HTTPURLResponse{200, {}, ""}, std::nullopt, request);
    EXPECT_FALSE(fine.error);
    EXPECT_TRUE(fine.list);
}

// The same policyLatest call runs after each fault. A server that answers badly gives the failure
// text with the HTTP status; a broken connection gives the URL error domain with a transport code.
TEST_F(CloudRequestTest, ServerFaultsReachTheCallerAsErrors) {
    const std::string fail = LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail");
    struct Case {
        const char* name;
        // Held as a function so that the fault is set when its row runs; set while the table is
        // built, the faults would mix.
        std::function<void()> fault;
        std::string domain;
        int code;
    };
    const Case cases[] = {
        {"stopped server", [&] { cloud.setStopped(true); }, fail, 502},
        {"not JSON", [&] { cloud.failNext("/api/public", mbtest::HttpReply{500, {}, "oops"}); }, fail, 500},
        {"cut short", [&] {
             // The full text is valid JSON, so the expected error must come from the body ending
             // after 5 bytes, not from its content.
             mbtest::HttpReply cut{200, {}, R"([{"policyType":"TERMS","version":"3"}])"};
             cut.truncateAfter = 5;
             cloud.failNext("/api/public", cut);
         }, net::Error::kURLErrorDomain, net::Error::NetworkConnectionLost},
        {"dropped", [&] {
             mbtest::HttpReply drop;
             drop.dropConnection = true;
             cloud.failNext("/api/public", drop);
         }, net::Error::kURLErrorDomain, net::Error::NetworkConnectionLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        Outcome outcome;
        CloudCore::sharedCloudCore().policyLatest(outcome.completion());
        ASSERT_TRUE(waitFor(outcome.done));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, c.domain);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_FALSE(outcome.reply);
        // The first row stops the server, and without this call the rows after it would meet the
        // stopped server and not their own fault.
        cloud.setStopped(false);
    }
    // The person reads the stopped server's text.
    const net::Error stopped{fail, 502, ""};
    EXPECT_EQ(CloudErrorText::errorMsg(&stopped),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_server_stop"));
    // A host not found or a timeout reads in the book's language, not in
    // the transfer library's English.
    for (const int code : {int(net::Error::CannotFindHost), int(net::Error::TimedOut)}) {
        // The description stands for a transfer library's message. errorMsg must pass over it and
        // show the text that belongs to the code, followed by the code in brackets.
        const net::Error unreachable{fail, code, "Could not resolve host: cloud.example"};
        const std::string shown = CloudErrorText::errorMsg(&unreachable);
        EXPECT_EQ(shown, net::Error::url(static_cast<net::Error::Code>(code)).description + " (" +
                             std::to_string(code) + ")");
        EXPECT_EQ(shown.find("resolve"), std::string::npos) << shown;
    }
}

TEST_F(CloudRequestTest, ASynchronousExchangeSucceedsOnlyWith200) {
    cloud.putFile("u1", 1, {"a.delta", "{\"tp\":\"tx\"}", "application/json", 0});
    auto& runner = CloudServerRequest::sharedCloudServerRequest();
    const auto found = CloudRequest::makeRequestGCP(cloud.signedAddress("u1", 1, "a.delta"), "",
                                                    std::nullopt, "", "u1");
    const CloudResponse ok = runner.responseWithRequestSync(*found);
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.data, "{\"tp\":\"tx\"}");

    const auto missing = CloudRequest::makeRequestGCP(cloud.signedAddress("u1", 1, "none.delta"),
                                                      "", std::nullopt, "", "u1");
    const CloudResponse notFound = runner.responseWithRequestSync(*missing);
    ASSERT_TRUE(notFound.error);
    EXPECT_EQ(notFound.error->domain, LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail"));
    // The code is 0 and not the HTTP status, unlike the errors from cloudResponseWith, so a caller
    // cannot learn from it why storage refused.
    EXPECT_EQ(notFound.error->code, 0);
    EXPECT_FALSE(notFound.data);
    // The cloud log names the storage address without its signature and
    // holds the body's size, not its records.
    const std::string log = cloudLogText();
    EXPECT_NE(log.find("/storage/u1/1/a.delta GET"), std::string::npos) << log;
    EXPECT_EQ(log.find("X-Signature"), std::string::npos) << log;
    EXPECT_EQ(log.find("\"tp\""), std::string::npos) << log;
    // The stored body {"tp":"tx"} has 11 characters: two braces, a colon and two quoted words of
    // four each.
    EXPECT_NE(log.find("(11 bytes)"), std::string::npos) << log;
}

}  // namespace
