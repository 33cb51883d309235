#pragma once

#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// One month of the sums list, 52 points high: the month's name in bold with
// its first and last day under it, income and expense on the right with the
// net under the expense; a button over the whole header takes its taps.
class PeriodSumAmountHeaderView : public ui::View {
  public:
    static constexpr double kHeight = 52;

    explicit PeriodSumAmountHeaderView(const ui::Rect& frame = {});

    bool isToDay = false;  // kept; it changes nothing in the look
    std::shared_ptr<ui::Label> periodTopLabel, periodBottomLabel, expensesSumLabel, incomeSumLabel,
        bottomLeftLabel, bottomRightLabel;
    std::shared_ptr<ui::View> lineTop, lineBottom;
    std::shared_ptr<CommonButton> secBtn;

    void layoutSubviews() override;
    std::string className() const override { return "PeriodSumAmountHeaderView"; }
};
