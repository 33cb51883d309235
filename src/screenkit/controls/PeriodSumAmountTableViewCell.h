#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// One period (a month or a year) of an account's monthly and annual lists:
// its name and days on the left, income and expense on the right with a
// second line under each. The list fills every text; the cell only lays
// them out, and marks the current period.
class PeriodSumAmountTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "PeriodSumAmountTableViewCell";

    explicit PeriodSumAmountTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<ui::Label> periodTopLabel;
    std::shared_ptr<ui::Label> periodBottomLabel;  // hidden while empty
    std::shared_ptr<ui::Label> expensesSumLabel;
    std::shared_ptr<ui::Label> incomeSumLabel;
    std::shared_ptr<ui::Label> bottomLeftLabel;
    std::shared_ptr<ui::Label> bottomRightLabel;
    std::shared_ptr<ui::View> lineTop;     // hidden until shown
    std::shared_ptr<ui::View> lineBottom;  // hidden until shown
    bool isToDay = false;

    void layoutSubviews() override;
    std::string className() const override { return "PeriodSumAmountTableViewCell"; }
};
