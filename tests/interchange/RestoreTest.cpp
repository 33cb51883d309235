// A file another program handed over: asked, restored or declined.

#include <filesystem>
#include <fstream>

#include "InterchangeFixture.h"
#include "foundation/LocalizableXmlUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/FileUtil.h"
#include "platform/store/Context.h"
#include "storage/EtcRepository.h"
#include "storage/StoreSafetyCopy.h"
#include "support/ErrorLogCheck.h"
#include "support/book/RecordBook.h"

namespace interchangetest {
namespace fs = std::filesystem;

namespace {

class RestoreTest : public InterchangeTest {
  protected:
    RestoreTest() {
        auto& hooks = EasyInitDataMake::shared().hooks();
        hooks.confirm = [this](const std::string& message, const std::string&,
                               const std::string&, std::function<void(int)> answered) {
            asked.push_back(message);
            copiedBeforeTheAnswer = copiedBeforeTheAnswer || !fs::is_empty(PathUtil::documentTempDirectory());
            answered(answer);
        };
        hooks.startApp = [this] { calls.push_back("startApp"); };
        hooks.restoreCompletePopup = [this] { calls.push_back("closing"); };
        hooks.clearRestorePending = [this] { calls.push_back("cleared"); };
        outside = fs::path(home.path().string() + "-outside");
        fs::create_directories(outside);
        fs::create_directories(PathUtil::documentTempDirectory());
    }
    ~RestoreTest() override {
        std::error_code ec;
        fs::remove_all(outside, ec);
    }
    // A cross-platform file of the hand-computed book, outside the data home.
    fs::path handedOver(const std::string& name = "book") {
        const fs::path book = outside / (name + ".sqlite");
        const fs::path source = outside / (name + "-store.sqlite");
        {
            StoreStack other([source] { return source; });
            StoreStack::setShared(&other);
            mbtest::RecordBook records(*other.managedObjectContext());
            EXPECT_TRUE(MyDBCopyAndroid().copy(source, book));
            StoreStack::setShared(&stack);
        }
        return book;
    }
    // Until the restore is through: its copy and checks run off the main loop.
    static bool settled() {
        return mbtest::pumpUntil([] { return !EasyInitDataMake::shared().isRestoring(); });
    }
    fs::path workingCopy(const fs::path& file) {
        return PathUtil::documentTempDirectory() / file.filename();
    }

    int answer = 1;
    bool copiedBeforeTheAnswer = false;
    std::vector<std::string> asked, calls;
    fs::path outside;
};

TEST_F(RestoreTest, ACrossPlatformFileReplacesTheBookAndTheOpenedFileStays) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    const fs::path file = handedOver();
    EasyInitDataMake::shared().restoreExternalFile(file.string());
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, (std::vector<std::string>{"cleared", "closing"}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'R1'"), "1");
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZASSET WHERE ZNICNAME = 'Wallet'"), "1");
    EXPECT_EQ(dataVersion(), "2194");
    EXPECT_TRUE(EtcRepository().android2192());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(workingCopy(file)));
}

TEST_F(RestoreTest, DecliningOrABadFileLeavesTheBook) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    const auto book = *fnd::FileUtil::readAll(PathUtil::dbFilePath());
    // Declined: the program's own inbox copy goes, the book stays.
    const fs::path inbox = PathUtil::document() / "Inbox" / "book.sqlite";
    fs::create_directories(inbox.parent_path());
    fs::copy_file(handedOver(), inbox);
    answer = 0;
    EasyInitDataMake::shared().restoreExternalFile(inbox.string());
    EXPECT_EQ(calls, (std::vector<std::string>{"cleared", "startApp"}));
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_FALSE(fs::exists(workingCopy(inbox)));
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);

    // A file of the layout without its transactions: refused with the notice.
    answer = 1;
    calls.clear();
    const fs::path broken = handedOver("broken");
    {
        auto db = store::Connection::open(broken, store::Connection::OpenMode::ReadWrite);
        ASSERT_TRUE(db && db->exec("DROP TABLE INOUTCOME"));
    }
    mbtest::ExpectedErrorLog refused("EasyInitDataMake", "refused");
    EasyInitDataMake::shared().restoreExternalFile(broken.string());
    ASSERT_TRUE(settled());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("popup_message40"));
    EXPECT_EQ(calls, (std::vector<std::string>{"cleared", "startApp"}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME"), "0");
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 0);
}

// The book's own store or a safety copy opened as a backup: whatever the
// answer, the file stays and the book keeps its records; nothing is copied
// before the answer.
TEST_F(RestoreTest, TheBookAndItsSafetyCopiesStayWhateverTheAnswer) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    mbtest::RecordBook records(context());
    const std::int64_t count = scalar("SELECT COUNT(*) FROM ZINOUTCOME");
    ASSERT_GT(count, 0);
    ASSERT_TRUE(StoreSafetyCopy::make(PathUtil::dbFilePath(), "safety.ztbak"));
    const fs::path safety = PathUtil::documentInternalDataFolder() / "safety.ztbak";
    EasyInitDataMake::shared().hooks().restoreBackupFile =
        [this](const std::string& path, std::function<void(bool)> done) {
            done(static_cast<bool>(stack.replaceStore(path)));
        };
    for (const fs::path& file : {PathUtil::dbFilePath(), safety}) {
        for (int a : {0, 1}) {
            SCOPED_TRACE(file.filename().string() + (a ? " yes" : " no"));
            answer = a;
            copiedBeforeTheAnswer = false;
            EasyInitDataMake::shared().restoreExternalFile(file.string());
            ASSERT_TRUE(settled());
            EXPECT_FALSE(copiedBeforeTheAnswer);
            EXPECT_TRUE(fs::exists(file));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count);
            EXPECT_TRUE(fs::is_empty(PathUtil::documentTempDirectory()));
        }
    }
}

}  // namespace

}  // namespace interchangetest
