#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/RunLoop.h"
#include "storage/RecordBookTest.h"

namespace storagetest {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The shipped pages with the driver script added to the main page.
fs::path webFolderWithDriver(const fs::path& under) {
    const fs::path folder = under / "web";
    fs::create_directories(folder);
    for (const char* name : {"book.js", "book.css"})
        fs::copy_file(fs::path(MB_PAGES_DIR) / name, folder / name);
    fs::copy_file(fs::path(MB_DRIVER_DIR) / "drive.js", folder / "drive.js");
    std::string page = bytesOf(fs::path(MB_PAGES_DIR) / "index.html");
    page.replace(page.find("</head>"), 7, "<script src=\"/drive.js\" defer></script>\n</head>");
    std::ofstream(folder / "index.html") << page;
    return folder;
}

// Runs chromium on the URL while the main loop serves it; the DOM it dumps.
std::string browse(const std::string& chromium, const fs::path& profile, const std::string& url) {
    std::string dom;
    bool done = false;
    std::thread browser([&] {
        const std::string command = chromium +
                                    " --headless=new --no-sandbox --disable-gpu --no-first-run "
                                    "--disable-extensions --user-data-dir=" +
                                    profile.string() + " --virtual-time-budget=30000 --dump-dom '" +
                                    url + "' 2>/dev/null";
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
                dom.append(buffer, n);
            ::pclose(p);
        }
        done = true;
        fnd::RunLoop::main().wakeUp();
    });
    // Bounded: the browser's own budget ends well before.
    for (int turns = 0; !done && turns < 100000; ++turns) fnd::RunLoop::main().runOnce(0.05);
    browser.join();
    return dom;
}

TEST(PcPagesTest, SkippedWithoutChromium) {
    if (!std::getenv("MB_CHROMIUM")) GTEST_SKIP() << "make test-pages runs the pages in chromium";
}

class PcPagesBrowserTest : public RecordBookTest {};

// Log in with the code, list a month, add, edit and delete a record, see the
// summary and the chart, in a real browser.
TEST_F(PcPagesBrowserTest, ABrowserUsesTheBook) {
    const char* chromium = std::getenv("MB_CHROMIUM");
    if (!chromium) GTEST_SKIP() << "make test-pages runs the pages in chromium";
    PcManagerService service(stack, {nullptr, webFolderWithDriver(home.path()), nullptr, nullptr});
    ASSERT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    const std::string code = service.access().getPassword();
    const std::string dom =
        browse(chromium, home.path() / "profile", service.url() + "/#code=" + code);
    service.stop();
    const size_t at = dom.find("<pre id=\"result\">");
    ASSERT_NE(at, std::string::npos) << dom.substr(0, 2000);
    const std::string result = dom.substr(at, dom.find("</pre>", at) - at);
    EXPECT_NE(result.find("login shown true"), std::string::npos) << result;
    EXPECT_NE(result.find("listed 3"), std::string::npos) << result;
    EXPECT_NE(result.find("added 2024-03-01|"), std::string::npos) << result;
    EXPECT_NE(result.find("&lt;b&gt;Lunch&lt;/b&gt;|12.50"), std::string::npos) << result;
    EXPECT_NE(result.find("markup shown as text true"), std::string::npos) << result;
    EXPECT_NE(result.find("Dinner|20.00"), std::string::npos) << result;
    EXPECT_NE(result.find("summary 30.00 bars 1"), std::string::npos) << result;
    EXPECT_NE(result.find("deleted 3"), std::string::npos) << result;
    EXPECT_NE(result.find("DONE"), std::string::npos) << result;
    if (std::getenv("MB_PAGES_SHOW")) std::printf("%s\n", result.c_str());
}

}  // namespace
}  // namespace storagetest
