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

// Every way out of the folder is refused, whichever component is the link
// and however the path spells it: a lookup that read the path by its
// components alone would serve each "out" case. A request path arrives
// decoded once, so an encoded form that is still in it names a file of that
// very name, inside.
TEST(FileFolder, RefusesEveryWayOutWhateverComponentIsTheLink) {
    mbtest::TempHome home;
    const std::filesystem::path www = home.path() / "www", outside = home.path() / "outside";
    std::filesystem::create_directories(www / "sub");
    std::filesystem::create_directories(www / "%2e%2e");
    std::filesystem::create_directories(outside);
    std::ofstream(www / "index.html") << "main";
    std::ofstream(www / "sub" / "f.txt") << "f";
    std::ofstream(www / "%2e%2e" / "x.txt") << "x";
    std::ofstream(outside / "secret.txt") << "secret";
    std::ofstream(home.path() / "secret.txt") << "secret";
    namespace fs = std::filesystem;
    fs::create_symlink(outside / "secret.txt", www / "out.txt");      // a file out
    fs::create_directory_symlink(outside, www / "away");               // a folder out
    fs::create_symlink(www / "out.txt", www / "hop.txt");             // a link to a link out
    fs::create_directory_symlink(home.path(), www / "sub" / "up");     // out from a subfolder
    fs::create_directory_symlink(www / "sub" / "up", www / "deep");    // a link inside to it
    fs::create_directory_symlink(www / "sub", www / "insub");          // a folder inside
    fs::create_symlink(www / "nothing.txt", www / "broken.txt");
    fs::create_symlink(www / "loop", www / "loop");
    const fs::path real = fs::canonical(www);
    struct Case {
        std::string path;
        fs::path file;  // empty: nothing
    } cases[] = {
        {"/out.txt", {}},
        {"/away/secret.txt", {}},
        {"/hop.txt", {}},
        {"/sub/up/secret.txt", {}},
        {"/deep/secret.txt", {}},
        {"/deep/outside/secret.txt", {}},
        {"/away", {}},
        {"/broken.txt", {}},
        {"/loop", {}},
        {"/loop/x", {}},
        {"/sub/f.txt/", real / "sub" / "f.txt"},
        {"/sub/f.txt/x", {}},         // a file is no folder
        {"/insub/f.txt", real / "sub" / "f.txt"},
        {"/deep/www/index.html", real / "index.html"},  // out and back in
        {"/%2e%2e/secret.txt", {}},   // encoded forms are names
        {"/..%2fsecret.txt", {}},
        {"/%2E%2E%2Fsecret.txt", {}},
        {"/.%2e/secret.txt", {}},
        {"/..\\secret.txt", {}},
        {"/%2e%2e/x.txt", real / "%2e%2e" / "x.txt"},
        {"/sub/../../secret.txt", {}},
        {"/./sub/./f.txt", real / "sub" / "f.txt"},
    };
    const http::FileFolder folder(www);
    for (const Case& c : cases) {
        EXPECT_EQ(folder.fileFor(c.path).value_or(fs::path()), c.file) << c.path;
        EXPECT_EQ(http::fileUnder(www, c.path).value_or(fs::path()), c.file) << c.path;
    }
    // No folder at all serves nothing.
    EXPECT_FALSE(http::FileFolder().fileFor("/index.html"));
    EXPECT_FALSE(http::FileFolder(fs::path()).fileFor("/index.html"));
}

}  // namespace
