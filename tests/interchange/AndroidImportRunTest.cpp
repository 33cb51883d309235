// The other edition's import of a large file: its progress, a stop, failed
// writes and files past the caps, each leaving the book as it was.

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "InterchangeFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "support/AndroidBackup.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencySettings.h"

namespace interchangetest {
using mbtest::AndroidBackup;
namespace fs = std::filesystem;

namespace {

constexpr long long kRecords = 2500;

std::string xml(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

// A book of the newest generation with kRecords records (and `content` on the
// first), past one progress report and a half.
AndroidBackup largeBook(const std::string& memo = "lunch") {
    AndroidBackup b(19);
    b.add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Food"}, {"TYPE", 1LL}, {"STATUS", 0LL}, {"uid", "C1"}});
    b.add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"uid", "G1"}});
    b.add("ASSETS", {{"ID", 1LL}, {"NIC_NAME", "Wallet"}, {"ZDATA", "0"}, {"uid", "A1"},
                     {"groupUid", "G1"}, {"currencyUid", "KRW"}});
    b.add("ZETC", {{"ZDATATYPE", 30121401LL}, {"ZDATA", "$"}, {"uid", "E1"}});
    for (long long i = 1; i <= kRecords; ++i)
        b.add("INOUTCOME", {{"AID", i},
                            {"uid", "T" + std::to_string(i)},
                            {"DO_TYPE", "1"},
                            {"ZMONEY", "1000"},
                            {"IN_ZMONEY", "1000"},
                            {"AMOUNT_ACCOUNT", "1000"},
                            {"assetUid", "A1"},
                            {"ctgUid", "C1"},
                            {"currencyUid", "KRW"},
                            {"WDATE", "2019-03-07"},
                            {"ZCONTENT", i == 1 ? memo : std::string("lunch")},
                            {"IS_DEL", 0LL}});
    return b;
}

class AndroidImportRunTest : public InterchangeTest {
  protected:
    AndroidImportRunTest() {
        EXPECT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
        fs::create_directories(PathUtil::documentTempDirectory());
    }
    std::string book() { return *fnd::FileUtil::readAll(PathUtil::dbFilePath()); }
    bool candidateLeft() { return fs::exists(AndroidToMyDB::candidatePath(PathUtil::dbFilePath())); }
    // A working copy of the file, already checked and repaired.
    fs::path prepared(const fs::path& file, const std::string& name) {
        const fs::path copy = PathUtil::documentTempDirectory() / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        EXPECT_EQ(AndroidDBUtil::prepare(copy, {}).refusal, "");
        return copy;
    }
    fs::path written(const AndroidBackup& backup, const std::string& name) {
        const fs::path file = PathUtil::documentTempDirectory() / name;
        EXPECT_TRUE(backup.write(file));
        return file;
    }
};

// The read tells how far it is: from its count of rows, a report each
// thousand rows, up to every row of the file.
TEST_F(AndroidImportRunTest, TheProgressCountsEveryRowUpToTheEnd) {
    const fs::path file = written(largeBook(), "large.db");
    const std::int64_t total = AndroidDBUtil::prepare(prepared(file, "count.db"), {}).rows;
    ASSERT_EQ(total, kRecords + 4);
    std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    ASSERT_TRUE(EasyInitDataMake::shared().restoreAndroid(file.string(), false,
                                                          [&](std::int64_t read, std::int64_t all) {
                                                              heard.emplace_back(read, all);
                                                              return true;
                                                          }));
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, total}, {1000, total}, {2000, total}, {total, total}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
}

// A stop at any report, the last included, leaves the book byte for byte
// and no store beside it.
TEST_F(AndroidImportRunTest, AStopAtAnyPointLeavesTheBookByteForByte) {
    const fs::path file = written(largeBook(), "large.db");
    for (const std::int64_t stopAt : {std::int64_t{0}, std::int64_t{1000}, std::int64_t{2000},
                                      std::int64_t{kRecords + 4}}) {
        SCOPED_TRACE(stopAt);
        const std::string before = book();
        std::int64_t lastHeard = -1;
        EXPECT_FALSE(EasyInitDataMake::shared().restoreAndroid(
            prepared(file, "stopped.db").string(), true, [&](std::int64_t read, std::int64_t) {
                lastHeard = read;
                return read < stopAt;
            }));
        EXPECT_EQ(lastHeard, stopAt);
        EXPECT_TRUE(book() == before);
        EXPECT_FALSE(candidateLeft());
    }
}

// A write that fails anywhere in the read or the migrations fails the
// import and leaves the book; one that fails only once the import is in
// place leaves the import whole.
TEST_F(AndroidImportRunTest, AFailingWriteFailsTheImportAndLeavesTheBook) {
    const fs::path file = written(largeBook(), "large.db");
    std::optional<mbtest::FaultyVfs> vfs;
    vfs.emplace();
    // How many writes a whole import makes, on a book that stays aside.
    long writes = 0;
    {
        const std::string before = book();
        vfs->failWrite(0);
        ASSERT_TRUE(EasyInitDataMake::shared().restoreAndroid(prepared(file, "dry.db").string(), true));
        writes = vfs->writes();
        ASSERT_GT(writes, 10);
        ASSERT_FALSE(book() == before);
    }
    for (const long n : {1L, 2L, 3L, writes / 4, writes / 2, writes * 3 / 4, writes - 1, writes}) {
        SCOPED_TRACE(n);
        const fs::path copy = prepared(file, "faulty.db");
        const std::string before = book();
        vfs->failWrite(n);
        bool ok = false;
        {
            mbtest::ExpectedErrorLog store("store");
            mbtest::ExpectedErrorLog util("AndroidDBUtil");
            mbtest::ExpectedErrorLog maker("EasyInitDataMake");
            mbtest::ExpectedErrorLog migration("MigrationTransaction");
            mbtest::ExpectedErrorLog stackLog("StoreStack");
            mbtest::ExpectedErrorLog repository("BaseRepository");
            ok = EasyInitDataMake::shared().restoreAndroid(copy.string(), true);
        }
        EXPECT_EQ(vfs->failures(), 1);
        if (n <= writes / 2) EXPECT_FALSE(ok);
        if (ok) {
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
        } else {
            EXPECT_TRUE(book() == before);
        }
        EXPECT_FALSE(candidateLeft());
    }
    vfs->heal();
    // The book's connections were opened through it.
    stack.closeWithoutSaving();
    vfs.reset();
}

// Rows of long values are saved a few at a time; a uid given before such a
// save is still known after it. Here the file's own repair of a repeated
// uid ("A8" of 5 and 8) makes one of them "A8_5" or "A8_8", which long rows
// saved before already hold: it is made new.
TEST_F(AndroidImportRunTest, AUidTakenBeforeASaveIsKnownAfterIt) {
    AndroidBackup b = largeBook();
    const std::string longName(3 * 1024 * 1024, 'n');
    auto account = [&](long long id, const std::string& name, const std::string& uid) {
        b.add("ASSETS", {{"ID", id}, {"NIC_NAME", name}, {"ZDATA", "0"}, {"uid", uid},
                         {"groupUid", "G1"}, {"currencyUid", "KRW"}});
    };
    account(2, longName, "A8_8");
    account(3, longName, "A8_5");
    account(4, longName, "A4");  // 9 MB: the section has saved a piece
    account(5, "First", "A8");
    account(8, "Again", "A8");
    ASSERT_TRUE(EasyInitDataMake::shared().restoreAndroid(written(b, "long.db").string()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE length(ZNICNAME) = 3145728"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZUID = 'A8_8'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZUID = 'A8_5'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZUID = 'A8'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZASSET WHERE ZNICNAME IN ('First', 'Again') AND "
                     "length(ZUID) = 36"),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZUID) FROM ZASSET"), scalar("SELECT COUNT(*) FROM ZASSET"));
}

// What the person sees of a handed-over file.
class AndroidImportScreenTest : public AndroidImportRunTest {
  protected:
    // With the program's texts, so that each step is told apart.
    AndroidImportScreenTest() {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        shell.answer = 1;
    }
    ~AndroidImportScreenTest() override { LocalizableXmlUtil::setTables({}, {}); }
    // Outside the data home, as a file another program hands over.
    fs::path outside(const AndroidBackup& backup, const std::string& name) {
        const fs::path file = home.path() / "outside" / name;
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(backup.write(file));
        return file;
    }
    bool workingCopyLeft(const std::string& name) {
        return fs::exists(PathUtil::documentTempDirectory() / name);
    }
    void handOver(const fs::path& file) {
        EasyInitDataMake::shared().restoreExternalFile(file.string());
        ASSERT_TRUE(mbtest::pumpUntil([] { return !EasyInitDataMake::shared().isRestoring(); }));
        // The copies of the file are deleted off the main loop.
        fnd::WorkerPool::global().waitIdle();
    }
    // After a Cancel of "handed.db": told so, nothing of it left, the book
    // byte for byte `before`, the program started on it.
    void expectStoppedWithTheBookAsItWas(const std::string& before) { expectStoppedWithTheBookAsItWas(before, shell); }
    void expectStoppedWithTheBookAsItWas(const std::string& before, const mbtest::DataInitialisationShellStandIn& seen) {
        EXPECT_EQ(seen.asked.back(), xml("android_import_stopped"));
        EXPECT_TRUE(book() == before);
        EXPECT_FALSE(candidateLeft());
        EXPECT_FALSE(workingCopyLeft("handed.db"));
        EXPECT_EQ(seen.calls.back(), "startApp");
    }
    // Cancel on the migrations' step while the pool holds the records' work:
    // told so, with the book byte for byte as before.
    void cancelWhileMigrated(const AndroidBackup& file);
    std::string progressText(std::int64_t read, std::int64_t total) {
        return fnd::format(xml("android_import_progress"), std::to_string(read), std::to_string(total));
    }
};

TEST_F(AndroidImportScreenTest, TheProgressReachesTheEndAndTheBookIsTheImport) {
    handOver(outside(largeBook(), "handed.db"));
    const std::int64_t total = kRecords + 4;
    // Shown before the read starts, then every report of the read in
    // order, on the main loop, then the migrations and the check of what
    // was read.
    EXPECT_EQ(shell.progress, (std::vector<std::string>{
                                  progressText(0, total), progressText(0, total),
                                  progressText(1000, total), progressText(2000, total),
                                  progressText(total, total), xml("android_import_migrating"),
                                  xml("android_import_finishing")}));
    EXPECT_EQ(shell.calls.back(), "closing");
    EXPECT_FALSE(candidateLeft());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_FALSE(workingCopyLeft("handed.db"));
}

TEST_F(AndroidImportScreenTest, CancelLeavesTheBookByteForByteAndSaysSo) {
    const std::string before = book();
    shell.cancelsAtProgress = 0;
    handOver(outside(largeBook(), "handed.db"));
    expectStoppedWithTheBookAsItWas(before);
}

// However the import ends, the program's copies of the handed-over file go
// (the working copy and an inbox copy), and nothing is left of them in the
// temporary folder; a file the person named outside stays.
std::string folderContents(const fs::path& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) names += entry.path().filename().string() + " ";
    return names;
}

TEST_F(AndroidImportScreenTest, TheCopiesOfAHandedOverFileGoWhenTheImportEnds) {
    const fs::path inbox = PathUtil::document() / "Inbox";
    struct Case {
        const char* name;
        int cancelsAtProgress;
        bool inInbox;
    };
    for (const Case& c : {Case{"imported", -1, false}, Case{"stopped while read", 0, false},
                          Case{"stopped while migrated", 5, false}, Case{"stopped while checked", 6, false},
                          Case{"imported from the inbox", -1, true}}) {
        SCOPED_TRACE(c.name);
        shell.cancelsAtProgress = c.cancelsAtProgress;
        fs::path file = outside(largeBook(), "handed.db");
        if (c.inInbox) {
            fs::create_directories(inbox);
            fs::rename(file, inbox / "handed.db");
            file = inbox / "handed.db";
        }
        handOver(file);
        EXPECT_EQ(folderContents(PathUtil::documentTempDirectory()), "");
        EXPECT_EQ(fs::exists(file), !c.inInbox);
    }
}

// Cancel on the check's step, the last before the swap, still leaves the
// book byte for byte.
TEST_F(AndroidImportScreenTest, CancelWhileTheImportIsCheckedLeavesTheBookByteForByte) {
    const std::string before = book();
    shell.cancelsAtProgress = 6;  // the read's five, the migrations', then the check's
    handOver(outside(largeBook(), "handed.db"));
    ASSERT_EQ(shell.progress.size(), 7u);
    EXPECT_EQ(shell.progress.back(), xml("android_import_finishing"));
    expectStoppedWithTheBookAsItWas(before);
}

// While the imported book is checked the main loop goes on: work it is
// given after the check's step is shown runs before the swap, and finds
// the book as it was.
TEST_F(AndroidImportScreenTest, TheMainLoopTurnsWhileTheImportIsChecked) {
    struct Watching : mbtest::DataInitialisationShellStandIn {
        std::function<std::string()> book;
        std::string seen;
        void showProgress(const std::string& text, std::function<void()> cancel) override {
            DataInitialisationShellStandIn::showProgress(text, std::move(cancel));
            if (text != xml("android_import_finishing")) return;
            fnd::RunLoop::main().async([this] {
                calls.push_back("turned");
                seen = book();
            });
        }
    } watching;
    watching.answer = 1;
    watching.book = [this] { return book(); };
    const std::string before = book();
    handOver(outside(largeBook(), "handed.db"));
    const auto at = [&](const char* call) {
        return std::find(watching.calls.begin(), watching.calls.end(), call) - watching.calls.begin();
    };
    ASSERT_LT(at("turned"), static_cast<long>(watching.calls.size()));
    EXPECT_LT(at("turned"), at("closing"));
    EXPECT_TRUE(watching.seen == before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
}

// Keeps every thread of the shared pool busy from hold() to release(), so
// that work given to the pool meanwhile waits in its queue.
class PoolHold {
  public:
    ~PoolHold() { release(); }
    void hold() {
        fnd::WorkerPool& pool = fnd::WorkerPool::global();
        for (std::size_t i = 0; i < pool.threadCount(); ++i)
            pool.dispatch([this] {
                std::unique_lock<std::mutex> lock(mutex_);
                released_.wait(lock, [this] { return isReleased_; });
            });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

// From the migrations' step on, the pool is held for a second of the
// program's clock while the main loop turns; what the person sees and the
// files are noted on two of those turns, where `onTheTurn` may act.
struct HoldingTheMigrations : mbtest::DataInitialisationShellStandIn {
    struct Seen {
        std::string step;
        bool candidate = false;
        std::string book;
    };
    PoolHold pool;
    std::function<std::string()> book;
    std::function<void()> onTheTurn;
    std::vector<Seen> seen;
    void showProgress(const std::string& text, std::function<void()> cancel) override {
        DataInitialisationShellStandIn::showProgress(text, std::move(cancel));
        if (text != xml("android_import_migrating")) return;
        pool.hold();
        // After the turn that begins the migrations (0.1 s on).
        for (const double at : {0.2, 1.0})
            fnd::RunLoop::main().after(at, [this, at] {
                calls.push_back("turned");
                seen.push_back({progress.back(),
                                fs::exists(AndroidToMyDB::candidatePath(PathUtil::dbFilePath())), book()});
                if (at < 1.0) return;
                if (onTheTurn) onTheTurn();
                pool.release();
            });
    }
};

// The records' repairs, the migrations' long part, wait for the pool: the
// main loop turns meanwhile, still on the migrations' step, with the book
// as it was, and the import ends once the pool is free.
TEST_F(AndroidImportScreenTest, TheMainLoopTurnsWhileTheImportIsMigrated) {
    HoldingTheMigrations holding;
    holding.answer = 1;
    holding.book = [this] { return book(); };
    const std::string before = book();
    handOver(outside(largeBook(), "handed.db"));
    ASSERT_EQ(holding.seen.size(), 2u);
    for (const auto& seen : holding.seen) {
        EXPECT_EQ(seen.step, xml("android_import_migrating"));
        EXPECT_TRUE(seen.candidate);
        EXPECT_TRUE(seen.book == before);
    }
    EXPECT_EQ(holding.progress.back(), xml("android_import_finishing"));
    EXPECT_EQ(holding.calls.back(), "closing");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_FALSE(candidateLeft());
}

// A Cancel while the records' repairs wait for the pool stops them there:
// the check never starts and the book stays byte for byte.
void AndroidImportScreenTest::cancelWhileMigrated(const AndroidBackup& file) {
    HoldingTheMigrations holding;
    holding.answer = 1;
    holding.book = [this] { return book(); };
    holding.onTheTurn = [&holding] { holding.cancel(); };
    mbtest::LogLineCount currencyConversions("migrationInOutComeCurrency methods");
    const std::string before = book();
    handOver(outside(file, "handed.db"));
    ASSERT_EQ(holding.seen.size(), 2u);
    EXPECT_EQ(holding.progress.back(), xml("android_import_migrating"));
    // Generation 12's conversion of the records' currencies waited with
    // the rest: it ran nowhere.
    EXPECT_EQ(currencyConversions.count(), 0);
    expectStoppedWithTheBookAsItWas(before, holding);
}

TEST_F(AndroidImportScreenTest, CancelWhileTheImportIsMigratedLeavesTheBookByteForByte) {
    cancelWhileMigrated(largeBook());
}

// The records' repairs on the worker align the amounts with the main
// currency and the accounts of the imported book, as the chain did on the
// main loop: a record in the main currency takes its own amount as its
// amount, and as its account amount when its account is in that currency
// too; other records stay, and only changed rows are stamped.
TEST_F(AndroidImportScreenTest, TheAmountsOfAnImportAreAlignedWithItsOwnCurrenciesAndAccounts) {
    AndroidBackup b(19);
    b.add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"uid", "G1"}});
    b.add("ASSETS", {{"ID", 1LL}, {"NIC_NAME", "Wallet"}, {"ZDATA", "0"}, {"uid", "A1"},
                     {"groupUid", "G1"}, {"currencyUid", "KRW"}})
        .add("ASSETS", {{"ID", 2LL}, {"NIC_NAME", "Travel"}, {"ZDATA", "0"}, {"uid", "A2"},
                        {"groupUid", "G1"}});
    b.add("CURRENCY", {{"ID", 1LL}, {"NAME", "Won"}, {"ISO", "KRW"}, {"MAIN_ISO", "KRW"},
                       {"IS_DEL", "N"}, {"RATE", "1"}, {"SYMBOL", "₩"}, {"IS_MAIN_CURRENCY", "Y"},
                       {"IS_SHOW", "1"}, {"DECIMAL_POINT", 0LL}, {"uid", "KRW"}})
        .add("CURRENCY", {{"ID", 2LL}, {"NAME", "Dollar"}, {"ISO", "USD"}, {"MAIN_ISO", "KRW"},
                          {"IS_DEL", "0"}, {"RATE", "1300"}, {"SYMBOL", "$"},
                          {"IS_MAIN_CURRENCY", "N"}, {"IS_SHOW", "1"}, {"DECIMAL_POINT", 2LL},
                          {"uid", "USD"}});
    b.add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Food"}, {"TYPE", 1LL}, {"STATUS", 0LL}, {"uid", "C1"}});
    auto tx = [&](const char* uid, const char* amountSub, const char* amount, const char* amountAccount,
                  const char* asset, const char* currency) {
        b.add("INOUTCOME", {{"AID", static_cast<long long>(uid[1] - '0')}, {"uid", uid}, {"DO_TYPE", "1"},
                            {"IN_ZMONEY", amountSub}, {"ZMONEY", amount}, {"AMOUNT_ACCOUNT", amountAccount},
                            {"assetUid", asset}, {"ctgUid", "C1"}, {"currencyUid", currency},
                            {"WDATE", "2019-03-07"}, {"IS_DEL", 0LL}});
    };
    tx("R1", "100", "90", "80", "A1", "KRW");
    tx("R2", "5", "6500", "4", "A2", "USD");
    tx("R3", "7", "9100", "3", "A1", "USD");
    handOver(outside(b, "handed.db"));
    ASSERT_EQ(shell.calls.back(), "closing");
    const auto amounts = [this](const char* uid) {
        return text(fnd::format("SELECT ZAMOUNTSUB || ' ' || ZAMOUNT || ' ' || ZAMOUNTACCOUNT FROM ZINOUTCOME "
                               "WHERE ZUID = '%@'", std::string(uid)));
    };
    EXPECT_EQ(amounts("R1"), "100.0 100.0 100.0");
    EXPECT_EQ(amounts("R2"), "5.0 6500.0 4.0");
    EXPECT_EQ(amounts("R3"), "7.0 9100.0 3.0");
    EXPECT_LE(scalar("SELECT ZUTIME FROM ZINOUTCOME WHERE ZUID = 'R1'"), DateHelper::timeIntervalMillisecondNow());
    EXPECT_GT(scalar("SELECT ZUTIME FROM ZINOUTCOME WHERE ZUID = 'R1'"), 0);
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUTIME IS NOT NULL"), "1");
}

// A store that fails its check fails the import with the message of a
// store not written, and the book stays.
TEST_F(AndroidImportScreenTest, AnImportThatFailsItsCheckLeavesTheBook) {
    struct Spoiling : mbtest::DataInitialisationShellStandIn {
        void showProgress(const std::string& text, std::function<void()> cancel) override {
            DataInitialisationShellStandIn::showProgress(text, std::move(cancel));
            if (text != xml("android_import_finishing")) return;
            // A write of it that never finished.
            const fs::path candidate = AndroidToMyDB::candidatePath(PathUtil::dbFilePath());
            std::ofstream(candidate.string() + "-journal", std::ios::binary) << std::string(512, 'j');
        }
    } spoiling;
    spoiling.answer = 1;
    const std::string before = book();
    {
        mbtest::ExpectedErrorLog stackLog("StoreStack");
        mbtest::ExpectedErrorLog maker("EasyInitDataMake");
        handOver(outside(largeBook(), "handed.db"));
    }
    EXPECT_EQ(spoiling.asked.back(), xml("android_import_not_written"));
    EXPECT_TRUE(book() == before);
    EXPECT_FALSE(candidateLeft());
    EXPECT_FALSE(fs::exists(AndroidToMyDB::candidatePath(PathUtil::dbFilePath()).string() + "-journal"));
    EXPECT_EQ(spoiling.calls.back(), "startApp");
}

// A write that fails in the migrations of a handed-over file, its first to
// its last, fails the import with the message of a store not written and
// leaves the book byte for byte.
TEST_F(AndroidImportScreenTest, AFailingWriteInTheMigrationsFailsTheImportAndLeavesTheBook) {
    std::optional<mbtest::FaultyVfs> vfs;
    vfs.emplace();
    // The writes made up to the read's end (the migrations' step) and up to
    // the check's start.
    struct Counting : mbtest::DataInitialisationShellStandIn {
        mbtest::FaultyVfs* vfs = nullptr;
        long readEnd = 0;
        long checkStart = 0;
        void showProgress(const std::string& text, std::function<void()> cancel) override {
            DataInitialisationShellStandIn::showProgress(text, std::move(cancel));
            if (text == xml("android_import_migrating")) readEnd = vfs->writes();
            if (text == xml("android_import_finishing")) checkStart = vfs->writes();
        }
    } counting;
    counting.answer = 1;
    counting.vfs = &*vfs;
    const fs::path file = outside(largeBook(), "handed.db");
    // Counted on a book that is already such an import, as in the rounds.
    handOver(file);
    vfs->failWrite(0);
    handOver(file);
    const long readEnd = counting.readEnd;
    const long checkStart = counting.checkStart;
    ASSERT_EQ(counting.calls.back(), "closing");
    ASSERT_LT(readEnd + 2, checkStart);
    for (const long n : {readEnd + 1, (readEnd + checkStart) / 2, checkStart}) {
        SCOPED_TRACE(n);
        const std::string before = book();
        vfs->failWrite(n);
        {
            mbtest::ExpectedErrorLog store("store");
            mbtest::ExpectedErrorLog maker("EasyInitDataMake");
            mbtest::ExpectedErrorLog migration("MigrationTransaction");
            mbtest::ExpectedErrorLog stackLog("StoreStack");
            mbtest::ExpectedErrorLog repository("BaseRepository");
            handOver(file);
        }
        EXPECT_EQ(vfs->failures(), 1);
        EXPECT_EQ(counting.asked.back(), xml("android_import_not_written"));
        EXPECT_EQ(counting.calls.back(), "startApp");
        EXPECT_TRUE(book() == before);
        EXPECT_FALSE(candidateLeft());
    }
    vfs->heal();
    // The book's connections were opened through it.
    stack.closeWithoutSaving();
    vfs.reset();
}

// A second file handed over while one is read is not taken: the read goes
// on to its end and the book is the first file's.
TEST_F(AndroidImportScreenTest, ASecondFileWhileOneIsReadIsNotTaken) {
    const fs::path second = outside(AndroidBackup(19), "second.db");
    struct HandsOverAgain : mbtest::DataInitialisationShellStandIn {
        fs::path again;
        void showProgress(const std::string& text, std::function<void()> cancel) override {
            DataInitialisationShellStandIn::showProgress(text, std::move(cancel));
            if (progress.size() == 1) EasyInitDataMake::shared().restoreExternalFile(again.string());
        }
    } shellAgain;
    shellAgain.answer = 1;
    shellAgain.again = second;
    handOver(outside(largeBook(), "handed.db"));
    EXPECT_EQ(shellAgain.asked.size(), 1u);
    EXPECT_EQ(shellAgain.calls.back(), "closing");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), kRecords);
    EXPECT_TRUE(fs::exists(second));
}

// A disk full from the start (no store can be made) or part-way through
// the read: the person is told, the book stays.
TEST_F(AndroidImportScreenTest, AStoreThatCannotBeWrittenFailsWithItsMessage) {
    const fs::path file = outside(largeBook(), "handed.db");
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{640 * 1024}}) {
        SCOPED_TRACE(room);
        const std::string before = book();
        mbtest::FaultyVfs vfs;
        vfs.fillDiskAfter(room);
        {
            mbtest::ExpectedErrorLog store("store");
            mbtest::ExpectedErrorLog util("AndroidDBUtil");
            mbtest::ExpectedErrorLog maker("EasyInitDataMake");
            mbtest::ExpectedErrorLog stackLog("StoreStack");
            handOver(file);
        }
        EXPECT_GT(vfs.failures(), 0);
        vfs.heal();
        EXPECT_EQ(shell.asked.back(), xml("android_import_not_written"));
        EXPECT_TRUE(book() == before);
        EXPECT_FALSE(candidateLeft());
    }
}

// Past a cap the file is refused with the caps in words, read or not.
TEST_F(AndroidImportScreenTest, AFilePastACapIsRefusedWithTheCaps) {
    struct Case {
        const char* name;
        std::int64_t rows;
        int valueBytes;
        std::int64_t fileBytes;
        std::string memo;
    };
    const Case cases[] = {
        {"rows past the cap", 1000, 1 << 20, std::int64_t{1} << 30, "lunch"},
        {"a file past the cap", 1000000, 1 << 20, 64 * 1024, "lunch"},
        {"a value past the cap", 1000000, 4000, std::int64_t{1} << 30, std::string(5000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::ReadLimits limits;
        limits.rowsPerTable = c.rows;
        limits.bytesPerValue = c.valueBytes;
        limits.bytesPerFile = c.fileBytes;
        EasyInitDataMake::shared().setImportLimits(limits);
        const std::string before = book();
        {
            mbtest::ExpectedErrorLog util("AndroidDBUtil");
            mbtest::ExpectedErrorLog maker("EasyInitDataMake");
            handOver(outside(largeBook(c.memo), "big.db"));
        }
        const std::string expected =
            fnd::format(xml("android_import_too_large"), std::to_string(c.fileBytes / (1024 * 1024)),
                        std::to_string(c.rows), std::to_string(c.valueBytes / (1024 * 1024)));
        EXPECT_EQ(shell.asked.back(), expected);
        EXPECT_TRUE(book() == before);
        EXPECT_FALSE(candidateLeft());
        EXPECT_FALSE(workingCopyLeft("big.db"));
    }
    EasyInitDataMake::shared().setImportLimits({});
}

}  // namespace
namespace {

// A small book of an older generation whose records need the conversions of
// their generation: ids in place of uids, a sub-category, records under a
// category of the other kind or none, balance records of both codes,
// transfer legs tied by ids and a lone one, a deleted record and a photo.
// Each generation reads the columns it had of these rows.
AndroidBackup olderBook(int version) {
    constexpr long long kMarch1At0930 = 1551432600000LL;  // 2019-03-01 09:30 UTC
    constexpr long long kDayMillis = 86400000LL;
    AndroidBackup b(version);
    auto category = [&](long long id, const char* name, long long type, long long status, long long parent) {
        b.add("ZCATEGORY", {{"ID", id}, {"NAME", name}, {"ORDERSEQ", id}, {"TYPE", type}, {"STATUS", status},
                            {"PID", parent}, {"C_IS_DEL", 0LL}, {"uid", "C" + std::to_string(id)},
                            {"pUid", parent ? "C" + std::to_string(parent) : std::string()}});
    };
    category(1, "Food", 1, 0, 0);
    category(2, "Lunch", 1, 2, 1);
    category(3, "Salary", 0, 0, 0);
    category(4, "Food", 0, 0, 0);
    category(5, "Others", 0, 0, 0);
    b.add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"TYPE", 0LL}, {"IS_DEL", 0LL},
                         {"uid", "G1"}});
    for (long long id : {1LL, 2LL})
        b.add("ASSETS", {{"ID", id}, {"NIC_NAME", id == 1 ? "Wallet" : "Bank"}, {"GROUP_ID", 1LL},
                         {"ZDATA", "0"}, {"CURRENCY_ID", 1LL}, {"uid", "A" + std::to_string(id)},
                         {"groupUid", "G1"}, {"currencyUid", "KRW"}});
    b.add("CURRENCY", {{"ID", 1LL}, {"NAME", "Won"}, {"ISO", "KRW"}, {"MAIN_ISO", "KRW"}, {"IS_DEL", "0"},
                       {"RATE", "1"}, {"SYMBOL", "₩"}, {"IS_MAIN_CURRENCY", "1"}, {"IS_SHOW", "1"},
                       {"MODIFY_DATE", 1000LL}, {"DECIMAL_POINT", 0LL}, {"uid", "KRW"}});
    b.add("ZETC", {{"ZDATATYPE", 30121401LL}, {"ZDATA", "₩"}, {"uid", "E1"}});
    auto tx = [&](long long aid, const char* kind, long long asset, long long categoryId, AndroidBackup::Row more) {
        const std::string amount = std::to_string(aid * 1000);
        AndroidBackup::Row row = {{"AID", aid},
                                  {"ASSET_ID", asset},
                                  {"ASSET_NIC", asset == 1 ? "Wallet" : "Bank"},
                                  {"CATEGORY_ID", categoryId},
                                  {"DO_TYPE", kind},
                                  {"WDATE", "2019-03-0" + std::to_string(aid % 9 + 1)},
                                  {"ZDATE", kMarch1At0930 + (aid % 9) * kDayMillis},
                                  {"IN_ZMONEY", amount},
                                  {"ZMONEY", amount},
                                  {"AMOUNT_ACCOUNT", amount},
                                  {"CURRENCY_ID", 1LL},
                                  {"uid", "T" + std::to_string(aid)},
                                  {"assetUid", "A" + std::to_string(asset)},
                                  {"categoryUid", categoryId ? "C" + std::to_string(categoryId) : std::string()},
                                  {"currencyUid", "KRW"},
                                  {"IS_DEL", 0LL}};
        for (auto& cell : more) {
            std::erase_if(row, [&](const auto& c) { return c.first == cell.first; });
            row.push_back(std::move(cell));
        }
        b.add("INOUTCOME", std::move(row));
    };
    tx(1, "1", 1, 1, {});
    tx(2, "1", 1, 1, {{"ZDATA2", "2"}});
    tx(3, "0", 2, 1, {});
    tx(4, "0", 2, 0, {});
    tx(5, "6", 1, 0, {});
    tx(6, "7", 1, 0, {});
    tx(7, "3", 2, 1, {{"OPPOSITEAID", 8LL}, {"txUidTrans", "X7"}});
    tx(8, "4", 1, 2, {{"OPPOSITEAID", 7LL}, {"txUidTrans", "X7"}});
    tx(9, "3", 1, 2, {{"OPPOSITEAID", 0LL}});
    tx(10, "1", 1, 3, {{"IS_DEL", 1LL}});
    b.add("PHOTO", {{"DEVICE_ID", 1LL}, {"FILE_NAME", "a.jpg"}, {"INOUT_ID", 1LL}, {"IS_DEL", 0LL},
                    {"FILE_PATH", "/x/Documents/a.jpg"}});
    return b;
}

}  // namespace

// The imported book of each older generation, every row of it, is the one
// the import has always made of it, for a handed-over file (below, with the
// main loop's turns) and for the restore in one go.
class AndroidOlderGenerationTest : public AndroidImportScreenTest,
                                   public ::testing::WithParamInterface<int> {
  protected:
    AndroidOlderGenerationTest() {
        home.setDevice(mbtest::pinnedDevice("en_US", "UTC"));
        Config::initSelf();
    }
    // The rows with the stamps of this run's clock named "<stamped>": each
    // path turns the clock its own number of times.
    std::string importedRows() {
        std::string out;
        const std::regex stamp("=i([0-9]{13})\\b");
        const std::string all = rows();
        std::size_t at = 0;
        for (auto it = std::sregex_iterator(all.begin(), all.end(), stamp); it != std::sregex_iterator(); ++it) {
            const bool stamped = std::stoll((*it)[1].str()) >= mbtest::ManualClock::kDefaultWallMillis;
            out += all.substr(at, it->position() - at) + (stamped ? std::string("=<stamped>") : it->str());
            at = it->position() + it->length();
        }
        return out + all.substr(at);
    }
    void expectTheGoldenBook() {
        const std::string path =
            std::string(MB_INTERCHANGE_GOLDEN_DIR) + "/other-edition-" + std::to_string(GetParam()) + ".rows";
        if (std::getenv("MB_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << importedRows();
        const auto golden = fnd::FileUtil::readAll(path);
        ASSERT_TRUE(golden) << path;
        EXPECT_EQ(importedRows(), *golden);
    }
};

INSTANTIATE_TEST_SUITE_P(Generations, AndroidOlderGenerationTest, ::testing::Values(12, 13, 15, 16, 17));

// The records of the store being built that have their one category id
// (generations 17 and older gain it in their conversions), read from the
// file itself.
std::int64_t recordsWithTheirCategory() {
    auto db = store::Connection::open(AndroidToMyDB::candidatePath(PathUtil::dbFilePath()),
                                      store::Connection::OpenMode::ReadOnly);
    if (!db) return -1;
    store::Statement st = db->prepare("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCATEGORYID IS NOT NULL");
    return st.next() ? st.columnInt64(0) : -1;
}

// An older generation's records are converted on the worker with the
// repairs: while they wait for the pool the main loop turns, still on the
// migrations' step, with the book as it was and the records not converted
// yet; once the pool is free the import ends converted.
TEST_P(AndroidOlderGenerationTest, TheMainLoopTurnsWhileTheRecordsAreConverted) {
    HoldingTheMigrations holding;
    holding.answer = 1;
    holding.book = [this] { return book(); };
    std::int64_t converted = -1;
    // Generation 12 and older also convert the records' amounts into the
    // new currencies there.
    mbtest::LogLineCount currencyConversions("migrationInOutComeCurrency methods");
    int currenciesConverted = -1;
    holding.onTheTurn = [&] {
        converted = recordsWithTheirCategory();
        currenciesConverted = currencyConversions.count();
    };
    const std::string before = book();
    handOver(outside(olderBook(GetParam()), "handed.db"));
    ASSERT_EQ(holding.seen.size(), 2u);
    for (const auto& seen : holding.seen) {
        EXPECT_EQ(seen.step, xml("android_import_migrating"));
        EXPECT_TRUE(seen.candidate);
        EXPECT_TRUE(seen.book == before);
    }
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(currenciesConverted, 0);
    EXPECT_EQ(currencyConversions.count(), GetParam() <= 12 ? 1 : 0);
    EXPECT_EQ(holding.calls.back(), "closing");
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCATEGORYID IS NOT NULL"), 0);
    EXPECT_EQ(dataVersion(), "2194");
    expectTheGoldenBook();
}

// Generation 12's records are converted into the new currencies on the
// worker with what was read where that conversion stands among the steps:
// an amount text the store being built holds only once the main loop's part
// is done (written here while the worker waits for the pool) is converted
// all the same, and the process-wide old rates and settings the main loop
// changes meanwhile are not what it converts with.
TEST_F(AndroidImportScreenTest, TheRecordsAmountsAreConvertedOnTheWorkerWithTheRatesReadBefore) {
    HoldingTheMigrations holding;
    holding.answer = 1;
    holding.book = [this] { return book(); };
    const mb::CurrencySettings settings = mb::CurrencySettings::shared();
    holding.onTheTurn = [] {
        auto db = store::Connection::open(AndroidToMyDB::candidatePath(PathUtil::dbFilePath()),
                                          store::Connection::OpenMode::ReadWrite);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("UPDATE ZINOUTCOME SET ZMONEY = '1,500' WHERE ZAID = 1"));
        CalcCurrency::reLoadData();
        // A fallback symbol of a currency with decimals would make the
        // account's amount hundredths.
        mb::CurrencySettings::shared().pastStandCur = "US$";
    };
    handOver(outside(olderBook(12), "handed.db"));
    mb::CurrencySettings::shared() = settings;
    EXPECT_EQ(holding.calls.back(), "closing");
    // Without a symbol the text is taken for hundredths; the account's
    // amount is its won.
    EXPECT_EQ(text("SELECT ZAMOUNTSUB || ' ' || ZAMOUNT || ' ' || ZAMOUNTACCOUNT FROM ZINOUTCOME WHERE ZAID = 1"),
              "15.0 15.0 1500.0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZAMOUNTSUB IS NOT NULL"), 1);
}

// One file of each set of conversions: the one category id (17), with
// 2192's (15), with the currencies' (12).
class AndroidOlderConversionsTest : public AndroidOlderGenerationTest {};

TEST_P(AndroidOlderConversionsTest, TheRestoreInOneGoConvertsAsItAlwaysDid) {
    ASSERT_TRUE(EasyInitDataMake::shared().restoreAndroid(written(olderBook(GetParam()), "older.db")));
    EXPECT_EQ(dataVersion(), "2194");
    expectTheGoldenBook();
}

// A Cancel while an older generation's records wait to be converted: the
// book stays byte for byte and nothing of the import is left.
TEST_P(AndroidOlderConversionsTest, CancelWhileTheRecordsAreConvertedLeavesTheBookByteForByte) {
    cancelWhileMigrated(olderBook(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Generations, AndroidOlderConversionsTest, ::testing::Values(12, 15, 17));

}  // namespace interchangetest
