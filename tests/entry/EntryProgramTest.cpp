// The real program entering and saving a record from a script, as a person
// at the console would: the add button, the keypad, a category, an account,
// a description, Save.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempHome.h"

namespace {

// The status stays -1 when the program could not be started or did not exit by itself, so a check
// against 0 also covers those cases.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the program through the shell and blocks until it ends. The arguments go into the command
// line as given, so the caller quotes paths that may hold spaces.
ProgramRun runMirabook(const std::string& args) {
    ProgramRun r;
    const std::string command = std::string("'") + MIRABOOK_BIN + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    // A read may return less than a full buffer, so the count read decides how much is appended,
    // and a read of 0 ends the loop.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status, not the exit code, so the code has to be unpacked. A program
    // ended by a signal has none and reports -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The live records as "kind|amount|content|account name" lines.
std::string storedRecords(const std::filesystem::path& store) {
    sqlite3* db = nullptr;
    std::string rows;
    // Opening read-only keeps the check from creating a missing store. SQLite can hand back a
    // handle even when opening fails, hence the close on that path too.
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "(no store)";
    }
    // The left join keeps a record whose account is missing, with an empty name, and a null
    // deletion mark counts as live.
    const char* sql =
        "SELECT I.ZDO_TYPE, I.ZAMOUNT, I.ZCONTENT, A.ZNICNAME FROM ZINOUTCOME I "
        "LEFT JOIN ZASSET A ON A.ZUID = I.ZASSETUID WHERE I.ZISDEL IS NULL OR I.ZISDEL != 1";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto column = [&](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            // std::to_string writes six decimals, so an amount of 15 reads "15.000000" in the
            // expected line.
            rows += column(0) + "|" + std::to_string(sqlite3_column_double(st, 1)) + "|" +
                    column(2) + "|" + column(3) + "\n";
        }
    }
    // The statement is finalized before the close, since SQLite refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The first expense category as the picker lists it.
std::string firstExpenseCategory(const std::filesystem::path& store) {
    // The name stays empty when the store cannot be opened or no category matches, and the caller
    // asserts on that.
    sqlite3* db = nullptr;
    std::string name;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT ZNAME FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS NOT IN (2, 3) "
            "AND (ZISDEL IS NULL OR ZISDEL != 1) ORDER BY ZORDER LIMIT 1";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return name;
}

TEST(EntryProgram, AScriptEntersAnExpenseAndTheRecordsTabCountsIt) {
    mbtest::TempHome home;
    const auto script = home.path() / "entry.txt";
    const auto store = home.path() / "app/Documents/quenta.sqlite";
    const std::string homeArg = "--home '" + home.path().string() + "'";
    // A first start makes the book.
    std::ofstream(script) << "";
    // The temporary stream closes at the end of its statement, so the script is on disk before the
    // program reads it.
    ASSERT_EQ(runMirabook(homeArg + " --script '" + script.string() + "'").status, 0);
    const std::string category = firstExpenseCategory(store);
    ASSERT_FALSE(category.empty());

    // The keypad part enters 12 + 3, which OK turns into 15. The category name comes from the
    // store because the script taps by visible text.
    std::ofstream(script) << "tap Add\n"
                             "wait 0.5\n"
                             "tap 1\ntap 2\ntap +\ntap 3\ntap OK\n"
                             "wait 0.3\n"
                             "tap "
                          << category
                          << "\n"
                             "wait 0.3\n"
                             "tap Cash\n"
                             "wait 0.3\n"
                             "type Lunch\n"
                             "tap Save\n"
                             "wait 1\n"
                             "show\n";
    ProgramRun run = runMirabook(homeArg + " --script '" + script.string() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(storedRecords(store), "1|15.000000|Lunch|Cash\n");
    // Back on the records tab, the period's spending includes it.
    const auto last = run.out.rfind("== show");
    ASSERT_NE(last, std::string::npos);
    const std::string screen = run.out.substr(last);
    // The summary bar: income, expense, total, in the main currency the
    // first run chose (dollars), without its symbol.
    const auto bar = screen.find("TopSummaryView");
    ASSERT_NE(bar, std::string::npos) << screen;
    // Each search starts at the bar, so the order of the figures is not checked. The opening quote
    // in the pattern keeps "15.00" from matching inside "-15.00".
    EXPECT_NE(screen.find("text=\"0.00\"", bar), std::string::npos) << screen;
    EXPECT_NE(screen.find("text=\"15.00\"", bar), std::string::npos) << screen;
    EXPECT_NE(screen.find("text=\"-15.00\"", bar), std::string::npos) << screen;
}

}  // namespace
