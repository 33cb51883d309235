#pragma once

#include <memory>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The header of one day of the record list: the day of the month, a
// weekday badge (red on Sunday, blue on Saturday), year and month, and the
// day's income and expense, all inside one header-wide button. The list
// fills the texts; the header places and colours them.
class TxTableHeaderView : public ui::View {
  public:
    TxTableHeaderView();
    std::shared_ptr<CommonButton> secBtn;
    std::shared_ptr<ui::Label> dayLabel, yyyyMM, weekLabel, outLabel, inLabel;
    std::shared_ptr<ui::View> lineTop, lineBottom;
    int checkWeekday = 1;  // 1 Sunday … 7 Saturday

    void layoutSubviews() override;
    std::string className() const override { return "TxTableHeaderView"; }
};
