/*
 * Draws one row of a budget's amounts in either of two looks. The constructor makes the subviews
 * once, and layoutSubviews restyles and places them from isDefault, isToDay and periodWidth. Those
 * fields are plain data, so whoever changes them must request a new layout for the change to show.
 */
#include "budgets/BudgetValueCell.h"

#include "screenkit/controls/ControlLines.h"
#include "screenkit/theme/AppTheme.h"

BudgetValueCell::BudgetValueCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    aTitleLabel_ = std::make_shared<ui::Label>();
    aTitleLabel_->setAdjustsFontSizeToFitWidth(true);
    aTitleLabel_->setMinimumScaleFactor(0.5);
    addSubview(aTitleLabel_);
    cTitleLabel_ = std::make_shared<ui::Label>();
    cTitleLabel_->setTextAlignment(ui::TextAlignment::Right);
    cTitleLabel_->setAdjustsFontSizeToFitWidth(true);
    cTitleLabel_->setMinimumScaleFactor(0.5);
    addSubview(cTitleLabel_);
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);
    // layoutSubviews colours this view through selectedBackgroundView(), so it has to exist before
    // the first layout.
    setSelectedBackgroundView(std::make_shared<ui::View>());
}

void BudgetValueCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    setBackgroundColor(AppTheme::base());
    selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());
    if (isDefault) {
        aTitleLabel_->setFont(AppTheme::fontR(16));
        aTitleLabel_->setTextColor(AppTheme::reversal());
        aTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
        // Clears the border a previous pass as a period row may have left, since the other branch
        // sets it to 1.
        aTitleLabel_->layer().borderWidth = 0;
        aTitleLabel_->setFrame({20, 16, 200, 19});
        cTitleLabel_->setFont(AppTheme::fontR(16));
    } else {
        const ui::Color mark = isToDay ? AppTheme::active() : AppTheme::textLight();
        aTitleLabel_->setFont(AppTheme::fontR(14));
        aTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
        aTitleLabel_->setTextColor(mark);
        aTitleLabel_->layer().borderWidth = 1;
        aTitleLabel_->layer().borderColor = mark;
        aTitleLabel_->layer().cornerRadius = 3;
        aTitleLabel_->setFrame({15, 11, periodWidth, 26});
        cTitleLabel_->setFont(AppTheme::fontR(14));
    }
    cTitleLabel_->setTextColor(AppTheme::reversal());
    // The amount ends 15 short of the right edge: at w = 375 it starts at 235, is 125 wide and
    // stops at 360.
    cTitleLabel_->setFrame({w * 2 / 3 - 15, (h - 17) / 2, w / 3, 17});
    ControlLines::hairLine(*lineTop_, {0, 0, w, 0.5});
    ControlLines::hairLine(*lineBottom_, {0, h - 0.5, w, 0.5});
}
