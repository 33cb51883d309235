#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the amounts by period: the default row (label and amount) or a
// period row (the period in a bordered box, marked in the active colour
// when it holds today, and its amount in force).
class BudgetValueCell : public ui::TableViewCell {
  public:
    explicit BudgetValueCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                             std::string reuseIdentifier = {});

    bool isDefault = false;
    bool isToDay = false;
    // Width of the period box of a period row.
    double periodWidth = 56;

    const std::shared_ptr<ui::Label>& aTitleLabel() const { return aTitleLabel_; }
    const std::shared_ptr<ui::Label>& cTitleLabel() const { return cTitleLabel_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    std::string className() const override { return "BudgetValueCell"; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> aTitleLabel_;
    std::shared_ptr<ui::Label> cTitleLabel_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
