/*
 * Draws one bar and one line point per period and reports taps and the selected amounts to the
 * delegate. budgetGraph and transGraph both go through load, which stores the series, finds the
 * value range, redraws and scrolls to the selected day. redraw rebuilds the whole strip from that
 * stored data, using the drawing helpers of ChartStrip. The arrows go through leftRightMove, which
 * either selects a period already shown or has the owner supply new ones through another load.
 */
#include "charts/ChartBudgetView.h"

#include <algorithm>
#include <cmath>

#include "money/CurrencyCatalogue.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "storage/CalcCurrency.h"

namespace {

constexpr double kSidePadding = 15;
constexpr double kPointButtonWidth = 54;

// The day a period stands for: the first day of its week for weeks.
int periodDay(const EasyDate& p) {
    return p.periodType == mb::PeriodType::Week ? p.intStartDate : p.intDisplayDate;
}

}  // namespace

// The base class is constructed first, so colorLine_ already has its theme colour when the bar
// colour is derived from it.
ChartBudgetView::ChartBudgetView(const ui::Rect& frame)
    : ChartStrip(frame), colorBar_(colorLine_.withAlpha(0.7)) {
    setBackgroundColor(ui::Color::clear());
}

// The line decides the count whenever it is set, even if it is empty; the bars count only without
// a line.
int ChartBudgetView::dataCount() const {
    if (arrayLineData) return static_cast<int>(arrayLineData->size());
    if (arrayBarChartData) return static_cast<int>(arrayBarChartData->size());
    return 0;
}

// Twelve columns of 54 need 12 * 54 + 30 = 678; the base class then widens this so that the
// furthest scroll position falls on a column edge.
double ChartBudgetView::getContentWidthChart() const {
    return wholeColumnsWidth(dataCount() * columnWidth() + 2 * kSidePadding);
}

double ChartBudgetView::columnsStart() const { return kSidePadding; }

// A missing value reads as 0, so series of unequal length can still be drawn together.
double ChartBudgetView::lineValue(std::size_t i) const {
    return arrayLineData && i < arrayLineData->size() ? (*arrayLineData)[i] : 0;
}

double ChartBudgetView::barValue(std::size_t i) const {
    return arrayBarChartData && i < arrayBarChartData->size() ? (*arrayBarChartData)[i] : 0;
}

// Maps the lowest value to the baseline and the highest to kTopMargin. With 100 of plot height and
// a range of 0 to 200, the value 50 rises 25 and lands at 75 + kTopMargin. A flat range would
// divide by zero, so its values go on the baseline, and the min keeps lower values from falling
// beneath it.
double ChartBudgetView::valueTop(double v) const {
    const double t = frame().height() - kBottomStrip - kTopMargin;
    const float b = top_ == bottom_ ? 0.0f
                                    : static_cast<float>((v - bottom_) * t / (top_ - bottom_));
    return std::min(t - b, t) + kTopMargin;
}

ui::Point ChartBudgetView::pointAt(std::size_t i) const {
    const double W = columnWidth();
    // The centre of column i: with columns of 54, point 0 is at 27 + 15 = 42 and point 1 at 96.
    return {W / 2 + kSidePadding + static_cast<double>(i) * W, valueTop(lineValue(i))};
}

double ChartBudgetView::barTop(std::size_t i) const { return valueTop(barValue(i)); }

void ChartBudgetView::budgetGraph(std::vector<double> line,
                                  std::optional<std::vector<double>> bars,
                                  std::vector<EasyDate> periods) {
    load(std::move(line), std::move(bars), std::move(periods), false);
}

void ChartBudgetView::transGraph(std::vector<double> line,
                                 std::optional<std::vector<double>> bars,
                                 std::vector<EasyDate> periods) {
    load(std::move(line), std::move(bars), std::move(periods), true);
}

void ChartBudgetView::load(std::vector<double> line, std::optional<std::vector<double>> bars,
                           std::vector<EasyDate> periods, bool labels) {
    showLineLabel_ = labels;
    arrayLineData = std::move(line);
    arrayBarChartData = std::move(bars);
    periodArray = std::move(periods);
    const int n = dataCount();
    // The range starts from the first bar and not from 0, so zero is included only if it occurs or
    // stands in for a missing value. Bars 40 and 60 with a line at 50 give 40 to 60, and the bar
    // of 40 has no height.
    top_ = bottom_ = n > 0 && arrayBarChartData && !arrayBarChartData->empty()
                         ? arrayBarChartData->front()
                         : 0;
    for (int i = 0; i < n; ++i) {
        for (double v : {lineValue(i), barValue(i)}) {
            top_ = std::max(top_, v);
            bottom_ = std::min(bottom_, v);
        }
    }
    redraw();
    // Must follow redraw, which may fill an unset selectedDayInt from dayCalcInt_.
    moveScrollOfChart(selectedDayInt);
}

void ChartBudgetView::graphColor(int index) {
    if (index == -1) return;
    colorLine_ = Util::colorByIndex(index);
    // The bar colour is a fainter line colour, so it has to be derived again whenever the line
    // colour changes.
    colorBar_ = colorLine_.withAlpha(0.7);
    redraw();
}

// Years match on the year alone: 20250101 and 20250615 both give 2025 when divided by 10000.
// Months and weeks need the exact day of the period, which is the day the tap buttons pass on.
bool ChartBudgetView::isSelected(const EasyDate& period) const {
    const int d = periodDay(period);
    if (period.periodType == mb::PeriodType::Year) return d / 10000 == selectedDayInt / 10000;
    return d == selectedDayInt;
}

void ChartBudgetView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Positions depend on the frame, so a new size needs a full rebuild.
    redraw();
}

void ChartBudgetView::redraw() {
    const double cw = getContentWidthChart(), h = frame().height();
    beginDrawing(cw);
    // Zero means that nothing has been chosen yet.
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt_;

    const int today = DateHelper::intDefault(fnd::Date::now());
    // Today goes through EasyDate with dpStartDay to get a display day comparable with those of
    // the month periods.
    const int thisMonth = EasyDate(today, mb::PeriodType::Month, true, dpStartDay).intDisplayDate;
    const double W = columnWidth();
    std::string lastYear;
    // The shorter of series and periods sets the limit, so neither is read past its end.
    const std::size_t n = std::min<std::size_t>(dataCount(), periodArray.size());
    for (std::size_t i = 0; i < n; ++i) {
        const EasyDate& period = periodArray[i];
        const ui::Point p = pointAt(i);
        const double top = barTop(i);
        const int D = periodDay(period);
        const bool selected = isSelected(period);
        if (selected) {
            budgetAmount_ = lineValue(i);
            amount_ = barValue(i);
        }
        Column column;
        column.point = p;
        column.selected = selected;
        column.bar = true;
        column.barTop = top;
        column.barColor = colorBar_;
        addColumn(column);

        // Each column has two tap areas with the same day: one 44 high centred on the line point,
        // one over the bar down to the baseline. A low bar or a distant point can thus still be
        // hit.
        addTapButton({std::trunc(p.x - W / 2), p.y - 22, kPointButtonWidth, 44}, D);
        addTapButton({p.x - 20, top, 40, std::max(0.0, h - kBottomStrip - top)}, D)->setAlpha(0.5);

        if (showLineLabel_) {
            // 6 and 5 are the marker radii used in Plot::draw. For an unselected point at y 100
            // the marker starts at 95 and the label fills 84 to 94, just clear of it.
            const double markerTop = p.y - (selected ? 6 : 5);
            addLabel(CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, lineValue(i), nullptr),
                     AppTheme::fontR(9), selected ? AppTheme::reversal() : AppTheme::textMedium(), 0.8,
                     {std::trunc(p.x - W / 2), markerTop - 11, W, 10});
        }

        bool current = false;
        if (period.periodType == mb::PeriodType::Week)
            current = period.intStartDate <= today && today <= period.intEndDate;
        else
            current = D == thisMonth;
        auto name = addLabel(period.strDate, AppTheme::fontM(12),
                             current ? AppTheme::red() : AppTheme::textMedium(), 0.5,
                             {p.x - W / 2, h - 35, W, 15});
        // The year is written where it differs from the column before; lastYear starts empty, so
        // the first column shows its year.
        addLabel(period.strYear == lastYear ? std::string() : period.strYear, AppTheme::fontM(11),
                 AppTheme::textLight(), 0.5, {std::trunc(p.x - W / 2), name->frame().maxY() + 2, W, 12});
        lastYear = period.strYear;
    }

    if (!periodArray.empty() && periodArray.front().periodType != mb::PeriodType::Year)
        addNavigationButtons(cw);
    finishDrawing();
    // Called at the end of each redraw, layout passes included. A delegate that loads new data
    // from here without a condition would recurse.
    if (auto d = delegate.lock()) d->didShowChart(*this, selectedDayInt, budgetAmount_, amount_);
}

double ChartBudgetView::scrollXFor(std::size_t k) const {
    // Puts the right edge of the view 3.6 columns past the start of column k, leaving later
    // periods in sight. For k 10, columns of 54 and a width of 320: 734.4 - 320, cut to 414.
    // Results out of range are clamped by movePointOfChart.
    return std::trunc((static_cast<double>(k) + 3.6) * columnWidth() - frame().width());
}

// Day 0 scrolls to the end. Otherwise the first matching period is brought into view, and without
// a match the position stays as it is.
void ChartBudgetView::moveScrollOfChart(int dayInt) {
    if (dayInt == 0) {
        movePointOfChart(getContentWidthChart() - frame().width(), false);
        return;
    }
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        const EasyDate& p = periodArray[k];
        bool match = false;
        if (p.periodType == mb::PeriodType::Year)
            match = p.intDisplayDate / 10000 == dayInt / 10000;
        else if (p.periodType == mb::PeriodType::Month)
            match = p.intDisplayDate == dayInt;
        else
            match = appWeekStart(dayInt) == appWeekStart(p.intStartDate);
        if (!match) continue;
        // The first positioning jumps; once the chart has been moved, later ones are animated.
        movePointOfChart(scrollXFor(k), countScrollMove() > 0);
        return;
    }
}

void ChartBudgetView::notifySelect(int dayInt) {
    if (auto d = delegate.lock()) d->didSelectPointOfChart(*this, dayInt);
}

void ChartBudgetView::notifyMoveLeftRight(int dayInt, int pageType) {
    if (auto d = delegate.lock()) d->moveLeftRightOfChart(*this, dayInt, pageType);
}

// The day is stored before the call, because the owner may answer with new periods at once, and
// load then selects and scrolls by selectedDayInt.
void ChartBudgetView::leftRightMove(int tag) {
    const int day = dayBeyondEdge(tag);
    if (day == 0) return;
    dayCalcInt_ = day;
    selectedDayInt = day;
    changePresentDayDic(day);
}
