/*
 * Declares a menu screen that acts as data source and delegate of its own table. The row lists are
 * the shared state: reloading fills them, the table callbacks read them, and a tap hands one row
 * to the dispatcher. The reset mode carries two choices through the passcode step, what to clear
 * and whether photo files go too.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "foundation/BackupFile.h"
#include "platform/foundation/Date.h"
#include "platform/ui/TableView.h"

// The backup and restore menu: the iCloud and device backup lists, the
// store and a period's spreadsheet by mail, the import help, the two
// resets, and the files of the documents folder that can be imported or
// restored.
class SettingBackupView : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    // The key decides what a tap does, the text is what the cell shows. In the file section the
    // key is a path.
    struct Row {
        std::string key;
        std::string text;
    };
    // Reset confirmations of the passcode screen.
    static constexpr int kModeResetAllKeepPhotos = 7;
    // Has to stay one above its keeping counterpart, as does the records pair below:
    // showAlertDeletePhoto() adds 1 to get from one to the other.
    static constexpr int kModeResetAllDeletePhotos = 8;
    static constexpr int kModeResetRecordsKeepPhotos = 9;
    static constexpr int kModeResetRecordsDeletePhotos = 10;
    // Delays are in seconds. This one also holds back the spreadsheet export after a period is
    // picked.
    static constexpr double kRestoreDelay = 0.1;
    static constexpr double kResetDelay = 0.3;
    static constexpr double kAskPhotoDelay = 0.5;

    const std::vector<Row>& arrayDataFirst() const { return first_; }
    const std::vector<Row>& arrayDataSecond() const { return second_; }
    const std::vector<Row>& arrayDataThird() const { return third_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    bool isDeletePhoto() const { return isDeletePhoto_; }

    void reloadViewController() override;
    void didActionPassView(int mode);
    // Writes the spreadsheet of the days into the documents folder.
    static std::optional<BackupFile> savedBackupFile(std::optional<fnd::Date> start,
                                                     std::optional<fnd::Date> end);
    // Both resets read isDeletePhoto_, which didActionPassView() sets first; called directly
    // before that, they leave the photo files alone.
    void reSetDataAll();
    void reSetDataOnlyInOut();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;

  private:
    const std::vector<Row>& rows(int section) const;
    void tapped(const Row& row, int section);
    void excelExport();
    void askReset(bool all);
    void showAlertDeletePhoto(bool all);
    void deleteAllPhotoFile();
    void resetComplete();
    void setRightButton();

    // In section order 0, 1 and 2; only the third can be edited.
    std::vector<Row> first_, second_, third_;
    std::shared_ptr<ui::TableView> table_;
    bool isDeletePhoto_ = false;
};
