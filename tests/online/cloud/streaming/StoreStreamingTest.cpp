#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "online/cloud/CloudTestKit.h"
#include "online/SyncCore.h"
#include "platform/store/Connection.h"

namespace {

namespace fs = std::filesystem;
using cloudtest::CloudTest;

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset by
// writing 5 to clear_refs).
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// 1 MiB of hex digits of random bytes, new at each call: no compression
// on the way makes the travel cheaper.
std::string randomHexMiB(std::mt19937_64& random) {
    std::string text(std::size_t{1} << 20, '0');
    for (std::size_t i = 0; i < text.size(); i += 16) {
        std::uint64_t bits = random();
        for (std::size_t half = 0; half < 16; half += 8, bits >>= 32) {
            // Eight digits at once: each four bits spread to a byte of
            // their own, then made a digit ('0' to '9', or 7 more for 'A'
            // to 'F').
            std::uint64_t x = bits & 0xFFFFFFFFu;
            x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
            x = (x | (x << 8)) & 0x00FF00FF00FF00FFu;
            x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Fu;
            const std::uint64_t letters = ((x + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
            x += 0x3030303030303030u + letters * 7;
            std::memcpy(&text[i + half], &x, sizeof x);
        }
    }
    return text;
}

// A store of about 600 MB goes up to the cloud and comes back, and neither
// way holds it in memory: the fake cloud keeps the upload in a file too.
class StoreStreamingTest : public CloudTest {};

TEST_F(StoreStreamingTest, ASixHundredMegabyteStoreTravelsBothWaysInFlatMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping grows with every byte moved";
#endif
    addUser();
    cloud.addBook("u1", 3, "Trip", true);
    signIn();
    cloud.storeFilesIn(home.path());
    ASSERT_TRUE(stack.managedObjectContext());

    // 600 records with 1 MiB each (hex of random bytes) of a message's
    // parsed text: a plain column, so the opened download's search index
    // (over memos, contents and message texts) stays small and the test
    // times the travel, not an index build over 600 MB.
    constexpr int kRows = 600;
    // The fill is the test's own set-up: its rows need not reach the disk
    // before they travel (the connection is reopened below).
    // The texts are made here: SQLite's own random bytes cost twice as much.
    ASSERT_TRUE(stack.myDB().exec("PRAGMA synchronous = OFF"));
    ASSERT_TRUE(stack.myDB().exec("BEGIN"));
    {
        auto insert = stack.myDB().prepare(
            "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID, ZSMSPARSECONTENTS, ZISDEL, ZISSYNCED, "
            "ZUTIME) SELECT Z_ENT, 1, ?1, ?2, 0, 2, 1000 FROM Z_PRIMARYKEY WHERE Z_NAME = "
            "'InOutCome'");
        std::mt19937_64 random(20251201);
        for (int i = 1; i <= kRows; ++i) {
            insert.bindText(1, "big" + std::to_string(i)).bindText(2, randomHexMiB(random));
            const auto filled = insert.run();
            ASSERT_TRUE(filled) << filled.error().message;
            ASSERT_EQ(stack.myDB().changes(), 1);
            insert.reset();
        }
    }
    // The records' keys counted on as the program's own saves count them, so
    // the store's reopen finds nothing to write (a write would flush all
    // 600 MB to the disk first).
    ASSERT_TRUE(
        stack.myDB().exec("UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT MAX(Z_PK) FROM ZINOUTCOME) "
                          "WHERE Z_NAME = 'InOutCome'"));
    ASSERT_EQ(stack.myDB().changes(), 1);
    ASSERT_TRUE(stack.myDB().exec("COMMIT"));
    stack.cleanAllData();
    std::error_code ec;
    ASSERT_GT(fs::file_size(PathUtil::dbFilePath(), ec), 600u << 20);

    SyncCore sync(stack);
    resetPeak();
    bool done = false;
    std::optional<net::Error> error;
    sync.uploadSqliteWithPath(PathUtil::dbFilePath(), 13, 4, [&](auto e) {
        error = std::move(e);
        done = true;
    });
    ASSERT_TRUE(mbtest::runUntil([&] { return done; }, 600));
    ASSERT_FALSE(error) << error->domain;
    const double uploadPeak = peakMiB();

    const auto stored = cloud.file("u1", 3, "13_19_3_4_u1.sqlite");
    ASSERT_TRUE(stored && !stored->path.empty());
    EXPECT_GT(fs::file_size(stored->path, ec), 600u << 20);

    // Back again, into a device whose book is empty. The book's file goes
    // and an empty store takes its place, as when the device changes book
    // (deleting 600 MB of rows would overwrite each freed page first).
    fs::remove(PathUtil::dbFilePath(), ec);
    ASSERT_FALSE(ec) << ec.message();
    stack.cleanAllData();
    {
        auto left = stack.myDB().prepare("SELECT COUNT(*) FROM ZINOUTCOME");
        ASSERT_TRUE(left.next());
        ASSERT_EQ(left.columnInt64(0), 0);
    }
    SyncDataFile file;
    file.name = stored->name;
    file.url = cloud.signedAddress("u1", 3, stored->name);
    resetPeak();
    const auto downloaded = sync.downLoadSqlite(file);
    ASSERT_FALSE(downloaded) << downloaded->domain;
    const double downloadPeak = peakMiB();
    {
        // The book the stack opened holds the records...
        auto rows = stack.myDB().prepare("SELECT COUNT(*) FROM ZINOUTCOME");
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.columnInt64(0), kRows);
    }
    // ...and its file their every text, read whole from the file mapped
    // (a page's read apiece would cost half as long again).
    auto mapped =
        store::Connection::open(PathUtil::dbFilePath(), store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(mapped->exec("PRAGMA mmap_size = 1073741824"));
    auto count = mapped->prepare("SELECT COUNT(*), SUM(LENGTH(ZSMSPARSECONTENTS)) FROM ZINOUTCOME");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.columnInt64(0), kRows);
    EXPECT_EQ(count.columnInt64(1), std::int64_t{kRows} << 20);

    EXPECT_LT(uploadPeak, 100) << "MiB resident during the upload";
    EXPECT_LT(downloadPeak, 100) << "MiB resident during the download";
}

}  // namespace
