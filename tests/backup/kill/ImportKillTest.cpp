// The tab-separated import of a real file in the real program, ended by
// SIGKILL at random moments: after the next start has read the file again,
// every line is in the book exactly once or still in the file, never both,
// never neither.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ConsoleProgram.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const char* const kHeader = "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo";
// To the import screen of the file.
const char* const kToTheFile = "tab 3\ntap Backup and Restore\ntap import.tsv\n";
// To the import screen of the file; `then` follows there.
std::string scriptTo(const std::string& then) {
    return kToTheFile + then + "quit\n";
}

pid_t start(const fs::path& home, const fs::path& script) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(MIRABOOK_BIN, MIRABOOK_BIN, "--home", home.c_str(), "--script", script.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// How many records of each content the book holds.
std::map<std::string, int> bookContents(const fs::path& store) {
    std::map<std::string, int> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ZCONTENT, COUNT(*) FROM ZINOUTCOME WHERE ZISDEL = 0 AND ZCONTENT "
                       "LIKE 'kill %' GROUP BY ZCONTENT",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The name of the food category, as the first start made it: with its
// emoji or, one start in ten, without.
std::string foodCategory(const fs::path& store) {
    std::string name;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT ZNAME FROM ZCATEGORY WHERE ZUID = '11'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return name;
}

// How many lines of each content the file holds.
std::map<std::string, int> fileContents(const fs::path& file) {
    std::map<std::string, int> out;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cut(line);
        for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(cell);
        if (cells.size() > 4) ++out[cells[4]];
    }
    return out;
}

// The highest record key of the book (0 for none or an unreadable store).
std::int64_t lastRecordKey(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    std::int64_t key = 0;
    if (sqlite3_prepare_v2(db, "SELECT IFNULL(MAX(Z_PK), 0) FROM ZINOUTCOME", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        key = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return key;
}

// Waits until the program's save is committed (a new record shows in the
// store), the store shuts the reader out (its key reads 0 while the commit
// writes) or the time is up: the kill falls inside the commit or soon after
// it. The reads are spaced out, as each holds the store's lock for a moment.
void waitForTheCommit(const fs::path& store, std::chrono::milliseconds most) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    const std::int64_t before = lastRecordKey(db);
    const auto end = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < end && lastRecordKey(db) == before)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    sqlite3_close(db);
}

// Watches for the end of the save's commit: once the import has staged its
// rewrite (its journal is renamed into the journal folder; the temporary
// file it is written through ends in a random suffix), the store's
// rollback journal is deleted by the save's commit alone (the book's other
// saves are refused meanwhile). A kill right then falls after the commit
// and before the file's rewrite, about 2 ms later; the watch is made before
// the program starts and closed after the kill, as a close of it can take
// longer than that.
class CommitsEnd {
  public:
    CommitsEnd(const fs::path& documents, const fs::path& journals)
        : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The import makes the folder at its first save; made here so that
        // it can be watched from the start.
        std::error_code error;
        fs::create_directories(journals, error);
        if (watch_ < 0) return;
        documents_ = ::inotify_add_watch(watch_, documents.c_str(), IN_DELETE);
        journals_ = ::inotify_add_watch(watch_, journals.c_str(), IN_CREATE | IN_MOVED_TO);
        if (documents_ < 0 || journals_ < 0) {
            ::close(watch_);
            watch_ = -1;
        }
    }
    ~CommitsEnd() {
        if (watch_ >= 0) ::close(watch_);
    }
    CommitsEnd(const CommitsEnd&) = delete;
    CommitsEnd& operator=(const CommitsEnd&) = delete;

    // Waits until the commit has ended or the time is up.
    void wait(std::chrono::milliseconds most) {
        if (watch_ < 0) return;
        const auto end = std::chrono::steady_clock::now() + most;
        // Deletions before the rewrite is staged are the book's other saves.
        bool staged = false;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{watch_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
            const ssize_t size = ::read(watch_, events_, sizeof events_);
            for (ssize_t at = 0; size > 0 && at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events_ + at);
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                if (event->wd == journals_ && fs::path(name).extension() == ".journal") staged = true;
                if (staged && event->wd == documents_ && name == "quenta.sqlite-journal") return;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

  private:
    int watch_;
    int documents_ = -1;
    int journals_ = -1;
    alignas(inotify_event) char events_[4096];
};

// Waits until the program has rewritten the file without the saved lines or
// the time is up.
void waitForTheRewrite(const fs::path& file, std::chrono::milliseconds most) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < end && !fileContents(file).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The twenty rounds in two halves of ten, each on a home of its own, so
// that two programs run them side by side; the kinds of kill moment follow
// the round's number across both.
class ImportKillTest : public ::testing::TestWithParam<int> {};

TEST_P(ImportKillTest, NoKillMakesALineCountTwiceOrVanish) {
    mbtest::TempHome home;
    const fs::path documents = home.path() / "app/Documents";
    const fs::path file = documents / "import.tsv";
    const fs::path store = documents / "quenta.sqlite";
    const fs::path journals = home.path() / "app/Library/Application Support/ImportJournal";
    const fs::path save = home.path() / "save.txt";
    // The save script stays long after Save: the program is killed before it
    // ends, and a quit would stop a save that slow disks have not let finish.
    std::ofstream(save) << scriptTo("wait 0.3\ntap Save\nwait 40\n");
    // The first start makes the book and ends at the script's end, before
    // its launch animation has played.
    {
        const fs::path none = home.path() / "none.txt";
        std::ofstream{none};
        ASSERT_EQ(finish(start(home.path(), none)), 0);
    }
    ASSERT_TRUE(fs::exists(store));
    const std::string food = foodCategory(store);
    ASSERT_NE(food.find("Food"), std::string::npos) << food;

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> written;
    int fresh = 0;
    int partly = 0, untouched = 0, emptied = 0;
    constexpr int kRounds = 10;
    constexpr int kLines = 2000;
    for (int round = GetParam() * kRounds; round < (GetParam() + 1) * kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (fileContents(file).empty()) {
            std::ofstream out(file);
            out << kHeader;
            for (int i = 0; i < kLines; ++i) {
                const std::string content = "kill " + std::to_string(fresh++);
                out << "\n03/01/2024\tCash\t" << food << "\t\t" << content << "\t" << (i % 90 + 1)
                    << "\tExpenses\t";
                written.push_back(content);
            }
        }
        const auto before = fileContents(file).size();
        // From before the screen shows to after the save has ended, in
        // milliseconds from the start: on a loaded machine the import's
        // screen comes at about 1.2 s and the save has ended by about 2 s.
        // The two starts that play the launch's jump (0.6 s more) come
        // before the first random round.
        std::uniform_int_distribution<int> after(600, 2600);
        std::optional<CommitsEnd> commitsEnd;
        if (round % 8 == 0) commitsEnd.emplace(documents, journals);
        const pid_t pid = start(home.path(), save);
        // Right at the commit (inside it, or once it has ended and before
        // the rewrite), at any moment, before the screen is in, and after
        // the save has ended: the last two make sure both outcomes are seen
        // however loaded the machine is.
        switch (round % 4) {
            case 0:
                if (commitsEnd)
                    commitsEnd->wait(std::chrono::milliseconds(4000));
                else
                    waitForTheCommit(store, std::chrono::milliseconds(4000));
                break;
            case 1: std::this_thread::sleep_for(std::chrono::milliseconds(after(random))); break;
            case 2: std::this_thread::sleep_for(std::chrono::milliseconds(20)); break;
            default: waitForTheRewrite(file, std::chrono::milliseconds(45000)); break;
        }
        ::kill(pid, SIGKILL);
        finish(pid);
        // The next start reads the file again: the screen is in and its
        // list shows once the file is read.
        {
            mbtest::ConsoleProgram look(MIRABOOK_BIN, {"--home", home.path().string()});
            ASSERT_TRUE(look.send(kToTheFile));
            ASSERT_TRUE(look.showsWithin("title=\"New Entry(", "text=\"Loading…\"",
                                         std::chrono::seconds(60)))
                << look.printedEnd();
            ASSERT_EQ(look.quit(), 0);
        }

        const auto book = bookContents(store);
        const auto left = fileContents(file);
        for (const auto& content : written) {
            const auto b = book.find(content), f = left.find(content);
            const int times = (b == book.end() ? 0 : b->second) + (f == left.end() ? 0 : f->second);
            ASSERT_EQ(times, 1) << content << " in the book " << (b == book.end() ? 0 : b->second)
                                << ", in the file " << (f == left.end() ? 0 : f->second);
        }
        if (left.empty())
            ++emptied;
        else if (left.size() == before)
            ++untouched;
        else
            ++partly;
    }
    // The kills fell before the save and after it.
    EXPECT_GT(untouched, 0);
    EXPECT_GT(emptied, 0);
    EXPECT_EQ(partly, 0) << "a save takes every good line or none";
}

INSTANTIATE_TEST_SUITE_P(Halves, ImportKillTest, ::testing::Values(0, 1));

}  // namespace
