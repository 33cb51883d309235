#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "foundation/BackupFile.h"
#include "platform/ui/TableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The backups on the device (view type 1777: list, make, hand to another
// app, restore, mail, delete) and the offer of this book to the other
// edition (21234: makes the hand-over file and hands it on), and the ask
// for the other edition's data (21233: opens that edition, then closes).
class BackupFileDisplayViewCon : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    static constexpr int kViewTypeDevice = 1777;
    static constexpr int kViewTypeOffer = 21234;
    static constexpr int kViewTypeAsk = 21233;
    static constexpr double kAskDelay = 0.5;
    static constexpr double kRestoreDelay = 0.1;

    static std::shared_ptr<BackupFileDisplayViewCon> initBackupFileDisplayViewCon(int viewType);

    int viewType() const { return viewType_; }
    const std::vector<BackupFile>& fileList() const { return fileList_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }
    const std::shared_ptr<ui::Button>& saveBtn() const { return saveBtn_; }

    void getBackupFileList();
    void createBackupFile();
    void sendLiteData();
    // The address the 21233 screen opens (the other edition's scheme).
    void setStrUrlGetDataApp(std::string url) { strUrlGetDataApp_ = std::move(url); }
    const std::string& strUrlGetDataApp() const { return strUrlGetDataApp_; }
    void getLiteData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;

  private:
    void rowSheet(const BackupFile& file);
    void offer(const std::filesystem::path& path);
    void failedAlert(const std::string& text);
    void setRightButton();

    int viewType_ = kViewTypeDevice;
    std::string strUrlGetDataApp_;
    std::vector<BackupFile> fileList_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> lblHelp_;
    std::shared_ptr<ui::Button> saveBtn_;
};
