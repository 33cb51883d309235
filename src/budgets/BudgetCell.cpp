/*
 * Builds and lays out one budget row, either with a gauge track or as a plain line of text. The
 * constructor creates the subviews once, and layoutSubviews then applies theme colours, fonts and
 * frames on each pass, so a theme or size change shows with the next layout. Which labels and
 * parts of the track are hidden is state that the layout reads to choose positions. placeTodayLine
 * works from the track's frame, so it belongs after a layout has set that frame.
 */
#include "budgets/BudgetCell.h"

#include <cmath>

#include "screenkit/controls/ControlLines.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr double kCellLine = 0.5;
constexpr double kCellTitleX = 17;
constexpr double kCellLineHeight = 17;
constexpr double kCellPercentWidth = 60;
constexpr double kCellPercentInset = 65;

// A minimumScale of 0 leaves the font size fixed; above 0 the text may shrink to that share of its
// size, so 0.5 lets a 14 point font go down to 7.
std::shared_ptr<ui::Label> makeCellLabel(const std::string& text, ui::TextAlignment alignment,
                                         double minimumScale) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(ui::Color::clear());
    if (minimumScale > 0) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(minimumScale);
    }
    return label;
}

}  // namespace

BudgetCell::BudgetCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto content = contentView();
    gageBase_ = std::make_shared<ui::View>();
    gageBase_->layer().cornerRadius = 4;
    gageBase_->setClipsToBounds(true);
    content->addSubview(gageBase_);

    // The fill starts hidden with zero width. layoutSubviews sets only its colour, so its width
    // has to come from whoever fills the row.
    dpGageMiddle_ = std::make_shared<ui::View>(ui::Rect{0, 0, 0, kFillHeight});
    dpGageMiddle_->layer().cornerRadius = 4;
    dpGageMiddle_->setClipsToBounds(true);
    dpGageMiddle_->setHidden(true);
    gageBase_->addSubview(dpGageMiddle_);

    lineToday_ = std::make_shared<ui::View>();
    lineToday_->setHidden(true);
    gageBase_->addSubview(lineToday_);

    // Added after the fill and the today line, so the percent is drawn on top of both.
    dpPercentLabel_ = makeCellLabel("0%", ui::TextAlignment::Right, 0.8);
    gageBase_->addSubview(dpPercentLabel_);

    dpTitleLabel_ = makeCellLabel("", ui::TextAlignment::Left, 0);
    dpTitleLabel_->setFrame({10, 5, ScreenRatio() * 90, 20});
    content->addSubview(dpTitleLabel_);
    dpBudgetLabel_ = makeCellLabel("0", ui::TextAlignment::Left, 0.5);
    content->addSubview(dpBudgetLabel_);
    dpSpendLabel_ = makeCellLabel("0", ui::TextAlignment::Left, 0.5);
    content->addSubview(dpSpendLabel_);
    dpLeftLabel_ = makeCellLabel("0", ui::TextAlignment::Right, 0.8);
    content->addSubview(dpLeftLabel_);

    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    // The hairlines sit on the cell itself, not in the content view, which lets them span the full
    // row and be raised above it at the end of each layout.
    addSubview(lineTop_);
    addSubview(lineBottom_);

    setSelectedBackgroundView(std::make_shared<ui::View>());
}

void BudgetCell::placeTodayLine(float percentToDay) {
    if (percentToDay < 0 || gageBase_->isHidden()) {
        lineToday_->setHidden(true);
        return;
    }
    const ui::Rect track = gageBase_->frame();
    lineToday_->setHidden(false);
    // The line runs from 10 points inside the left edge over the remaining width. On a track 210
    // wide, 50 percent gives 10 + 200 * 50 / 100 = 110.
    lineToday_->setFrame({10 + (track.width() - 10) * percentToDay / 100, 0, 1, track.height()});
}

void BudgetCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double titleWidth = BudgetTitleWidth();

    // The colours and fonts set here are defaults for both row types; the gauge part below
    // overrides some of them, so it has to come later.
    setBackgroundColor(AppTheme::base());
    selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());
    dpTitleLabel_->setTextColor(AppTheme::textLight());
    dpBudgetLabel_->setTextColor(AppTheme::reversal());
    dpSpendLabel_->setTextColor(AppTheme::blue());
    dpLeftLabel_->setTextColor(AppTheme::textStrong());
    dpGageMiddle_->setBackgroundColor(AppTheme::blue());
    dpPercentLabel_->setTextColor(AppTheme::reversal());
    textLabel()->setTextColor(AppTheme::textStrong());
    dpTitleLabel_->setFont(AppTheme::fontM(12));
    dpBudgetLabel_->setFont(AppTheme::fontM(14));
    dpSpendLabel_->setFont(AppTheme::fontM(14));
    dpLeftLabel_->setFont(AppTheme::fontM(14));
    dpPercentLabel_->setFont(AppTheme::fontR(15));
    textLabel()->setFont(AppTheme::fontR(14));
    ControlLines::hairLine(*lineBottom_, {0, h - kCellLine, w, kCellLine});
    ControlLines::hairLine(*lineTop_, {0, 0, w, kCellLine});

    // The plain row hides the whole gauge and returns early. The gauge part below does not show
    // these views again, so a cell that changes from plain to gauge needs them unhidden by its
    // user.
    if (budgetCellType == kPlain) {
        for (const auto& v : {gageBase_, lineToday_, dpGageMiddle_}) v->setHidden(true);
        dpPercentLabel_->setHidden(true);
        dpSpendLabel_->setHidden(true);
        dpBudgetLabel_->setTextAlignment(ui::TextAlignment::Right);
        dpLeftLabel_->setFrame({w - 107, 0, 90, h});
        dpLeftLabel_->setTextAlignment(ui::TextAlignment::Right);
        textLabel()->setFrame({25, 0, w - 15 - dpLeftLabel_->frame().width() - 15, h});
        bringSubviewToFront(lineTop_);
        bringSubviewToFront(lineBottom_);
        return;
    }

    gageBase_->setBackgroundColor(AppTheme::background());
    gageBase_->setFrame({titleWidth, kTrackTop, w - titleWidth - 20, kTrackHeight});
    const ui::Rect track = gageBase_->frame();
    // The track ends at 10 + 23 = 33, so the used amount starts at 37. The budget amount lands on
    // the same line: title at 16, height 17, gap 4.
    dpSpendLabel_->setFrame({titleWidth, track.maxY() + 4, 90, kCellLineHeight});
    // Placed from the track's right edge: 65 points back and 60 wide leaves a margin of 5.
    dpPercentLabel_->setFrame({track.width() - kCellPercentInset, 0, kCellPercentWidth, 22});
    lineToday_->setBackgroundColor(AppTheme::BorderMain());

    const bool budgetShown = !dpBudgetLabel_->isHidden();
    const bool trackShown = !gageBase_->isHidden();
    // With a budget amount the title takes the upper of two lines; without one it gets the full
    // row height.
    const double titleY = budgetShown ? 16 : 0;
    const double titleH = budgetShown ? kCellLineHeight : h;
    if (trackShown) {
        dpTitleLabel_->setFont(AppTheme::fontM(12));
        dpTitleLabel_->setTextColor(AppTheme::textLight());
        // The track is w - titleWidth - 20 wide, so this width comes to titleWidth - 25 whatever
        // the row size. With titleWidth 110 the title is 85 wide and ends at 102, 8 points before
        // the track.
        dpTitleLabel_->setFrame({kCellTitleX, titleY, w - track.width() - 45, titleH});
    } else {
        dpTitleLabel_->setFont(AppTheme::fontM(14));
        dpTitleLabel_->setTextColor(AppTheme::textStrong());
        dpTitleLabel_->setFrame({kCellTitleX, titleY, w - 100, titleH});
    }
    dpBudgetLabel_->setFrame(
        {kCellTitleX, dpTitleLabel_->frame().maxY() + 4, w - track.width() - 45, kCellLineHeight});

    // Over budget: the fill and the used amount turn red, and the percent
    // turns to the base colour so that it reads on the red fill.
    const bool over = budgetModel && budgetModel->leftMoney < 0;
    // Only a rest below zero counts as over: a budget used up exactly, with a rest of 0, keeps the
    // normal colours, and so does a cell without a model.
    dpGageMiddle_->setBackgroundColor(over ? AppTheme::red() : AppTheme::blue());
    dpSpendLabel_->setTextColor(over ? AppTheme::red() : spendColor.value_or(AppTheme::blue()));
    dpPercentLabel_->setTextColor(over ? AppTheme::base() : AppTheme::reversal());
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
