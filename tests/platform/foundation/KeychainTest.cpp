/*
 * Runs Keychain against a temporary home and looks both at what get returns and at the files
 * behind it. Items are files in DataHome::keychain(), named so that service and account texts
 * never become path parts. The tests cover file modes, replacing and removing items, key texts
 * shaped like paths, and what the log receives while secrets are handled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "support/TempHome.h"

namespace fnd {
// Failure messages show the mask, as everything else does.
void PrintTo(const Secret&, std::ostream* os) {
    *os << Secret::masked();
}
}  // namespace fnd

namespace {

namespace fs = std::filesystem;
using fnd::Keychain;
using fnd::Secret;

// Gives the permission bits plus setuid, setgid and sticky, without the file type. A failed stat
// gives 0, which matches none of the modes expected below, so a missing file fails the check.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A folder that cannot be listed counts as empty.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fnd::FileInfo& info :
         fnd::FileUtil::contentsOfDirectory(folder).value_or(std::vector<fnd::FileInfo>{}))
        names.push_back(info.name);
    return names;
}

TEST(Keychain, ItemsRoundTripWithOwnerOnlyModes) {
    mbtest::TempHome home;
    // The folder is made (and kept private) by the keychain itself.
    fs::remove_all(fnd::DataHome::keychain());

    ASSERT_TRUE(Keychain::set("refreshToken", "refreshToken", Secret("r-1")));
    EXPECT_EQ(modeOf(fnd::DataHome::keychain()), 0700u);
    EXPECT_EQ(modeOf(Keychain::itemPath("refreshToken", "refreshToken")), 0600u);
    EXPECT_EQ(Keychain::get("refreshToken", "refreshToken"), Secret("r-1"));

    ASSERT_TRUE(Keychain::set("refreshToken", "refreshToken", Secret("r-2")));
    ASSERT_TRUE(Keychain::set("refreshToken_Lite", "refreshToken_Lite", Secret("lite")));
    EXPECT_EQ(Keychain::get("refreshToken", "refreshToken"), Secret("r-2"));
    EXPECT_EQ(Keychain::get("refreshToken_Lite", "refreshToken_Lite"), Secret("lite"));
    // Checked again after the overwrite, since a replacement file would come with mode bits of its
    // own.
    EXPECT_EQ(modeOf(Keychain::itemPath("refreshToken", "refreshToken")), 0600u);
    // Service and account are kept apart: ("a", "bc") is not ("ab", "c").
    ASSERT_TRUE(Keychain::set("a", "bc", Secret("first")));
    // Joined without a boundary, both pairs would read "abc" and this lookup would find "first".
    EXPECT_FALSE(Keychain::get("ab", "c").has_value());

    EXPECT_TRUE(Keychain::remove("refreshToken", "refreshToken"));
    EXPECT_FALSE(Keychain::get("refreshToken", "refreshToken").has_value());
    EXPECT_TRUE(Keychain::remove("refreshToken", "refreshToken"));  // nothing left is fine
    // The removed key is a prefix of this one; removal must match the whole key.
    EXPECT_EQ(Keychain::get("refreshToken_Lite", "refreshToken_Lite"), Secret("lite"));

    // A folder left open by someone else is closed again on the next save.
    ASSERT_EQ(::chmod(fnd::DataHome::keychain().c_str(), 0755), 0);
    ASSERT_TRUE(Keychain::set("accessToken", "accessToken", Secret("a")));
    EXPECT_EQ(modeOf(fnd::DataHome::keychain()), 0700u);
}

TEST(Keychain, KeyTextsNeverBecomePaths) {
    mbtest::TempHome home;
    // Taken before the save, so the last check can show that nothing new appeared at the top of
    // the home.
    std::vector<std::string> homeBefore = namesIn(home.path());
    const std::string service = "../../escape";
    const std::string account = "/etc/passwd";

    ASSERT_TRUE(Keychain::set(service, account, Secret("s")));

    EXPECT_EQ(Keychain::get(service, account), Secret("s"));
    EXPECT_EQ(Keychain::itemPath(service, account).parent_path(), fnd::DataHome::keychain());
    std::vector<std::string> items = namesIn(fnd::DataHome::keychain());
    ASSERT_EQ(items.size(), 1u);
    // The first character outside lower-case hex is at index 64, so 64 hex digits lead the name
    // and no part of the key text does.
    EXPECT_EQ(items[0].find_first_not_of("0123456789abcdef"), 64u);  // digest + ".item"
    EXPECT_EQ(namesIn(home.path()), homeBefore);
}

TEST(Keychain, ValuesNeverReachTheLog) {
    mbtest::TempHome home;
    const std::string secret = "tok-3f9a-very-secret";
    std::vector<std::string> lines;
    // Log level and sink are process-wide, so the old level is kept to be put back for later
    // tests.
    const fnd::Log::Level previousLevel = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view message) {
        lines.push_back(std::string(tag) + ": " + std::string(message));
    });

    Keychain::set("accessToken", "accessToken", Secret(secret));
    Keychain::get("accessToken", "accessToken");
    Keychain::remove("accessToken", "accessToken");
    // A file where the folder belongs makes the save fail and log.
    fs::remove_all(fnd::DataHome::keychain());
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(fnd::DataHome::keychain(), "x"));
    EXPECT_FALSE(Keychain::set("accessToken", "accessToken", Secret(secret)));

    fnd::Log::setSink(nullptr);
    fnd::Log::setLevel(previousLevel);
    // Without a single line the loop below would pass with nothing checked; the failed save above
    // is there to produce one.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
