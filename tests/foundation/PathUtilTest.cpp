/*
 * Checks where the app's folders and files lie when signed out and signed in, and that names from
 * outside cannot lead a path out of its folder. One table holds each getter with its expected path
 * in both states; checkLayout calls them all and compares. The getters read the sign-in state from
 * defaults and keychain at each call, so a test opens its TempHome first, then sets the account,
 * then asks for paths. Folder getters create what they return, while file getters make only the
 * parent folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SignInTestKit.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using Path = PathUtil::Path;

// States what must be on disk once a getter has run: a Folder exists, a File does not yet but its
// parent does.
enum class Kind { Folder, File, None };

struct Row {
    const char* name;
    std::function<std::optional<Path>()> get;
    // Relative to the sandbox (app/); nullptr for no path.
    const char* signedOut;
    const char* signedIn;
    Kind kind;
};

const char* const kCloud = "Library/Application Support/ztCloud";

// The signed-in column fits user u1 and book 7, the values signIn uses. Getters are stored, not
// called, so building the table touches nothing on disk and each later call sees the account state
// of that moment.
std::vector<Row> layout() {
    // Wraps a getter returning a plain Path into one returning an optional. The inner lambda
    // copies the pointer, as it outlives this call.
    auto p = [](Path (*f)()) { return [f] { return std::optional<Path>(f()); }; };
    return {
        {"document", p(PathUtil::document), "Documents", "Documents", Kind::Folder},
        {"support", p(PathUtil::support), "Library/Application Support",
         "Library/Application Support", Kind::Folder},
        {"photoFolder", p(PathUtil::photoFolder), "Documents/Zentally", "Documents/Zentally",
         Kind::Folder},
        {"backupFolder", p(PathUtil::backupFolder), "Documents/backup", "Documents/backup",
         Kind::Folder},
        {"backupFolderPath", p(PathUtil::backupFolderPath), "Documents/backup", "Documents/backup",
         Kind::Folder},
        {"documentTempDirectory", p(PathUtil::documentTempDirectory), "Documents/temp",
         "Documents/temp", Kind::Folder},
        {"documentInternalDataFolder", p(PathUtil::documentInternalDataFolder),
         "Documents/InternalData", "Documents/InternalData", Kind::Folder},
        {"documentCrashFolder", p(PathUtil::documentCrashFolder), "Documents/crash",
         "Documents/crash", Kind::Folder},
        {"documentAdLogFolder", p(PathUtil::documentAdLogFolder), "Documents/adlog",
         "Documents/adlog", Kind::Folder},
        {"dbFilePathOfDocument", p(PathUtil::dbFilePathOfDocument), "Documents/quenta.sqlite",
         "Documents/quenta.sqlite", Kind::File},
        {"cloudRootDirectoryPath", PathUtil::cloudRootDirectoryPath, nullptr, kCloud, Kind::Folder},
        {"dbFileDirectoryPath", p(PathUtil::dbFileDirectoryPath), "Documents",
         "Library/Application Support/ztCloud/u1", Kind::Folder},
        {"dbFilePathOfCloud", p(PathUtil::dbFilePathOfCloud), "Documents/quenta.sqlite",
         "Library/Application Support/ztCloud/u1/quenta.sqlite", Kind::File},
        {"dbFilePath", p(PathUtil::dbFilePath), "Documents/quenta.sqlite",
         "Library/Application Support/ztCloud/u1/quenta.sqlite", Kind::File},
        {"cloudTempDirectoryPath", p(PathUtil::cloudTempDirectoryPath), "Documents/temp",
         "Library/Application Support/ztCloud/u1/temp", Kind::Folder},
        {"cloudTempFilePath", [] { return PathUtil::cloudTempFilePath("up.sqlite.gz"); },
         "Documents/temp/up.sqlite.gz", "Library/Application Support/ztCloud/u1/temp/up.sqlite.gz",
         Kind::File},
        {"deviceDeltaDirectoryPath", p(PathUtil::deviceDeltaDirectoryPath), "Documents/deviceDelta",
         "Library/Application Support/ztCloud/u1/deviceDelta", Kind::Folder},
        {"deviceDeltaFilePath", [] { return PathUtil::deviceDeltaFilePath("0_19_7_d1.delta"); },
         "Documents/deviceDelta/0_19_7_d1.delta",
         "Library/Application Support/ztCloud/u1/deviceDelta/0_19_7_d1.delta", Kind::File},
        {"serverDeltaDirectoryPath", p(PathUtil::serverDeltaDirectoryPath), "Documents/serverDelta",
         "Library/Application Support/ztCloud/u1/serverDelta", Kind::Folder},
        {"serverDeltaFilePath", [] { return PathUtil::serverDeltaFilePath("n"); },
         "Documents/serverDelta/n", "Library/Application Support/ztCloud/u1/serverDelta/n",
         Kind::File},
        {"cloudPhotoDirectoryPath", PathUtil::cloudPhotoDirectoryPath, nullptr,
         "Library/Application Support/ztCloud/u1/photo", Kind::Folder},
        {"currentBookBackupFolderPath", PathUtil::currentBookBackupFolderPath, nullptr,
         "Documents/backup/7", Kind::Folder},
        {"currentBookPhotoBackupFolderPath", PathUtil::currentBookPhotoBackupFolderPath, nullptr,
         "Documents/backup/7/Zentally", Kind::Folder},
    };
}

// A failed ASSERT leaves only this helper, not the calling test, and requires the helper to return
// void.
void signIn(const std::string& userId = "u1") {
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply(userId, "d1", 7)));
    ASSERT_TRUE(CurrentUser::isLogin());
}

// Every path under the folder, relative to it.
std::set<std::string> tree(const Path& folder) {
    std::set<std::string> paths;
    // Folders are listed as well as files, so a stray empty folder shows up too. The iterator
    // throws if the folder does not exist.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

// The flag only picks the column to compare with; the caller must have put the account into that
// state.
void checkLayout(bool signedIn) {
    for (const Row& row : layout()) {
        SCOPED_TRACE(row.name);
        const char* expected = signedIn ? row.signedIn : row.signedOut;
        // Called once and before the disk checks, since the call itself makes the folders they
        // look for.
        std::optional<Path> path = row.get();
        if (!expected) {
            EXPECT_FALSE(path.has_value());
            continue;
        }
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, fnd::DataHome::sandbox() / expected);
        if (row.kind == Kind::Folder) {
            EXPECT_TRUE(fnd::FileUtil::isDirectory(*path));
        }
        if (row.kind == Kind::File) {
            EXPECT_FALSE(fnd::FileUtil::fileExists(*path)) << "files are never made here";
            EXPECT_TRUE(fnd::FileUtil::isDirectory(path->parent_path()));
        }
    }
}

TEST(PathUtil, SignedOutLayoutMakesMissingFolders) {
    mbtest::TempHome home;
    // With the folder absent at the start, finding it later proves that its getter made it.
    ASSERT_FALSE(fs::exists(fnd::DataHome::documents() / "deviceDelta"));
    checkLayout(false);
    // Nothing of the cloud layout appears while signed out.
    EXPECT_FALSE(fs::exists(PathUtil::support() / "ztCloud"));
}

TEST(PathUtil, SignedInLayoutLivesInTheUsersFolder) {
    mbtest::TempHome home;
    signIn();
    // Signing in makes no cloud folder by itself; the getters do when first asked.
    ASSERT_FALSE(fs::exists(PathUtil::support() / "ztCloud"));
    checkLayout(true);
}

TEST(PathUtil, FolderGettersKeepWhatIsInside) {
    mbtest::TempHome home;
    signIn();
    Path first = PathUtil::serverDeltaDirectoryPath();
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(first / "a.delta", "x"));
    EXPECT_EQ(PathUtil::serverDeltaDirectoryPath(), first);
    EXPECT_EQ(fnd::FileUtil::readAll(first / "a.delta"), "x");
}

TEST(PathUtil, AMissingRefreshTokenMeansTheDocumentsStore) {
    mbtest::TempHome home;
    signIn();
    // Both ids stay readable, as the asserts below show, so the missing token alone switches the
    // paths back to Documents.
    fnd::Keychain::remove(CurrentUser::refreshTokenKey(), CurrentUser::refreshTokenKey());
    ASSERT_TRUE(CurrentUser::userId().has_value());
    ASSERT_FALSE(CurrentUser::deviceId().empty());
    EXPECT_EQ(PathUtil::dbFilePath(), fnd::DataHome::documents() / "quenta.sqlite");
    EXPECT_FALSE(PathUtil::cloudRootDirectoryPath().has_value());
}

TEST(PathUtil, SigningOutMakesTheDocumentsStoreActiveAgain) {
    mbtest::TempHome home;
    Path documentsStore = PathUtil::dbFilePathOfDocument();
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(documentsStore, "signed-out book"));
    signIn();
    // While signed in another store is active and the documents file lies untouched, so its text
    // can be read again after signing out.
    EXPECT_NE(PathUtil::dbFilePath(), documentsStore);
    CurrentUser::clearCurrentUser();
    EXPECT_EQ(PathUtil::dbFilePath(), documentsStore);
    EXPECT_EQ(fnd::FileUtil::readAll(PathUtil::dbFilePath()), "signed-out book");
}

// Names that would leave their folder, or are not one plain name. `escape`
// names the entry an escape would make beside the test's home.
std::vector<std::string> hostileNames(const std::string& escape) {
    // Beside parent steps and separators, the list has an absolute path, which would replace the
    // folder it is appended to with the / operator of fs::path, and a name with a NUL, built with
    // its length because a plain literal would end at a.
    return {"../" + escape,
            "a/b",
            "",
            "..",
            ".",
            "/tmp/" + escape,
            "..\\" + escape,
            "a b",
            "u1/../../../../../../" + escape,
            std::string("a\0b", 3),
            "\xC3\xBC"};
}

// Calls every getter; with a hostile user id nothing may appear outside
// Documents (which the signed-out layout uses) and no cloud folder at all.
TEST(PathUtil, HostileUserIdsAreRefusedAndNothingIsMadeOutsideTheRoot) {
    mbtest::TempHome outer;
    // The outer home only lends its folder name to the escape entry; each name tried gets a fresh
    // home of its own.
    const std::string escape = outer.path().filename().string() + "-escape";
    for (const std::string& id : hostileNames(escape)) {
        SCOPED_TRACE(testing::PrintToString(id));
        mbtest::TempHome home;
        std::set<std::string> before = tree(home.path());

        // As a server reply: refused, nothing stored.
        EXPECT_FALSE(CurrentUser::setLoginInfo(mbtest::signInReply(id, "d1")));
        EXPECT_FALSE(CurrentUser::isLogin());
        EXPECT_FALSE(CurrentUser::refreshToken().has_value());
        checkLayout(false);

        // As a value found stored (a tampered suite file), with everything
        // else of a sign-in in place: read as signed out.
        CurrentUser::currentUserDefaults().setObject(id, "userId");
        CurrentUser::setDeviceId("d1");
        fnd::Keychain::set(CurrentUser::refreshTokenKey(), CurrentUser::refreshTokenKey(),
                           fnd::Secret("r"));
        // The value was written past setLoginInfo, so the check has to be made on reading too.
        EXPECT_FALSE(CurrentUser::userId().has_value());
        checkLayout(false);

        for (const std::string& path : tree(home.path())) {
            if (before.count(path)) continue;
            // rfind with start 0 can match only at the beginning, which makes it a prefix test.
            // Preferences and keychain entries come from the values stored above.
            bool allowed = path.rfind("app/Documents/", 0) == 0 ||
                           path.rfind("app/Library/Preferences/", 0) == 0 ||
                           path.rfind("keychain/", 0) == 0;
            EXPECT_TRUE(allowed) << path;
        }
        EXPECT_TRUE(fnd::FileUtil::contentsOfDirectory(PathUtil::support())
                        .value_or(std::vector<fnd::FileInfo>{})
                        .empty());
        EXPECT_FALSE(fs::exists(home.path().parent_path() / escape));
        fs::remove_all(home.path().parent_path() / escape);  // only after a failure
    }
}

TEST(PathUtil, FileNamesFromOutsideStayInTheirFolder) {
    mbtest::TempHome home;
    signIn();
    for (const std::string& name : hostileNames(home.path().filename().string() + "-escape")) {
        SCOPED_TRACE(testing::PrintToString(name));
        // A refused name gives no path, not a repaired one, so callers must handle the empty
        // optional.
        EXPECT_FALSE(PathUtil::serverDeltaFilePath(name).has_value());
        EXPECT_FALSE(PathUtil::deviceDeltaFilePath(name).has_value());
        EXPECT_FALSE(PathUtil::cloudTempFilePath(name).has_value());
    }
    // Server names carry dots, underscores and dashes.
    EXPECT_EQ(PathUtil::serverDeltaFilePath("3_19_7_D-1.delta"),
              PathUtil::serverDeltaDirectoryPath() / "3_19_7_D-1.delta");
    EXPECT_EQ(PathUtil::cloudTempFilePath("12_19_7_0_u1.sqlite.gz"),
              PathUtil::cloudTempDirectoryPath() / "12_19_7_0_u1.sqlite.gz");
}

}  // namespace
