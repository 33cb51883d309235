// Deleting the account: the agreement, the data download with its two
// syncs and its backup file (and what it says when a sync failed), the
// password step, the purge of this user's iCloud backups and the sign-out.
#include <filesystem>

#include "AccountTestKit.h"
#include "account/profile/DeleteMeViewController.h"
#include "account/profile/PWViewController.h"
#include "backup/BackupUtil.h"
#include "foundation/PathUtil.h"
#include "online/CloudLog.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextField.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewQuery.h"
#include "screenkit/theme/AppTheme.h"
#include "support/CloudStandIn.h"

namespace fs = std::filesystem;

namespace accounttest {
namespace {

class DeleteMeTest : public AccountTest {
  public:
    // The sync engine and the photo transfer as this screen sees them:
    // each sync answers as told, the photo run ends at once.
    void installSync(bool firstOk, bool secondOk) {
        // The call is recorded before the answer is chosen, so size() is 1 during the first sync.
        // With firstOk = false and secondOk = true the first call answers false and the second, at
        // size 2, answers true; further calls would repeat secondOk.
        cloudService.onStartSync = [this, firstOk, secondOk](bool listFirst, std::function<void(bool)> done) {
            syncs.push_back(listFirst);
            const bool ok = syncs.size() == 1 ? firstOk : secondOk;
            // The answer comes from the main run loop 0.1 s later, after the start call has
            // returned, so the screen is tested with a reply that is asynchronous. ok and done are
            // captured by value because this scope is gone by then.
            fnd::RunLoop::main().after(0.1, [done, ok] { done(ok); });
        };
        cloudService.onListPhotoWithBookId = [this](int bookId) {
            photoBooks.push_back(bookId);
            // The end of the photo run is announced by a notification and not by a callback, so
            // this post is what lets the screen go on to write its backup file.
            fnd::RunLoop::main().after(0.1, [] {
                fnd::NotificationCenter::defaultCenter().post(DeleteMeViewController::kPhotoDownloadComplete);
            });
        };
    }
    std::shared_ptr<DeleteMeViewController> openDeletion() {
        openMyPage();
        tap(text("deleteMe"));
        return top<DeleteMeViewController>();
    }
    // Lists the files in the backup folder of book 1, the same id the photo run is expected to ask
    // for. Passing ec makes a folder that does not exist yet yield an empty list instead of an
    // exception, which the tests that expect no file depend on.
    std::vector<fs::path> bookBackups() {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(PathUtil::backupFolderPath() / "1", ec))
            if (e.is_regular_file()) found.push_back(e.path());
        return found;
    }
    std::vector<std::string> iCloudNames() {
        std::vector<std::string> names;
        for (const auto& f : BackupUtil().getBackFilesiCloud()) names.push_back(f.fileName);
        return names;
    }
    std::vector<bool> syncs;
    std::vector<int> photoBooks;
    mbtest::CloudStandIn cloudService;
};

// Follows the tick through its three ways of changing: on by the text, off by the text, on by the
// box itself. The button's colour is checked along with the flag, because the colour is how a
// person sees whether the button will act.
TEST_F(DeleteMeTest, OnlyATickedAgreementOpensThePasswordStep) {
    addUser();
    signIn();
    auto screen = openDeletion();
    ASSERT_TRUE(screen) << screenText();
    EXPECT_FALSE(screen->isAgree());
    EXPECT_EQ(screen->btnOk()->backgroundColor(), AppTheme::highlightWhite());
    // The button is tapped while the agreement is still unticked; the tap must lead nowhere.
    tap(text("do_delete_me"));
    EXPECT_FALSE(presentedScreen<PWViewController>());
    // The agreement's text ticks the box, a second tap unticks it.
    tap(text("cloud_delete_me_allow_all_desc"));
    EXPECT_TRUE(screen->isAgree());
    EXPECT_EQ(screen->btnOk()->backgroundColor(), AppTheme::active());
    tap(text("cloud_delete_me_allow_all_desc"));
    EXPECT_FALSE(screen->isAgree());
    // The box was left unticked above, so one direct tap on it has to end in the ticked state.
    ASSERT_TRUE(ui::ViewQuery::tap(*screen->btnAgree()));
    EXPECT_TRUE(screen->isAgree());
    tap(text("do_delete_me"));
    auto pw = presentedScreen<PWViewController>();
    ASSERT_TRUE(pw) << screenText();
    EXPECT_EQ(pw->passwordViewControllerType(), PWViewController::kTypeDeleteMe);
}

// One pair of sync results and whether the closing message may claim success. Only both syncs
// succeeding counts as success; the name becomes the suffix of the test's name.
struct DownloadCase {
    const char* name;
    bool firstOk, secondOk;
    bool success;
};

class DataDownloadTest : public DeleteMeTest, public ::testing::WithParamInterface<DownloadCase> {};

// In all three cases both syncs run, the photos are fetched and one file is written. A failed sync
// changes only the final message, so a person still gets a backup but is told that it is
// incomplete.
TEST_P(DataDownloadTest, TwoSyncsThePhotosThenABackupFileAndAnHonestMessage) {
    const DownloadCase& c = GetParam();
    addUser();
    signIn();
    installSync(c.firstOk, c.secondOk);
    ASSERT_TRUE(openDeletion());
    tap(text("cloud_stop_using_sync_backup_data_title"));
    ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); })) << screenText();
    // The flags are the listFirst arguments in call order: true for the first sync, false for the
    // second. Finding two entries in the FirstFails case as well shows that the first failure does
    // not cut the run short.
    EXPECT_EQ(syncs, (std::vector<bool>{true, false}));
    EXPECT_EQ(photoBooks, (std::vector<int>{1}));
    EXPECT_EQ(alertMessage(), c.success ? strings("cloud_stop_using_sync_download_success_ios")
                                        : text("cloud_delete_me_backup_incomplete"));
    // 2026-03-15 10:00 and a few seconds, on the 12-hour clock; the e-mail
    // without its domain.
    const auto files = bookBackups();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // The first 28 characters end with the hour: 18 for the three name parts and their
    // underscores, 8 for "26-3-15-" and 2 for "10". Four digits of minutes and seconds lead to
    // position 32, where the 6 characters of the extension begin, 38 in all. Those four digits are
    // not compared, since the clock moves while the test runs.
    EXPECT_EQ(name.substr(0, 28), "Mirabook_kim_Book_26-3-15-10") << name;
    EXPECT_EQ(name.size(), 38u) << name;
    EXPECT_EQ(name.substr(32), ".ztbak") << name;
    EXPECT_GT(fs::file_size(files[0]), 0u);
    // The overlay object may outlive its use, so having no superview counts as taken down just as
    // much as not existing.
    EXPECT_FALSE(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview());
}

INSTANTIATE_TEST_SUITE_P(Syncs, DataDownloadTest,
                         ::testing::Values(DownloadCase{"BothSucceed", true, true, true},
                                           DownloadCase{"FirstFails", false, true, false},
                                           DownloadCase{"SecondFails", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeleteMeTest, WithoutTheBookListOnlyAToastAndNoFile) {
    addUser();
    signIn();
    installSync(true, true);
    ASSERT_TRUE(openDeletion());
    // The failure is armed after the screen is open, so that a list request made on the way there
    // cannot use it up.
    cloud.failNext("/api/book/list", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    clearToast();
    tap(text("cloud_stop_using_sync_backup_data_title"));
    EXPECT_TRUE(waitForToast());
    // A toast alone does not prove that the run stopped. The extra time lets a sync or a file that
    // was wrongly started show up before the checks for emptiness.
    settle();
    EXPECT_TRUE(syncs.empty());
    EXPECT_TRUE(bookBackups().empty());
    EXPECT_TRUE(alertMessage().empty());
}

// Posts the completion notice without tapping the download row first. Since the notice goes
// through the shared notification centre, the screen has to tell its own run from another one, or
// it would write a file nobody asked for.
TEST_F(DeleteMeTest, APhotoRunThatThisScreenDidNotStartWritesNothing) {
    addUser();
    signIn();
    ASSERT_TRUE(openDeletion());
    fnd::NotificationCenter::defaultCenter().post(DeleteMeViewController::kPhotoDownloadComplete);
    settle();
    EXPECT_TRUE(bookBackups().empty());
    EXPECT_TRUE(alertMessage().empty());
}

// Exercises the naming function directly, with a fixed date and no running program. The hour 15
// becomes "03" while month and day stay unpadded, which gives "25-7-3-030409" in each expected
// name.
TEST(DeleteMeNameTest, TheBackupNameIsOneSafeFileNameAndKeepsThe12HourClock) {
    mbtest::TempHome home("en_US");
    // 2025-07-03 15:04:09 UTC.
    const fnd::Date when = fnd::Date::from1970Seconds(1751555049);
    struct Case {
        const char* app;
        const char* email;
        const char* book;
        const char* expected;
    };
    // In the climbing case the e-mail is cut at the @ to "../../x". The leading dots and the
    // slashes become underscores, giving "___.._x"; the later dots may stay because no separator
    // is left beside them. A book named ".." turns into "__" by the same rule.
    const Case cases[] = {
        {"Mirabook", "kim@example.com", "Home", "Mirabook_kim_Home_25-7-3-030409.ztbak"},
        {"Mirabook", "kim", "Home", "Mirabook_kim_Home_25-7-3-030409.ztbak"},
        // Separators, a climb and control characters never leave the folder.
        {"Mirabook", "../../x@example.com", "a/b\\c", "Mirabook____.._x_a_b_c_25-7-3-030409.ztbak"},
        {"Mirabook", "kim@example.com", "..", "Mirabook_kim____25-7-3-030409.ztbak"},
        {"Mirabook", "kim@example.com", "tab\there", "Mirabook_kim_tab_here_25-7-3-030409.ztbak"},
    };
    for (const auto& c : cases) {
        const std::string name = DeleteMeViewController::backupFileName(c.app, c.email, c.book, when);
        EXPECT_EQ(name, c.expected) << c.email << " / " << c.book;
        // A path's filename equals the whole text only when it has no folder part, so this also
        // covers separators the platform knows besides the slash searched for below.
        EXPECT_EQ(fs::path(name).filename().string(), name);
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    // One name part is cut to 80 characters, here from 200, which bounds the length of the whole
    // file name.
    EXPECT_EQ(DeleteMeViewController::safeNamePart(std::string(200, 'a')).size(), 80u);
}

class DeletionTest : public DeleteMeTest {
  public:
    // Walks from the settings tab to the password step. Someone must be signed in already, and the
    // agreement is ticked before the button because an unticked one opens nothing. The result is
    // null if either screen did not appear, so callers assert it before use.
    std::shared_ptr<PWViewController> openPasswordStep() {
        auto screen = openDeletion();
        if (!screen) return nullptr;
        tap(text("cloud_delete_me_allow_all_desc"));
        tap(text("do_delete_me"));
        return presentedScreen<PWViewController>();
    }
    // This user's iCloud backup, and one of another user's.
    void makeICloudBackups() {
        BackupUtil backups;
        std::string mine;
        ASSERT_TRUE(backups.backupiCloud(&mine));
        const auto folder = backups.getUrliCloudBackup();
        ASSERT_TRUE(folder);
        // A backup's name starts with the owner's id up to the first underscore. Replacing that
        // prefix turns "u1_..." into "u9_..." and leaves the rest alone, so the two files differ
        // in nothing but their owner.
        std::string theirs = mine;
        theirs.replace(0, theirs.find('_'), "u9");
        fs::copy_file(*folder / mine, *folder / theirs);
        ASSERT_EQ(iCloudNames().size(), 2u);
    }
};

// Checks the order of the deletion: when the completion alert shows, the account and its backups
// are gone but the person is still signed in. The sign-out follows only once the alert is
// confirmed.
TEST_F(DeletionTest, TheAccountGoesThenThisUsersICloudBackupsThenTheSignOut) {
    addUser();
    signIn();
    makeICloudBackups();
    auto pw = openPasswordStep();
    ASSERT_TRUE(pw) << screenText();
    EXPECT_EQ(pw->lblTitle()->text(), text("cloud_delete_me_popup_title"));
    // A one-character password keeps the button inactive.
    type("x");
    EXPECT_FALSE(pw->checkValidationDeleteMe());
    // Typing adds to what the field holds, so without this the password sent would be "x" followed
    // by the real one.
    pw->thirdField()->setText("");
    type(kPassword);
    EXPECT_TRUE(pw->thirdField()->isSecureTextEntry());
    pw->didTabBtnShowPw();
    EXPECT_FALSE(pw->thirdField()->isSecureTextEntry());
    tap(text("ok_text"));
    ASSERT_TRUE(waitFor([&] { return alertMessage() == text("cloud_delete_me_complete"); })) << screenText();
    EXPECT_FALSE(cloud.user("u1"));
    // Only the deleted user's backups went, before the sign-out.
    const auto left = iCloudNames();
    // The one file left must be the other user's, which shows that the purge goes by owner and
    // does not empty the folder.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].substr(0, 3), "u9_");
    EXPECT_TRUE(CurrentUser::isLogin());
    tap(text("ok_text"));
    settle(2);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(presentedScreen<PWViewController>());
    EXPECT_FALSE(top<DeleteMeViewController>());
    const auto log = fnd::FileUtil::readAll(CloudLog::logFolder() / CloudLog::cloudLogFileName(fnd::Date::now()));
    // A log that could not be read counts as "" and fails here. That gives the next check its
    // meaning, as an empty text would pass the search for the password.
    EXPECT_NE(log.value_or("").find("deleteMe logOut"), std::string::npos);
    EXPECT_EQ(log.value_or("").find(kPassword), std::string::npos);
}

TEST_F(DeletionTest, AWrongPasswordKeepsTheAccountAndTheScreen) {
    addUser();
    signIn();
    auto pw = openPasswordStep();
    ASSERT_TRUE(pw);
    type("Wrong12!x");
    clearToast();
    tap(text("ok_text"));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toastText(), text("sign_email_password_incorrect"));
    EXPECT_TRUE(cloud.user("u1"));
    EXPECT_TRUE(CurrentUser::isLogin());
    // Comparing with the earlier pointer shows that the same screen stayed up, not that it closed
    // and a new one was presented.
    EXPECT_EQ(presentedScreen<PWViewController>(), pw);
}

TEST_F(DeletionTest, AnAccountWithoutAPasswordTypesTheWordInAnyCase) {
    auto& user = addUser("u2", "lee@example.com", "");
    // addUser returns the fixture's own copy of the user. The provider token reaches the cloud
    // only when refreshUser hands the changed copy over, which must happen before the sign-in
    // reply is built.
    user.providerTokens = {{"kakao", "k-token"}};
    refreshUser(user);
    signIn("u2");
    auto pw = openPasswordStep();
    ASSERT_TRUE(pw) << screenText();
    EXPECT_EQ(pw->lblTitle()->text(), text("cloud_delete_me_popup_title_no_pw"));
    EXPECT_FALSE(pw->thirdField()->isSecureTextEntry());
    EXPECT_TRUE(pw->btnShowPw()->isHidden());
    for (const char* word : {"delet", "Delete", "DELETE", "delete"}) {
        pw->thirdField()->setText("");
        type(word);
        // Of the four words only "delet" is refused, being one letter short; the other three
        // differ in case alone. The error text has to follow the same verdict, empty for an
        // accepted word.
        const bool accepted = std::string(word) != "delet";
        EXPECT_EQ(pw->checkValidationDeleteMe(), accepted) << word;
        EXPECT_EQ(pw->passwordErrorNotSame(), accepted ? "" : text("cloud_delete_me_popup_title_no_pw_error")) << word;
    }
    pw->thirdField()->setText("");
    // Capitals are used for the real request, so the case rule is proved through to the deleted
    // account and not just in the field's check.
    type("DELETE");
    tap(text("ok_text"));
    ASSERT_TRUE(waitFor([&] { return alertMessage() == text("cloud_delete_me_complete"); })) << screenText();
    EXPECT_FALSE(cloud.user("u2"));
}

}  // namespace
}  // namespace accounttest
