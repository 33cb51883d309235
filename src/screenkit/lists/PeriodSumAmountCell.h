#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// One week of the sums list, 52 points high: the period on the left (its
// dates under it), income and expense on the right with the net under the
// expense. The current week has the selected background.
class PeriodSumAmountCell : public ui::TableViewCell {
  public:
    static constexpr double kHeight = 52;
    static constexpr const char* kReuseIdentifier = "PeriodSumAmountCell";

    explicit PeriodSumAmountCell(const std::string& reuseIdentifier = kReuseIdentifier);

    bool isToDay = false;
    std::optional<ui::Color> customBgColor;
    double periodTopLabelLeftPadding = 15;
    std::shared_ptr<ui::Label> periodTopLabel, periodBottomLabel, expensesSumLabel, incomeSumLabel,
        bottomLeftLabel, bottomRightLabel;
    std::shared_ptr<ui::View> lineTop, lineBottom;

    void layoutSubviews() override;
    std::string className() const override { return "PeriodSumAmountCell"; }
};
