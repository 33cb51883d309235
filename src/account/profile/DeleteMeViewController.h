#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "platform/foundation/Date.h"

class CommonButton;
namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The first step of deleting the cloud account: what the deletion means, an
// offer to keep the book on this device first (the data download: two
// syncs, every photo of the book, then a backup file in the book's backup
// folder), and the agreement that opens the password step. The download
// says when its copy may lack the newest changes, because a sync failed,
// instead of reporting success.
class DeleteMeViewController : public BaseViewController {
  public:
    static constexpr const char* kPhotoDownloadComplete = "PhotoDownloadComplete";
    static constexpr double kDataDownHeight = 156;
    static constexpr const char* kBackupExtension = "ztbak";

    DeleteMeViewController();
    // A screen registered for the end of the photo download.
    static std::shared_ptr<DeleteMeViewController> init();

    bool isAgree() const { return isAgree_; }
    bool isHideDataDown() const { return isHideDataDown_; }
    void setIsHideDataDown(bool hide) { isHideDataDown_ = hide; }
    const std::shared_ptr<CommonButton>& btnAgree() const { return btnAgree_; }
    const std::shared_ptr<CommonButton>& btnAgreeClear() const { return btnAgreeClear_; }
    const std::shared_ptr<CommonButton>& btnOk() const { return btnOk_; }
    const std::shared_ptr<CommonButton>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<CommonButton>& btnDownLoadMyData() const { return btnDownLoadMyData_; }
    const std::shared_ptr<ui::View>& viewDataDown() const { return viewDataDown_; }

    void didTabBtnAgree();
    void didTabBtnDownLoadMyData();
    void downloadSqlite();
    void _downloadSqliteFile();
    void photoDownloadComplete();
    void didTabBtnOk();

    // The backup file's name: the app's name, the e-mail address before its
    // "@", the book's name and the time ("yy-M-d-hhmmss"), each cut to one
    // safe file-name part, joined by "_", with the backup extension.
    static std::string backupFileName(const std::string& appName, const std::string& email,
                                      const std::string& bookName, fnd::Date when);
    // The text as one file-name part: no path separators, no control
    // characters, not "." or "..", at most 80 bytes (whole characters).
    static std::string safeNamePart(const std::string& text);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void makeViews();
    void showDownloadResult(bool copied, bool syncsOk);

    bool isAgree_ = false;
    bool isHideDataDown_ = false;
    // Set while a data download runs: whether both of its syncs succeeded.
    std::optional<bool> pendingSyncsOk_;
    bool firstSyncOk_ = false;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::Label> lblTitle_, lblTop_;
    std::shared_ptr<ui::View> viewNotice_;
    std::shared_ptr<ui::Label> lblNotice_[3];
    std::shared_ptr<ui::Label> lblNoticeCheck_[3];
    std::shared_ptr<ui::View> viewDataDown_;
    std::shared_ptr<ui::Label> lblMiddle_, lblDes1_;
    std::shared_ptr<CommonButton> btnDownLoadMyData_;
    std::shared_ptr<ui::View> viewBottom_;
    std::shared_ptr<ui::Label> lblBottomDes_;
    std::shared_ptr<CommonButton> btnAgree_, btnAgreeClear_, btnCancel_, btnOk_;
};
