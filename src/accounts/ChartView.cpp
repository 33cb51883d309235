/*
 * Draws a horizontally scrolling line chart of money figures, one point per period, for a single
 * asset, a card asset or a total. A load builds the periods around a day, reads their figures from
 * the repository, finds the lowest and highest, rebuilds the drawing and scrolls to the selected
 * day. Periods, figures and period type are shared state that drawing, matching and scrolling all
 * read, so a load sets them before it draws. A tapped point, or a move to a period that is not
 * loaded, is handed to the delegate.
 */
#include "accounts/ChartView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/InOutComeRepository.h"

namespace {

constexpr const char* kChartViewTag = "chart";
// Height kept free below the line for the period names: redraw puts the name from h - 35 to h - 20
// and the second line from h - 18 to h - 6.
constexpr double kBottomStrip = 45;
constexpr double kTopMargin = 20;
constexpr uint32_t kGlyphLeft = 0xF100;
constexpr uint32_t kGlyphRight = 0xF101;

// A setting of zero or less falls back to 54. Points, tap areas and scroll offsets are all
// computed from this width and must keep using the same one.
double columnWidth() {
    const double w = Config::TrendBasicWidth();
    return w > 0 ? w : 54;
}
double padding() {
    const double p = Config::TrendPadding();
    return p > 0 ? p : 40;
}

// Runs `load` and logs how long it took.
template <typename F>
auto timed(const char* what, F load) {
    // The steady clock keeps a change of the system time out of the measurement. The load runs
    // synchronously and must return a value, which is passed on.
    const auto started = std::chrono::steady_clock::now();
    auto result = load();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::debug(kChartViewTag, fnd::format("%@ took %f s", std::string(what), seconds));
    return result;
}

std::shared_ptr<ui::Label> chartLabel(const std::string& text, const ui::Font& font,
                                      ui::Color color) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    // Labels lie over the tap buttons, so they must let touches through to them.
    l->setUserInteractionEnabled(false);
    return l;
}

}  // namespace

// The line and its markers, drawn under the labels.
class ChartView::Plot : public ui::View {
  public:
    // Parallel lists: draw indexes both with the same i, so they are cleared and filled together.
    std::vector<ui::Point> points;
    std::vector<bool> selected;
    ui::Color colorLine = AppTheme::active();

    void draw(ui::Graphics& g) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            g.strokeLine(points[i - 1], points[i], colorLine, 3.5);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A selected point is a solid dot of radius 6; the others have radius 5 with a centre
            // of radius 2.5 in the base colour, which makes them rings.
            const double r = selected[i] ? 6 : 5;
            const ui::Rect dot{points[i].x - r, points[i].y - r, 2 * r, 2 * r};
            g.fillEllipse(dot, colorLine);
            if (!selected[i]) {
                const ui::Rect inner{points[i].x - 2.5, points[i].y - 2.5, 5, 5};
                g.fillEllipse(inner, AppTheme::base());
            }
        }
    }
    std::string className() const override { return "ChartPlot"; }
};

ChartView::ChartView(const ui::Rect& frame) : ui::View(frame) {
    // A start day below 1 is raised to 1 before it is used to build or match periods.
    dpStartDay = std::max(1, mb::PeriodSettings::shared().appStartDay);
    setBackgroundColor(AppTheme::background());
    scroll_ = std::make_shared<ui::ScrollView>();
    scroll_->setTag(9090);
    scroll_->setBounces(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(true);
    addSubview(scroll_);
    plot_ = std::make_shared<Plot>();
    plot_->setTag(10);
    plot_->setUserInteractionEnabled(false);
    // The order of adding is the drawing order: the strip covers the plot, and the marks that
    // redraw adds later lie above both.
    scroll_->addSubview(plot_);
    bottomStrip_ = std::make_shared<ui::View>();
    bottomStrip_->setBackgroundColor(AppTheme::base());
    bottomStrip_->setUserInteractionEnabled(false);
    scroll_->addSubview(bottomStrip_);
}

double ChartView::plotHeight() const {
    return std::max(0.0, frame().height() - kBottomStrip - kTopMargin);
}

// Never narrower than the view. With the fallback sizes, 12 figures need 12 * 54 + 2 * 40 = 728.
double ChartView::contentWidth() const {
    const double n = static_cast<double>(dataArray.size());
    return std::max(n * columnWidth() + 2 * padding(), frame().width());
}

// Scales the figure linearly between bottom_ and top_, with y growing downwards. In a view 265
// high the plot height is 200; with a range of 0 to 100, the figure 25 rises 50 and lands at y =
// 170. When all figures are equal the division is skipped and the points lie on the bottom line, y
// = 220.
ui::Point ChartView::pointAt(std::size_t i) const {
    const double x0 = std::trunc(columnWidth() / 2 + padding() + 2);
    const double h = plotHeight();
    const double v = i < dataArray.size() ? dataArray[i] : 0;
    const double m = top_ == bottom_ ? 0 : (v - bottom_) * h / (top_ - bottom_);
    return {x0 + static_cast<double>(i) * columnWidth(), std::trunc(h + kTopMargin - m)};
}

// Besides building the list, this stores the period type and day that matches and redraw read
// later, so each load calls it first. A day that cannot be read as a date is replaced by now for
// the list only.
std::vector<EasyDate> ChartView::periodsAround(int dayInt, int dpType, int pageType) {
    dpType_ = dpType;
    dayCalcInt_ = dayInt;
    auto day = DateHelper::dateFromInt(dayInt).value_or(fnd::Date::now());
    return Util::createArrayPeriod(day, pageType, dpType, dpStartDay, true);
}

void ChartView::AccountForChart(const std::string& assetUid, int dpType, int dayInt,
                                int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    // The query reads the periodArray assigned just above. A missing result becomes an empty list,
    // which clears the old points instead of keeping them.
    dataArray = timed("AccountForChart", [&] {
        return InOutComeRepository().getInOutForChartByAsset(periodArray, assetUid, dpType)
            .value_or(std::vector<double>{});
    });
    loaded();
}

void ChartView::CardAssetForChart(const std::string& assetUid, int dpType, int dayInt,
                                  int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    dataArray = timed("CardAssetForChart", [&] {
        return InOutComeRepository().getInOutForChartByCardAsset(periodArray, assetUid, dpType)
            .value_or(std::vector<double>{});
    });
    loaded();
}

void ChartView::AccountTotalForAllChart(int dpType, int dayInt, int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    dataArray = timed("AccountTotalForAllChart",
                      [&] { return InOutComeRepository().sumTrend(periodArray, dpType); });
    loaded();
}

void ChartView::loaded() {
    // The range starts from the first figure, not from zero, so a series such as -50 to -20 still
    // fills the whole height. It must be known before redraw, as pointAt scales by it.
    top_ = bottom_ = dataArray.empty() ? 0 : dataArray.front();
    for (double v : dataArray) {
        top_ = std::max(top_, v);
        bottom_ = std::min(bottom_, v);
    }
    redraw();
    moveScrollOfChart(selectedDayInt);
}

// Months and years compare only the leading digits of yyyyMMdd: 20240315 and 20240301 both give
// 202403. Other types first turn the day into its period's display date, with the same start day
// as the loaded periods.
bool ChartView::matches(const EasyDate& period, int dayInt) const {
    const int d = period.intDisplayDate;
    if (dpType_ == mb::PeriodType::Month) return d / 100 == dayInt / 100;
    if (dpType_ == mb::PeriodType::Year) return d / 10000 == dayInt / 10000;
    return d == EasyDate(dayInt, dpType_, !isCard, dpStartDay).intDisplayDate;
}

void ChartView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    scroll_->setFrame({0, 0, w, h});
    // Redrawn when the size changed; loads redraw themselves.
    if (w == drawnSize_.width && h == drawnSize_.height) return;
    redraw();
}

// Marks are thrown away and built anew, while the plot and the strip stay and are only resized.
// Recording the size here keeps the next layout pass from drawing the same chart again.
void ChartView::redraw() {
    for (auto& v : marks_) v->removeFromSuperview();
    marks_.clear();
    const double cw = contentWidth(), h = frame().height();
    drawnSize_ = frame().size;
    scroll_->setContentSize({cw, h});
    plot_->setFrame({0, 0, cw, h});
    bottomStrip_->setFrame({0, h - kBottomStrip, cw, kBottomStrip});
    // With no selection yet, the day the load was made for becomes the selected one. loaded
    // scrolls after this, so it sees the new value.
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt_;

    const int today =
        EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType_, !isCard, dpStartDay)
            .intDisplayDate;
    const double W = columnWidth();
    const ui::Font amountFont = AppTheme::fontR(Config::IS_IPAD() ? 12 : 9);
    const char* pattern = dpType_ == mb::PeriodType::Month  ? "MMM"
                          : dpType_ == mb::PeriodType::Week ? "M. d."
                                                            : "y";
    const char* second = dpType_ == mb::PeriodType::Month  ? "y"
                         : dpType_ == mb::PeriodType::Week ? "yM"
                                                           : "";
    std::string lastSecond;
    plot_->points.clear();
    plot_->selected.clear();
    auto add = [&](std::shared_ptr<ui::View> v) {
        scroll_->addSubview(v);
        marks_.push_back(std::move(v));
    };
    // Stops at the shorter list, so a period without a figure, or a figure without a period, gets
    // no point.
    for (std::size_t i = 0; i < dataArray.size() && i < periodArray.size(); ++i) {
        const ui::Point p = pointAt(i);
        const EasyDate& period = periodArray[i];
        const bool selected = matches(period, selectedDayInt);
        plot_->points.push_back(p);
        plot_->selected.push_back(selected);

        auto tap = std::make_shared<CommonButton>(ui::Rect{p.x - W / 2, p.y - 22, W, 44});
        tap->setTag(period.intDisplayDate);
        // The button is owned by this view, so a strong pointer in its action would keep the view
        // alive for good. shared_from_this also requires that a shared_ptr already owns the view,
        // which rules out calling redraw from the constructor.
        std::weak_ptr<ChartView> weak = std::static_pointer_cast<ChartView>(shared_from_this());
        // The day is copied because the period list can be replaced by a later load.
        const int dayInt = period.intDisplayDate;
        tap->addAction(
            [weak, dayInt](ui::Control&) {
                if (auto s = weak.lock()) s->selectPoint(dayInt);
            },
            ui::ControlEvents::TouchUpInside);
        add(tap);
        auto amount = chartLabel(
            CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, dataArray[i], currency.get()),
            amountFont, selected ? AppTheme::reversal() : AppTheme::textMedium());
        amount->setFrame({p.x - W / 2, p.y - 22, W, 20});
        add(amount);
        const fnd::Date shown = period.displayDate.value_or(fnd::Date());
        auto name = chartLabel(DateHelper::localStringWithFormat(shown, pattern), AppTheme::fontR(12),
                               period.intDisplayDate == today ? AppTheme::active()
                                                              : AppTheme::textMedium());
        name->setFrame({p.x - W / 2, h - 35, W, 15});
        add(name);
        const std::string secondText =
            *second ? DateHelper::localStringWithFormat(shown, second) : std::string();
        // The second line appears only where its text changes: for November 2023 to February 2024
        // the year stands under November and again under January.
        if (secondText != lastSecond) {
            auto label = chartLabel(secondText, AppTheme::fontM(11), AppTheme::textLight());
            label->setFrame({p.x - W / 2, name->frame().maxY() + 2, W, 12});
            add(label);
            lastSecond = secondText;
        }
    }
    for (int tag : {0, 1}) {
        auto button = std::make_shared<CommonButton>();
        button->setTitle(NSStringAwesome::awesomeIcon(tag == 0 ? kGlyphLeft : kGlyphRight));
        button->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 20));
        button->setTitleColor(AppTheme::reversal());
        button->setBackgroundColor(AppTheme::base());
        button->layer().cornerRadius = 15;
        button->setAlpha(0.7);
        button->setTag(tag);
        button->setAccessibilityLabel(tag == 0 ? "earlier periods" : "later periods");
        const double y = (h - kBottomStrip) / 2 - 15;
        // Placed in content coordinates, 5 from either end, so the arrows scroll with the chart
        // and show at its ends.
        button->setFrame({tag == 0 ? 5 : cw - 35, y, 30, 30});
        std::weak_ptr<ChartView> weak = std::static_pointer_cast<ChartView>(shared_from_this());
        button->addAction(
            [weak, tag](ui::Control&) {
                if (auto s = weak.lock()) s->leftRightMove(tag);
            },
            ui::ControlEvents::TouchUpInside);
        add(button);
    }
    // The point lists were changed directly, so the plot has to be told to draw again.
    plot_->setNeedsDisplay();
}

void ChartView::movePointOfChart(double x, bool animated) {
    // The limit is kept at zero or more because std::clamp needs a lower bound that does not
    // exceed the upper one. Callers may therefore pass offsets beyond either end.
    const double limit = std::max(0.0, contentWidth() - scroll_->frame().width());
    scroll_->setContentSize({contentWidth(), frame().height()});
    scroll_->setContentOffset({std::clamp(x, 0.0, limit), 0}, animated);
    ++countScrollMove_;
}

void ChartView::moveScrollOfChart(int dayInt) {
    const double end = contentWidth() - scroll_->frame().width();
    if (dayInt == 0) {
        movePointOfChart(end, false);
        return;
    }
    // A day without a valid display date is treated like no day: the chart goes to its latest end.
    const int wanted = EasyDate(dayInt, dpType_, !isCard, dpStartDay).intDisplayDate;
    if (wanted == 0) {
        movePointOfChart(end, false);
        return;
    }
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        if (!matches(periodArray[k], dayInt)) continue;
        // Brings the point near the middle. With the fallback sizes, a width of 320 and k = 10,
        // the offset is 540 + 40 - 160 + 10 = 430; the point at x = 609 then shows at 179.
        const double x = std::trunc(static_cast<double>(k) * columnWidth() + padding() -
                                    scroll_->frame().width() / 2 + 10);
        // The first move jumps into place; later ones are animated.
        movePointOfChart(x, countScrollMove_ > 0);
        return;
    }
}

void ChartView::selectPoint(int dayInt) {
    selectedDayInt = dayInt;
    if (auto d = delegate.lock()) d->didSelectPointOfChart(*this, dayInt);
}

// A loaded period is selected and scrolled to without involving the delegate. Otherwise the
// delegate is asked for the day, and the selection is left as it was.
void ChartView::changePresentDayDic(int dayInt) {
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        if (!matches(periodArray[k], dayInt)) continue;
        selectedDayInt = dayInt;
        redraw();
        const double x = std::trunc(static_cast<double>(k) * columnWidth() + padding() -
                                    scroll_->frame().width() / 2 + 10);
        movePointOfChart(x, true);
        return;
    }
    bool earlier = false;
    for (const auto& p : periodArray) earlier = earlier || p.intDisplayDate < dayInt;
    // With January to December 2024 loaded, 20250115 has earlier periods and gives 2, while
    // 20231215 has none and gives 0. An empty list also gives 0.
    const int pageType = earlier ? 2 : 0;
    if (auto d = delegate.lock()) d->moveLeftRightOfChart(dayInt, pageType);
}

void ChartView::leftRightMove(int tag) {
    if (periodArray.empty()) return;
    const EasyDate& edge = tag == 1 ? periodArray.back() : periodArray.front();
    // The date is copied out of the edge period first, because the delegate called further down
    // may replace periodArray and leave the reference dangling.
    const fnd::Date shown = edge.displayDate.value_or(fnd::Date::now());
    const int step = tag == 1 ? 1 : -1;
    // Goes one period beyond the loaded edge: after December 2024, tag 1 leads to January 2025.
    fnd::Date day = dpType_ == mb::PeriodType::Month  ? DateHelper::addMonth(shown, step)
                    : dpType_ == mb::PeriodType::Week ? DateHelper::addDay(shown, 7 * step)
                                                      : DateHelper::addYear(shown, step);
    dayCalcInt_ = DateHelper::intDefault(day);
    changePresentDayDic(dayCalcInt_);
    selectedDayInt = dayCalcInt_;
}
