/*
 * Checks how backups are named, written, restored, pruned and listed. The naming and owner tests
 * work on name strings in a temporary home, while the others run on the BackupTest fixture and
 * judge real files by their bytes, an SQLite integrity check, record counts or folder contents. A
 * typical path adds records, copies the store with backupDB, changes something, and then looks at
 * the copy or restores it. Time comes from a held clock that moves when a test advances it, so
 * dates and day changes are exact.
 */
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BackupTestKit.h"
#include "support/ErrorLogCheck.h"
#include "backup/BackupUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Gzip.h"

namespace backuptest {
namespace {

namespace fs = std::filesystem;

// Opens read-only, so a missing file is a failure and is not created. Each step runs only if the
// one before succeeded, and a sound store answers with the single text "ok"; otherwise the first
// row describes a problem. The text belongs to the statement, so it is compared before the
// finalize.
bool passesIntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    // Both calls accept null, so they also run after a failed open or prepare. The statement goes
    // first because sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// The file clock may count from another epoch than 1970, so the seconds pass through the system
// clock and are converted from there.
fs::file_time_type fileTime(fnd::Date date) {
    using namespace std::chrono;
    return file_clock::from_sys(system_clock::time_point(
        duration_cast<system_clock::duration>(duration<double>(date.timeIntervalSince1970()))));
}

TEST(BackupNames, FollowTheDateTimeAndTheShortenedModel) {
    mbtest::TempHome home("en_US", "UTC");
    mbtest::ManualClock clock{kNowMillis};
    // Both names show the same moment, 09:05:03 on 5 January 2024: the first pads the hour to
    // 090503, the second writes 90503.
    EXPECT_EQ(Util::createBackFileName(), "20240105_090503" + Config::BackupFileStart() + ".ztbak");
    EXPECT_EQ(BackupUtil::createBackupFileNameiCloud(), "20240105_90503" + Config::BackupFileStart() + ".ztbak");

    struct Case {
        const char* model;
        const char* part;
    };
    // The family word shrinks to one letter ("iPhone" and "iPod" to e, "iPad" to a), spaces and
    // commas become underscores, slashes become hyphens, and brackets and dots stay. A model of
    // dots alone gives "device".
    const Case cases[] = {
        {"iPhone 14 Pro", "e_14_Pro"},
        {"iPad Pro (9.7 inch) 1G (Wi-Fi)", "a_Pro_(9.7_inch)_1G_(Wi-Fi)"},
        {"iPhone16,1", "e16_1"},
        {"iPod touch", "e_touch"},
        // A model with a path separator stays one name in the folder.
        {"iPad/../../x", "a-..-..-x"},
        {"..", "device"},
    };
    for (const auto& c : cases) {
        auto device = home.device();
        device.model = c.model;
        home.setDevice(device);
        const std::string name = BackupUtil::createBackupFileNameiCloudAuto();
        EXPECT_EQ(name, std::string("20240105_") + c.part + "_AUTO" + Config::BackupFileStart() + ".ztbak")
            << c.model;
        // The name must also be accepted as a place in the folder, which a leftover slash could
        // spoil.
        EXPECT_TRUE(BackupUtil().getUrlDoc(name).has_value()) << c.model;
    }
}

TEST(BackupOwners, FirstFieldDecidesTheOwnerAndTheShownName) {
    mbtest::TempHome home;
    const std::string u = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_TRUE(BackupUtil::isCurrentOwner("20240105_e_14_Pro_AUTO.ztbak"));
    EXPECT_FALSE(BackupUtil::isCurrentOwner(u + "_20240105_e_14_Pro_AUTO.ztbak"));
    EXPECT_TRUE(BackupUtil::isCloudUseriCloudAutoBackup(u + "_20240105_e_14_Pro_AUTO.ztbak"));
    // The account prefix alone is not enough: without AUTO in the name this is a manual backup.
    EXPECT_FALSE(BackupUtil::isCloudUseriCloudAutoBackup(u + "_20240106_101010.ztbak"));
    EXPECT_EQ(BackupUtil::displayName(u + "_20240106_101010.ztbak"), "20240106_101010.ztbak");
    EXPECT_EQ(BackupUtil::displayName("20240106_101010.ztbak"), "20240106_101010.ztbak");
}

TEST_F(BackupTest, ABackupIsAWholeStoreDatedNowThatReplacesAnOlderFile) {
    addRecord("coffee", 4);
    const fs::path target = PathUtil::documentInternalDataFolder() / "a.ztbak";
    writeFile(target, "old bytes");
    ASSERT_TRUE(BackupUtil().backupDB(target));
    EXPECT_TRUE(passesIntegrityCheck(target));
    EXPECT_NE(bytesOf(target), "old bytes");
    // One entry in the list shows that the old file was replaced and no second one was added
    // beside it.
    const auto listed = BackupUtil::findFileArray();
    ASSERT_EQ(listed.size(), 1u);
    // The date has to follow the held clock in January 2024; the machine's own time would miss by
    // far more than a second.
    EXPECT_NEAR(listed[0].date.timeIntervalSince1970(), kNowMillis / 1000.0, 1);
    // Nothing is left under a temporary name.
    int files = 0;
    for (auto& e : fs::directory_iterator(target.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(BackupTest, TheAmountRepairIsSavedBeforeTheCopy) {
    addRecord("lunch", 12);
    // A record in the main currency whose main amount drifted.
    ASSERT_TRUE(StoreStack::shared()->myDB().exec("UPDATE ZINOUTCOME SET ZAMOUNT = 99 WHERE ZCONTENT = 'lunch'").ok());
    const fs::path target = PathUtil::documentInternalDataFolder() / "r.ztbak";
    ASSERT_TRUE(BackupUtil().backupDB(target));
    // Reads the copy through its own connection, so the values come from the backup and not from
    // the live store.
    auto opened = store::Connection::open(target, store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(opened.ok());
    auto st = opened.value().prepare("SELECT ZAMOUNT, ZAMOUNTSUB FROM ZINOUTCOME WHERE ZCONTENT = 'lunch'");
    ASSERT_TRUE(st.ok());
    ASSERT_EQ(st.step(), store::Statement::Step::Row);
    // The update touched ZAMOUNT alone, so a copy taken before the repair would hold 99 beside a
    // different ZAMOUNTSUB.
    EXPECT_DOUBLE_EQ(st.columnDouble(0), st.columnDouble(1));
}

TEST_F(BackupTest, ABackupTakenWhileTheProgramSavesIsConsistent) {
    const fs::path store = storePath();
    // Each backup starts as a burst of saves starts on another connection,
    // so the copy races the saves: a writer that never paused would take
    // the lock back at once and starve every reader (the rollback journal's
    // locks allow it), and the copy would fail as locked, which says
    // nothing of the copy.
    constexpr int kSavesPerBurst = 20;
    // Guards bursts and stop, the two values the test thread and the writer share.
    std::mutex mutex;
    std::condition_variable changed;
    int bursts = 0;
    bool stop = false;
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(store.c_str(), &db);
        // Lets a save wait up to five seconds for the copy's lock instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS ZLOAD(x BLOB)", nullptr, nullptr, nullptr);
        // The writer remembers the burst count it last saw. If bursts goes from 1 to 3 while it is
        // saving, it sets done to 3 and runs one burst for both calls.
        for (int done = 0;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || bursts > done; });
                if (stop) break;
                done = bursts;
            }
            // The saves run outside the mutex, so the test thread can start its backup without
            // waiting for them.
            for (int save = 0; save < kSavesPerBurst; ++save)
                sqlite3_exec(db, "BEGIN; INSERT INTO ZLOAD VALUES(randomblob(8000)); INSERT INTO ZLOAD VALUES(randomblob(8000)); COMMIT;",
                             nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
    // The change is made under the mutex so the writer cannot miss it between testing its
    // condition and going to sleep. The notify comes after the unlock, so the woken thread need
    // not wait for the mutex.
    auto tell = [&](auto change) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        changed.notify_one();
    };
    // The amount repair's reads may meet the writer's lock and skip a round;
    // the copy must still be whole.
    mbtest::ExpectedErrorLog busy("BaseRepository", "locked");
    // Failures are gathered here and not asserted in the loop: an early return would destroy a
    // thread not yet joined, which ends the whole program.
    bool allOk = true;
    for (int i = 0; i < 10 && allOk; ++i) {
        tell([&] { ++bursts; });
        const fs::path target = PathUtil::documentInternalDataFolder() / ("busy" + std::to_string(i) + ".ztbak");
        allOk = BackupUtil().backupDB(target) && passesIntegrityCheck(target);
    }
    tell([&] { stop = true; });
    writer.join();
    EXPECT_TRUE(allOk);
}

TEST_F(BackupTest, ACompressedBackupRestoresBesideItselfAndABadOneChangesNothing) {
    addRecord("kept", 1);
    const fs::path plain = PathUtil::documentInternalDataFolder() / "b.ztbak";
    ASSERT_TRUE(BackupUtil().backupDB(plain));
    const fs::path gz = PathUtil::documentTempDirectory() / "a.ztbak.gz";
    writeFile(gz, fnd::Gzip::compress(bytesOf(plain)).bytes);
    // This file already has the name the unpacked backup will take, so the restore has to
    // overwrite it.
    writeFile(PathUtil::documentTempDirectory() / "a.ztbak", "an older file");
    // Added after the backup was taken, so its absence later proves that the store went back to
    // the copy.
    addRecord("later", 2);

    bool restored = false;
    // The result is checked with no wait in between, so the callback has to run before restoreDB
    // returns.
    BackupUtil().restoreDB(gz, [&](bool ok) { restored = ok; });
    EXPECT_TRUE(restored);
    EXPECT_TRUE(fs::exists(gz));
    EXPECT_EQ(bytesOf(PathUtil::documentTempDirectory() / "a.ztbak"), bytesOf(plain));
    EXPECT_EQ(recordsNamed("kept"), 1);
    EXPECT_EQ(recordsNamed("later"), 0);

    struct Bad {
        const char* name;
        std::string bytes;
    };
    // Each case fails at another stage: unpacking, unpacked bytes that are no store, a store
    // header with nothing sound behind it, and no file at all. Empty bytes mean that the file is
    // not written.
    const Bad bad[] = {
        {"c.ztbak.gz", "not gzip at all"},
        {"d.ztbak.gz", fnd::Gzip::compress("a text, not a store").bytes},
        {"e.ztbak", "SQLite format 3 but torn"},
        {"missing.ztbak", ""},
    };
    for (const auto& b : bad) {
        mbtest::ExpectedErrorLog refused("StoreStack");
        const std::string before = bytesOf(storePath());
        const fs::path file = PathUtil::documentTempDirectory() / b.name;
        if (!b.bytes.empty()) writeFile(file, b.bytes);
        // Starts as true, so a callback that never runs fails the test too.
        bool ok = true;
        BackupUtil().restoreDB(file, [&](bool r) { ok = r; });
        EXPECT_FALSE(ok) << b.name;
        EXPECT_EQ(bytesOf(storePath()), before) << b.name;
        EXPECT_EQ(recordsNamed("kept"), 1) << b.name;
    }
}

TEST_F(BackupTest, TheAutomaticBackupRunsOnceACalendarDayAndKeepsNineOfTheOwner) {
    const auto folder = *BackupUtil().getUrliCloudBackup();
    // Counts the automatic backups of every owner, which at this point means just the one made
    // below.
    auto autos = [&] {
        int n = 0;
        for (auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().find("AUTO") != std::string::npos;
        return n;
    };
    BackupUtil().iCloudAutoBackup();
    EXPECT_EQ(autos(), 1);
    clock.advance(10 * 3600);  // 19:05 the same day
    // Ten hours later the date is the same, so no backup is due. Five more hours bring a new date,
    // and one is due although less than 24 hours have passed: the rule compares dates, not elapsed
    // time.
    EXPECT_FALSE(BackupUtil().isAutoBackupCheck());
    clock.advance(5 * 3600);  // 00:05 the next day, 15 hours later
    EXPECT_TRUE(BackupUtil().isAutoBackupCheck());

    // Eleven older automatic backups of this owner, one of another account,
    // and a manual one.
    const std::string other = "0f8fad5b-d9cb-469f-a165-70867728950e_20231201_e_X_AUTO.ztbak";
    // File times rise with the dates in the names, from 39 days ago for d = 1 to 29 days ago for d
    // = 11, so age by name and age by file time agree.
    for (int d = 1; d <= 11; ++d) {
        const fs::path f = folder / ("202312" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "_e_X_AUTO.ztbak");
        writeFile(f, "x");
        fs::last_write_time(f, fileTime(fnd::Date::now().dateByAddingTimeInterval(-86400.0 * (40 - d))));
    }
    writeFile(folder / other, "x");
    writeFile(folder / "20231130_101010.ztbak", "x");
    BackupUtil().iCloudAutoBackup();
    int owners = 0;
    for (auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        // rfind with position 0 tests whether the name starts with the other account's id, which
        // leaves that account's file out of the count.
        owners += n.find("AUTO") != std::string::npos && n.rfind("0f8fad5b", 0) != 0;
    }
    EXPECT_EQ(owners, BackupUtil::kKeptAutoBackups);
    EXPECT_TRUE(fs::exists(folder / other));
    EXPECT_TRUE(fs::exists(folder / "20231130_101010.ztbak"));
    // Thirteen of the owner (eleven old, yesterday's and today's): the four
    // oldest went.
    EXPECT_FALSE(fs::exists(folder / "20231201_e_X_AUTO.ztbak"));
    EXPECT_FALSE(fs::exists(folder / "20231204_e_X_AUTO.ztbak"));
    // The oldest of the nine kept: seven files from 5 to 11 December and the two made by the
    // program.
    EXPECT_TRUE(fs::exists(folder / "20231205_e_X_AUTO.ztbak"));
}

TEST_F(BackupTest, FoundFilesAreTheImportableAndRestorableOnes) {
    for (const char* name : {"a.txt", "b.tsv", "c.ztbak", "x_quenta_android.db", "d.pdf", "e.ZTBAK"})
        writeFile(PathUtil::document() / name, "x");
    std::vector<std::string> names;
    for (auto& f : BackupUtil::recoveryData()) names.push_back(f.fileName);
    // A folder is read in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    // "e.ZTBAK" is left out along with the PDF, so the ending is matched with regard to case.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.tsv", "c.ztbak", "x_quenta_android.db"}));
}

TEST_F(BackupTest, TheDeviceListTakesEveryInternalFileAndOnlyBackupsOfBookFolders) {
    writeFile(PathUtil::documentInternalDataFolder() / "any.bin", "x");
    writeFile(PathUtil::document() / "tempBackUp" / "old.dat", "x");
    writeFile(PathUtil::backupFolderPath() / "7" / "kept.ztbak", "x");
    writeFile(PathUtil::backupFolderPath() / "7" / "photo.jpg", "x");
    writeFile(PathUtil::backupFolderPath() / "7" / "Zentally" / "deep.ztbak", "x");
    std::vector<std::string> names;
    for (auto& f : BackupUtil::findFileArray()) names.push_back(f.fileName);
    std::sort(names.begin(), names.end());
    // "any.bin" and "old.dat" are listed whatever their ending. In book folder 7 the photo is
    // dropped, and so is the backup one folder further down.
    EXPECT_EQ(names, (std::vector<std::string>{"any.bin", "kept.ztbak", "old.dat"}));
}

}  // namespace
}  // namespace backuptest
