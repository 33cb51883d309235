#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/http/FileFolder.h"
#include "platform/http/HttpMessage.h"
#include "support/TempHome.h"

namespace {

// One folder resolved once answers every lookup of a request as a lookup of
// its own does: files under it, nothing outside it or that is no file; the
// folder reached through a link of its own is still the folder.
TEST(FileFolder, AnswersEachLookupAsALookupOfItsOwn) {
    mbtest::TempHome home;
    const std::filesystem::path www = home.path() / "www";
    std::filesystem::create_directories(www / "sub");
    std::ofstream(www / "index.html") << "main";
    std::ofstream(www / "sub" / "f.txt") << "f";
    std::ofstream(home.path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(home.path() / "secret.txt", www / "out.txt");
    std::filesystem::create_symlink(www / "sub" / "f.txt", www / "in.txt");
    std::filesystem::create_directory_symlink(www, home.path() / "site");
    const std::filesystem::path real = std::filesystem::canonical(www);
    struct Case {
        std::string path;
        std::filesystem::path file;  // empty: nothing
    } cases[] = {
        {"/index.html", real / "index.html"},
        {"/sub/f.txt", real / "sub" / "f.txt"},
        {"//sub/./f.txt", real / "sub" / "f.txt"},
        {"/in.txt", real / "sub" / "f.txt"},  // a link that stays inside
        {"/out.txt", {}},                     // a link out of the folder
        {"/../secret.txt", {}},
        {"/sub/../index.html", {}},  // no ".." at all
        {"/sub", {}},                // a folder, not a file
        {"/missing.txt", {}},
        {"/", {}},
        {"", {}},
        {std::string("/index.html\0x", 13), {}},
    };
    for (const std::filesystem::path& root : {www, home.path() / "site"}) {
        const http::FileFolder folder(root);
        for (const Case& c : cases) {
            const auto file = folder.fileFor(c.path);
            EXPECT_EQ(file.value_or(std::filesystem::path()), c.file) << root << " " << c.path;
            EXPECT_EQ(http::fileUnder(root, c.path), file) << root << " " << c.path;
        }
    }
    // A folder that is not there holds nothing.
    EXPECT_FALSE(http::FileFolder(home.path() / "none").fileFor("/index.html"));
}

}  // namespace
