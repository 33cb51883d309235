#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class Asset;
class Etc;

// The words that steer message reading, in one of two lists: the accounts
// with message keywords (a message containing one is booked to that
// account) or the words removed from every payee a message gives.
class SmsFilterViewCon : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr int kKeywordList = 1874;
    static constexpr int kRemovalWordList = 5372;
    static constexpr double kRowHeight = 46;

    static std::shared_ptr<SmsFilterViewCon> initSmsFilterViewCon(int dataType);
    explicit SmsFilterViewCon(int dataType);

    void reloadViewController() override;
    // The add button: the keyword editor or the word editor, in add mode.
    void addCustomMacroByAsset();
    // The delete-mode button.
    void dataDeleteButton();
    void changeModeEditClose() override;

    int dataType() const { return dataType_; }
    const std::vector<std::shared_ptr<Asset>>& accounts() const { return accounts_; }
    const std::vector<std::shared_ptr<Etc>>& words() const { return words_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }
    const std::shared_ptr<ui::Label>& helpLabel() const { return help_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

  private:
    bool isKeywordList() const { return dataType_ == kKeywordList; }
    int rowCount() const;
    void layoutEditMode();
    void setNaviButtons();

    int dataType_;
    std::vector<std::shared_ptr<Asset>> accounts_;
    std::vector<std::shared_ptr<Etc>> words_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Label> help_;
};
