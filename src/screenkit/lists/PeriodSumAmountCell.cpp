/*
 * Builds one row of the sums list and arranges it. The constructor makes six labels and two
 * hairlines once; every layout pass then sets fonts, colours and frames again from the current
 * theme, the device size and the row's public fields. The owner writes the texts and flags into
 * those fields, so a changed flag shows only after the next layout pass. Both hairlines start
 * hidden, and nothing here shows them again: that is up to the owner.
 */
#include "screenkit/lists/PeriodSumAmountCell.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"

namespace {

std::shared_ptr<ui::Label> label(ui::View& parent, ui::TextAlignment alignment) {
    auto l = std::make_shared<ui::Label>();
    l->setTextAlignment(alignment);
    l->setBackgroundColor(ui::Color::clear());
    parent.addSubview(l);
    return l;
}

std::shared_ptr<ui::View> line(ui::View& parent) {
    auto l = std::make_shared<ui::View>();
    l->setHidden(true);
    parent.addSubview(l);
    return l;
}

}  // namespace

PeriodSumAmountCell::PeriodSumAmountCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The view stays colourless here; layoutSubviews colours it, so a theme change reaches it too.
    auto selected = std::make_shared<ui::View>();
    setSelectedBackgroundView(selected);
    auto& c = *contentView();
    periodTopLabel = label(c, ui::TextAlignment::Left);
    periodTopLabel->layer().cornerRadius = 3;
    periodTopLabel->setClipsToBounds(true);
    periodTopLabel->setAdjustsFontSizeToFitWidth(true);
    periodTopLabel->setMinimumScaleFactor(0.7);
    periodBottomLabel = label(c, ui::TextAlignment::Left);
    expensesSumLabel = label(c, ui::TextAlignment::Right);
    incomeSumLabel = label(c, ui::TextAlignment::Right);
    bottomLeftLabel = label(c, ui::TextAlignment::Right);
    bottomRightLabel = label(c, ui::TextAlignment::Right);
    // Sums and totals shrink before they are cut.
    for (const auto& l : {expensesSumLabel, incomeSumLabel, bottomLeftLabel, bottomRightLabel}) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
    }
    lineTop = line(c);
    lineBottom = line(c);
}

void PeriodSumAmountCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const bool small = Config::IS_IPHONE_5();
    const double w = bounds().width(), h = bounds().height();
    // The current period wins over customBgColor, and the theme's background is used only when
    // neither is set.
    setBackgroundColor(isToDay ? AppTheme::backgroundSelected()
                               : customBgColor.value_or(AppTheme::background()));
    contentView()->setBackgroundColor(ui::Color::clear());
    if (auto selected = selectedBackgroundView()) selected->setBackgroundColor(AppTheme::highlightWhite());

    // Only this label follows the padding field; the label below stays at x 15.
    periodTopLabel->setFrame({periodTopLabelLeftPadding, 10, 106, 16});
    periodTopLabel->setFont(AppTheme::fontM(small ? 11 : 13));
    periodTopLabel->setTextColor(AppTheme::textStrong());
    periodBottomLabel->setFont(AppTheme::fontR(small ? 9 : 11));
    periodBottomLabel->setTextColor(AppTheme::textLight());
    // The font must be set before measuring. Only the measured width is kept; the height is fixed
    // at 13, so the label runs from y 29 to 42.
    periodBottomLabel->sizeToFit();
    periodBottomLabel->setFrame({15, periodTopLabel->frame().maxY() + 3,
                                 periodBottomLabel->frame().width(), 13});
    periodBottomLabel->setHidden(periodBottomLabel->text().empty());

    // Two columns of 90 points with a 15 point gap and margin: at width 375 income spans 165 to
    // 255 and expense 270 to 360.
    expensesSumLabel->setFrame({w - 105, 10, 90, 16});
    incomeSumLabel->setFrame({w - 210, 10, 90, 16});
    for (const auto& l : {expensesSumLabel, incomeSumLabel}) l->setFont(AppTheme::fontR(small ? 11 : 13));
    // Copies x and width from the income label, so that label's frame has to be set first.
    bottomLeftLabel->setFrame({incomeSumLabel->frame().x(), incomeSumLabel->frame().maxY() + 3,
                               incomeSumLabel->frame().width(), 13});
    bottomRightLabel->setFrame({w - 105, expensesSumLabel->frame().maxY() + 3, 90, 13});
    for (const auto& l : {bottomLeftLabel, bottomRightLabel}) {
        l->setFont(AppTheme::fontR(11));
        l->setTextColor(AppTheme::textMedium());
    }
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    for (const auto& l : {lineTop, lineBottom}) l->setBackgroundColor(AppTheme::BorderMain());
}
