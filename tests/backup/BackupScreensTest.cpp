#include "platform/foundation/Format.h"
#include "platform/foundation/Bundle.h"
#include "BackupTestKit.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/BackupRestore.h"
#include "foundation/CurrentUser.h"
#include "foundation/SignInTestKit.h"
#include "backupscreens/BackupScreens.h"
#include "backupscreens/MailComposerViewController.h"
#include "backupscreens/SettingBackupView.h"
#include "backupscreens/iCloudBackupViewController.h"
#include "backup/BackupUtil.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/DataHome.h"
#include "platform/host/CommandRunner.h"
#include "platform/sharing/MailComposer.h"
#include "platform/sharing/OpenIn.h"
#include "platform/sharing/UbiquityQuery.h"
#include "platform/ui/Label.h"
#include "screenkit/base/Navigator.h"
#include "foundation/PeriodSettings.h"
#include "storage/CommonData.h"
#include "storage/Photo.h"
#include "support/ErrorLogCheck.h"
#include "support/CloudStandIn.h"
#include "support/DataStandIn.h"

namespace backuptest {
namespace {

namespace fs = std::filesystem;

// Adds the steps the screen tests share to the kit's fixture. The ASSERT in openMenu returns from
// that helper alone, so a test goes on after it and its next taps fail too.
class BackupScreensTest : public BackupTest {
  protected:
    // Goes by taps from tab 3 to the backup entry, and checks the type of the top screen so that a
    // wrong turn shows here with the screen's text.
    void openMenu() {
        command("tab 3");
        tap(text("config_button_text5"));
        ASSERT_TRUE(top<SettingBackupView>()) << screenText();
    }
    // Reads the device settings, changes one field and writes them back, so the other settings of
    // the home stay as they were.
    void setMailAccount(bool on) {
        auto device = home.device();
        device.mailAccount = on;
        home.setDevice(device);
    }
    std::string restartMark() { return app->restartStr(); }
    // Restores the listed file `name` through the menu, expecting the stack
    // to refuse it.
    void refusedRestoreFromTheList(const std::string& name) {
        openMenu();
        tap(text("config_button_text5_list5"));
        tap(name);
        tap(text("config_restore_button"));
        // Must exist before the confirming tap and live through the pump, because the stack's
        // error is logged in between; it goes out of scope when the helper returns.
        mbtest::ExpectedErrorLog refused("StoreStack");
        tap(text("yes_text"));
        mbtest::pump(1);
    }
};

// The full round trip: the backup is taken while the record is live, the record is deleted in the
// store, and the restore has to bring back the live row.
TEST_F(BackupScreensTest, APersonBacksUpDeletesARecordRestoresAndSeesItAgain) {
    addRecord("rent", 700);
    openMenu();
    tap(text("config_button_text5_list5"));
    auto list = top<BackupFileDisplayViewCon>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->fileList().empty());
    tap(text("config_google_drive_backup"));
    ASSERT_EQ(list->fileList().size(), 1u);
    const std::string name = list->fileList()[0].fileName;
    EXPECT_TRUE(shows(name)) << screenText();

    // Deletes by flag: the row stays with ZISDEL = 1, and recordsNamed counts rows with 0. The
    // count thus goes from 1 to 0 here, and back to 1 when the backup's copy of the row replaces
    // it.
    ASSERT_TRUE(StoreStack::shared()->myDB().exec("UPDATE ZINOUTCOME SET ZISDEL = 1 WHERE ZCONTENT = 'rent'").ok());
    ASSERT_EQ(recordsNamed("rent"), 0);

    tap(name);
    tap(text("config_restore_button"));
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("rent"), 1);
    EXPECT_EQ(restartMark(), "restart");
    EXPECT_TRUE(shows(text("popup_message31"))) << screenText();
    // It says what happened, not the language menu's restart notice.
    EXPECT_TRUE(shows(text("restore_finished"))) << screenText();
    EXPECT_FALSE(shows(fnd::Bundle::mainBundle().localizedString("appRestartMsg", ""))) << screenText();
}

// The store file is compared byte for byte, which also catches a change that the record count
// would not show. The empty restart mark tells that the program was not asked to start again.
TEST_F(BackupScreensTest, AFailedRestoreLeavesStoreAndRestartMarkAndSaysSo) {
    addRecord("rent", 700);
    writeFile(PathUtil::documentInternalDataFolder() / "broken.ztbak", "not a store");
    // Read after addRecord, so that the record's own write is not taken for a change made by the
    // restore.
    const std::string before = bytesOf(storePath());
    refusedRestoreFromTheList("broken.ztbak");
    EXPECT_TRUE(shows(text("popup_message40"))) << screenText();
    EXPECT_EQ(bytesOf(storePath()), before);
    EXPECT_EQ(recordsNamed("rent"), 1);
    EXPECT_EQ(restartMark(), "");
}

// The running program keeps what it has loaded of its book when a file is
// refused: the lists, the month's start day and the lock stay as they were.
TEST_F(BackupScreensTest, AFailedRestoreKeepsWhatTheProgramHoldsOfItsBook) {
    addRecord("rent", 700);
    writeFile(PathUtil::documentInternalDataFolder() / "broken.ztbak", "not a store");
    // Set on the shared settings before the restore, so that the check for 15 at the end tells
    // whether the refusal left the value in memory alone.
    mb::PeriodSettings::shared().appStartDay = 15;
    // Plain auto drops a reference, so these three are copies of the lists, and a later reload
    // inside CommonData cannot change what they are compared with.
    const auto assets = CommonData::assetList();
    const auto categories = CommonData::categoryList();
    const auto currencies = CommonData::listCurrencyAll();
    // Without these two checks, lists that were empty from the start would compare equal and prove
    // nothing.
    ASSERT_FALSE(assets.empty());
    ASSERT_FALSE(categories.empty());
    refusedRestoreFromTheList("broken.ztbak");
    ASSERT_TRUE(shows(text("popup_message40"))) << screenText();
    EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 15);
    EXPECT_TRUE(CommonData::assetList() == assets) << CommonData::assetList().size();
    EXPECT_TRUE(CommonData::categoryList() == categories) << CommonData::categoryList().size();
    EXPECT_TRUE(CommonData::listCurrencyAll() == currencies) << CommonData::listCurrencyAll().size();
    EXPECT_EQ(recordsNamed("rent"), 1);
}

// The third section appears when there are files to show: two sections before the files are
// written, three after the reload.
TEST_F(BackupScreensTest, TheMenuListsFoundFilesAndAsksBeforeRestoringABackup) {
    openMenu();
    auto menu = top<SettingBackupView>();
    EXPECT_EQ(menu->numberOfSectionsInTableView(*menu->tableView()), 2);
    // Four of the five names are of a kind the menu lists; d.pdf is the one that must be left out.
    // The content does not matter, as nothing here is restored.
    for (const char* name : {"a.txt", "b.tsv", "c.ztbak", "x_quenta_android.db", "d.pdf"})
        writeFile(PathUtil::document() / name, "x");
    menu->reloadViewController();
    EXPECT_EQ(menu->numberOfSectionsInTableView(*menu->tableView()), 3);
    std::vector<std::string> found;
    for (const auto& row : menu->arrayDataThird()) found.push_back(row.text);
    // Sorted so that the check is about which files are found and not about the order in which the
    // menu holds them.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "b.tsv", "c.ztbak", "x_quenta_android.db"}));
    tap("c.ztbak");
    EXPECT_TRUE(shows(text("popup_message30"))) << screenText();
    // Answering no must end the matter: the restart mark, which a finished restore sets to
    // "restart", stays empty.
    tap(text("no_text"));
    EXPECT_EQ(restartMark(), "");
}

// Runs the records reset twice in one program, first keeping and then deleting the photo files.
// Records go in both rounds; the photo's file exists afterwards exactly when deletePhotos is
// false.
TEST_F(BackupScreensTest, ResettingOnlyRecordsKeepsOrDeletesThePhotoFilesAsChosen) {
    struct Case {
        bool deletePhotos;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        // Added again in each round, because the reset of the first round has removed the earlier
        // record.
        addRecord("groceries", 30);
        const fs::path photo = PathUtil::photoFolder() / "p1.jpg";
        writeFile(photo, "jpeg");
        // The photo needs a row as well as a file. Its entity number is looked up by name in
        // Z_PRIMARYKEY, so the test does not depend on the number the store gave to Photo.
        ASSERT_TRUE(StoreStack::shared()->myDB().exec(
            "INSERT INTO ZPHOTO (Z_ENT, Z_OPT, ZFILENAME, ZISDEL) VALUES ((SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'Photo'), 1, 'p1.jpg', 0)").ok());
        auto menu = std::make_shared<SettingBackupView>();
        app->settingNavi()->pushViewController(menu, false);
        mbtest::pump(0.5);
        // Calls the menu's action directly with the mode, without tapping through the choices that
        // lead to it.
        menu->didActionPassView(c.deletePhotos ? SettingBackupView::kModeResetRecordsDeletePhotos
                                               : SettingBackupView::kModeResetRecordsKeepPhotos);
        mbtest::pump(1);
        EXPECT_EQ(recordsNamed("groceries"), 0);
        EXPECT_EQ(fs::exists(photo), !c.deletePhotos);
        EXPECT_EQ(restartMark(), "restart");
        EXPECT_TRUE(shows(text("popup_message11"))) << screenText();
        // Closes the message and clears the mark, so that the second round's message and "restart"
        // come from its own reset and are not left over from the first.
        tap(text("ok_text"));
        app->setRestartStr("");
    }
}

// A fresh book is not an empty one: the old record is gone, yet the account list must have entries
// again.
TEST_F(BackupScreensTest, ResettingEverythingStartsAFreshBook) {
    addRecord("salary", 5000);
    auto menu = std::make_shared<SettingBackupView>();
    app->settingNavi()->pushViewController(menu, false);
    mbtest::pump(0.5);
    menu->didActionPassView(SettingBackupView::kModeResetAllKeepPhotos);
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("salary"), 0);
    EXPECT_FALSE(AssetRepository().getAssetList(false).empty());
    EXPECT_EQ(restartMark(), "restart");
}

// The reset goes through the data service; one that could not replace the
// store leaves the book, says so and asks for no restart.
TEST_F(BackupScreensTest, AResetTheStoreRefusesKeepsTheBookAndSaysSo) {
    addRecord("salary", 5000);
    mbtest::DataStandIn data;
    int resets = 0;
    // Stands for a store that could not be replaced: it counts the call and returns false. The
    // count of 1 proves that the reset reached the service, so the kept record is due to the
    // refusal and not to a reset that was never tried.
    data.onResetAllData = [&] {
        ++resets;
        return false;
    };
    auto menu = std::make_shared<SettingBackupView>();
    app->settingNavi()->pushViewController(menu, false);
    mbtest::pump(0.5);
    menu->didActionPassView(SettingBackupView::kModeResetAllKeepPhotos);
    mbtest::pump(1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(recordsNamed("salary"), 1);
    EXPECT_EQ(restartMark(), "");
    EXPECT_TRUE(shows(text("popup_message40"))) << screenText();
}

// Composes four kinds of mail and compares recipients, file name and MIME type. The feedback mail
// is the one with a recipient and without an attachment.
TEST_F(BackupScreensTest, EachMailTypeCarriesItsSubjectRecipientsAndAttachment) {
    addRecord("book", 20);
    const fs::path chosen = PathUtil::documentInternalDataFolder() / "20240101_101010.ztbak";
    ASSERT_TRUE(BackupUtil().backupDB(chosen));
    // Without given dates the spreadsheet is named after the program's day; the kit's fixed clock
    // makes that 2024-01-05.xlsx.
    auto excel = SettingBackupView::savedBackupFile(std::nullopt, std::nullopt);
    ASSERT_TRUE(excel);
    EXPECT_EQ(excel->displayFileName, "2024-01-05.xlsx");

    struct Case {
        // Picks the kind of mail on the composer it is given. The two cases that capture by
        // reference use excel and chosen, which are declared earlier and so outlive the table.
        std::function<void(MailComposerViewController&)> choose;
        bool toSupport;
        std::string attachment;
        std::string mime;
    };
    const Case cases[] = {
        {[](auto& m) { m.backupFileSent(); }, false, "backfile.ztbak", MailComposerViewController::kBackupMimeType},
        {[&](auto& m) { m.mailExcel(*excel); }, false, "2024-01-05.xlsx", MailComposerViewController::kExcelMimeType},
        {[&](auto& m) { m.settingBackupFile(chosen); }, false, "20240101_101010.ztbak",
         MailComposerViewController::kBackupMimeType},
        {[](auto& m) { m.mailFeedBack(); }, true, "", ""},
    };
    for (const auto& c : cases) {
        // A new composer for each case, so that no recipient or attachment of the case before can
        // show in the draft.
        MailComposerViewController mail;
        c.choose(mail);
        const auto draft = mail.composedDraft();
        EXPECT_EQ(draft.toRecipients.size(), c.toSupport ? 1u : 0u);
        // A draft without an attachment is read as an empty name and type, which is what the
        // feedback case expects.
        EXPECT_EQ(draft.attachment ? draft.attachment->fileName : "", c.attachment);
        EXPECT_EQ(draft.attachment ? draft.attachment->mimeType : "", c.mime);
        if (c.toSupport) EXPECT_NE(draft.htmlBody.find("<br />"), std::string::npos);
    }
}

TEST_F(BackupScreensTest, WithAMailAccountTheStoreGoesToTheOutboxWithoutOneTheScreenOffersOpenIn) {
    setMailAccount(true);
    // The record is shared by the whole process, so it is emptied first; otherwise mails of
    // earlier tests would count in the sizes below.
    sharing::MailComposer::clearRecord();
    openMenu();
    tap(text("config_button_text5_list1"));
    ASSERT_EQ(sharing::MailComposer::record().size(), 1u);
    const auto& sent = sharing::MailComposer::record()[0];
    EXPECT_EQ(sent.result, sharing::MailResult::Sent);
    const std::string eml = bytesOf(sent.file);
    EXPECT_NE(eml.find("filename=\"backfile.ztbak\""), std::string::npos);
    // Compares the first 76 characters, one full line of Base64 in a mail. They stand for the
    // store's first 57 bytes (76 / 4 * 3); a longer piece would run into the line break and not be
    // found.
    EXPECT_NE(eml.find(fnd::Base64::encode(bytesOf(storePath())).substr(0, 76)), std::string::npos);
    EXPECT_TRUE(shows(strings("Result: sent"))) << screenText();
    tap(text("ok_text"));
    EXPECT_TRUE(top<SettingBackupView>());

    setMailAccount(false);
    tap(text("config_button_text5_list1"));
    auto mail = top<MailComposerViewController>();
    ASSERT_TRUE(mail);
    // Still 1 from the first half of the test: without an account the tap opens the screen and
    // sends nothing.
    EXPECT_EQ(sharing::MailComposer::record().size(), 1u);
    EXPECT_FALSE(mail->settingBtn()->isHidden());
    EXPECT_FALSE(mail->btnLink()->isHidden());
    sharing::OpenIn::clearRecord();
    // The desktop's opener is recorded, not run.
    std::vector<host::Command> opened;
    // Returning 0 reports success for the command. The runner holds a reference to the local
    // vector, so it is taken away right after the tap, before an ASSERT could leave the test with
    // it still set.
    host::CommandRunner::setRunner([&](const host::Command& c) {
        opened.push_back(c);
        return 0;
    });
    tap(strings("Export data to other apps."));
    host::CommandRunner::setRunner(nullptr);
    ASSERT_EQ(sharing::OpenIn::record().size(), 1u);
    // Copied out of the record, because the record is cleared further down and the path is still
    // needed for the checks.
    const fs::path handed = sharing::OpenIn::record()[0].file;
    EXPECT_EQ(handed.parent_path(), PathUtil::documentInternalDataFolder());
    // A machine may have no opener. Then no command is expected, and the message check below
    // follows the recorded taken flag in either case.
    if (!sharing::OpenIn::opener().empty()) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].arguments, std::vector<std::string>{handed.string()});
    }
    // It says where the file is, and whether a program took it.
    const bool taken = sharing::OpenIn::record()[0].taken;
    EXPECT_TRUE(shows(fnd::format(text(taken ? "export_handed" : "export_no_program"), handed.string()))) << screenText();
    tap(text("ok_text"));

    // No program opens it: the person is told so, with the place of the file.
    sharing::OpenIn::clearRecord();
    host::CommandRunner::setRunner([](const host::Command&) { return 3; });
    tap(strings("Export data to other apps."));
    host::CommandRunner::setRunner(nullptr);
    ASSERT_EQ(sharing::OpenIn::record().size(), 1u);
    EXPECT_FALSE(sharing::OpenIn::record()[0].taken);
    EXPECT_TRUE(shows(fnd::format(text("export_no_program"), sharing::OpenIn::record()[0].file.string())))
        << screenText();
}

TEST_F(BackupScreensTest, TheDashboardSpreadsheetGoesThroughTheMailScreen) {
    // The navigator hands back a general screen; the cast gives null if it is of another type, and
    // the ASSERT stops before it is used.
    auto screen = std::dynamic_pointer_cast<MailComposerViewController>(
        Navigator::current().makeExcelMail(std::nullopt, std::nullopt));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->mailType(), MailComposerViewController::kTypeExcel);
    EXPECT_NE(screen->composedDraft().subject.find(" - Excel 2024-01-05"), std::string::npos);
    EXPECT_TRUE(screen->composedDraft().attachment.has_value());
}

// Feeds seven made-up items to the list and compares the finished row titles, which covers filter,
// order and marks at once. The temporary home must come first, since the items' files are written
// below its iCloud folder.
TEST(iCloudList, OwnerFilterRowsAndSort) {
    mbtest::TempHome home;
    const std::string v = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // Builds one item and writes its file. The seconds in `at` matter just by their order: the
    // larger, the newer, the higher in the list.
    auto item = [](std::string name, double at, std::string status = sharing::kUbiquityCurrent, bool up = false) {
        sharing::UbiquityItem i;
        i.fileName = name;
        i.path = fnd::DataHome::icloud() / "Documents" / "InternalData" / name;
        writeFile(i.path, "x");
        i.creationDate = fnd::Date::fromReferenceSeconds(at);
        i.downloadingStatus = status;
        i.isUploading = up;
        return i;
    };
    auto placeholder = item("20240103_101010.ztbak", 30, sharing::kUbiquityNotDownloaded);
    // The helper has written this file too; it is removed because an item that is not downloaded
    // has no content at its path.
    fs::remove(placeholder.path);
    const std::vector<sharing::UbiquityItem> items = {
        item("20240105_e_14_Pro_AUTO.ztbak", 50),
        item(v + "_20240105_e_14_Pro_AUTO.ztbak", 60),
        item(v + "_20240106_101010.ztbak", 70),
        item("notes.txt", 80),
        item("old.Zentally2", 10),
        item("20240104_1.ztbak.gz", 40, sharing::kUbiquityCurrent, true),
        placeholder,
    };
    std::vector<std::string> rows;
    for (const auto& f : iCloudBackupViewController::listOf(items)) rows.push_back(iCloudBackupViewController::rowTitle(f));
    // Newest first, by the times 70, 60 or 50, 40, 30 and 10. The prefix in v is not shown, the
    // two AUTO items leave one row, and notes.txt is dropped though it is the newest. An arrow up
    // marks an upload under way, an arrow down a file still to be fetched.
    EXPECT_EQ(rows, (std::vector<std::string>{"20240106_101010.ztbak", "20240105_e_14_Pro_AUTO.ztbak",
                                              "↑ 20240104_1.ztbak.gz", "↓ 20240103_101010.ztbak",
                                              "old.Zentally2"}));
}

TEST_F(BackupScreensTest, TheiCloudScreenBacksUpFetchesAPlaceholderAndRestores) {
    addRecord("trip", 300);
    openMenu();
    tap(strings("iCloud"));
    auto screen = top<iCloudBackupViewController>();
    ASSERT_TRUE(screen);
    tap(text("config_google_drive_backup"));
    EXPECT_TRUE(shows(strings("Export completed."))) << screenText();
    tap(text("ok_text"));
    ASSERT_EQ(screen->fileList().size(), 1u);
    // A copy, since the list is rebuilt when the file's state changes; its name and path are used
    // to the end of the test.
    const auto file = screen->fileList()[0];
    // Drops the local content and keeps the item, so the list must still have one row, now marked
    // as not downloaded.
    ASSERT_TRUE(sharing::UbiquityQuery::evictUbiquitousItem(file.filePath));
    mbtest::pump(0.5);
    ASSERT_EQ(screen->fileList().size(), 1u);
    EXPECT_EQ(screen->fileList()[0].iCloudDownStatus, sharing::kUbiquityNotDownloaded);
    // The first tap on a placeholder fetches it and its title carries the arrow; once it is
    // current, the plain name is tapped to restore it.
    tap("↓ " + file.fileName);
    mbtest::pump(0.5);
    EXPECT_EQ(screen->fileList()[0].iCloudDownStatus, sharing::kUbiquityCurrent);

    ASSERT_TRUE(StoreStack::shared()->myDB().exec("UPDATE ZINOUTCOME SET ZISDEL = 1 WHERE ZCONTENT = 'trip'").ok());
    tap(file.fileName);
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("trip"), 1);
    // The restore leaves the chosen file under its own name in the temporary folder.
    EXPECT_TRUE(fs::exists(PathUtil::documentTempDirectory() / file.fileName));
}


TEST_F(BackupScreensTest, ARestoreTheServerDidNotTakeIsUploadedBeforeTheNextSync) {
    addRecord("rent", 700);
    const fs::path file = PathUtil::documentInternalDataFolder() / "r.ztbak";
    ASSERT_TRUE(BackupUtil().backupDB(file));
    // Signed in, the stack moves to the user's (new, empty) store.
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    // Empties the book after the sign-in, so that a count of 1 later can come only from the
    // restored file.
    StoreStack::shared()->cleanAllData();
    ASSERT_EQ(recordsNamed("rent"), 0);
    // The server refuses the upload until it is told to take it. Screens
    // that appear after the restore may ask for a sync too; each such sync
    // must try the upload first and sync nothing while it is refused.
    bool serverTakes = false;
    int uploads = 0, syncs = 0;
    mbtest::CloudStandIn cloud;
    cloud.onUploadSqliteRestoreFile = [&](const std::string&, std::function<void(const std::string&)> done) {
        ++uploads;
        done(serverTakes ? "" : "network down");
    };
    cloud.onSyncAll = [&] { ++syncs; };
    openMenu();
    auto menu = top<SettingBackupView>();
    BackupRestore::restoreFilePath(menu, file);
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("rent"), 1);
    // At least one, not exactly one, because screens appearing after the restore may ask for a
    // sync and so try again.
    EXPECT_GE(uploads, 1);
    EXPECT_TRUE(BackupRestore::isRestoreUploadPending());

    // A sync while the server still refuses: no sync over the restored book.
    const int refused = uploads;
    app->cloudSyncTabSelect(false);
    mbtest::pump(0.5);
    EXPECT_GT(uploads, refused);
    EXPECT_EQ(syncs, 0);
    EXPECT_TRUE(BackupRestore::isRestoreUploadPending());

    serverTakes = true;
    app->cloudSyncTabSelect(false);
    mbtest::pump(0.5);
    // Taken after the accepted upload; the last sync must leave it unchanged while syncs goes from
    // 1 to 2.
    const int taken = uploads;
    EXPECT_EQ(syncs, 1) << "one sync, once the server has the restored book";
    EXPECT_FALSE(BackupRestore::isRestoreUploadPending());
    app->cloudSyncTabSelect(false);
    mbtest::pump(0.5);
    EXPECT_EQ(uploads, taken) << "nothing is uploaded again";
    EXPECT_EQ(syncs, 2);
}

}  // namespace
}  // namespace backuptest
