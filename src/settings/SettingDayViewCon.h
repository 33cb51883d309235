#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class HActionSheet;

// The transaction settings: twelve book-wide settings of how records are
// entered, ordered, grouped into periods and shown. Each choice is made in a
// bottom sheet and written at once into its settings row; the month start
// day opens its own page.
class SettingDayViewCon : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    static constexpr int kRows = 12;
    static constexpr double kRowHeight = 44;
    static constexpr double kNaviReloadDelay = 0.4;

    static std::shared_ptr<SettingDayViewCon> init();
    SettingDayViewCon();

    // The stored time-display value of a row of the time sheet, and back
    // (-1: no row marked).
    static int inputTypeInt(int sheetRow);
    static int sheetRowOfInputType(int value);
    // The detail text the list shows for the row.
    std::string detailText(int row) const;
    // The sheet the row's tap opens, while it is open.
    const std::shared_ptr<HActionSheet>& openSheet() const { return sheet_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    void reloadViewController() override;
    void didSelectedActionSheet();
    void didClosedActionSheet();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    std::string labelText(int row) const;
    void openSheetOfRow(int row);
    void store(int type, const std::string& value);
    void resetAutoComplete();

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<HActionSheet> sheet_;
    // What the open sheet's chosen row stores.
    std::function<void(int)> sheet_choice_;
    int tappedRow_ = -1;
};
