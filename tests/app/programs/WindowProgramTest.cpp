#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempHome.h"
#include "support/xdisplay/XDisplay.h"

extern char** environ;

// The real mirabook with its window on a private X server, compared with
// the toolkit's own pictures of the same screens from a script.
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

class WindowProgramTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = new mbtest::XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->available()) GTEST_SKIP() << "no X display for the window tests: " << server->why();
        ::unsetenv("GDK_SCALE");
        fnd::DeviceSettings device = home.device();
        device.screenScale = 1;
        home.setDevice(device);
        scriptHome = home.path() / "script-home";
        fs::create_directories(scriptHome);
        fs::copy_file(home.path() / "device.json", scriptHome / "device.json");
    }
    void TearDown() override { stop(); }

    void spawn() {
        const std::string bin = MIRABOOK_BIN;
        const std::string homeArg = home.path().string();
        char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("--home"),
                        const_cast<char*>(homeArg.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ), 0);
    }
    // The exit status once the program ends by itself, -1 after 5 s.
    int waitForExit() {
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (::kill(pid, 0) == 0) return stop(), -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void start() {
        spawn();
        if (pid <= 0) return;
        auto found = server->findWindow("mirabook");
        ASSERT_TRUE(found) << "no window appeared";
        id = *found;
    }
    // Ends the program as a person does: closing its window. The exit status.
    int close() {
        if (pid <= 0) return -1;
        server->askToClose(id);
        return waitForExit();
    }
    // Waits until the launch overlay has left the window: its bottom row,
    // the tab bar's, shows as in `tabs`, a picture of the same window.
    bool overlayGone(const mbtest::Picture& tabs) {
        for (int i = 0; i < 400; ++i) {
            const auto now = server->capture(id);
            if (now && now->width == tabs.width && now->height == tabs.height &&
                now->rowsEqualShifted(tabs, tabs.height - 1, 1, 0))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    void stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // The toolkit's pictures of the screens a script leads to, one after
    // each of its parts in turn, from one run of the program.
    std::vector<mbtest::Picture> scripted(const std::vector<std::string>& parts) {
        const fs::path script = home.path() / "s.txt";
        std::vector<fs::path> pngs;
        {
            std::ofstream lines(script);
            for (const std::string& part : parts) {
                pngs.push_back(home.path() / ("scripted" + std::to_string(pngs.size()) + ".png"));
                lines << part << "screenshot " << pngs.back().string() << "\n";
            }
        }
        const std::string command = std::string("'") + MIRABOOK_BIN + "' --home " +
                                    quoted(scriptHome) + " --script " + quoted(script) +
                                    " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<mbtest::Picture> pictures;
        for (const fs::path& png : pngs) {
            auto picture = mbtest::readPng(png);
            EXPECT_TRUE(picture) << png;
            pictures.push_back(picture.value_or(mbtest::Picture{}));
        }
        return pictures;
    }

    static mbtest::XvfbServer* server;
    mbtest::TempHome home;
    fs::path scriptHome;
    pid_t pid = -1;
    uint64_t id = 0;
};

mbtest::XvfbServer* WindowProgramTest::server = nullptr;

TEST_F(WindowProgramTest, TheWindowShowsTheScreenshotsPictureAndAClickSwitchesTheTab) {
    // The records tab's empty lists show a picture chosen at random, so the
    // comparison runs on the statistics and accounts tabs.
    // The statistics tab draws its chart a moment after it shows. The two
    // tabs in the order the clicks below take.
    const std::vector<mbtest::Picture> tabs = scripted({"tap Stats\nwait 0.5\n", "tap Account\n"});
    const mbtest::Picture& stats = tabs[0];
    const mbtest::Picture& accounts = tabs[1];
    ASSERT_NE(stats.differences(accounts), 0u) << "the two tabs must look different";
    this->start();
    // The launch overlay takes the clicks until it leaves.
    ASSERT_TRUE(overlayGone(stats)) << "the launch overlay stayed";

    // The second and third of four tab buttons, in the tab bar above the
    // 34-point inset.
    ASSERT_TRUE(server->xdotool({"mousemove", "--window", std::to_string(id), "146", "785",
                                 "click", "1"}));
    auto seen = server->captureWhenSettled(id, &stats);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->differences(stats), 0u) << "the window is the screenshot";

    ASSERT_TRUE(server->xdotool({"mousemove", "--window", std::to_string(id), "244", "785",
                                 "click", "1"}));
    seen = server->captureWhenSettled(id, &accounts);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->differences(accounts), 0u) << "the click chose the accounts tab";

    EXPECT_EQ(close(), 0) << "closing the window ends the program as quit does";
}

TEST_F(WindowProgramTest, ABookItCannotOpenIsToldInAMessageBoxAndLeftAsItIs) {
    const fs::path store = home.path() / "app" / "Documents" / "quenta.sqlite";
    fs::create_directories(store.parent_path());
    const std::string foreign = "not a book of this program, not even SQLite";
    std::ofstream(store, std::ios::binary) << foreign;
    spawn();
    auto box = server->findWindow("mirabook could not start");
    ASSERT_TRUE(box) << "no message box on the desktop";
    server->askToClose(*box);
    EXPECT_EQ(waitForExit(), 1);
    std::ifstream in(store, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), foreign) << "the refused file is left as it was";
}

TEST_F(WindowProgramTest, ASecondStartOnTheSameHomeBringsTheRunningWindowForward) {
    this->start();
    const fs::path said = home.path() / "second.txt";
    const std::string command = std::string("'") + MIRABOOK_BIN + "' --home " + quoted(home.path()) +
                                " > " + quoted(said) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "a second start is no failure";
    std::ifstream in(said);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("brought to the front"), std::string::npos) << text.str();
    EXPECT_EQ(::kill(pid, 0), 0) << "the first mirabook runs on";
    EXPECT_EQ(close(), 0);
}

}  // namespace
