/*
 * Lays out a list row with a period on the left and two columns of right-aligned amounts. The
 * constructor creates the labels and hairlines once; fonts, frames and theme colours are set again
 * in each layout pass, and a reused cell picks up its isToDay flag there too. Texts and the
 * visibility of the hairlines are left to the caller.
 */
#include "screenkit/controls/PeriodSumAmountTableViewCell.h"

#include "screenkit/theme/AppTheme.h"
#include "foundation/Config.h"

namespace {

std::shared_ptr<ui::Label> label(ui::TextAlignment alignment) {
    auto l = std::make_shared<ui::Label>();
    l->setBackgroundColor(ui::Color::clear());
    l->setTextAlignment(alignment);
    // Amounts may shrink to half size before they are cut off; left-aligned labels get no such
    // setting here.
    if (alignment == ui::TextAlignment::Right) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
    }
    return l;
}

std::shared_ptr<ui::View> line() {
    auto v = std::make_shared<ui::View>();
    v->setHidden(true);
    v->setUserInteractionEnabled(false);
    return v;
}

}  // namespace

PeriodSumAmountTableViewCell::PeriodSumAmountTableViewCell(ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    periodTopLabel = label(ui::TextAlignment::Left);
    periodBottomLabel = label(ui::TextAlignment::Left);
    expensesSumLabel = label(ui::TextAlignment::Right);
    incomeSumLabel = label(ui::TextAlignment::Right);
    bottomLeftLabel = label(ui::TextAlignment::Right);
    bottomRightLabel = label(ui::TextAlignment::Right);
    lineTop = line();
    lineBottom = line();
    for (const auto& v : {periodTopLabel, periodBottomLabel, expensesSumLabel, incomeSumLabel,
                          bottomLeftLabel, bottomRightLabel})
        contentView()->addSubview(v);
    contentView()->addSubview(lineTop);
    contentView()->addSubview(lineBottom);
    // An empty view takes the place of the selection background; layoutSubviews colours and sizes
    // it.
    setSelectedBackgroundView(std::make_shared<ui::View>());
}

void PeriodSumAmountTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    // The cell itself carries the colour that marks the current period, so the content view above
    // it has to stay clear.
    setBackgroundColor(isToDay ? AppTheme::backgroundSelected() : AppTheme::base());
    contentView()->setBackgroundColor(ui::Color::clear());
    if (auto selected = selectedBackgroundView()) {
        selected->setBackgroundColor(AppTheme::highlightWhite());
        selected->setFrame({0, 0, w, h});
    }

    periodTopLabel->setFrame({15, 10, 106, 16});
    periodTopLabel->layer().cornerRadius = 3;
    periodTopLabel->setClipsToBounds(true);
    periodTopLabel->setAdjustsFontSizeToFitWidth(true);
    periodTopLabel->setMinimumScaleFactor(0.7);
    periodTopLabel->setFont(AppTheme::fontM(13));
    periodTopLabel->setTextColor(AppTheme::textStrong());

    // The font must be set before sizeToFit, because the width measured there is kept in the frame
    // below while x, y and height are overwritten.
    periodBottomLabel->setFont(AppTheme::fontR(Config::IS_IPHONE_5() ? 9 : 11));
    periodBottomLabel->setTextColor(AppTheme::textLight());
    periodBottomLabel->sizeToFit();
    periodBottomLabel->setFrame({15, periodTopLabel->frame().maxY() + 3,
                                 periodBottomLabel->frame().width(), 13});
    periodBottomLabel->setHidden(periodBottomLabel->text().empty());

    // Columns are counted from the right edge: at a width of 375 expenses run from 270 to 360 and
    // income from 165 to 255, with 15 between them. Neither sum label gets a text colour here, so
    // one set by the caller stays.
    expensesSumLabel->setFrame({w - 105, 10, 90, 16});
    expensesSumLabel->setFont(AppTheme::fontR(13));
    incomeSumLabel->setFrame({expensesSumLabel->frame().minX() - 105, 10, 90, 16});
    incomeSumLabel->setFont(AppTheme::fontR(13));
    // The second row starts 3 below the first, at 10 + 16 + 3 = 29, and ends at 42, level with
    // periodBottomLabel.
    bottomLeftLabel->setFrame(
        {incomeSumLabel->frame().minX(), incomeSumLabel->frame().maxY() + 3, 90, 13});
    bottomLeftLabel->setFont(AppTheme::fontR(11));
    bottomLeftLabel->setTextColor(AppTheme::textMedium());
    bottomRightLabel->setFrame({w - 105, expensesSumLabel->frame().maxY() + 3, 90, 13});
    bottomRightLabel->setFont(AppTheme::fontR(11));
    bottomRightLabel->setTextColor(AppTheme::textMedium());

    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
    lineTop->setBackgroundColor(AppTheme::BorderMain());
}
