#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/DataHome.h"
#include "platform/host/CommandRunner.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// The program as a caller runs it: its exit status says whether each file
// reached the app group.
TEST(ShareIntakeProgram, TheExitStatusSaysWhetherTheFileWasSaved) {
    mbtest::TempHome home;
    const fs::path elsewhere = home.path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "rows.TXT") << "a\tb\n";
    std::ofstream(elsewhere / "rows.csv") << "a,b\n";

    struct Case {
        const char* file;
        int status;
        bool stored;
    };
    const Case cases[] = {
        {"rows.TXT", 0, true},
        {"missing.txt", 1, false},  // cannot be read: nothing is stored
        {"rows.csv", 1, false},     // refused type
    };
    // Whatever mask it is started with, what it keeps is its owner's only.
    const mode_t callersMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int status = host::CommandRunner::spawnAndWait(
            {SHARE_INTAKE_PROGRAM,
             {"--home", home.path().string(), (elsewhere / c.file).string()},
             {}});
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fs::exists(fnd::DataHome::group() / c.file), c.stored);
    }
    ::umask(callersMask);
    EXPECT_EQ(mbtest::openToOthers(fnd::DataHome::group()), std::vector<std::string>{});
}

}  // namespace
