#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "foundation/BackupFile.h"
#include "platform/sharing/MailComposer.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The one screen that mails a file or a text: the store as a backup, a
// chosen backup file, a spreadsheet, feedback, or a report of a badly read
// bank message. With a mail account the
// composer takes the mail (the outbox); without one the screen explains,
// links to the mail set-up help and, for the store and the spreadsheet,
// offers the file to other apps.
class MailComposerViewController : public BaseViewController {
  public:
    static constexpr int kTypeBackup = 1;
    static constexpr int kTypeFeedback = 2;
    static constexpr int kTypeExcel = 4;
    static constexpr int kTypeReportSms = 5;
    static constexpr int kTypeBackupFile = 9;
    static constexpr const char* kBackupMimeType = "application/vnd.com.korvaneapps.zentally";
    static constexpr const char* kExcelMimeType = "application/vnd.ms-excel";
    // The support address and the help page are settings (user defaults of
    // these keys), with these values unless set.
    static constexpr const char* kSupportAddressKey = "SupportMailAddress";
    static constexpr const char* kSupportAddressDefault = "support@mirabook.invalid";
    static constexpr const char* kMailHelpUrl = "https://support.mirabook.invalid/mail-setup";

    void backupFileSent() { mailType_ = kTypeBackup; }
    void mailFeedBack() { mailType_ = kTypeFeedback; }
    void mailExcel(BackupFile file) {
        mailType_ = kTypeExcel;
        excelFile_ = std::move(file);
    }
    void settingBackupFile(std::filesystem::path path) {
        mailType_ = kTypeBackupFile;
        backupPath_ = std::move(path);
    }
    void mailReportSmsBug() { mailType_ = kTypeReportSms; }
    void setMailTitle(std::string title) { mailTitle_ = std::move(title); }

    int mailType() const { return mailType_; }
    // The mail the composer gets for the type set; no attachment when the
    // file cannot be read.
    sharing::MailDraft composedDraft() const;
    static std::string feedBackMailDefaultBodyTemplate();
    // The report of how the pasted text reads now (a fresh parse) with the
    // device lines and the parked message texts.
    static std::string getEmailBodyForReportSmsBug();
    static std::string supportAddress();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void showPicker();
    void displayComposerSheet();
    void exportDBFile();
    void exportExcelFile();

    const std::shared_ptr<ui::Label>& message() const { return message_; }
    const std::shared_ptr<ui::Button>& settingBtn() const { return settingBtn_; }
    const std::shared_ptr<ui::Button>& btnLink() const { return btnLink_; }

  private:
    void handOver(const std::filesystem::path& file);
    void tellExport(const char* key, const std::string& path = {});
    void finished(sharing::MailResult result);

    int mailType_ = kTypeBackup;
    BackupFile excelFile_;
    std::filesystem::path backupPath_;
    std::string mailTitle_;
    std::shared_ptr<ui::Label> message_;
    std::shared_ptr<ui::Button> settingBtn_;
    std::shared_ptr<ui::Button> btnLink_;
};
