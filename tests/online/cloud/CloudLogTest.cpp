/*
 * Checks the log kept on disk, with one file a day for general entries and a second, marked _Sync,
 * for sync entries. A temporary home and a manual clock fix the folder, the time zone and the
 * time, so whole files can be compared exactly. The tests go through the change of day, masking,
 * two threads writing at once and the removal of old files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "online/CloudLog.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/FileUtil.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// 2025-12-01 00:00 UTC in milliseconds.
constexpr int64_t kDecember1 = 1764547200000;
// 24 * 3600 * 1000 milliseconds.
constexpr int64_t kDay = 86400000;

// A missing file reads as "<missing>", which a comparison can tell from an empty one.
std::string readLog(const std::string& name) {
    return fnd::FileUtil::readAll(CloudLog::logFolder() / name).value_or("<missing>");
}

TEST(CloudLogTest, EntriesGoToTheDayFileOfTheDevicesTimeZone) {
    // Seoul is nine hours ahead of UTC, so its midnight falls at 15:00 UTC; one second less gives
    // 23:59:59.
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    // 23:59:59 in Seoul on 1 December, then a second later.
    mbtest::ManualClock clock(kDecember1 + 15 * 3600000 - 1000);
    ASSERT_FALSE(fs::exists(CloudLog::logFolder()));
    CloudLog::cloudAddLogWithLog("first");
    CloudLog::cloudAddSyncLogWithLog("sync one");
    // advance takes seconds, while the constructor takes milliseconds. This one second crosses
    // midnight, so the next entry opens a new file.
    clock.advance(1);
    CloudLog::cloudAddLogWithLog("second\nline");
    // An entry begins with its line break instead of ending with one, so the file starts with an
    // empty line.
    EXPECT_EQ(readLog("2025-12-01.log"), "\n2025-12-01 23:59:59 : first");
    EXPECT_EQ(readLog("2025-12-01_Sync.log"), "\n2025-12-01 23:59:59 : sync one");
    EXPECT_EQ(readLog("2025-12-02.log"), "\n2025-12-02 00:00:00 : second\nline");
}

// Masking empties the values and keeps the keys.
TEST(CloudLogTest, EntriesAreMasked) {
    mbtest::TempHome home;
    mbtest::ManualClock clock(kDecember1);
    CloudLog::cloudAddSyncLogWithLog(R"(sign-in {"email":"kim@example.com","password":"pw1"})");
    EXPECT_EQ(readLog("2025-12-01_Sync.log"),
              "\n2025-12-01 00:00:00 : sign-in {\"email\":\"\",\"password\":\"\"}");
}

TEST(CloudLogTest, TwoThreadsAppendingLoseNothing) {
    mbtest::TempHome home;
    mbtest::ManualClock clock(kDecember1);
    constexpr int kEach = 200;
    auto write = [](char tag) {
        for (int i = 0; i < kEach; ++i) CloudLog::cloudAddLogWithLog(std::string(1, tag) + std::to_string(i));
    };
    std::thread a(write, 'a'), b(write, 'b');
    a.join();
    b.join();
    const std::string text = readLog("2025-12-01.log") + "\n";  // each entry then ends in one
    // The search includes the closing line break, so that a1 is not found inside a10.
    for (char tag : {'a', 'b'})
        for (int i = 0; i < kEach; ++i)
            EXPECT_NE(text.find(" : " + std::string(1, tag) + std::to_string(i) + "\n"), std::string::npos)
                << tag << i;
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // 400 entries bring one line break each and the one added above makes 401; a lost entry would
    // lower the count.
    EXPECT_EQ(lines, 2u * kEach + 1);
}

TEST(CloudLogTest, RemovalReadsTheDayFromTheNameAndKeepsSixDays) {
    struct Case {
        const char* name;
        int64_t now;  // when the removal runs
        bool removed;
    };
    // The limit is 2025-12-07 00:00 UTC, which is 09:00 in Seoul. One second earlier the file
    // stays, so the day in the name counts from midnight UTC here, although the device is in
    // Seoul.
    const Case cases[] = {
        {"2025-12-01.log", kDecember1 + 6 * kDay, true},
        {"2025-12-01.log", kDecember1 + 6 * kDay - 1000, false},
        {"2025-12-01_Sync.log", kDecember1 + 6 * kDay, true},
        {"2025-12-01_Sync.log", kDecember1 + 6 * kDay - 1000, false},
        {"2025-12-01.txt", kDecember1 + 30 * kDay, false},  // another extension
        {"notes.log", kDecember1 + 30 * kDay, false},       // no date in the name
        {"2025-13-01.log", kDecember1 + 30 * kDay, false},  // no such day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.now);
        mbtest::TempHome home("ko_KR", "Asia/Seoul");
        mbtest::ManualClock clock(c.now);
        fs::create_directories(CloudLog::logFolder());
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(CloudLog::logFolder() / c.name, "x", 0600));
        // A folder whose name starts like an old log must survive the removal.
        fs::create_directories(CloudLog::logFolder() / "2020-01-01.log.d");
        CloudLog::oldCloudLogRemove();
        EXPECT_EQ(!fs::exists(CloudLog::logFolder() / c.name), c.removed);
        EXPECT_TRUE(fs::exists(CloudLog::logFolder() / "2020-01-01.log.d"));
    }
    mbtest::TempHome empty;
    CloudLog::oldCloudLogRemove();  // no folder: nothing happens
    EXPECT_FALSE(fs::exists(CloudLog::logFolder()));
}

}  // namespace
