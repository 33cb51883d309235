/*
 * Runs CloudCore's book, file, photo and storage calls against the fake cloud and checks both
 * sides: what the caller receives and what the server was sent. The fixture signs in user u1,
 * whose default book is 3; calls that take no book id are expected to send that one. Answers
 * arrive in three ways: on the main loop, on a worker thread, or as a direct return value, and
 * each needs its own way of waiting. A separate test without the fixture covers how reply objects
 * are read into SyncDataFile.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "CloudTestKit.h"
#include "online/SyncDataFile.h"
#include "platform/foundation/ThreadCheck.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;

// Runs the main loop until `done`, also when the answer comes from a worker
// thread and posts nothing to the loop.
bool waitOnAnyThread(const std::atomic<bool>& done) {
    // At most 2000 rounds with a pause of 5 ms, so a lost answer ends the wait after roughly ten
    // seconds. The pump's condition is true from the start, so the sleep sets the pace.
    for (int i = 0; i < 2000 && !done; ++i) {
        mbtest::runUntil([] { return true; }, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done;
}

// What a files or file completion received.
struct FilesOutcome {
    std::atomic<bool> done = false;
    std::optional<std::vector<SyncDataFile>> files;
    std::optional<net::Error> error;
    bool onMain = false;
    // The returned function holds a pointer to this object, so the outcome has to stay alive and
    // in place until the answer has come.
    CloudCore::FilesCompletion completion() {
        return [this](auto f, auto e) {
            files = std::move(f);
            error = std::move(e);
            onMain = std::this_thread::get_id() == fnd::ThreadCheck::mainThread();
            // Set last: the completion may run on a worker thread, and the atomic store makes the
            // files, the error and onMain visible to the thread that sees done become true.
            done = true;
        };
    }
};

// Starts with user u1 signed in and holding book 3, "Trip", as the default book. The user is added
// first because the book and the sign-in both refer to it.
class CloudStorageTest : public CloudTest {
  protected:
    CloudStorageTest() {
        addUser();
        cloud.addBook("u1", 3, "Trip", true);
        signIn();
    }
    CloudCore& core = CloudCore::sharedCloudCore();

    std::optional<mbtest::HttpRequest> last() {
        const auto all = cloud.server().requests();
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    // Runs one list call to its end and returns the files. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value; after a failure the caller gets an empty list.
    std::vector<SyncDataFile> files(const std::function<void(CloudCore::FilesCompletion)>& call) {
        FilesOutcome out;
        call(out.completion());
        EXPECT_TRUE(waitOnAnyThread(out.done));
        EXPECT_FALSE(out.error) << (out.error ? out.error->domain : "");
        return out.files.value_or(std::vector<SyncDataFile>{});
    }
    void store(const std::string& name, const std::string& bytes = "x") {
        cloud.putFile("u1", 3, {name, bytes, "application/octet-stream", 0});
    }
};

TEST(SyncDataFileTest, ReadsReplyObjectsAndArrays) {
    const SyncDataFile full(json{{"name", "13_19_3_4_u1.sqlite"},
                                 {"size", 120},
                                 {"timeCreated", "2025-12-01T09:00:00.000Z"},
                                 {"url", "https://s/x"},
                                 {"contentType", "application/x-sqlite3"},
                                 {"path", "/tmp/elsewhere"}});
    EXPECT_EQ(full.name, "13_19_3_4_u1.sqlite");
    EXPECT_EQ(full.size, "120");  // a number keeps its text
    EXPECT_EQ(full.timeCreated, "2025-12-01T09:00:00.000Z");
    EXPECT_EQ(full.contentType, "application/x-sqlite3");
    EXPECT_EQ(full.path, "");  // never from the reply

    // A url that is not text reads as empty, just like a field that is absent, and neither spoils
    // the name beside it.
    const SyncDataFile partial(json{{"name", "a.delta"}, {"url", true}});
    EXPECT_EQ(partial.contentType, "");
    EXPECT_EQ(partial.url, "");

    EXPECT_TRUE(SyncDataFile::listDataFile(json::array()).empty());
    const auto list = SyncDataFile::listDataFile(
        json::array({{{"name", "b"}}, 5, "text", {{"name", "a"}}}));
    ASSERT_EQ(list.size(), 2u);  // elements that are not objects are skipped
    EXPECT_EQ(list[0].name, "b");
    EXPECT_EQ(list[1].name, "a");

    // No delta list and an empty one are different states: a default SyncData has none, while one
    // built with {} holds a list of zero files.
    EXPECT_FALSE(SyncData().serverDeltaList);
    const SyncData bundle(std::nullopt, {}, std::nullopt);
    ASSERT_TRUE(bundle.serverDeltaList);
    EXPECT_TRUE(bundle.serverDeltaList->empty());
}

TEST_F(CloudStorageTest, BookRequestsSendTheirVerbsAndBodies) {
    struct Case {
        const char* name;
        std::function<void(CloudCore::DocumentCompletion)> call;
        std::string method;
        json body;
    };
    // addBook serves two purposes by its id: 0 creates a book with POST and sends no bookId, while
    // 3 renames that book with PUT. The row order matters, because the delete row removes book 4,
    // which the add row created.
    const std::vector<Case> cases = {
        {"add", [&](auto done) { core.addBook("Home", 0, done); }, "POST", {{"name", "Home"}}},
        {"rename", [&](auto done) { core.addBook("Trips", 3, done); }, "PUT",
         {{"name", "Trips"}, {"bookId", 3}}},
        {"delete", [&](auto done) { core.deleteBook(4, done); }, "DELETE", {{"bookId", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        c.call(out.completion());
        ASSERT_TRUE(waitFor(out.done));
        EXPECT_FALSE(out.error);
        const auto sent = last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, c.method);
        EXPECT_EQ(sent->path, "/api/book");
        EXPECT_EQ(json::parse(sent->body), c.body);
        EXPECT_NE(sent->header("authorization"), "");
    }
    // Book 4 was added and deleted again; book 3 carries its new name.
    EXPECT_EQ(cloud.books("u1"),
              json::array({{{"id", "b3"}, {"bookId", 3}, {"name", "Trips"}, {"isDefault", true}}}));
}

TEST_F(CloudStorageTest, BookListIsStoredAndPicksTheDefaultBook) {
    cloud.addBook("u1", 7, "Work", false);
    bool done = false;
    std::optional<json> list;
    core.listBook([&](auto l, auto) {
        list = std::move(l);
        done = true;
    });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), cloud.books("u1").size());
    EXPECT_EQ(CurrentUser::listBook(), *list);
    ASSERT_TRUE(CurrentUser::currentBook());
    // Of the two books, 3 was added as the default and 7 was not, so storing the list also makes 3
    // the current book.
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 3);

    bool synced = false;
    const auto before = cloud.server().requests().size();
    // The completion runs before syncRequest returns, so there is no waiting here; a later answer
    // would leave synced false at the next line.
    core.syncRequest([&](bool ok, auto error) { synced = ok && !error; });
    EXPECT_TRUE(synced);  // at once, nothing sent
    EXPECT_EQ(cloud.server().requests().size(), before);
}

TEST_F(CloudStorageTest, FileListsAskForTheirBookAndReadTheEntries) {
    store("12_19_3_0_u1.sqlite");
    store("13_19_3_0_u1.sqlite.gz", "gzipped");
    store("13_19_3_0_u1_dev1.delta");
    store("12_19_3_0_u1_dev1.delta");
    store("r1.request");
    struct Case {
        const char* name;
        std::function<void(CloudCore::FilesCompletion)> call;
        std::string target;  // path and query as sent
        std::vector<std::string> names;
    };
    // The number that begins a file name is its sync version. The latest list leaves out both
    // version 12 files but keeps the request file, which has no version; the store list takes
    // plain and gzipped stores alike. Asking for deltas after 12 excludes 12 itself and returns
    // the one of version 13.
    const std::vector<Case> cases = {
        {"latest", [&](auto done) { core.urlDataFiles(3, done); },
         "/api/datafile/list/latest?bookId=3",
         {"13_19_3_0_u1.sqlite.gz", "13_19_3_0_u1_dev1.delta", "r1.request"}},
        {"stores", [&](auto done) { core.urlDBList(3, done); }, "/api/datafile/list/db?bookId=3",
         {"12_19_3_0_u1.sqlite", "13_19_3_0_u1.sqlite.gz"}},
        {"deltas after", [&](auto done) { core.urlDeltaList(3, 12, done); },
         "/api/datafile/list/delta/after?bookId=3&syncVersion=12", {"13_19_3_0_u1_dev1.delta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = files(c.call);
        std::vector<std::string> names;
        for (const auto& f : list) names.push_back(f.name);
        EXPECT_EQ(names, c.names);
        const auto sent = last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "GET");
        EXPECT_EQ(sent->target, c.target);
    }
    const auto latest = files([&](auto done) { core.urlDataFiles(3, done); });
    ASSERT_FALSE(latest.empty());
    // The first entry is the gzipped store, whose content "gzipped" is 7 bytes long; the size is
    // kept as text.
    EXPECT_EQ(latest[0].size, "7");
    EXPECT_EQ(latest[0].timeCreated, "2025-12-01T09:00:00.000Z");
    EXPECT_NE(latest[0].url.find("/storage/u1/3/13_19_3_0_u1.sqlite.gz"), std::string::npos);
}

TEST_F(CloudStorageTest, UploadAddressesNameTheDeviceFileAndTheCurrentBook) {
    CurrentUser::setSqliteSyncViersion(4);
    store("4_19_3_0_u1.sqlite");
    struct Case {
        const char* name;
        std::function<void(CloudCore::FileCompletion)> call;
        std::string path;
        std::string fileName;
    };
    // The expected delta name is read from CurrentUser while this table is built, so the sign-in
    // and the sync version must be set before it.
    const std::vector<Case> cases = {
        {"delta", [&](auto done) { core.newUploadDelta(done); }, "/api/datafile/upload/delta",
         CurrentUser::deltaFileName()},
        {"store", [&](auto done) { core.newUploadSqlite("5_19_3_0_u1.sqlite", done); },
         "/api/datafile/upload/db", "5_19_3_0_u1.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        std::optional<SyncDataFile> file;
        std::optional<net::Error> error;
        c.call([&](auto f, auto e) {
            file = std::move(f);
            error = std::move(e);
            done = true;
        });
        ASSERT_TRUE(waitFor(done));
        ASSERT_FALSE(error) << error->domain;
        ASSERT_TRUE(file);
        EXPECT_EQ(file->name, c.fileName);
        EXPECT_NE(file->url.find("/storage/u1/3/" + c.fileName), std::string::npos);
        const auto sent = last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->path, c.path);
        EXPECT_EQ(sent->queryValue("name"), c.fileName);
        EXPECT_EQ(sent->queryValue("bookId"), "3");
    }
    // The server's version verdict reaches the caller as the error.
    bool done = false;
    std::optional<net::Error> error;
    // The server has held a store of version 4 since the start of the test. The upload of version
    // 5 above went through, while a second version 4 is answered with a conflict, whose code
    // becomes the error's domain.
    core.newUploadSqlite("4_19_3_0_u1.sqlite", [&](auto, auto e) {
        error = std::move(e);
        done = true;
    });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "DB_SYNC_VERSION_CONFLICT");
}

TEST_F(CloudStorageTest, PhotoAddressesCarryTheBookAndNames) {
    const std::vector<std::string> names = {"p1.jpg", "p&2.jpg"};
    struct Case {
        const char* name;
        std::function<void(CloudCore::FilesCompletion)> call;
        std::string path;
        // Whether the answer comes on the main thread. The write call answers on a worker thread,
        // which is why this test uses FilesOutcome and waitOnAnyThread and not Outcome with
        // waitFor.
        bool onMain;
    };
    const std::vector<Case> cases = {
        {"read", [&](auto done) { core.urlPhotoRead(names, done); }, "/api/photo/url/read", true},
        {"delete", [&](auto done) { core.urlPhotoDelete(names, done); }, "/api/photo/url/delete", true},
        {"write", [&](auto done) { core.urlPhotoWrite(names, done); }, "/api/photo/url/write", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesOutcome out;
        c.call(out.completion());
        ASSERT_TRUE(waitOnAnyThread(out.done));
        ASSERT_TRUE(out.files);
        ASSERT_EQ(out.files->size(), 2u);
        EXPECT_EQ((*out.files)[1].name, "p&2.jpg");
        EXPECT_EQ(out.onMain, c.onMain);
        const auto sent = last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "POST");
        EXPECT_EQ(sent->path, c.path);
        EXPECT_EQ(json::parse(sent->body), (json{{"bookId", 3}, {"filenames", names}}));
    }
}

TEST_F(CloudStorageTest, PhotoPagesAndRefusalsWithoutNames) {
    // An empty token asks for the first page and must leave pageToken out of the address; the & in
    // the second token has to arrive as %26, or it would start a new parameter.
    for (const std::string token : {"", "next&page"}) {
        Outcome out;
        core.urlPhotoReadWithPage(token, out.completion());
        ASSERT_TRUE(waitFor(out.done));
        ASSERT_TRUE(out.reply);
        EXPECT_TRUE(out.reply->contains("fileUrls"));
        const auto sent = last();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "GET");
        EXPECT_EQ(sent->target, token.empty() ? "/api/photo/url/read?bookId=3"
                                              : "/api/photo/url/read?bookId=3&pageToken=next%26page");
    }

    const auto before = cloud.server().requests().size();
    struct Refusal {
        std::function<void(CloudCore::FilesCompletion)> call;
        std::string domain;
        int code;
    };
    // A missing name list is refused before a request is made, and each call has its own domain
    // and code. The completion runs inside the call, so the checks follow without a wait.
    for (const auto& r : std::vector<Refusal>{
             {[&](auto done) { core.urlPhotoDelete(std::nullopt, done); },
              "UrlPhotoDelete_Null_PhotoFiles", -5002},
             {[&](auto done) { core.urlPhotoWrite(std::nullopt, done); },
              "UrlPhotoWrite_Null_PhotoFiles", -5003}}) {
        FilesOutcome out;
        r.call(out.completion());
        EXPECT_TRUE(out.done);  // at once, on this thread
        EXPECT_TRUE(out.onMain);
        EXPECT_FALSE(out.files);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->domain, r.domain);
        EXPECT_EQ(out.error->code, r.code);
    }
    EXPECT_EQ(cloud.server().requests().size(), before);
}

TEST_F(CloudStorageTest, StorageDownloadReadsOnlyTheUsersAddresses) {
    store("9_19_3_0_u1.sqlite", "store bytes");
    const auto ok = core.downloadGCP(cloud.signedAddress("u1", 3, "9_19_3_0_u1.sqlite"), "");
    EXPECT_FALSE(ok.error);
    ASSERT_TRUE(ok.data);
    EXPECT_EQ(std::string(ok.data->begin(), ok.data->end()), "store bytes");

    // The path names u1, so the client's own check lets it through; storage then refuses it
    // because the signature is missing.
    const auto unsigned_ = core.downloadGCP(cloud.base() + "/storage/u1/3/9_19_3_0_u1.sqlite", "");
    ASSERT_TRUE(unsigned_.error);  // 403 from storage
    EXPECT_EQ(unsigned_.error->code, 0);

    const auto before = cloud.server().requests().size();
    // The path belongs to u2. The file name does contain u1, but not as a whole path segment, so
    // the client refuses the address itself.
    const auto foreign = core.downloadGCP(cloud.signedAddress("u2", 3, "9_19_3_0_u1.sqlite"), "");
    EXPECT_TRUE(foreign.error);
    EXPECT_EQ(cloud.server().requests().size(), before);  // refused unsent
}

TEST_F(CloudStorageTest, StoreDownloadStreamsToAFileAndLeavesNoneOnFailure) {
    const std::string bytes(2 << 20, 's');
    store("9_19_3_0_u1.sqlite", bytes);
    // The later failures use this same path, so the first of them starts with the finished
    // download still in place.
    const auto file = home.path() / "store.download";
    const auto ok = core.downloadSqliteGCP(cloud.signedAddress("u1", 3, "9_19_3_0_u1.sqlite"), "",
                                           file);
    ASSERT_FALSE(ok.error) << ok.error->domain;
    EXPECT_EQ(fnd::FileUtil::readAll(file).value_or(""), bytes);

    struct Case {
        const char* name;
        std::string address;
        bool sent;
    };
    for (const auto& c : std::vector<Case>{
             {"unsigned (403)", cloud.base() + "/storage/u1/3/9_19_3_0_u1.sqlite", true},
             {"missing (404)", cloud.signedAddress("u1", 3, "none.sqlite"), true},
             {"another user's", cloud.signedAddress("u2", 3, "9_19_3_0_u1.sqlite"), false}}) {
        SCOPED_TRACE(c.name);
        const auto before = cloud.server().requests().size();
        const auto failed = core.downloadSqliteGCP(c.address, "", file);
        ASSERT_TRUE(failed.error);
        // A failed download must also remove what was there before: the first row finds the good
        // file from above and has to leave nothing. The rows after it start without a file and
        // must not create one.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(cloud.server().requests().size() > before, c.sent);
        if (c.sent) {
            EXPECT_EQ(failed.error->code, 0);
        }
    }
}

}  // namespace
