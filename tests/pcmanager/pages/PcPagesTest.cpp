/*
 * Runs the shipped pages in headless chromium against a real service on the loopback address. A
 * driver script added to the pages works them and writes a report into the page. The browser
 * prints the finished DOM, and the tests look for the expected lines in that report, then read the
 * book to see that the program holds the same. The browser runs on a thread of its own while the
 * main run loop answers its requests. The tests that start a browser are skipped unless
 * MB_CHROMIUM names one.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../platform/http/HttpClient.h"
#include "accounts/AccountBalanceRepository.h"
#include "foundation/LocalizableXmlUtil.h"
#include "pcmanager/PcBookReader.h"
#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CommonData.h"
#include "storage/RecordBookTest.h"
#include "storage/StoreStack.h"
#include "support/ZipEntry.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

namespace fs = std::filesystem;

// Read in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The shipped pages with the driver script added to the main and the print
// page.
fs::path webFolderWithDriver(const fs::path& under) {
    const fs::path folder = under / "web";
    fs::create_directories(folder);
    // The HTML pages are left out here; of these only the two that get the driver are written
    // below.
    for (const auto& entry : fs::directory_iterator(MB_PAGES_DIR))
        if (entry.path().extension() != ".html")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    fs::copy_file(fs::path(MB_DRIVER_DIR) / "drive.js", folder / "drive.js");
    for (const char* name : {"index.html", "print.html"}) {
        std::string page = bytesOf(fs::path(MB_PAGES_DIR) / name);
        // The 7 is the length of the closing head tag, which is put back after the script. If a
        // page has no such tag, replace throws, so a test cannot run on without its driver. With
        // defer the script starts once the document is parsed.
        page.replace(page.find("</head>"), 7, "<script src=\"/drive.js\" defer></script>\n</head>");
        // The stream is a temporary and closes at the end of the statement, so the page is
        // complete on disk before the service is built.
        std::ofstream(folder / name) << page;
    }
    return folder;
}

// Runs chromium on the URL in a window of that size while the main loop
// serves it; what it prints (the DOM with --dump-dom).
std::string browse(const std::string& chromium, const fs::path& profile, const std::string& url,
                   const std::string& size, const std::string& mode = "--dump-dom") {
    std::string out;
    bool done = false;
    // Reading the pipe blocks until the browser ends. On the main thread that would stop the loop
    // which has to answer the browser's requests, and neither side would get on.
    std::thread browser([&] {
        // The quotes keep the shell from acting on the & and # of the URL. The error output is
        // dropped, so the result holds only what the browser prints. The time budget is in
        // milliseconds of the page's virtual time.
        const std::string command = chromium +
                                    " --headless=new --no-sandbox --disable-gpu --no-first-run "
                                    "--disable-extensions --hide-scrollbars --user-data-dir=" +
                                    profile.string() + " --window-size=" + size +
                                    " --virtual-time-budget=60000 " + mode + " '" + url +
                                    "' 2>/dev/null";
        // If the command cannot be started the output stays empty, and resultOf then reports that
        // there is no result.
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
            ::pclose(p);
        }
        done = true;
        // Ends the loop's current wait at once instead of letting it run out.
        fnd::RunLoop::main().wakeUp();
    });
    // Bounded: the browser's own budget ends well before.
    for (int turns = 0; !done && turns < 100000; ++turns) fnd::RunLoop::main().runOnce(0.05);
    // The thread writes into locals of this function, so it must have ended before they go. The
    // output is read only after this.
    browser.join();
    return out;
}

// The text is cut from the DOM as printed and is still HTML: a less-than sign reads &lt; and an
// ampersand &amp;, and the expected lines are written that way. Without a result the start of the
// page is returned, so the failure message shows what came instead.
std::string resultOf(const std::string& dom) {
    const size_t at = dom.find("<pre id=\"result\">");
    if (at == std::string::npos) return "no result in: " + dom.substr(0, 3000);
    return dom.substr(at, dom.find("</pre>", at) - at);
}

// Leaves a visible skip with a hint in runs without a browser. With MB_CHROMIUM set it passes
// without doing anything.
TEST(PcPagesTest, SkippedWithoutChromium) {
    if (!std::getenv("MB_CHROMIUM")) GTEST_SKIP() << "make test-pages runs the pages in chromium";
}

// The host is declared before the service that is built with it, and so is destroyed after it.
class PcPagesBrowserTest : public RecordBookTest {
  protected:
    // The page folder is made while the service's arguments are worked out, so the pages exist
    // before the service does.
    PcPagesBrowserTest() : service(stack, host, webFolderWithDriver(home.path())) {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        sumAssetAll();
        // MB_PAGES_SHOW: what the server does, as it happens.
        if (std::getenv("MB_PAGES_SHOW")) {
            fnd::Log::setLevel(fnd::Log::Level::Debug);
            fnd::Log::setSink([](fnd::Log::Level, std::string_view tag, std::string_view message) {
                // A string_view need not end in a zero byte, so the lengths are passed along.
                std::fprintf(stderr, "%.*s: %.*s\n", int(tag.size()), tag.data(),
                             int(message.size()), message.data());
            });
        }
    }
    ~PcPagesBrowserTest() override {
        // The log function goes first, then the server stops, and then the calls still waiting in
        // the main loop are dropped, so that none of them runs after the fixture is gone.
        fnd::Log::setSink(nullptr);
        service.stop();
        fnd::RunLoop::main().discardPending();
        LocalizableXmlUtil::setTables({}, {});
    }
    // Static, so that the nested host can call it without holding a fixture.
    static void sumAssetAll() {
        CommonData::setTheAccMoneyDic(AccountBalanceRepository().sumAssetAll());
    }
    // As the program does: balances from the store, the caches read again
    // after a write, and an upload that takes the store's place.
    class ProgramHost : public mbtest::PcManagerHostStandIn {
      public:
        using PcManagerHostStandIn::PcManagerHostStandIn;
        void sumAssetAll() override {
            PcManagerHostStandIn::sumAssetAll();
            PcPagesBrowserTest::sumAssetAll();
        }
        void cloudSync() override {
            PcManagerHostStandIn::cloudSync();
            reload();
        }
        bool newFileUploaded(const std::string& name) override {
            const bool replaced = PcManagerHostStandIn::newFileUploaded(name);
            reload();
            PcPagesBrowserTest::sumAssetAll();
            return replaced;
        }
    };
    // "content amount" of the book's live records of March, as the program
    // reads them.
    std::string marchInTheProgram() {
        // Amounts are cut to whole numbers, so 12.50 reads 12. The closing semicolon keeps a
        // search for "60;" from matching 600.
        std::string out;
        for (const auto& r : PcBookReader(stack).records(day(3, 1), day(4, 1), std::nullopt, false))
            out += r.row.content + " " + std::to_string(int(r.row.amount)) + ";";
        return out;
    }

    ProgramHost host{stack};
    PcManagerService service;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every function of the main page in a desktop-sized window: the log-in,
// records of every kind with sub-category and memo, a transfer with a fee,
// the search, the accounts and cards, the account chart, the dashboard, the
// spreadsheet and the store, the upload of a store, and the print page.
TEST_F(PcPagesBrowserTest, ABrowserUsesEveryFunctionOfTheBook) {
    const char* chromium = std::getenv("MB_CHROMIUM");
    if (!chromium) GTEST_SKIP() << "make test-pages runs the pages in chromium";
    // Port 0 lets the system pick a free one; the address is therefore taken from url()
    // afterwards.
    ASSERT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    const std::string code = service.access().getPassword();
    // The code and the name of the run stand after the #. A browser does not send that part to the
    // server; it is there for the driver script in the page.
    const std::string result = resultOf(browse(chromium, home.path() / "profile",
                                               service.url() + "/?lang=en#code=" + code +
                                                   "&run=desktop",
                                               "1280,900"));
    if (std::getenv("MB_PAGES_SHOW")) std::printf("%s\n", result.c_str());
    // The list follows the order of the session. The transfer, for instance, is first listed with
    // -50.00 and after its edit with -60.00, and its fee must survive the edit. A line that is
    // missing is printed together with the whole report.
    for (const char* seen : {
             "login shown true",
             "login button Log in",
             "listed 3",
             "added 2024-03-01|Expenses|Wallet|Food › Lunch|&lt;b&gt;Lunch&lt;/b&gt;|with Ann|12.50",
             "markup shown as text true",
             "edit form sub-category C-LUNCH memo with Ann",
             "Dinner|with Ann|20.00",
             "income 2024-03-01|Income|Wallet|Salary|Bonus||300.00",
             "summary 300.00 / 30.00 bars 1",
             "transfer form shows fee true hides category true",
             "Bank||To wallet||-50.00",
             "fee 1",
             "transfer edit from A-BANK to A-CASH",
             "-60.00 fee kept 1",
             "search dinner 1 count 1",
             "deleted yes",
             "accounts 3 groups",
             "cards Visa",
             "account changed Purse 1,000.00",
             "account added true",
             "card added Billed 0.00 · Payment day 10 · Settlement day 25 · Bank",
             "card changed",
             "payment lists know true",
             "account chart 20 points",
             "dashboard 16 points",
             "spreadsheet attachment; filename=\"CASHBOOK_2024-03-01~2024-03-31.xlsx\" zip true "
             "sheet true",
             "store attachment; filename=\"quenta.sqlite\" sqlite true",
             "uploaded The book was replaced. transfer still true",
             "print link /print.html?startDate=2024-03-01&amp;endDate=2024-03-31&amp;lang=en",
             "DONE",
         })
        EXPECT_TRUE(has(result, seen)) << seen << "\n" << result;

    // The print page the link names lists what the main page listed (opened
    // in a browser of its own, without the log-in).
    const size_t at = result.find("listed for print ");
    // The number starts 17 characters on, which is the length of the text searched for.
    ASSERT_NE(at, std::string::npos) << result;
    const int listed = std::atoi(result.c_str() + at + 17);
    // The book started with three listed records, so a larger number shows that the browser's
    // additions are in the list.
    EXPECT_GT(listed, 3);
    // The code is switched off for the print page, which is opened without logging in.
    service.access().setNoPassword();
    const std::string printed = resultOf(
        browse(chromium, home.path() / "profile",
               service.url() + "/print.html?startDate=2024-03-01&endDate=2024-03-31&lang=en#listed=" +
                   std::to_string(listed),
               "1280,900"));
    if (std::getenv("MB_PAGES_SHOW")) std::printf("%s\n", printed.c_str());
    // The print page must show as many records as the main page listed, so the same number stands
    // on both sides of the "of".
    const std::string line = "print page " + std::to_string(listed) + " of " +
                             std::to_string(listed) + " button Print sums 12.00";
    EXPECT_TRUE(has(printed, line)) << line << "\n" << printed;
    // Asked for again now that the code had been switched off; the log-in written by hand below
    // needs it.
    const std::string code2 = service.access().getPassword();

    // The program holds what the browser did, and the uploaded book: the
    // record made after the download is gone, the transfer and its fee stay.
    EXPECT_EQ(host.uploads, 1);
    // Read from the store and not from the browser, so it shows what was really kept. Dinner was
    // deleted in the session and must not come back with the upload.
    const std::string march = marchInTheProgram();
    EXPECT_FALSE(has(march, "After download")) << march;
    EXPECT_TRUE(has(march, "To wallet 60;")) << march;
    EXPECT_TRUE(has(march, "Bonus 300;")) << march;
    EXPECT_FALSE(has(march, "Dinner")) << march;
    EXPECT_EQ(CommonData::assetByUid("A-CASH")->NicName(), "Purse");

    // The two downloads open: the workbook's sheet and the store's records.
    std::string head;
    const std::string login = "pwd=" + code2;
    const auto reply = httptest::exchange(
        service.port(), {"POST /quentaBook/login HTTP/1.1\r\nHost: " + service.url().substr(7) +
                             "\r\nOrigin: " + service.url() +
                             "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " +
                             std::to_string(login.size()) + "\r\nConnection: close\r\n\r\n" +
                             login});
    // Only the first 50 characters of the header are sent back as the cookie; both downloads below
    // use it.
    const std::string cookie = reply.header("Set-Cookie").substr(0, 50);
    // The file is closed at the end of the write statement, so it can be opened as soon as the
    // call returns.
    auto download = [&](const std::string& request, const fs::path& to) {
        const auto wire = httptest::exchange(service.port(), {request});
        std::ofstream(to, std::ios::binary) << wire.body();
        return wire;
    };
    // From here on the name means the header line and hides the fixture's host, which is why the
    // uploads are checked further up.
    const std::string host = "Host: " + service.url().substr(7) + "\r\n";
    const std::string form = "startDate=2024-03-01&endDate=2024-03-31";
    // The workbook is asked for with a POST whose body is the range of days, 39 bytes long.
    download("POST /quentaBook/getExcelFile HTTP/1.1\r\n" + host + "Origin: " + service.url() +
                 "\r\nCookie: " + cookie +
                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n" + form,
             home.path() / "book.xlsx");
    // An xlsx file is a zip archive. Finding the sheet's entry in it shows that the body arrived
    // whole enough to be unpacked.
    const auto sheet = mbtest::zipEntry(home.path() / "book.xlsx", "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    download("GET /quentaBook/quenta.sqlite HTTP/1.1\r\n" + host + "Cookie: " + cookie +
                 "\r\nConnection: close\r\n\r\n",
             home.path() / "book.sqlite");
    // Opened read-only, so a missing file is an error instead of a new empty database.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((home.path() / "book.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ZINOUTCOME WHERE ZCONTENT = 'To wallet'",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // A count gives one row even when nothing matches, so anything else here is an error of the
    // query.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2);  // the two legs
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A phone-sized window in Korean: the texts are Korean, the page fits the
// width and lists the records as cards.
TEST_F(PcPagesBrowserTest, APhoneSizedWindowInKorean) {
    const char* chromium = std::getenv("MB_CHROMIUM");
    if (!chromium) GTEST_SKIP() << "make test-pages runs the pages in chromium";
    ASSERT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    const std::string code = service.access().getPassword();
    // The same driver with another run name; the language is chosen by the URL.
    const std::string result =
        resultOf(browse(chromium, home.path() / "profile",
                        service.url() + "/?lang=ko#code=" + code + "&run=phone", "390,844"));
    if (std::getenv("MB_PAGES_SHOW")) std::printf("%s\n", result.c_str());
    for (const char* seen : {"login button 로그인", "listed 3", "|점심||9.00", "fits true width ",
                             "rows as cards true", "tabs 내역,자산,대시보드", "DONE"})
        EXPECT_TRUE(has(result, seen)) << seen << "\n" << result;
    // The record entered on the small page must also have reached the store.
    EXPECT_TRUE(has(marchInTheProgram(), "점심 9;"));
    // Headless windows are at least 500 wide; the phone layout holds below 640.
    const size_t at = result.find("fits true width ");
    ASSERT_NE(at, std::string::npos);
    // The width follows the 16 characters of the text searched for.
    EXPECT_LT(std::atoi(result.c_str() + at + 16), 640);
}

// Pictures of the pages for a person to look at (MB_PAGES_SHOTS names the
// folder): both languages, both window sizes, every tab.
TEST_F(PcPagesBrowserTest, Pictures) {
    const char* chromium = std::getenv("MB_CHROMIUM");
    const char* folder = std::getenv("MB_PAGES_SHOTS");
    if (!chromium || !folder) GTEST_SKIP() << "MB_PAGES_SHOTS names a folder for the pictures";
    // These URLs carry no code, only the tab to open, so the log-in is switched off.
    service.access().setNoPassword();
    ASSERT_EQ(service.start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    for (const char* lang : {"en", "ko"})
        for (const auto& [name, size] :
             {std::pair{"desktop", "1280,1400"}, std::pair{"phone", "390,1600"}})
            for (const char* tab : {"recordsTab", "accountsTab", "dashboardTab"}) {
                // Two languages, two sizes and three tabs give twelve files, such as
                // pages-en-desktop-recordsTab.png. The print page below adds one more.
                const std::string file = std::string(folder) + "/pages-" + lang + "-" + name + "-" +
                                         tab + ".png";
                // The browser writes the file itself, so its printed output is ignored. Nothing
                // about the pictures is checked.
                browse(chromium, home.path() / "profile",
                       service.url() + "/?lang=" + lang + "#tab=" + tab, size,
                       "--screenshot=" + file);
            }
    browse(chromium, home.path() / "profile",
           service.url() + "/print.html?startDate=2024-01-01&endDate=2024-03-31&lang=ko", "1280,900",
           "--screenshot=" + std::string(folder) + "/pages-ko-print.png");
}

}  // namespace
}  // namespace storagetest
