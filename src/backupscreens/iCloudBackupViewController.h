#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "backup/iCloudFile.h"
#include "platform/sharing/UbiquityQuery.h"
#include "platform/ui/TableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The backups in the iCloud container that belong to the current owner or
// to every owner: make one, fetch one that is only in iCloud, restore,
// delete. The rows follow the container's query.
class iCloudBackupViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr double kRestoreDelay = 0.1;
    static constexpr const char* kDownArrow = "↓ ";
    static constexpr const char* kUpArrow = "↑ ";

    const std::vector<iCloudFile>& fileList() const { return fileList_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }
    const std::shared_ptr<ui::Button>& saveBtn() const { return saveBtn_; }

    // The rows of the query's items: backup names only, present or not yet
    // downloaded, the owner's or shared, newest first.
    static std::vector<iCloudFile> listOf(const std::vector<sharing::UbiquityItem>& items);
    static std::string rowTitle(const iCloudFile& file);

    void queryDidFinishGathering(const std::vector<sharing::UbiquityItem>& items);
    void backupiCloud();
    void restoreiCloudFileWithUrl(const std::filesystem::path& path);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;

  private:
    void alert(const std::string& text);
    void setRightButton();

    std::vector<iCloudFile> fileList_;
    std::shared_ptr<sharing::UbiquityQuery> iCloudQuery_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> lblHelp_;
    std::shared_ptr<ui::Button> saveBtn_;
};
