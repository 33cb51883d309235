/*
 * Builds a month's header and arranges it with the same two amount columns as PeriodSumAmountCell,
 * so the figures of months and weeks line up. The subviews are made once in the constructor, while
 * fonts, colours and frames are set again at each layout pass. The owner fills in the texts,
 * unhides the hairlines where it wants them and attaches its own action to the button, as none is
 * attached here.
 */
#include "screenkit/lists/PeriodSumAmountHeaderView.h"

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

}  // namespace

PeriodSumAmountHeaderView::PeriodSumAmountHeaderView(const ui::Rect& frame) : ui::View(frame) {
    periodTopLabel = label(*this, ui::TextAlignment::Left);
    periodBottomLabel = label(*this, ui::TextAlignment::Left);
    periodBottomLabel->setNumberOfLines(2);
    expensesSumLabel = label(*this, ui::TextAlignment::Right);
    incomeSumLabel = label(*this, ui::TextAlignment::Right);
    bottomLeftLabel = label(*this, ui::TextAlignment::Right);
    bottomRightLabel = label(*this, ui::TextAlignment::Right);
    // Sums and totals shrink before they are cut.
    for (const auto& l : {expensesSumLabel, incomeSumLabel, bottomLeftLabel, bottomRightLabel}) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
    }
    lineTop = std::make_shared<ui::View>();
    lineBottom = std::make_shared<ui::View>();
    for (const auto& l : {lineTop, lineBottom}) {
        l->setHidden(true);
        addSubview(l);
    }
    // Added after the labels and lines so that it lies over them and gets the taps on the whole
    // header.
    secBtn = std::make_shared<CommonButton>();
    addSubview(secBtn);
}

void PeriodSumAmountHeaderView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(AppTheme::base());
    periodTopLabel->setFont(AppTheme::fontB(Config::IS_IPHONE_5() ? 14 : 15));
    periodTopLabel->setTextColor(AppTheme::textStrong());
    // Measured after the font is set, since the width depends on it; the measured height is
    // replaced by 16.
    periodTopLabel->sizeToFit();
    periodTopLabel->setFrame({15, 10, periodTopLabel->frame().width(), 16});
    periodBottomLabel->setFont(AppTheme::fontR(Config::IS_IPHONE_5() ? 9 : 11));
    periodBottomLabel->setTextColor(AppTheme::textLight());
    // Unlike the name above, this label keeps its measured height, because it may wrap to two
    // lines. It starts at y 31, which is 10 + 16 + 5.
    periodBottomLabel->sizeToFit();
    periodBottomLabel->setFrame({periodTopLabel->frame().x(), periodTopLabel->frame().maxY() + 5,
                                 periodBottomLabel->frame().width(),
                                 periodBottomLabel->frame().height()});
    // Checked at each pass, so a text set later brings the label back.
    periodBottomLabel->setHidden(periodBottomLabel->text().empty());
    // The right edge is w - 105 + 90, a margin of 15; income ends another 15 points before the
    // expense column starts.
    expensesSumLabel->setFrame({w - 105, 10, 90, 16});
    incomeSumLabel->setFrame({w - 210, 10, 90, 16});
    for (const auto& l : {expensesSumLabel, incomeSumLabel}) l->setFont(AppTheme::fontR(13));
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
    // Follows the bounds, so the tap area keeps covering the header after a resize.
    secBtn->setFrame({0, 0, w, h});
}
