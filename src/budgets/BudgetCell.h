#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "storage/BudgetModel.h"

// One budget row. The gauge row (type 0): the title and budget amount on the
// left, a track with the used share filled and its percent inside, the used
// amount under the track, the rest on the right and a thin today line across
// the track. The plain row (type 1): the title and one amount.
//
// The owner sets the type, the model and the texts; layoutSubviews places
// everything from the row's size and recolours the fill and the used text by
// the over-budget rule (the model's rest below zero reads red).
class BudgetCell : public ui::TableViewCell {
  public:
    static constexpr int kGauge = 0;
    static constexpr int kPlain = 1;
    static constexpr double kTrackTop = 10;
    static constexpr double kTrackHeight = 23;
    static constexpr double kFillHeight = 22;

    explicit BudgetCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1,
                        std::string reuseIdentifier = {});

    int budgetCellType = kGauge;
    std::optional<BudgetModel> budgetModel;
    // The used amount's colour while within budget (unset: the theme's
    // blue); over budget it reads red whatever this says.
    std::optional<ui::Color> spendColor;

    const std::shared_ptr<ui::View>& gageBase() const { return gageBase_; }
    const std::shared_ptr<ui::View>& dpGageMiddle() const { return dpGageMiddle_; }
    const std::shared_ptr<ui::View>& lineToday() const { return lineToday_; }
    const std::shared_ptr<ui::Label>& dpPercentLabel() const { return dpPercentLabel_; }
    const std::shared_ptr<ui::Label>& dpTitleLabel() const { return dpTitleLabel_; }
    const std::shared_ptr<ui::Label>& dpBudgetLabel() const { return dpBudgetLabel_; }
    const std::shared_ptr<ui::Label>& dpSpendLabel() const { return dpSpendLabel_; }
    const std::shared_ptr<ui::Label>& dpLeftLabel() const { return dpLeftLabel_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    // The today line across the track at the share of the period gone
    // (0 … 100); hidden for a negative share or a hidden track.
    void placeTodayLine(float percentToDay);

    std::string className() const override { return "BudgetCell"; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> gageBase_;
    std::shared_ptr<ui::View> dpGageMiddle_;
    std::shared_ptr<ui::View> lineToday_;
    std::shared_ptr<ui::Label> dpPercentLabel_;
    std::shared_ptr<ui::Label> dpTitleLabel_;
    std::shared_ptr<ui::Label> dpBudgetLabel_;
    std::shared_ptr<ui::Label> dpSpendLabel_;
    std::shared_ptr<ui::Label> dpLeftLabel_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
