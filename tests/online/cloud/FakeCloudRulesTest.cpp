/*
 * Fixes the answers of the fake cloud's data file addresses, as seen through the real client
 * requests. The fixture signs in a user, and get sends one request and waits for its Outcome. The
 * test fills book 1 with files, asks for upload addresses under fitting and stale names, lists the
 * latest files, and finally uploads through an address it was given. The order matters: the list
 * is read before that upload adds a file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "online/CloudRequest.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;

// The server rules later sync tests rely on, as the client sees them.
class FakeCloudRulesTest : public CloudTest {
  protected:
    // gtest builds a new fixture object for each test, so each one starts with its own signed-in
    // user.
    FakeCloudRulesTest() {
        addUser();
        signIn();
    }
    // The list flag picks the runner method that matches the shape of the reply, an array or an
    // object.
    Outcome get(const std::string& path, const CloudRequest::Query& query, bool list) {
        Outcome outcome;
        auto request = CloudRequest::makeRequest(path, "GET", nullptr, true, query);
        auto& runner = CloudServerRequest::sharedCloudServerRequest();
        if (list)
            runner.listTokenWithRequest(std::move(request), outcome.completion());
        else
            runner.dictionaryTokenWithRequest(std::move(request), outcome.completion());
        // Not an ASSERT, because those can only be used in functions that return void.
        EXPECT_TRUE(waitFor(outcome.done));
        return outcome;
    }
    std::vector<std::string> names(const Outcome& outcome) {
        std::vector<std::string> out;
        // A failed request gives an empty list, so the comparison in the test fails instead of
        // reading a missing reply.
        if (outcome.reply)
            for (const auto& entry : *outcome.reply) out.push_back(entry["name"]);
        return out;
    }
};

TEST_F(FakeCloudRulesTest, UploadAddressesRefuseStaleVersionsAndLatestFilesFollowTheStore) {
    // Two versions of the store and of the delta are present, so the server has to choose the
    // newest by name.
    cloud.putFile("u1", 1, {"3_19_1_0_u1.sqlite", "db3", "application/octet-stream", 0});
    cloud.putFile("u1", 1, {"2_19_1_0_u1.sqlite", "db2", "application/octet-stream", 0});
    cloud.putFile("u1", 1, {"3_19_1_dA.delta", "{}", "application/json", 0});
    cloud.putFile("u1", 1, {"2_19_1_dB.delta", "{}", "application/json", 0});
    cloud.putFile("u1", 1, {"r1.request", "{}", "application/json", 0});
    struct Case {
        const char* path;
        const char* name;
        std::string conflict;  // "" for an address
    };
    // The first number in a name is the sync version and the second the database version; the book
    // stands at 3 and 19. A delta must carry the current sync version, so 3 passes and 2
    // conflicts. A whole store must go beyond it, so 4 passes and 3 conflicts. An 18 in second
    // place is refused for both.
    const Case cases[] = {
        {"api/datafile/upload/delta", "3_19_1_d1.delta", ""},
        {"api/datafile/upload/delta", "2_19_1_d1.delta", "DELTA_SYNC_VERSION_CONFLICT"},
        {"api/datafile/upload/delta", "3_18_1_d1.delta", "DELTA_DB_VERSION_CONFLICT"},
        {"api/datafile/upload/db", "4_19_1_0_u1.sqlite", ""},
        {"api/datafile/upload/db", "3_19_1_0_u1.sqlite", "DB_SYNC_VERSION_CONFLICT"},
        {"api/datafile/upload/db", "4_18_1_0_u1.sqlite", "DB_VERSION_CONFLICT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = get(c.path, {{"name", c.name}, {"bookId", "1"}}, false);
        if (c.conflict.empty()) {
            ASSERT_TRUE(outcome.reply);
            const std::string url = (*outcome.reply)["url"];
            EXPECT_TRUE(CloudRequest::isAcceptedStorageAddress(url, "u1")) << url;
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->domain, c.conflict);
            EXPECT_EQ(outcome.error->code, 409);
        }
    }
    // Asking for an address stores nothing, so the list still reflects only the files put in
    // above. The request file has no version and is listed beside the newest store and delta.
    const Outcome latest = get("api/datafile/list/latest", {{"bookId", "1"}}, true);
    EXPECT_EQ(names(latest), (std::vector<std::string>{"3_19_1_0_u1.sqlite", "3_19_1_dA.delta", "r1.request"}));

    // An upload through the signed address lands in the book's storage.
    const Outcome address = get("api/datafile/upload/delta", {{"name", "3_19_1_d1.delta"}, {"bookId", "1"}}, false);
    const auto put = CloudRequest::makeRequestGCP((*address.reply)["url"].get<std::string>(), "PUT",
                                                  std::string("[1]"), "", "u1");
    ASSERT_TRUE(put);
    // This call blocks until the answer is in, so the stored file can be checked right after it.
    EXPECT_FALSE(CloudServerRequest::sharedCloudServerRequest().responseWithRequestSync(*put).error);
    ASSERT_TRUE(cloud.file("u1", 1, "3_19_1_d1.delta"));
    EXPECT_EQ(cloud.file("u1", 1, "3_19_1_d1.delta")->bytes, "[1]");
}

}  // namespace
