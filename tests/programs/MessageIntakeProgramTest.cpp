// The real programs end to end in a temporary home: a message kept or handed
// over by the intake programs becomes a filled entry screen in mirabook and,
// once saved, a record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Config.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Connection.h"
#include "storage/StoreMessageBook.h"
#include "support/ConsoleProgram.h"
#include "support/MacroListsStandIn.h"
#include "support/TempHome.h"

namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun shell(const std::string& command) {
    ProgramRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

const std::string kCard = "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남";
const std::string kInstalment =
    "[Web발신]\nKB국민카드 1*2*승인\n홍*동님\n45,000원 3개월\n03/08 19:20\n이마트 성수점";

class IntakeProgramTest : public ::testing::Test {
  protected:
    explicit IntakeProgramTest(const std::string& locale = "en_US") : tempHome(locale, "UTC") {}

    std::string home() const { return quoted(tempHome.path().string()); }

    ProgramRun mirabook(const std::string& script) {
        return shell("printf %s " + quoted(script) + " | '" + MIRABOOK_BIN + "' --home " + home() +
                     " --script -");
    }
    // mirabook on the book, each step taken once the screen shows what it
    // waits for; what it printed, and its exit status after a quit.
    ProgramRun mirabook(const std::vector<mbtest::ConsoleProgram::Step>& steps) {
        mbtest::ConsoleProgram program(MIRABOOK_BIN, {"--home", tempHome.path().string()});
        return ended(program, program.steps(steps));
    }
    static ProgramRun ended(mbtest::ConsoleProgram& program, bool stepped) {
        const int status = program.finish(stepped);
        return {status, program.printed()};
    }
    ProgramRun intent(int type, const std::string& text) {
        return shell("printf %s " + quoted(text) + " | MIRABOOK_PROGRAM='" + MIRABOOK_BIN + "' '" +
                     INTENT_INTAKE_BIN + "' --home " + home() + " --toss-type " +
                     std::to_string(type));
    }
    ProgramRun share(const std::string& text) {
        return shell(std::string("'") + SHARE_INTAKE_BIN + "' --home " + home() + " --text " +
                     quoted(text));
    }
    // Rows of the book's records (live ones), each as "field|field|…".
    std::vector<std::string> records(const std::string& columns) {
        std::vector<std::string> out;
        auto db = store::Connection::open(tempHome.path() / "app/Documents/quenta.sqlite",
                                          store::Connection::OpenMode::ReadOnly);
        if (!db) return out;
        store::Statement st = db->prepare("SELECT " + columns +
                                          " FROM ZINOUTCOME WHERE ZISDEL = 0 ORDER BY Z_PK");
        const int n = st.columnCount();
        while (st.next()) {
            std::string row;
            for (int i = 0; i < n; ++i) row += (i ? "|" : "") + st.columnText(i);
            out.push_back(row);
        }
        return out;
    }
    std::vector<std::string> pending() {
        auto g = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
        g->synchronize();
        return g->stringArrayForKey("textClipMulti").value_or(std::vector<std::string>{});
    }
    void SetUp() override {
        fnd::Bundle::mainBundle().setBundleIdentifier({});
        fnd::UserDefaults::resetStandardUserDefaults();
        // First-run data: a start whose script is empty ends once the book
        // is made, before its launch animation has played.
        ASSERT_EQ(mirabook("").status, 0);
        // The records tab shows its paste button with the paste setting on
        // (first runs turn it on in Korean only).
        auto db = store::Connection::open(tempHome.path() / "app/Documents/quenta.sqlite");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("UPDATE ZETC SET ZDATA = '1' WHERE ZDATATYPE = 7758"));
    }

    mbtest::TempHome tempHome;
};

bool shows(const std::string& out, const std::string& what) {
    return out.find(what) != std::string::npos;
}

TEST_F(IntakeProgramTest, AKeptMessageOpensAFilledEntryScreenAndIsSaved) {
    ASSERT_EQ(intent(1, kCard).status, 0);
    EXPECT_EQ(pending(), std::vector<std::string>{kCard});
    const ProgramRun r = mirabook({
        {"\"Paste\"", "", "tap Paste"},
        // The filled screen asks about the card's account.
        {"No account matches", "", "tap OK"},
        {"title=\"Save\"", "AlertView", "tap Save"},
        // Saved: the form is gone and the list shows the record.
        {"text=\"스타벅스강남\"", "label=\"Amount\"", ""},
    });
    ASSERT_EQ(r.status, 0) << r.out;
    // In the first run's main currency, the device's dollars.
    EXPECT_TRUE(shows(r.out, "title=\"$ 12,500.00\" tag=345 label=\"Amount\"")) << r.out;
    EXPECT_TRUE(shows(r.out, "text=\"스타벅스강남\" label=\"Description\"")) << r.out;
    EXPECT_TRUE(shows(r.out, "title=\"Expense\"")) << r.out;
    EXPECT_TRUE(shows(r.out, "No account matches \\\"신한카드\\\"")) << r.out;
    EXPECT_EQ(records("ZCONTENT, ZAMOUNT, ZDO_TYPE, ZTXDATESTR, ZCARDTIMESTAMPSTR"),
              std::vector<std::string>{"스타벅스강남|12500.0|1|" +
                                       records("strftime('%Y', 'now')").front() +
                                       "-03-09|12:30"});
    EXPECT_TRUE(pending().empty());
}

// The installed program screens with its lists file: notices matching a
// phrase or a set of words are answered but not kept; a near miss and a
// purchase are kept.
TEST_F(IntakeProgramTest, TheProgramKeepsNoNoticeItsListsName) {
    const std::vector<std::string> notices = {
        "[Web발신] 하나은행 만기안내 03/09",
        "[Web발신] 고객님의 이메일주소가 새로 등록되었습니다",
        "[카드] 회원님 주요사항 안내 드립니다",
    };
    for (const std::string& notice : notices) EXPECT_EQ(intent(1, notice).status, 0) << notice;
    EXPECT_TRUE(pending().empty());

    const std::string nearMiss = "[카드] 회원님 주요사항 안내";
    ASSERT_EQ(intent(1, nearMiss).status, 0);
    ASSERT_EQ(intent(1, kCard).status, 0);
    EXPECT_EQ(pending(), (std::vector<std::string>{nearMiss, kCard}));
}

// A Korean book: its paste setting is on, so a handed-over text is taken.
class KoreanIntakeProgramTest : public IntakeProgramTest {
  protected:
    KoreanIntakeProgramTest() : IntakeProgramTest("ko_KR") {}
};

TEST_F(KoreanIntakeProgramTest, AHandedOverMessageOpensTheRunningProgramsEntryScreen) {
    mbtest::ConsoleProgram program(MIRABOOK_BIN, {"--home", tempHome.path().string()});
    // Handed over once the program is in front (a command waits for its
    // launch to end).
    ASSERT_TRUE(program.showsWithin("TabBarButton")) << program.printedEnd();
    const ProgramRun handed = intent(2, kInstalment);
    // The book's first paste shows the copy-and-paste help; its OK goes on.
    const bool stepped = program.steps({
        {"은행이나 카드 문자를", "", "tap 확인"},
        {"AlertView", "은행이나 카드 문자를", "tap 확인"},
        {"title=\"저장\"", "AlertView", "tap 저장"},
        {"text=\"이마트성수점\"", "label=\"금액\"", ""},
    });
    const ProgramRun screen = ended(program, stepped);
    EXPECT_EQ(handed.status, 0) << handed.out;
    ASSERT_EQ(screen.status, 0) << screen.out;
    EXPECT_TRUE(shows(screen.out, "text=\"은행이나 카드 문자를 복사해 붙여넣으면 내역이 자동으로 입력됩니다.\"")) << screen.out;
    EXPECT_TRUE(shows(screen.out, "title=\"45,000원\" tag=345 label=\"금액\"")) << screen.out;
    EXPECT_TRUE(shows(screen.out, "text=\"이마트성수점\" label=\"내용\"")) << screen.out;
    EXPECT_TRUE(shows(screen.out, "title=\"3개월\"")) << screen.out;
    EXPECT_TRUE(shows(screen.out, "title=\"지출\"")) << screen.out;
    // Three months of the plan, the first dated by the message.
    const auto rows = records("ZCONTENT, ZDO_TYPE, ZCARDTIMESTAMPSTR, ZCARDDIVIDEMONTHSTR");
    ASSERT_EQ(rows.size(), 3u) << screen.out;
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), "이마트성수점");
    // A handed-over text never lands on the pasteboard or in the list.
    EXPECT_TRUE(pending().empty());
}

// Handed over while no mirabook runs and no display is there to show it: the
// started mirabook would meet the end of its input at once, so the text
// waits in the saved-text list and the paste screen offers it at the next
// start.
TEST_F(KoreanIntakeProgramTest, AMessageHandedOverWithNothingToShowItIsOfferedAtTheNextStart) {
    const ProgramRun handed =
        shell("printf %s " + quoted(kInstalment) + " | env -u DISPLAY -u WAYLAND_DISPLAY " +
              "MIRABOOK_PROGRAM='" + MIRABOOK_BIN + "' '" + INTENT_INTAKE_BIN + "' --home " +
              home() + " --toss-type 2");
    EXPECT_EQ(handed.status, 0) << handed.out;
    EXPECT_EQ(pending(), std::vector<std::string>{kInstalment});
    const ProgramRun r = mirabook({
        {"\"붙여넣기\"", "", "tap 붙여넣기"},
        {"은행이나 카드 문자를", "", "tap 확인"},
        {"AlertView", "은행이나 카드 문자를", "tap 확인"},
        {"title=\"저장\"", "AlertView", "tap 저장"},
        {"text=\"이마트성수점\"", "label=\"금액\"", ""},
    });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(shows(r.out, "title=\"45,000원\" tag=345 label=\"금액\"")) << r.out;
    EXPECT_TRUE(shows(r.out, "text=\"이마트성수점\" label=\"내용\"")) << r.out;
    EXPECT_EQ(records("ZCONTENT").size(), 3u) << r.out;
    EXPECT_TRUE(pending().empty());
}

TEST_F(IntakeProgramTest, SavedTextsAreSteppedAndEachRemovedOnceSavedOrSkipped) {
    const std::string two =
        kCard + "\n[Web발신]\n신한카드(1234)승인 홍*동 8,000원(일시불)03/09 13:10 김밥천국역삼";
    const std::string third = "[Web발신]\n신한카드(1234)승인 홍*동 3,300원(일시불)03/09 15:00 GS25역삼";
    ASSERT_EQ(share(two).status, 0);
    ASSERT_EQ(share(third).status, 0);
    const ProgramRun r = mirabook({
        {"\"Paste\"", "", "tap Paste"},
        {"No account matches", "", "tap OK"},
        {"title=\"Save (3)\"", "AlertView", "tap Save (3)"},
        {"title=\"Save (2)\"", "", "tap Skip"},
        {"text=\"GS25역삼\" label=\"Description\"", "", "tap Save"},
        {"id=\"smsPaste\"", "label=\"Amount\"", ""},
    });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(shows(r.out, "title=\"Save (2)\"")) << r.out;
    EXPECT_TRUE(shows(r.out, "text=\"김밥천국역삼\"")) << r.out;
    // The macro learnt the account chosen for the first message.
    EXPECT_EQ(records("ZCONTENT, ZAMOUNT"),
              (std::vector<std::string>{"스타벅스강남|12500.0", "GS25역삼|3300.0"}));
    const auto accounts = records("ZASSETUID");
    EXPECT_EQ(accounts[0], accounts[1]);
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(shows(r.out.substr(r.out.rfind("== show")), "id=\"smsPaste\"")) << r.out;
}

// Four programs append while the queue consumes: every text is offered once.
TEST_F(IntakeProgramTest, AppendingProgramsLoseNothingWhileTheQueueConsumes) {
    constexpr int kWriters = 4, kEach = 12;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                share("[Web발신]\n신한카드 승인 " + std::to_string(1000 + w * 100 + i) +
                      "원 03/09 12:30 가게" + std::to_string(w) + "-" + std::to_string(i));
        });
    // The store's book, without macros or accounts (this process has no store).
    class NoAccountsBook final : public StoreMessageBook {
      public:
        std::shared_ptr<Asset> liveAsset(const std::string&) override { return nullptr; }
    } book;
    mbtest::MacroListsStandIn noMacros;
    SmsParsingMulti queue(book);
    std::map<double, int> seen;
    auto consume = [&] {
        queue.parsing();
        while (queue.getCountSms() > 0 && queue.smsParsing) {
            ++seen[queue.smsParsing->amount];
            queue.next();
        }
    };
    for (int round = 0; round < 40 && seen.size() < kWriters * kEach; ++round) {
        consume();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto& t : writers) t.join();
    consume();
    EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kEach));
    for (const auto& [amount, times] : seen) EXPECT_EQ(times, 1) << amount;
    EXPECT_TRUE(pending().empty());
}

}  // namespace
