#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

// The account settings menu: account groups, the account list, the totals
// list, the transfer-as-expense list, the deleted accounts, how credit-card
// spending counts (settings row -30009) and, in Korean, the card usage
// targets.
class SettingAccViewCon : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 46;

    std::shared_ptr<ui::TableView> tableSubView;

    // The rows' titles in order.
    std::vector<std::string> rowTitles() const;
    // Stores the card accounting choice (0 purchases, 1 payments).
    void setCardAccounting(int choice);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<SettingAccViewCon> self();
    void chooseCardAccounting();
};
