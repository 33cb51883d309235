#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "foundation/NSStringLocalized.h"
#include "platform/store/Connection.h"
#include "storage/StoreStack.h"
#include "support/book/LegacyBook.h"
#include "support/AndroidBackup.h"
#include "support/ConsoleProgram.h"
#include "support/TempHome.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the real program with the arguments (shell-quoted by the caller).
ProgramRun runMirabook(const std::string& args, const std::string& before = "") {
    ProgramRun r;
    const std::string command = before + "'" + MIRABOOK_BIN + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Takes the program through its launch (a command answered) and into a
// minute's wait (the line read, which it runs at once).
void startWaiting(mbtest::ConsoleProgram& program) {
    ASSERT_TRUE(program.run("")) << program.printedEnd();
    ASSERT_TRUE(program.send("wait 60\n"));
    ASSERT_TRUE(program.inputTaken()) << program.printedEnd();
}

class ConsoleProgramTest : public ::testing::Test {
  protected:
    void writeScript(const std::string& text) { std::ofstream(script) << text; }
    // The program on the home, driven through its console: each step is
    // taken once the screen shows what it waits for. What it printed, and
    // its exit status once it quit (or, with `plainEnd`, once its input
    // ended).
    ProgramRun drive(const std::vector<mbtest::ConsoleProgram::Step>& steps, bool plainEnd = false) {
        mbtest::ConsoleProgram program(MIRABOOK_BIN, {"--home", home.path().string()});
        const int status = program.finish(program.steps(steps), plainEnd);
        return {status, program.printed()};
    }
    mbtest::TempHome home;
    std::filesystem::path script = home.path() / "script.txt";
};

TEST_F(ConsoleProgramTest, EmptyScriptReachesTheFirstScreenAndExitsCleanly) {
    writeScript("");
    // Started with a mask that would let others read, it keeps its files private.
    const ProgramRun r =
        runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script), "umask 022; ");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("== start"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TabBarButton"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("title=\"Stats\""), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(home.path() / "app/Documents/quenta.sqlite"));
    // A clean end leaves no mark of an open store.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "app/Documents/.quenta.sqlite.open"));
    EXPECT_EQ(mbtest::openToOthers(home.path()), std::vector<std::string>{});
}

TEST_F(ConsoleProgramTest, ScriptSwitchesTabsAndTakesAScreenshot) {
    const auto png = home.path() / "shot.png";
    writeScript("# a comment\ntab 1\nshow\ntab 3\nscreenshot " + png.string() + "\nquit\n");
    const ProgramRun r =
        runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script));
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(std::filesystem::exists(png));
    std::ifstream in(png, std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    // Each screen after a command is printed, the statistics tab's segments shown.
    EXPECT_NE(r.out.find("== tab 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== tab 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("segments=[\"Stats\",\"Budget\",\"Description\"]"), std::string::npos)
        << r.out;
}

TEST_F(ConsoleProgramTest, FreshStartFindsTheBundledPictures) {
    const ProgramRun r = drive({
        {"", "", "show\ntab 3"},
        {"\"Copy-Paste Settings\"", "", "tap Copy-Paste Settings"},
        {"\"Read message texts\"", "", "tap Read message texts"},
        {"image=smsPaste", "", ""},
    });
    EXPECT_EQ(r.status, 0) << r.out;
    // The launch overlay's figure and logo, and the help sheet's pictures in
    // the English variant.
    for (const char* shown : {"image=pigRun01", "image=logoW", "image=smsCopy_eng", "image=smsPaste_eng"})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    EXPECT_EQ(r.out.find("image=smsCopy "), std::string::npos) << r.out;
}

TEST_F(ConsoleProgramTest, ErrorsNameTheLineAndFailTheRun) {
    writeScript("tab 1\ntab 9\nfrobnicate\ntap Nothing Like This\npress Nothing Like This\n");
    const ProgramRun r =
        runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("line 2:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 3: unknown command"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 4:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 5: nothing on screen shows"), std::string::npos) << r.out;
}

TEST_F(ConsoleProgramTest, CommandsFromStandardInputEndAtEndOfInput) {
    const ProgramRun r = runMirabook("--home " + quoted(home.path()) + " < /dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    writeScript("tab 2\n");
    const ProgramRun piped =
        runMirabook("--home " + quoted(home.path()) + " --script - < " + quoted(script));
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_NE(piped.out.find("== tab 2"), std::string::npos) << piped.out;
}

TEST_F(ConsoleProgramTest, SecondStartHandsItsLinkToTheRunningOne) {
    // The first program waits on a pipe that stays open until we close it.
    const std::string first = std::string("'") + MIRABOOK_BIN + "' --home " + quoted(home.path()) +
                              " --script - > " + quoted(home.path() / "first.txt") + " 2>&1";
    FILE* in = ::popen(first.c_str(), "w");
    ASSERT_TRUE(in);
    const auto socket = home.path() / "run/mirabook.sock";
    for (int i = 0; i < 300 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(socket));
    // Let the first one finish its start-up before it is asked.
    std::fputs("wait 0.1\n", in);
    std::fflush(in);

    const ProgramRun second =
        runMirabook("--home " + quoted(home.path()) + " --open 'TheNewZentally://widgetsearch'");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("handed to the running mirabook"), std::string::npos) << second.out;
    const ProgramRun plain = runMirabook("--home " + quoted(home.path()) + " --script /dev/null");
    EXPECT_NE(plain.status, 0);

    std::fputs("show\nquit\n", in);
    EXPECT_EQ(WEXITSTATUS(::pclose(in)), 0);
}

TEST_F(ConsoleProgramTest, AForeignStoreIsRefusedAndLeftAsItWas) {
    const auto store = home.path() / "app/Documents/quenta.sqlite";
    std::filesystem::create_directories(store.parent_path());
    const std::string text = "SQLite format 3 is what this file only pretends to be\n";
    std::ofstream(store, std::ios::binary) << text;
    writeScript("");
    const ProgramRun r =
        runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("could not be opened: the file is not a database"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("left as it is"), std::string::npos) << r.out;
    std::ifstream in(store, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), text);
}

// A book last written by a years-old version is converted when the
// program opens it: it reaches the current data version with its rows.
TEST_F(ConsoleProgramTest, AnOldBookIsBroughtToTheCurrentVersion) {
    const auto store = home.path() / "app/Documents/quenta.sqlite";
    {
        StoreStack old([store] { return store; });
        ASSERT_TRUE(old.managedObjectContext());
        mbtest::LegacyBook::write(*old.managedObjectContext(), 2050);
    }
    // Through the launch to the first screen, once the conversion's
    // "Loading…" is gone.
    const ProgramRun r = drive({{"TabBarButton", "text=\"Loading…\"", ""}});
    EXPECT_EQ(r.status, 0) << r.out;
    auto db = store::Connection::open(store);
    ASSERT_TRUE(db);
    auto value = [&](const char* sql) {
        store::Statement st = db->prepare(sql);
        return st.next() ? st.columnText(0) : std::string("<none>");
    };
    EXPECT_EQ(value("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273"), "2194") << r.out;
    EXPECT_EQ(value("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NULL OR ZASSETUID IS NULL"),
              "0");
    EXPECT_EQ(value("SELECT ZPAYEE FROM ZREPEATTRANSACTION"), "Gym");
    EXPECT_EQ(value("SELECT ZCONTENT FROM ZMEMO"), "Paid the rent");
    // The safety copy of the old book lies where the backup list finds it.
    bool copied = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.path() / "app"))
        copied |= e.path().filename().string().rfind("2194_2050_", 0) == 0;
    EXPECT_TRUE(copied);
}

// A backup of the other edition opened as a file: asked, then read in
// place of the book.
TEST_F(ConsoleProgramTest, AnOpenedBackupOfTheOtherEditionBecomesTheBook) {
    // In the person's own folders, outside the data home.
    const std::filesystem::path outside = home.path().string() + "-outside";
    std::filesystem::create_directories(outside);
    const auto backup = outside / "old phone.zentally2";
    mbtest::AndroidBackup b(19);
    b.add("ZCATEGORY", {{"ID", 1LL}, {"NAME", "Groceries"}, {"TYPE", 1LL}, {"uid", "C1"}})
        .add("ASSETGROUP", {{"DEVICE_ID", 1LL}, {"ACC_GROUP_NAME", "Cash"}, {"uid", "G1"}})
        .add("ASSETS", {{"ID", 1LL}, {"NIC_NAME", "Purse"}, {"ZDATA", "0"}, {"uid", "A1"},
                        {"groupUid", "G1"}})
        .add("INOUTCOME", {{"AID", 1LL}, {"uid", "T1"}, {"DO_TYPE", "1"}, {"ZMONEY", "4200"},
                           {"IN_ZMONEY", "4200"}, {"AMOUNT_ACCOUNT", "4200"}, {"assetUid", "A1"},
                           {"ctgUid", "C1"}, {"WDATE", "2026-12-01"},
                           {"ZDATE", 1796112000000LL}, {"IS_DEL", 0LL}});
    ASSERT_TRUE(b.write(backup));
    const ProgramRun r = drive({
        {"", "", "open file://" + std::string(backup)},
        {"\"Yes\"", "", "tap Yes"},
        {"The data is ready", "", ""},
    });
    EXPECT_EQ(r.status, 0) << r.out;
    auto db = store::Connection::open(home.path() / "app/Documents/quenta.sqlite",
                                      store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(db);
    store::Statement st = db->prepare(
        "SELECT r.ZAMOUNT || ' ' || a.ZNICNAME || ' ' || c.ZNAME FROM ZINOUTCOME r JOIN ZASSET a "
        "ON a.ZUID = r.ZASSETUID JOIN ZCATEGORY c ON c.ZUID = r.ZCATEGORYUID");
    ASSERT_TRUE(st.next()) << r.out;
    EXPECT_EQ(st.columnText(0), "4200.0 Purse Groceries");
    // The opened file is the person's own and stays.
    EXPECT_TRUE(std::filesystem::exists(backup));
    std::filesystem::remove_all(outside);
}

TEST_F(ConsoleProgramTest, HandOverIsServedDuringAWait) {
    mbtest::ConsoleProgram first(MIRABOOK_BIN, {"--home", home.path().string()});
    ASSERT_NO_FATAL_FAILURE(startWaiting(first));

    // Answered while the first one waits, not after its wait.
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun second =
        runMirabook("--home " + quoted(home.path()) + " --open 'TheNewZentally://widgetsearch'");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_LT(took, std::chrono::seconds(4));

    EXPECT_EQ(first.terminate(), 0) << first.printedEnd();
}

TEST_F(ConsoleProgramTest, TranscriptMasksAHandedOverText) {
    writeScript("activity com.apple.intents-service Card 1234-5678 paid 12,000\nquit\n");
    const ProgramRun r =
        runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("== activity com.apple.intents-service ••••••"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("1234-5678"), std::string::npos) << r.out;
}

// The widget's figures as glancepane shows them: the dump of its view.
std::string glancepane(const std::filesystem::path& home) {
    const std::string command =
        std::string("'") + GLANCEPANE_BIN + "' --home '" + home.string() + "' 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

// The first expense category as the entry screen's picker lists it.
std::string firstExpenseCategory(const std::filesystem::path& store) {
    auto db = store::Connection::open(store);
    if (!db) return {};
    store::Statement st = db->prepare(
        "SELECT ZNAME FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS NOT IN (2, 3) "
        "AND (ZISDEL IS NULL OR ZISDEL != 1) ORDER BY ZORDER LIMIT 1");
    return st.next() ? st.columnText(0) : std::string();
}

// An expense "Lunch" in `category` paid in cash, its amount typed with
// `keys`, saved; the last step waits for the list to show it.
std::vector<mbtest::ConsoleProgram::Step> lunch(const std::string& category,
                                                const std::string& keys) {
    return {
        {"label=\"Add\"", "", "tap Add"},
        // The keypad is up.
        {"title=\"OK\"", "", keys + "\ntap OK"},
        {"\"" + category + "\"", "", "tap " + category},
        {"\"Cash\"", "", "tap Cash"},
        {"label=\"Description\"", "", "type Lunch\ntap Save"},
        {"text=\"Lunch\"", "label=\"Amount\"", ""},
    };
}

// A script that simply ends leaves as the phone leaves an app: glancepane
// shows the month's spending entered in it, with no "background" asked for.
TEST_F(ConsoleProgramTest, WidgetShowsTheFiguresAfterAPlainEnd) {
    writeScript("");
    ASSERT_EQ(runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script)).status,
              0);
    const std::string before = glancepane(home.path());
    const std::string category = firstExpenseCategory(home.path() / "app/Documents/quenta.sqlite");
    ASSERT_FALSE(category.empty());
    const ProgramRun r = drive(lunch(category, "tap 1\ntap 2\ntap +\ntap 3"), true);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string after = glancepane(home.path());
    EXPECT_NE(after.find("15"), std::string::npos) << after;
    EXPECT_NE(after, before);
}

// A finger held on a record's row opens the bulk-edit bar with that record
// chosen.
TEST_F(ConsoleProgramTest, PressOnARecordOpensTheBulkEditBar) {
    writeScript("");
    ASSERT_EQ(runMirabook("--home " + quoted(home.path()) + " --script " + quoted(script)).status,
              0);
    const std::string category = firstExpenseCategory(home.path() / "app/Documents/quenta.sqlite");
    ASSERT_FALSE(category.empty());
    auto steps = lunch(category, "tap 4");
    steps.back().then = "press Lunch";
    steps.push_back({"selected\"", "", ""});
    const ProgramRun r = drive(steps);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string last = r.out.substr(r.out.rfind("== show"));
    EXPECT_NE(last.find("\"1 selected\""), std::string::npos) << last;
}

// A termination signal ends a waiting program as a quit does: status 0, the
// widget's figures written, the store closed cleanly.
TEST_F(ConsoleProgramTest, TerminationSignalLeavesCleanly) {
    mbtest::ConsoleProgram program(MIRABOOK_BIN, {"--home", home.path().string()});
    ASSERT_NO_FATAL_FAILURE(startWaiting(program));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(program.terminate(), 0) << program.printedEnd();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "app/Documents/.quenta.sqlite.open"));
    const std::string widget = glancepane(home.path());
    EXPECT_NE(widget.find("~"), std::string::npos) << widget;  // the period is shown
}

}  // namespace
