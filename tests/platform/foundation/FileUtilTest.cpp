/*
 * Runs FileUtil against real files in a temporary home: copying, moving, listing, creating,
 * removing, whole-file reads and the text meant for logs. The helpers put(), text(), tree() and
 * names() write a small starting state and turn the result into strings and sets that can be
 * compared in one step. Many tests check three things after a call: the return value, the error
 * code, and that the folder holds nothing unexpected.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using fnd::FileInfo;
using fnd::FileUtil;

// Callers pass paths in folders that do not exist yet, such as src/sub/y, so this counts on the
// write making the parents. ASSERT_TRUE leaves only this helper; the calling test goes on after a
// failure.
void put(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(FileUtil::writeAtomically(path, bytes));
}

// The marker keeps a file that cannot be read apart from an empty one, which gives "".
std::string text(const fs::path& path) {
    return FileUtil::readAll(path).value_or("<missing>");
}

// Every file below the folder with its content, as "relative/path=content".
std::set<std::string> tree(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string rel = fs::relative(entry.path(), folder).string();
        // Folders get a trailing "/" and no content, so an empty folder still shows up in a
        // comparison.
        out.insert(entry.is_directory() ? rel + "/" : rel + "=" + text(entry.path()));
    }
    return out;
}

// Looks at one level only and lists files and folders alike, which is enough to spot leftovers
// beside a target.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.insert(entry.path().filename().string());
    return out;
}

class FileUtilTest : public ::testing::Test {
  protected:
    // Has to stay above docs_: members are initialised in order of declaration, and documents()
    // must be asked after the temporary home is in place. Each test gets its own fixture, so
    // nothing carries over between them.
    mbtest::TempHome home_;
    const fs::path docs_ = fnd::DataHome::documents();
};

TEST_F(FileUtilTest, CopyReplacesWhatIsAtTheTarget) {
    put(docs_ / "a.txt", "new");
    // Longer than the new text on purpose: writing over it without cutting the file would leave
    // "new and longer".
    put(docs_ / "b.txt", "old and longer");
    ASSERT_TRUE(FileUtil::copyItem(docs_ / "a.txt", docs_ / "b.txt"));
    EXPECT_EQ(text(docs_ / "b.txt"), "new");
    EXPECT_EQ(text(docs_ / "a.txt"), "new");

    // A folder replaces a folder: stale entries of the old one are gone.
    put(docs_ / "src" / "x", "1");
    put(docs_ / "src" / "sub" / "y", "2");
    put(docs_ / "dst" / "stale", "3");
    ASSERT_TRUE(FileUtil::copyItem(docs_ / "src", docs_ / "dst"));
    EXPECT_EQ(tree(docs_ / "dst"), (std::set<std::string>{"x=1", "sub/", "sub/y=2"}));
    EXPECT_EQ(tree(docs_ / "src"), tree(docs_ / "dst"));

    // A file replaces a folder.
    ASSERT_TRUE(FileUtil::copyItem(docs_ / "a.txt", docs_ / "dst"));
    EXPECT_EQ(text(docs_ / "dst"), "new");

    // Onto itself changes nothing; into itself is refused.
    EXPECT_TRUE(FileUtil::copyItem(docs_ / "a.txt", docs_ / "a.txt"));
    EXPECT_EQ(text(docs_ / "a.txt"), "new");
    std::error_code ec;
    // The target lies inside the source, so a copy would run into its own output. It is refused
    // with an error code, and the folder is not even created.
    EXPECT_FALSE(FileUtil::copyItem(docs_ / "src", docs_ / "src" / "inner", &ec));
    EXPECT_EQ(ec, std::errc::invalid_argument);
    EXPECT_FALSE(FileUtil::fileExists(docs_ / "src" / "inner"));

    // No scratch items are left beside the targets.
    EXPECT_EQ(names(docs_), (std::set<std::string>{"a.txt", "b.txt", "dst", "src"}));
}

TEST_F(FileUtilTest, CopiesAndWritesAreForTheOwnerOnly) {
    const fs::path outside = home_.path() / "outside";
    fs::create_directories(outside / "sub");
    for (const fs::path& file : {outside / "shared.txt", outside / "sub" / "inner.txt"}) {
        { std::ofstream(file) << "x"; }
        // Set explicitly, because the mode a new file gets depends on the process umask. With 0644
        // the source is readable by others, so a copy that kept the source's mode would be caught
        // below.
        fs::permissions(file, fs::perms(0644));
    }
    fs::permissions(outside / "sub", fs::perms(0755));
    ASSERT_TRUE(FileUtil::copyItem(outside / "shared.txt", docs_ / "shared.txt"));
    ASSERT_TRUE(FileUtil::copyItem(outside / "sub", docs_ / "sub"));
    put(docs_ / "written.txt", "y");
    EXPECT_EQ(mbtest::openToOthers(docs_), std::vector<std::string>{});
    // The nested file ends at 0600 although its source has 0644, so the rule reaches below the top
    // folder of a copy.
    EXPECT_EQ(fs::status(docs_ / "sub" / "inner.txt").permissions(), fs::perms(0600));
}

TEST_F(FileUtilTest, AFailedCopyLeavesTheTargetAlone) {
    put(docs_ / "b.txt", "keep");
    std::error_code ec;
    EXPECT_FALSE(FileUtil::copyItem(docs_ / "missing", docs_ / "b.txt", &ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_EQ(text(docs_ / "b.txt"), "keep");
    // Unlike the write behind put(), a copy does not make the target's parent folder; it fails.
    EXPECT_FALSE(FileUtil::copyItem(docs_ / "b.txt", docs_ / "no-folder" / "c.txt"));
    // Neither the missing folder nor a scratch file may remain after the two failures.
    EXPECT_EQ(names(docs_), (std::set<std::string>{"b.txt"}));
}

TEST_F(FileUtilTest, MoveReplacesWhatIsAtTheTarget) {
    put(docs_ / "a.txt", "new");
    put(docs_ / "b.txt", "old");
    ASSERT_TRUE(FileUtil::moveItem(docs_ / "a.txt", docs_ / "b.txt"));
    EXPECT_EQ(text(docs_ / "b.txt"), "new");
    EXPECT_FALSE(FileUtil::fileExists(docs_ / "a.txt"));

    put(docs_ / "src" / "x", "1");
    put(docs_ / "dst" / "stale", "2");
    ASSERT_TRUE(FileUtil::moveItem(docs_ / "src", docs_ / "dst"));
    // The old folder is replaced and not merged, so "stale" is gone.
    EXPECT_EQ(tree(docs_ / "dst"), (std::set<std::string>{"x=1"}));
    EXPECT_FALSE(FileUtil::fileExists(docs_ / "src"));

    // A missing source is an error and the target stays.
    std::error_code ec;
    EXPECT_FALSE(FileUtil::moveItem(docs_ / "src", docs_ / "dst", &ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_EQ(tree(docs_ / "dst"), (std::set<std::string>{"x=1"}));

    // Onto itself changes nothing; onto its own folder is refused.
    EXPECT_TRUE(FileUtil::moveItem(docs_ / "b.txt", docs_ / "b.txt"));
    EXPECT_EQ(text(docs_ / "b.txt"), "new");
    // Replacing dst would destroy x, which lies inside it, so the move is refused. ec still holds
    // the error of the earlier call, so the next check also shows that it was set anew.
    EXPECT_FALSE(FileUtil::moveItem(docs_ / "dst" / "x", docs_ / "dst", &ec));
    EXPECT_EQ(ec, std::errc::invalid_argument);
    EXPECT_EQ(text(docs_ / "dst" / "x"), "1");
    EXPECT_EQ(names(docs_), (std::set<std::string>{"b.txt", "dst"}));
}

TEST_F(FileUtilTest, ListingGivesSizesKindsAndDates) {
    put(docs_ / "b.bin", std::string(10, 'x'));
    put(docs_ / "a.txt", "abc");
    ASSERT_TRUE(FileUtil::createDirectory(docs_ / "c"));
    // 2024-01-05 09:30:15 UTC
    const struct timespec times[2] = {{1704447015, 0}, {1704447015, 0}};
    // The two entries are access and modification time, in that order. A fixed modification time
    // lets the listing be compared exactly.
    ASSERT_EQ(::utimensat(AT_FDCWD, (docs_ / "a.txt").c_str(), times, 0), 0);

    std::optional<std::vector<FileInfo>> list = FileUtil::contentsOfDirectory(docs_);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    // The files were made in the order b, a, c, but the positions checked here follow the names,
    // so the listing has to be sorted.
    const FileInfo& a = (*list)[0];
    EXPECT_EQ(a.name, "a.txt");
    EXPECT_EQ(a.path, docs_ / "a.txt");
    EXPECT_TRUE(a.isRegular());
    EXPECT_EQ(a.size, 3u);
    EXPECT_EQ(a.modificationDate, fnd::Date::from1970Seconds(1704447015));
    // utimensat cannot set a creation time, so only a lower bound is checked.
    EXPECT_GT(a.creationDate, fnd::Date::fromReferenceSeconds(0));
    EXPECT_EQ((*list)[1].name, "b.bin");
    EXPECT_EQ((*list)[1].size, 10u);
    EXPECT_EQ((*list)[2].name, "c");
    EXPECT_TRUE((*list)[2].isDirectory());

    EXPECT_EQ(FileUtil::fileSize(docs_ / "b.bin"), 10u);
    EXPECT_FALSE(FileUtil::fileSize(docs_ / "missing").has_value());
    EXPECT_FALSE(FileUtil::attributesOfItem(docs_ / "missing").has_value());
    // A missing folder, or a file in its place, gives no list at all, which callers can tell from
    // the empty list of an empty folder.
    EXPECT_FALSE(FileUtil::contentsOfDirectory(docs_ / "missing").has_value());
    EXPECT_FALSE(FileUtil::contentsOfDirectory(docs_ / "a.txt").has_value());
}

TEST_F(FileUtilTest, CreateRemoveAndKindTests) {
    put(docs_ / "file", "x");
    struct Case {
        fs::path path;
        bool intermediates;
        bool expected;
    };
    // The rows build on each other and must keep their order: the second fails because the first
    // made "new", and "p/q" fails because "p" appears only with the row after it. An existing
    // folder is a failure without intermediates but a success with them.
    const Case cases[] = {
        {docs_ / "new", false, true},           // made now
        {docs_ / "new", false, false},          // already there
        {docs_ / "p" / "q", false, false},      // parent missing
        {docs_ / "p" / "q" / "r", true, true},  // parents made too
        {docs_ / "p" / "q" / "r", true, true},  // already a folder is fine
        {docs_ / "file", true, false},          // a file is in the way
        {docs_ / "file" / "sub", true, false},  // under a file
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtil::createDirectory(c.path, c.intermediates), c.expected)
            << c.path << " intermediates=" << c.intermediates;
    EXPECT_TRUE(FileUtil::isDirectory(docs_ / "p" / "q" / "r"));

    EXPECT_TRUE(FileUtil::fileExists(docs_ / "file"));
    EXPECT_TRUE(FileUtil::isFile(docs_ / "file"));
    EXPECT_FALSE(FileUtil::isDirectory(docs_ / "file"));
    EXPECT_FALSE(FileUtil::isFile(docs_ / "p"));

    std::error_code ec;
    // "p" still holds q and r, so removal takes the whole tree. Removing it again is an error, not
    // a silent success.
    EXPECT_TRUE(FileUtil::removeItem(docs_ / "p"));
    EXPECT_FALSE(FileUtil::fileExists(docs_ / "p"));
    EXPECT_FALSE(FileUtil::removeItem(docs_ / "p", &ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

}  // namespace

// A log line names a file, never the folders above it: they can hold the
// user's name.
TEST_F(FileUtilTest, ReadAllGivesEveryByteOfFilesOfAnySize) {
    // The sizes sit on, just below and just above 65536 and its multiples, where a reader that
    // works in blocks could lose or repeat a byte. Zero covers the empty file, which must give an
    // empty string and not nullopt.
    const std::vector<std::size_t> sizes = {0, 1, 65535, 65536, 65537, 3 * 65536 + 17, 1 << 20};
    for (const std::size_t size : sizes) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
        // Since 131 is odd, the pattern runs through all 256 byte values, zero included, before it
        // repeats: 7, 138, 13 and so on.
        put(docs_ / "whole.bin", bytes);
        EXPECT_EQ(FileUtil::readAll(docs_ / "whole.bin"), bytes) << size << " bytes";
    }
    // A file the system gives no size for still reads to its end.
    const auto status = FileUtil::readAll("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
    // This field comes well after "Name:", so finding both shows that reading went beyond the
    // first line.
    EXPECT_NE(status->find("VmRSS:"), std::string::npos);
    EXPECT_FALSE(FileUtil::readAll(docs_ / "missing.bin").has_value());
}

TEST(FileUtilLogText, NamesTheFileNotItsFolders) {
    EXPECT_EQ(fnd::FileUtil::logName("/home/alice/.local/share/mirabook/app/quenta.sqlite"),
              "quenta.sqlite");
    // With a trailing slash, path::filename() is empty, so the last real component has to be found
    // instead.
    EXPECT_EQ(fnd::FileUtil::logName("/home/alice/.local/share/mirabook/keychain/"), "keychain");
    EXPECT_EQ(fnd::FileUtil::logName("quenta.sqlite"), "quenta.sqlite");

    // The what() text of this exception commonly quotes both full paths, so logText() cannot pass
    // it on as it is. Both file names and the system's reason must remain, without the folders.
    const fs::filesystem_error twoFiles("copy failed", "/home/alice/a/from.jpg",
                                        "/home/alice/b/to.jpg",
                                        std::make_error_code(std::errc::no_space_on_device));
    const std::string text = fnd::FileUtil::logText(twoFiles);
    EXPECT_NE(text.find("from.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find("to.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find(std::make_error_code(std::errc::no_space_on_device).message()),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("alice"), std::string::npos) << text;
    // An exception that carries no paths keeps its message unchanged.
    EXPECT_EQ(fnd::FileUtil::logText(std::runtime_error("bad reply")), "bad reply");
}
