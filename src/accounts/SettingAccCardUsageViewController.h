#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class Asset;

// A card of the usage-target list: its name, the basis (one month or three)
// and the target amount.
class CardUsageCell : public ui::TableViewCell {
  public:
    explicit CardUsageCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<OverlapAwesomeButton> btnCardUsageType;
    std::shared_ptr<CommonButton> btnChevronDown;
    std::shared_ptr<CommonButton> btnCardUsageAmount;
    std::shared_ptr<ui::View> lineTop, lineBottom, bottomBorder;

    void layoutSubviews() override;
    std::string className() const override { return "CardUsageCell"; }
};

// Every credit and debit card with its usage target, from account detail
// and the account settings. The basis is chosen from a sheet and saved at
// once; the amount opens the target entry.
class SettingAccCardUsageViewController : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
  public:
    // The target shown for a card that has none.
    static constexpr double kDefaultTarget = 300000;

    SettingAccCardUsageViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return 52;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }

    // The basis sheet of the row's card; the amount entry of the row's card.
    void chooseType(int row);
    void setType(int row, int basis);
    void editAmount(int row);

    // The basis text and the target of a card as the list shows them.
    static std::string typeText(const Asset& card);
    static double targetOf(const Asset& card);

    std::shared_ptr<ui::TableView> tableSubView;
    std::vector<std::shared_ptr<Asset>> arrayAsset;
    std::shared_ptr<CommonButton> btnSelected;
    std::shared_ptr<ui::View> viewBgWhite;
    std::shared_ptr<ui::Label> lblHelp1, lblHelp2;
    std::shared_ptr<CommonButton> btnHelpMore;

  private:
    void layoutHeader();
};
