// A file another program handed over: asked, restored or declined.

#include <filesystem>
#include <fstream>
#include <optional>

#include "InterchangeFixture.h"
#include "foundation/LocalizableXmlUtil.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Installed.h"
#include "platform/foundation/WorkerPool.h"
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
        asking.answer = 1;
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
        const bool ended = mbtest::pumpUntil([] { return !EasyInitDataMake::shared().isRestoring(); });
        // The copies of the file are deleted off the main loop.
        fnd::WorkerPool::global().waitIdle();
        return ended;
    }
    // The hand-computed book as the program's own inbox copy (Documents/Inbox).
    fs::path inboxCopy() {
        const fs::path inbox = PathUtil::document() / "Inbox" / "book.sqlite";
        fs::create_directories(inbox.parent_path());
        fs::copy_file(handedOver(), inbox);
        return inbox;
    }
    // The rows an import of the file reads (counted on a copy: the count
    // repairs the file it counts).
    std::int64_t rowsOf(const fs::path& file) {
        const fs::path copy = outside / "counted.sqlite";
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        const AndroidDBUtil::Prepared prepared = AndroidDBUtil::prepare(copy, {});
        EXPECT_EQ(prepared.refusal, "");
        EXPECT_GT(prepared.rows, 0);
        return prepared.rows;
    }
    fs::path workingCopy(const fs::path& file) {
        return PathUtil::documentTempDirectory() / file.filename();
    }

    // Also tells whether anything was copied before a question was answered.
    class AskingShell : public mbtest::DataInitialisationShellStandIn {
      public:
        bool copiedBeforeTheAnswer = false;
        void confirm(const std::string& message, const std::string& no, const std::string& yes,
                     std::function<void(int)> answered) override {
            copiedBeforeTheAnswer =
                copiedBeforeTheAnswer || !fs::is_empty(PathUtil::documentTempDirectory());
            DataInitialisationShellStandIn::confirm(message, no, yes, std::move(answered));
        }
    };
    AskingShell asking;
    fs::path outside;
};

TEST_F(RestoreTest, ACrossPlatformFileReplacesTheBookAndTheOpenedFileStays) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    const fs::path file = handedOver();
    EasyInitDataMake::shared().restoreExternalFile(file.string());
    ASSERT_EQ(asking.asked.size(), 1u);
    ASSERT_TRUE(settled());
    // The read's progress (shown first, then from the read's count to its
    // end), the step while the import is migrated, then the check's step
    // before the book is put in place.
    EXPECT_EQ(asking.calls, (std::vector<std::string>{"ask", "show", "progress", "progress",
                                                      "progress", "progress", "progress", "cleared",
                                                      "closing"}));
    const std::string rows = std::to_string(rowsOf(file));
    const std::string progress =
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("android_import_progress");
    EXPECT_EQ(asking.progress,
              (std::vector<std::string>{
                  fnd::format(progress, "0", rows), fnd::format(progress, "0", rows),
                  fnd::format(progress, rows, rows),
                  LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("android_import_migrating"),
                  LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("android_import_finishing")}));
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
    const fs::path inbox = inboxCopy();
    asking.answer = 0;
    EasyInitDataMake::shared().restoreExternalFile(inbox.string());
    EXPECT_EQ(asking.calls, (std::vector<std::string>{"ask", "hide", "cleared", "startApp"}));
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_FALSE(fs::exists(workingCopy(inbox)));
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);

    // A file of the layout without its transactions: refused with the notice.
    asking.answer = 1;
    asking.calls.clear();
    const fs::path broken = handedOver("broken");
    {
        auto db = store::Connection::open(broken, store::Connection::OpenMode::ReadWrite);
        ASSERT_TRUE(db && db->exec("DROP TABLE INOUTCOME"));
    }
    mbtest::ExpectedErrorLog refused("EasyInitDataMake", "refused");
    EasyInitDataMake::shared().restoreExternalFile(broken.string());
    ASSERT_TRUE(settled());
    ASSERT_EQ(asking.asked.size(), 3u);
    EXPECT_EQ(asking.asked.back(), LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("popup_message40"));
    EXPECT_EQ(asking.calls, (std::vector<std::string>{"ask", "show", "hide", "ask", "hide",
                                                      "cleared", "startApp"}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME"), "0");
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZCATEGORY"), 0);
}

// With no shell installed nothing is asked and nothing restored: the
// handed-over file is declined unasked, a backup is not put in the book's
// place, and each use writes the wiring fault.
TEST_F(RestoreTest, WithNoShellInstalledTheRestoreIsCancelledAndTheFaultWritten) {
    ASSERT_TRUE(EasyInitDataMake::shared().makeFirstRunData(0));
    const auto book = *fnd::FileUtil::readAll(PathUtil::dbFilePath());
    const fs::path inbox = inboxCopy();
    NoDataInitialisationShell none;
    fnd::Installed<DataInitialisationShell>::Scope nothing(none);
    std::optional<bool> restored;
    {
        mbtest::ExpectedErrorLog uninstalled("services", "DataInitialisationShell");
        EasyInitDataMake::shared().restoreExternalFile(inbox.string());
        ASSERT_TRUE(settled());
        none.restoreBackupFile(PathUtil::dbFilePath().string(), [&](bool ok) { restored = ok; });
        EXPECT_EQ(none.startMacroFeedUpdate(), nullptr);
    }
    EXPECT_TRUE(asking.asked.empty());
    EXPECT_EQ(restored, std::optional<bool>(false));
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_FALSE(fs::exists(workingCopy(inbox)));
    EXPECT_EQ(*fnd::FileUtil::readAll(PathUtil::dbFilePath()), book);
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
    asking.restoreInto = &stack;
    for (const fs::path& file : {PathUtil::dbFilePath(), safety}) {
        for (int a : {0, 1}) {
            SCOPED_TRACE(file.filename().string() + (a ? " yes" : " no"));
            asking.answer = a;
            asking.copiedBeforeTheAnswer = false;
            EasyInitDataMake::shared().restoreExternalFile(file.string());
            ASSERT_TRUE(settled());
            EXPECT_FALSE(asking.copiedBeforeTheAnswer);
            EXPECT_TRUE(fs::exists(file));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count);
            EXPECT_TRUE(fs::is_empty(PathUtil::documentTempDirectory()));
        }
    }
}

}  // namespace

}  // namespace interchangetest
