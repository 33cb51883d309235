#include <filesystem>
#include <fstream>
#include <sstream>

#include "../platform/http/HttpClient.h"
#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/PcManagerService.h"
#include "pcmanager/PcStoreTransfer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Connection.h"
#include "platform/store/StoreFile.h"
#include "storage/RecordBookTest.h"
#include "support/ErrorLogCheck.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The store's whole book over the server, as a browser downloads and
// uploads it.
class PcTransferTest : public RecordBookTest {
  protected:
    PcTransferTest() : service(stack, host) {
        EXPECT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
        service.access().setNoPassword();
        port = std::to_string(service.port());
    }
    ~PcTransferTest() override {
        service.stop();
        fnd::RunLoop::main().discardPending();
    }
    std::string head(const std::string& line) {
        return line + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
               "\r\nOrigin: http://127.0.0.1:" + port + "\r\nConnection: close\r\n";
    }
    // A form with the file field (named as the browser sends it) and the
    // submit field after it.
    httptest::Wire upload(const std::string& fileName, const std::string& bytes) {
        const std::string b = "----B7";
        const std::string body = "--" + b +
                                 "\r\nContent-Disposition: form-data; name=\"uploadfile\"; "
                                 "filename=\"" +
                                 fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                                 bytes + "\r\n--" + b +
                                 "\r\nContent-Disposition: form-data; name=\"submit\"\r\n\r\n"
                                 "Upload\r\n--" +
                                 b + "--\r\n";
        return httptest::exchange(
            service.port(),
            {head("POST /quentaBook/uploadSqlFile") +
             "Content-Type: multipart/form-data; boundary=" + b +
             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body});
    }
    int liveRecords(store::Connection& db) {
        auto st = db.prepare("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZISDEL = 0");
        return st.next() ? st.columnInt(0) : -1;
    }
    std::string folderNames() {
        std::string out;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(storePath.parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& n : names) out += n + " ";
        return out;
    }

    mbtest::PcManagerHostStandIn host{stack};
    PcManagerService service;
    std::string port;
};

// The download is the book as committed when it was asked for: a record
// written while the reply streams is not in it, and the live store has it.
TEST_F(PcTransferTest, DownloadIsASnapshotEvenWithAWriteMidStream) {
    // A book of some megabytes, so that the reply takes many turns of the loop.
    ASSERT_TRUE(stack.myDB().exec(
        "CREATE TABLE ZPADDING(X); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 4000) INSERT INTO ZPADDING SELECT randomblob(1000) FROM n; DROP TABLE "
        "ZPADDING"));
    const int before = liveRecords(stack.myDB());
    bool written = false;
    // The write comes once the copy for the reply is made.
    const fs::path copy = storePath.parent_path() / PcStoreTransfer::kDownloadName;
    std::function<void()> writeOnceCopied = [&] {
        if (!fs::exists(copy)) {
            fnd::RunLoop::main().async(writeOnceCopied);
            return;
        }
        rec("R18")->setIsDel(1);
        ASSERT_TRUE(context().save());
        written = true;
    };
    fnd::RunLoop::main().after(0, writeOnceCopied);
    const auto wire =
        httptest::exchange(service.port(), {head("GET /quentaBook/quenta.sqlite") + "\r\n"});
    ASSERT_EQ(wire.status(), 200);
    EXPECT_EQ(wire.header("Content-Type"), "application/octet-stream; charset=UTF-8");
    EXPECT_EQ(wire.header("Content-Disposition"), "attachment; filename=\"quenta.sqlite\"");
    ASSERT_TRUE(written);
    const fs::path got = home.path() / "got.sqlite";
    std::ofstream(got, std::ios::binary) << wire.body();
    auto db = store::Connection::open(got, store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(db);
    EXPECT_EQ(liveRecords(*db), before);
    EXPECT_EQ(liveRecords(stack.myDB()), before - 1);
}

TEST_F(PcTransferTest, UploadReplacesTheBookUnderOurOwnNameKeepingASafetyCopy) {
    // The book to upload: this one with a record less.
    const fs::path other = home.path() / "other.sqlite";
    ASSERT_TRUE(store::StoreFile::snapshot(storePath, other));
    {
        auto db = store::Connection::open(other, store::Connection::OpenMode::ReadWrite);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("UPDATE ZINOUTCOME SET ZISDEL = 1 WHERE ZUID = 'R18'"));
    }
    const int before = liveRecords(stack.myDB());
    const auto wire = upload("C:\\Users\\me\\..\\quenta.sqlite", bytesOf(other));
    EXPECT_EQ(wire.body(), "{success:true}");
    EXPECT_EQ(liveRecords(stack.myDB()), before - 1);
    // Nothing named after the browser's path; the old book kept beside.
    EXPECT_EQ(folderNames().find("Users"), std::string::npos) << folderNames();
    EXPECT_FALSE(fs::exists(storePath.parent_path() / PcStoreTransfer::kUploadName));
    auto safety =
        store::Connection::open(storePath.parent_path() / PcStoreTransfer::kSafetyCopyName,
                                store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(safety);
    EXPECT_EQ(liveRecords(*safety), before);
}

TEST_F(PcTransferTest, BadUploadsAreRefusedAndTheBookKept) {
    mbtest::ExpectedErrorLog refused("PcStoreTransfer", "not a book");
    const std::string store = bytesOf(storePath);
    const int before = liveRecords(stack.myDB());
    std::string torn = store.substr(0, store.size() / 2);
    struct Case {
        std::string name, bytes, reply;
    } cases[] = {
        {"quenta.sqlite", "not a database at all", "{success:false,reason:'invalid'}"},
        {"quenta.sqlite", torn, "{success:false,reason:'invalid'}"},
        {"quenta.sqlite", "", "{success:false,reason:'noFile'}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upload(c.name, c.bytes).body(), c.reply) << c.bytes.size();
        EXPECT_EQ(liveRecords(stack.myDB()), before);
        EXPECT_FALSE(fs::exists(storePath.parent_path() / PcStoreTransfer::kUploadName));
    }
    // Too large a body is refused before it is read; without a file part
    // nothing is taken.
    const auto big = httptest::exchange(
        service.port(), {head("POST /quentaBook/uploadSqlFile") +
                         "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: " +
                         std::to_string(PcStoreTransfer::kMaxUpload * 2) + "\r\n\r\n"});
    EXPECT_EQ(big.status(), 413);
    const auto plain = httptest::exchange(
        service.port(), {head("POST /quentaBook/uploadSqlFile") + "Content-Length: 3\r\n\r\nabc"});
    EXPECT_EQ(plain.body(), "{success:false,reason:'noFile'}");
    EXPECT_EQ(liveRecords(stack.myDB()), before);
    EXPECT_TRUE(bool(context().save()));
}

// With the log-in on, an upload without the session is refused before its
// body is stored.
TEST_F(PcTransferTest, UploadNeedsTheSession) {
    service.access().getPassword();
    const auto wire = upload("x.sqlite", bytesOf(storePath));
    EXPECT_EQ(wire.status(), 401);
    EXPECT_FALSE(fs::exists(storePath.parent_path() / PcStoreTransfer::kUploadName));
}

// The spreadsheet of a period: named from the dates as read, whatever the
// form sent, so the header holds no text of the form.
TEST_F(PcTransferTest, SpreadsheetOfAPeriodIsNamedFromItsDates) {
    struct Case {
        std::string form, name;
    } cases[] = {
        {"startDate=2024-3-1&endDate=2024-3-31", "CASHBOOK_2024-03-01~2024-03-31.xlsx"},
        {"startDate=2024-3-1&endDate=2024-3-31&assetId=A-BANK",
         "Account_2024-03-01~2024-03-31.xlsx"},
        {"startDate=2024-3-1%22%0D%0AX:%20y&endDate=", "CASHBOOK_2024-03-01~2024-03-01.xlsx"},
        {"startDate=x&endDate=", "CASHBOOK_2011-02-01~2011-02-01.xlsx"},
    };
    for (const auto& c : cases) {
        const auto wire = httptest::exchange(
            service.port(), {head("POST /quentaBook/getExcelFile") +
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                             std::to_string(c.form.size()) + "\r\n\r\n" + c.form});
        ASSERT_EQ(wire.status(), 200) << c.form;
        EXPECT_EQ(wire.header("Content-Type"), "application/vnd.ms-excel; charset=UTF-8");
        EXPECT_EQ(wire.header("Content-Disposition"), "attachment; filename=\"" + c.name + "\"");
        EXPECT_EQ(wire.body().substr(0, 2), "PK");  // a workbook is a zip file
    }
}

}  // namespace
}  // namespace storagetest
