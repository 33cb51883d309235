/*
 * Covers how plug-in input is read, how child programs are started, and how the main program is
 * found and handed a link or an activity. Some tests run real children, shell scripts that write
 * what they received to a file in a temporary home; another inspects the commands gathered by a
 * recorder. The search and the hand-over depend on environment variables, so the tests that set
 * them restore or clear them at their end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/DataHome.h"
#include "platform/host/CommandRunner.h"
#include "platform/host/MainProgram.h"
#include "platform/host/PlugIn.h"
#include "support/ErrorLogCheck.h"
#include "support/HandOverRecorder.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeProgram(const fs::path& path, const std::string& script) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the script is written out and closed before the file gets its
    // execute permission.
    std::ofstream(path) << script;
    fs::permissions(path, fs::perms::owner_all);
}

TEST(PlugIn, InputTextDropsOnlyTheShellsOneLineBreak) {
    struct Case {
        const char* in;
        const char* text;
    };
    // One final "\n" or "\r\n" is dropped and no more: "a\n\n" keeps its first break, and a lone
    // "\r" is not a line break.
    for (const Case& c : {Case{"a b\n", "a b"}, Case{"a b\r\n", "a b"}, Case{"a\n\n", "a\n"},
                          Case{"a\nb", "a\nb"}, Case{"a\r", "a\r"}, Case{"", ""}}) {
        std::istringstream in(c.in);
        EXPECT_EQ(host::PlugIn::inputText(in), c.text) << c.in;
    }
}

TEST(CommandRunner, TheChildGetsItsArgumentsAsTheyAreAndItsInputPrivately) {
    mbtest::TempHome home;
    const fs::path out = home.path() / "out";
    // An argument with shell syntax stays one plain argument.
    const host::Command command{"/bin/sh",
                                {"-c", "printf '%s|' \"$1\" > \"$2\"; cat >> \"$2\"; exit 7", "sh",
                                 "$(touch pwned); a b", out.string()},
                                "line one\nline two"};
    EXPECT_EQ(host::CommandRunner::spawnAndWait(command), 7);
    EXPECT_EQ(readFile(out), "$(touch pwned); a b|line one\nline two");
    // Had a shell expanded the argument, touch would have created this file in the working
    // directory.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(CommandRunner, AChildThatReadsNothingDoesNotHurtTheCaller) {
    mbtest::ExpectedErrorLog provoked("CommandRunner", "cannot start");
    // More than any socket buffer: the write fails instead of raising SIGPIPE.
    const std::string big(4 << 20, 'x');
    EXPECT_EQ(host::CommandRunner::spawnAndWait({"/bin/true", {}, big}), 0);
    // A program that cannot be started gives -1, which no exit status can be. A child ended by a
    // signal gives 128 plus the signal's number, as a shell reports it: 143 for SIGTERM.
    EXPECT_EQ(host::CommandRunner::spawnAndWait({"/no/such/program", {}, ""}), -1);
    EXPECT_EQ(host::CommandRunner::spawnAndWait({"", {}, ""}), -1);
    EXPECT_EQ(host::CommandRunner::spawnAndWait({"/bin/sh", {"-c", "kill -TERM $$"}, ""}),
              128 + 15);
}

TEST(MainProgram, IsFoundBesideTheCallerThenInTheBuildTreeThenOnThePath) {
    mbtest::TempHome home;
    const fs::path root = home.path() / "tree";
    const fs::path own = root / "src" / "extensions" / "share";
    fs::create_directories(own);
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (root / "bin").c_str(), 1);

    // PATH now holds only root/bin, so a copy installed on the machine cannot be found. The
    // programs are then added from the least preferred place to the most, and each new one has to
    // win over those already there.
    EXPECT_FALSE(host::MainProgram::locateFrom(own));
    writeProgram(root / "bin" / "mirabook", "#!/bin/sh\n");
    EXPECT_EQ(host::MainProgram::locateFrom(own), root / "bin" / "mirabook");
    writeProgram(root / "src" / "app" / "mirabook", "#!/bin/sh\n");
    EXPECT_EQ(host::MainProgram::locateFrom(own), root / "src" / "app" / "mirabook");
    writeProgram(own / "mirabook", "#!/bin/sh\n");
    EXPECT_EQ(host::MainProgram::locateFrom(own), own / "mirabook");
    // A file that cannot run is passed over.
    fs::permissions(own / "mirabook", fs::perms::owner_read);
    EXPECT_EQ(host::MainProgram::locateFrom(own), root / "src" / "app" / "mirabook");

    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(MainProgram, OpensALinkOnTheSameHome) {
    mbtest::TempHome home;
    mbtest::HandOverRecorder recorder(home.path());
    EXPECT_EQ(host::MainProgram::openURL("TheNewZentally://widgetsearch"), 0);
    ASSERT_EQ(recorder.commands.size(), 1u);
    // The home is passed on explicitly, so that the program opens the link on the same data as the
    // caller.
    EXPECT_EQ(recorder.commands[0].arguments,
              (std::vector<std::string>{"--home", home.path().string(), "--open",
                                        "TheNewZentally://widgetsearch"}));
    EXPECT_EQ(recorder.commands[0].standardInput, "");
}

TEST(MainProgram, AHandOverReachesARealChildOnItsStandardInput) {
    mbtest::TempHome home;
    const fs::path program = home.path() / "bin" / "mirabook";
    const fs::path out = home.path() / "received";
    // The format takes exactly four arguments. A fifth would make printf repeat it and leave a
    // second bar in the file, so the comparison below also shows that the code was not passed on
    // the command line.
    writeProgram(program, "#!/bin/sh\nprintf '%s %s %s %s|' \"$@\" > '" + out.string() +
                              "'\ncat >> '" + out.string() + "'\n");
    ::setenv(std::string(host::MainProgram::kProgramVariable).c_str(), program.c_str(), 1);
    // The file is read straight after this call, so the call must not return before the child has
    // finished.
    EXPECT_EQ(host::MainProgram::continueUserActivity("com.apple.intents-service", "code 123456"),
              0);
    ::unsetenv(std::string(host::MainProgram::kProgramVariable).c_str());
    EXPECT_EQ(readFile(out), "--home " + home.path().string() +
                                 " --activity com.apple.intents-service|code 123456");
}

}  // namespace
