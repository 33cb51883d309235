#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/RecoveryFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "screenkit/base/BaseViewController.h"


// The import of a tab-separated text file: every data line with its first
// problem, the fixes for the problems (the date order, a missing account,
// category, sub-category or currency, or the line opened in the entry
// screen), the save of every problem-free line at once and the swipe that
// deletes a line from the file.
class RecoverFromFile : public BaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
  public:
    using DateOrder = RecoveryLineReader::DateOrder;
    static constexpr double kRowHeight = 52;
    static constexpr double kReadDelay = 0.01;
    static constexpr double kSaveDelay = 0.3;
    static constexpr double kPushDelay = 0.5;
    // Between two batches of the bulk save: the window draws the progress
    // and takes a tap on Cancel.
    static constexpr double kSaveStepDelay = 0.001;

    static std::shared_ptr<RecoverFromFile> initRecoverFromFile(std::string fileName);

    const std::string& fileNameStr() const { return fileNameStr_; }
    DateOrder recoveryDateFormat() const { return recoveryDateFormat_; }
    void setRecoveryDateFormat(DateOrder order) { recoveryDateFormat_ = order; }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<ui::ViewController>& moneyInput() const { return moneyInput_; }

    // Reads the file again and lists its lines.
    void getData();
    // The bulk save (the navigation bar's button): after the overlay shows,
    // a batch of lines a turn of the main loop, with its progress and a
    // Cancel that leaves the book and the file as they were.
    void saveBtnSelected();
    void saveAction();
    void cancelSave();
    bool isSaving() const { return save_ != nullptr; }
    // Opens line n in the entry screen.
    void goAdd(std::size_t n);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;

  private:
    void dateOrderSheet(const std::string& message);
    void fixSheet(const RecoveryData::Problem& problem);
    void askAddCurrency(const std::string& iso);
    void push(std::shared_ptr<ui::ViewController> screen, double delay);
    void saveNextBatch();
    void showProgress();
    void endSave();

    std::string fileNameStr_;
    DateOrder recoveryDateFormat_ = DateOrder::Unknown;
    RecoveryFile file_;
    std::size_t selectedIndex_ = 0;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ViewController> moneyInput_;
    std::unique_ptr<RecoveryFile::Save> save_;
    std::shared_ptr<ui::View> progress_;
    std::shared_ptr<ui::Label> progressLabel_;
    std::shared_ptr<ui::Button> cancel_;
};
