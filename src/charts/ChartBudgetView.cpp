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

constexpr double kBottomStrip = 45;
constexpr double kTopMargin = 20;
constexpr double kSidePadding = 15;
constexpr double kPointButtonWidth = 54;
constexpr double kMovePointDelay = 0.2;
constexpr uint32_t kGlyphLeft = 0xF100;
constexpr uint32_t kGlyphRight = 0xF101;

double columnWidth() {
    const double w = Config::TrendBasicWidth();
    return w > 0 ? w : 54;
}

std::shared_ptr<ui::Label> chartLabel(const std::string& text, const ui::Font& font,
                                      ui::Color color, double minimumScale) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(minimumScale);
    l->setUserInteractionEnabled(false);
    return l;
}

// The day a period stands for: the first day of its week for weeks.
int periodDay(const EasyDate& p) {
    return p.periodType == mb::PeriodType::Week ? p.intStartDate : p.intDisplayDate;
}

int weekStartOf(int dayInt) { return EasyDate(dayInt, mb::PeriodType::Week).intStartDate; }

}  // namespace

// Bars, line and markers, drawn under the labels and buttons.
class ChartBudgetView::Plot : public ui::View {
  public:
    struct Column {
        ui::Point point;
        double barTop = 0;
        bool selected = false;
    };
    std::vector<Column> columns;
    double baseline = 0;
    ui::Color colorLine, colorBar;

    void draw(ui::Graphics& g) override {
        for (const auto& c : columns)
            if (c.barTop < baseline)
                g.strokeLine({c.point.x, baseline}, {c.point.x, c.barTop}, colorBar, 10);
        for (std::size_t i = 1; i < columns.size(); ++i)
            g.strokeLine(columns[i - 1].point, columns[i].point, colorLine, 3.5);
        for (const auto& c : columns) {
            const double r = c.selected ? 6 : 5;
            const ui::Point p = c.point;
            if (c.selected) {
                g.fillEllipse({p.x - r, p.y - r, 2 * r, 2 * r}, colorLine);
                g.fillEllipse({p.x - 3, p.y - 3, 6, 6}, ui::Color::white());
            } else {
                g.fillEllipse({p.x - r, p.y - r, 2 * r, 2 * r}, colorLine);
            }
        }
    }
    std::string className() const override { return "ChartBudgetPlot"; }
};

ChartBudgetView::ChartBudgetView(const ui::Rect& frame)
    : ui::View(frame), colorLine_(AppTheme::active()), colorBar_(colorLine_.withAlpha(0.7)) {
    dpStartDay = std::max(1, mb::PeriodSettings::shared().appStartDay);
    setBackgroundColor(ui::Color::clear());
    scroll_ = std::make_shared<ui::ScrollView>();
    scroll_->setTag(9090);
    scroll_->setBounces(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(true);
    addSubview(scroll_);
    plot_ = std::make_shared<Plot>();
    plot_->setTag(10);
    plot_->setUserInteractionEnabled(false);
    scroll_->addSubview(plot_);
    bottomStrip_ = std::make_shared<ui::View>();
    bottomStrip_->setBackgroundColor(AppTheme::base());
    bottomStrip_->setUserInteractionEnabled(false);
    scroll_->addSubview(bottomStrip_);
}

ChartBudgetView::~ChartBudgetView() {
    if (movePoint_) movePoint_->invalidate();
}

int ChartBudgetView::dataCount() const {
    if (arrayLineData) return static_cast<int>(arrayLineData->size());
    if (arrayBarChartData) return static_cast<int>(arrayBarChartData->size());
    return 0;
}

double ChartBudgetView::getContentWidthChart() const {
    return std::max(dataCount() * columnWidth() + 2 * kSidePadding, frame().width());
}

double ChartBudgetView::lineValue(std::size_t i) const {
    return arrayLineData && i < arrayLineData->size() ? (*arrayLineData)[i] : 0;
}

double ChartBudgetView::barValue(std::size_t i) const {
    return arrayBarChartData && i < arrayBarChartData->size() ? (*arrayBarChartData)[i] : 0;
}

double ChartBudgetView::valueTop(double v) const {
    const double t = frame().height() - kBottomStrip - kTopMargin;
    const float b = top_ == bottom_ ? 0.0f
                                    : static_cast<float>((v - bottom_) * t / (top_ - bottom_));
    return std::min(t - b, t) + kTopMargin;
}

ui::Point ChartBudgetView::pointAt(std::size_t i) const {
    const double W = columnWidth();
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
    moveScrollOfChart(selectedDayInt);
}

void ChartBudgetView::graphColor(int index) {
    if (index == -1) return;
    colorLine_ = Util::colorByIndex(index);
    colorBar_ = colorLine_.withAlpha(0.7);
    redraw();
}

bool ChartBudgetView::isSelected(const EasyDate& period) const {
    const int d = periodDay(period);
    if (period.periodType == mb::PeriodType::Year) return d / 10000 == selectedDayInt / 10000;
    return d == selectedDayInt;
}

// The selection rule of a paging request: years by year, months by month,
// weeks by their app week.
bool ChartBudgetView::matchesPeriod(const EasyDate& period, int dayInt) const {
    const int d = period.intDisplayDate;
    switch (period.periodType) {
        case mb::PeriodType::Year: return d / 10000 == dayInt / 10000;
        case mb::PeriodType::Month: return d / 100 == dayInt / 100;
        case mb::PeriodType::Week: return period.intStartDate == weekStartOf(dayInt);
        default: return false;
    }
}

void ChartBudgetView::layoutSubviews() {
    ui::View::layoutSubviews();
    scroll_->setFrame({0, 0, frame().width(), frame().height()});
    redraw();
}

void ChartBudgetView::redraw() {
    for (auto& v : marks_) v->removeFromSuperview();
    marks_.clear();
    const double cw = getContentWidthChart(), h = frame().height();
    scroll_->setContentSize({cw, h});
    plot_->setFrame({0, 0, cw, h});
    plot_->baseline = h - kBottomStrip;
    plot_->colorLine = colorLine_;
    plot_->colorBar = colorBar_;
    plot_->columns.clear();
    bottomStrip_->setFrame({0, h - kBottomStrip, cw, kBottomStrip});
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt_;

    const int today = DateHelper::intDefault(fnd::Date::now());
    const int thisMonth = EasyDate(today, mb::PeriodType::Month, true, dpStartDay).intDisplayDate;
    const double W = columnWidth();
    std::weak_ptr<ChartBudgetView> weak =
        std::static_pointer_cast<ChartBudgetView>(shared_from_this());
    auto add = [&](std::shared_ptr<ui::View> v) {
        scroll_->addSubview(v);
        marks_.push_back(std::move(v));
    };
    auto tapTo = [&](const std::shared_ptr<CommonButton>& b, int dayInt) {
        b->setTag(dayInt);
        b->addAction(
            [weak, dayInt](ui::Control&) {
                if (auto s = weak.lock()) s->selectPoint(dayInt);
            },
            ui::ControlEvents::TouchUpInside);
    };
    std::string lastYear;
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
        plot_->columns.push_back({p, top, selected});

        auto point = std::make_shared<CommonButton>(
            ui::Rect{std::trunc(p.x - W / 2), p.y - 22, kPointButtonWidth, 44});
        tapTo(point, D);
        add(point);
        auto bar = std::make_shared<CommonButton>(
            ui::Rect{p.x - 20, top, 40, std::max(0.0, h - kBottomStrip - top)});
        bar->setAlpha(0.5);
        tapTo(bar, D);
        add(bar);

        if (showLineLabel_) {
            const double markerTop = p.y - (selected ? 6 : 5);
            auto label = chartLabel(
                CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, lineValue(i), nullptr),
                AppTheme::fontR(9), selected ? AppTheme::reversal() : AppTheme::textMedium(), 0.8);
            label->setFrame({std::trunc(p.x - W / 2), markerTop - 11, W, 10});
            add(label);
        }

        bool current = false;
        if (period.periodType == mb::PeriodType::Week)
            current = period.intStartDate <= today && today <= period.intEndDate;
        else
            current = D == thisMonth;
        auto name = chartLabel(period.strDate, AppTheme::fontM(12),
                               current ? AppTheme::red() : AppTheme::textMedium(), 0.5);
        name->setFrame({p.x - W / 2, h - 35, W, 15});
        add(name);
        auto year = chartLabel(period.strYear == lastYear ? std::string() : period.strYear,
                               AppTheme::fontM(11), AppTheme::textLight(), 0.5);
        year->setFrame({std::trunc(p.x - W / 2), name->frame().maxY() + 2, W, 12});
        add(year);
        lastYear = period.strYear;
    }

    if (!periodArray.empty() && periodArray.front().periodType != mb::PeriodType::Year) {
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
            button->setFrame({tag == 0 ? 5 : cw - 35, (h - kBottomStrip) / 2 - 15, 30, 30});
            button->addAction(
                [weak, tag](ui::Control&) {
                    if (auto s = weak.lock()) s->leftRightMove(tag);
                },
                ui::ControlEvents::TouchUpInside);
            add(button);
        }
    }
    plot_->setNeedsDisplay();
    if (auto d = delegate.lock()) d->didShowChart(*this, selectedDayInt, budgetAmount_, amount_);
}

void ChartBudgetView::movePointOfChart(double x, bool animated) {
    const double cw = getContentWidthChart();
    const double limit = std::max(0.0, cw - frame().width());
    scroll_->setContentSize({cw, frame().height()});
    scroll_->setContentOffset({std::clamp(x, 0.0, limit), 0}, animated);
    ++countScrollMove_;
}

double ChartBudgetView::scrollXFor(std::size_t k) const {
    return std::trunc((static_cast<double>(k) + 3.6) * columnWidth() - frame().width());
}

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
            match = weekStartOf(dayInt) == weekStartOf(p.intStartDate);
        if (!match) continue;
        movePointOfChart(scrollXFor(k), countScrollMove_ > 0);
        return;
    }
}

void ChartBudgetView::selectPoint(int dayInt) {
    selectedDayInt = dayInt;
    if (auto d = delegate.lock()) d->didSelectPointOfChart(*this, dayInt);
}

void ChartBudgetView::changePresentDayDic(int dayInt) {
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        if (!matchesPeriod(periodArray[k], dayInt)) continue;
        selectedDayInt = dayInt;
        redraw();
        movePointOfChart(scrollXFor(k), true);
        return;
    }
    bool earlier = false;
    for (const auto& p : periodArray) earlier = earlier || p.intDisplayDate < dayInt;
    const int pageType = earlier ? 2 : 0;
    if (auto d = delegate.lock()) d->moveLeftRightOfChart(*this, dayInt, pageType);
    if (movePoint_) movePoint_->invalidate();
    std::weak_ptr<ChartBudgetView> weak =
        std::static_pointer_cast<ChartBudgetView>(shared_from_this());
    movePoint_ = fnd::RunLoop::main().after(kMovePointDelay, [weak, pageType] {
        auto s = weak.lock();
        if (!s) return;
        s->movePointOfChart(pageType == 0 ? s->getContentWidthChart() - s->frame().width() : 0,
                            false);
    });
}

void ChartBudgetView::leftRightMove(int tag) {
    if (periodArray.empty()) return;
    const EasyDate& edge = tag == 1 ? periodArray.back() : periodArray.front();
    const fnd::Date shown = edge.displayDate.value_or(fnd::Date::now());
    const int step = tag == 1 ? 1 : -1;
    const fnd::Date day = edge.periodType == mb::PeriodType::Week ? DateHelper::addDay(shown, 7 * step)
                          : edge.periodType == mb::PeriodType::Month
                              ? DateHelper::addMonth(shown, step)
                              : DateHelper::addYear(shown, step);
    dayCalcInt_ = DateHelper::intDefault(day);
    selectedDayInt = dayCalcInt_;
    changePresentDayDic(dayCalcInt_);
}
