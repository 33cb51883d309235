// A file another program handed over: asked, restored or declined.

#include <filesystem>
#include <fstream>

#include "InterchangeFixture.h"
#include "foundation/LocalizableXmlUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/FileUtil.h"
#include "platform/store/Context.h"
#include "storage/EtcRepository.h"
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
            answered(answer);
        };
        hooks.startApp = [this] { calls.push_back("startApp"); };
        hooks.restoreCompletePopup = [this] { calls.push_back("closing"); };
        hooks.clearRestorePending = [this] { calls.push_back("cleared"); };
        outside = fs::path(home.path().string() + "-outside");
        fs::create_directories(outside);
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
    fs::path workingCopy(const fs::path& file) {
        return PathUtil::documentTempDirectory() / file.filename();
    }

    int answer = 1;
    std::vector<std::string> asked, calls;
    fs::path outside;
};

TEST_F(RestoreTest, ACrossPlatformFileReplacesTheBookAndTheOpenedFileStays) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    const fs::path file = handedOver();
    EasyInitDataMake::shared().restoreExternalFile(file.string());
    ASSERT_EQ(asked.size(), 1u);
    mbtest::pump(1);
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
    mbtest::pump(1);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("popup_message40"));
    EXPECT_EQ(calls, (std::vector<std::string>{"cleared", "startApp"}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME"), "0");
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 0);
}

}  // namespace

}  // namespace interchangetest
