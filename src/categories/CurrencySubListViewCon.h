#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "online/CurrencyRateClient.h"
#include "screenkit/controls/HButton.h"
#include "platform/ui/TableView.h"

class Currency;
class CurrencyListViewCon;

// The book's sub-currencies with their rates against the main currency:
// added through the currency list, edited in the currency editor, hidden,
// reordered, and refreshed from the rate server with the round button.
class CurrencySubListViewCon : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    static constexpr double kButtonSide = 50;
    // Seconds before the refresh asks, and after its answer before the
    // button takes taps again.
    static constexpr double kRefreshDelay = 0.3;
    static constexpr double kRefreshPause = 3;

    CurrencySubListViewCon();

    // Runs when the screen leaves its navigation stack.
    std::function<void()> currencySubListViewConCloseAction;

    const std::vector<std::shared_ptr<Currency>>& dpArray() const { return dpArray_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    const std::shared_ptr<HButton>& btnUpdate() const { return btnUpdate_; }
    const std::shared_ptr<CurrencyListViewCon>& curListViewcon() const { return curListViewcon_; }

    // The text of a row: "<left> = <right>".
    std::string rowText(const Currency& currency) const;
    std::string rowDetail(const Currency& currency) const;

    void reloadViewController() override;
    // Tag 0 adds, tag 1 switches edit mode.
    void didTabRightBtn(ui::Control& sender);
    void didTabBtnUpdate();
    void successCurrencyUrlReturn(const std::optional<CurrencyRateReply>& reply);
    void failCurrencyUrlReturn();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void moveRowAtIndexPath(ui::TableView& tableView, ui::IndexPath from,
                            ui::IndexPath to) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;


  private:
    void layoutRightButton();
    void loadingFinsh();

    std::vector<std::shared_ptr<Currency>> dpArray_;
    std::shared_ptr<ui::TableView> tableSubView_;
    std::shared_ptr<HButton> btnUpdate_;
    std::shared_ptr<CurrencyListViewCon> curListViewcon_;
    bool wasInStack_ = false;
};
