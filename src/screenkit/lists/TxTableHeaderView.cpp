/*
 * Builds and lays out the header above one day's records. The constructor makes the views once;
 * layoutSubviews sets fonts, colours and frames from TxListLook on each pass, so a theme change
 * shows at the next layout. The owner sets checkWeekday and the texts beforehand, because the
 * badge and the year-month label are sized from their text and each starts where its left
 * neighbour ends.
 */
#include "screenkit/lists/TxTableHeaderView.h"

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/lists/TxListLook.h"
#include "screenkit/theme/NSStringEasyFont.h"

namespace {
constexpr int kSunday = 1;
constexpr int kSaturday = 7;
}  // namespace

TxTableHeaderView::TxTableHeaderView()
    : secBtn(std::make_shared<CommonButton>()),
      dayLabel(std::make_shared<ui::Label>()),
      yyyyMM(std::make_shared<ui::Label>()),
      weekLabel(std::make_shared<ui::Label>()),
      outLabel(std::make_shared<ui::Label>()),
      inLabel(std::make_shared<ui::Label>()),
      lineTop(std::make_shared<ui::View>()),
      lineBottom(std::make_shared<ui::View>()) {
    addSubview(secBtn);
    // The labels sit inside secBtn, so its highlight lies behind them across the whole header; the
    // two lines are added to the header itself, after the button, and draw on top of it.
    for (const auto& label : {dayLabel, weekLabel, yyyyMM, outLabel, inLabel})
        secBtn->addSubview(label);
    // Clips the badge's background to the rounded corners that layoutSubviews sets.
    weekLabel->layer().masksToBounds = true;
    lineTop->setHidden(true);
    lineBottom->setHidden(true);
    addSubview(lineTop);
    addSubview(lineBottom);
}

void TxTableHeaderView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    const TxListLook& look = TxListLook::current();
    setBackgroundColor(look.base);
    secBtn->setBackgroundColor(ui::Color::clear());
    secBtn->setFrame({0, 0, w, h});
    secBtn->setCustomHighliteBgColor(look.highlightWhite);

    dayLabel->setFrame({15, 0, 22, h});
    dayLabel->setFont(look.bb20);
    dayLabel->setTextColor(look.reversal);
    dayLabel->setAdjustsFontSizeToFitWidth(true);
    dayLabel->setMinimumScaleFactor(0.6);

    const ui::Font weekFont = AppTheme::fontR(Config::IS_IPHONE_5() ? 9 : 10);
    const bool fullName =
        Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() || Config::IsChianaTW();
    weekLabel->setFont(weekFont);
    // checkWeekday counts from 1 and the name lookup from 0: Saturday, 7, is asked for as 6.
    weekLabel->setText(DateHelper::stringFromWeekday(checkWeekday - 1, !fullName));
    // The text's width plus 10 leaves 5 points on either side of the centred name.
    const double weekWidth =
        NSStringEasy::getSizeWidthFont(weekLabel->text(), weekFont, {100, 17}).width + 10;
    weekLabel->setFrame({dayLabel->frame().maxX() + 5, h / 2 - 7, weekWidth, 15});
    weekLabel->layer().cornerRadius = 3;
    weekLabel->setTextColor(ui::Color::white());
    weekLabel->setTextAlignment(ui::TextAlignment::Center);
    weekLabel->setBackgroundColor(checkWeekday == kSaturday ? look.blue
                                  : checkWeekday == kSunday ? look.red
                                                            : look.textLight);

    yyyyMM->setFont(look.r11);
    yyyyMM->setTextColor(look.textMedium);
    // Sized to its text first, just to read the width that the next frame keeps.
    yyyyMM->sizeToFit();
    yyyyMM->setFrame({weekLabel->frame().maxX() + 5, h / 2 - 6, yyyyMM->frame().width(), 13});

    const double u = Config::IS_IPHONE_5() ? 85 : 90;
    // The columns are placed from the right edge: with w 375 and u 90 the expense takes x 270 to
    // 360 and the income 170 to 260.
    outLabel->setFrame({w - u - 15, 0, u, h});
    inLabel->setFrame({outLabel->frame().x() - u - 10, 0, u, h});
    for (const auto& label : {outLabel, inLabel}) {
        label->setFont(look.r14);
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.5);
    }
    outLabel->setTextColor(look.outMoney);
    inLabel->setTextColor(look.inMoney);

    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setBackgroundColor(look.borderMain);
    lineBottom->setBackgroundColor(look.borderMain);
}
