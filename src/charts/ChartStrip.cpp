/*
 * Base for charts that lay periods out as columns in a sideways scroll view. A subclass's redraw
 * calls beginDrawing, adds columns, labels and buttons, and ends with finishDrawing, which passes
 * the columns to Plot for painting. Labels and buttons are real views, kept in marks_ so that the
 * next drawing can remove them. Scrolling goes through movePointOfChart, which snaps to column
 * edges, and a day outside periodArray is requested from the owner through notifyMoveLeftRight.
 */
#include "charts/ChartStrip.h"

#include <algorithm>
#include <cmath>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr uint32_t kGlyphLeft = 0xF100;
constexpr uint32_t kGlyphRight = 0xF101;
constexpr double kLineWidth = 3.5;
constexpr double kBarWidth = 10;

}  // namespace

// Bars, line and markers, drawn under the labels and buttons.
class ChartStrip::Plot : public ui::View {
  public:
    // A copy handed over by finishDrawing; columns added to the strip later do not appear until
    // the next one.
    std::vector<Column> columns;
    double baseline = 0;
    bool line = true;
    ui::Color colorLine;

    // Paints bars, then the line, then the markers, so the markers stay on top. A bar whose top is
    // on or below the baseline is left out, and the line needs at least two columns.
    void draw(ui::Graphics& g) override {
        for (const auto& c : columns)
            if (c.bar && c.barTop < baseline)
                g.strokeLine({c.point.x, baseline}, {c.point.x, c.barTop}, c.barColor, kBarWidth);
        if (line)
            for (std::size_t i = 1; i < columns.size(); ++i)
                g.strokeLine(columns[i - 1].point, columns[i].point, colorLine, kLineWidth);
        for (const auto& c : columns) {
            if (!c.marker) continue;
            const ui::Point p = c.point;
            // Selected: radius 6 with a white disc of radius 3 inside, which leaves a ring 3 wide.
            const double r = c.selected ? 6 : 5;
            g.fillEllipse({p.x - r, p.y - r, 2 * r, 2 * r}, colorLine);
            // The selected point is a ring, the others are dots.
            if (c.selected) g.fillEllipse({p.x - 3, p.y - 3, 6, 6}, ui::Color::white());
        }
    }
    std::string className() const override { return "ChartPlot"; }
};

ChartStrip::ChartStrip(const ui::Rect& frame) : ui::View(frame), colorLine_(AppTheme::active()) {
    // A start day below 1 is no day of a month, so it is raised to 1.
    dpStartDay = std::max(1, mb::PeriodSettings::shared().appStartDay);
    scroll_ = std::make_shared<ui::ScrollView>();
    scroll_->setTag(9090);
    scroll_->setBounces(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(true);
    scroll_->setScrollsToTop(false);
    addSubview(scroll_);
    // The order of adding sets the layering: the plot lowest, the bottom strip over it, and the
    // marks of each drawing above both.
    plot_ = std::make_shared<Plot>();
    plot_->setTag(10);
    plot_->setUserInteractionEnabled(false);
    scroll_->addSubview(plot_);
    bottomStrip_ = std::make_shared<ui::View>();
    bottomStrip_->setBackgroundColor(AppTheme::base());
    bottomStrip_->setUserInteractionEnabled(false);
    scroll_->addSubview(bottomStrip_);
}

ChartStrip::~ChartStrip() {
    // Stops a delayed scroll that is still waiting.
    if (movePoint_) movePoint_->invalidate();
}

double ChartStrip::columnWidth() {
    const double w = Config::TrendBasicWidth();
    // The width is used as a divisor when scrolling, so zero or less falls back to 54.
    return w > 0 ? w : 54;
}

// Reduces a day to the first day of its week, so that two days compare equal when they share a
// week.
int ChartStrip::appWeekStart(int dayInt) { return EasyDate(dayInt, mb::PeriodType::Week).intStartDate; }

// Compares at the precision of the period: dividing 20250315 by 10000 leaves the year 2025, by 100
// the month 202503. Weeks compare their first days, and other period types never match.
bool ChartStrip::matchesPeriod(const EasyDate& period, int dayInt) {
    const int d = period.intDisplayDate;
    switch (period.periodType) {
        case mb::PeriodType::Year: return d / 10000 == dayInt / 10000;
        case mb::PeriodType::Month: return d / 100 == dayInt / 100;
        case mb::PeriodType::Week: return period.intStartDate == appWeekStart(dayInt);
        default: return false;
    }
}

// The first value always belongs to the range: passing 0 keeps zero on the scale, and an empty
// list gives a flat one.
void ChartStrip::setScale(double first, const std::vector<double>& values) {
    top_ = bottom_ = first;
    for (double v : values) {
        top_ = std::max(top_, v);
        bottom_ = std::min(bottom_, v);
    }
}

// Must come before anything is added: it takes the last drawing's views off the scroll view, where
// they would otherwise pile up, and fits the layers to content width cw.
void ChartStrip::beginDrawing(double cw) {
    for (auto& v : marks_) v->removeFromSuperview();
    marks_.clear();
    columns_.clear();
    const double h = frame().height();
    scroll_->setFrame({0, 0, frame().width(), h});
    scroll_->setContentSize({cw, h});
    plot_->setFrame({0, 0, cw, h});
    bottomStrip_->setFrame({0, h - kBottomStrip, cw, kBottomStrip});
}

void ChartStrip::finishDrawing() {
    plot_->columns = columns_;
    // The baseline is the upper edge of the bottom strip, where the lowest value also lands.
    plot_->baseline = frame().height() - kBottomStrip;
    plot_->line = drawsLine_;
    plot_->colorLine = colorLine_;
    plot_->setNeedsDisplay();
}

// Views added another way would not be in marks_ and would outlive the next redraw.
void ChartStrip::addMark(std::shared_ptr<ui::View> view) {
    scroll_->addSubview(view);
    marks_.push_back(std::move(view));
}

std::shared_ptr<CommonButton> ChartStrip::addTapButton(const ui::Rect& frame, int dayInt) {
    auto button = std::make_shared<CommonButton>(frame);
    button->setTag(dayInt);
    // Needs a chart owned by a shared_ptr, so no drawing may happen in a constructor. The weak
    // capture avoids a cycle from the chart through its button back to the chart.
    std::weak_ptr<ChartStrip> weak = std::static_pointer_cast<ChartStrip>(shared_from_this());
    button->addAction(
        [weak, dayInt](ui::Control&) {
            if (auto s = weak.lock()) s->selectPoint(dayInt);
        },
        ui::ControlEvents::TouchUpInside);
    addMark(button);
    return button;
}

std::shared_ptr<ui::Label> ChartStrip::addLabel(const std::string& text, const ui::Font& font,
                                                ui::Color color, double minimumScale,
                                                const ui::Rect& frame) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(minimumScale);
    // Labels can lie over tap buttons, so they let touches through.
    l->setUserInteractionEnabled(false);
    addMark(l);
    return l;
}

void ChartStrip::addNavigationButtons(double cw) {
    const double h = frame().height();
    std::weak_ptr<ChartStrip> weak = std::static_pointer_cast<ChartStrip>(shared_from_this());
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
        // Placed in the scrolled content, 5 from either end: the right one, 30 wide, starts at cw
        // - 35. They therefore come into view when the strip is scrolled to that end.
        button->setFrame({tag == 0 ? 5 : cw - 35, (h - kBottomStrip) / 2 - 15, 30, 30});
        button->addAction(
            [weak, tag](ui::Control&) {
                if (auto s = weak.lock()) s->leftRightMove(tag);
            },
            ui::ControlEvents::TouchUpInside);
        addMark(button);
    }
}

// Widens the content so that the furthest offset is a column edge. With a frame of 320, columns of
// 54, start 15 and natural width 678: 343 / 54 rounds up to 7, giving 15 + 378 + 320 = 713 and an
// offset limit of 393. Content that fits gets the frame width and does not scroll.
double ChartStrip::wholeColumnsWidth(double natural) const {
    const double w = frame().width(), W = columnWidth(), s = columnsStart();
    if (natural <= w) return w;
    return s + std::ceil((natural - w - s) / W) * W + w;
}

// Clamps x, then snaps positions between the two ends to the nearest column edge. With start 15
// and columns of 54, 200 becomes 15 + 3 * 54 = 177. An edge past the limit gives way to the one
// before it.
void ChartStrip::movePointOfChart(double x, bool animated) {
    const double cw = getContentWidthChart();
    const double limit = std::max(0.0, cw - frame().width());
    x = std::clamp(x, 0.0, limit);
    if (x > 0 && x < limit) {
        const double W = columnWidth(), s = columnsStart();
        double edge = s + std::round((x - s) / W) * W;
        if (edge > limit) edge -= W;
        x = std::max(0.0, edge);
    }
    // The size is set before the offset, as the content may have changed width since the last
    // drawing.
    scroll_->setContentSize({cw, frame().height()});
    scroll_->setContentOffset({x, 0}, animated);
    ++countScrollMove_;
}

// The day one period past the first (tag 0) or last (tag 1) shown: 7 days for weeks, a month for
// months, otherwise a year. Returns 0 if there are no periods, and counts from today if the edge
// has no display date.
int ChartStrip::dayBeyondEdge(int tag) const {
    if (periodArray.empty()) return 0;
    const EasyDate& edge = tag == 1 ? periodArray.back() : periodArray.front();
    const fnd::Date shown = edge.displayDate.value_or(fnd::Date::now());
    const int step = tag == 1 ? 1 : -1;
    const fnd::Date day = edge.periodType == mb::PeriodType::Week ? DateHelper::addDay(shown, 7 * step)
                          : edge.periodType == mb::PeriodType::Month
                              ? DateHelper::addMonth(shown, step)
                              : DateHelper::addYear(shown, step);
    return DateHelper::intDefault(day);
}

void ChartStrip::selectPoint(int dayInt) {
    // Set before the owner is told, so that it finds the new day if it reads the chart in the
    // callback. Nothing is redrawn here.
    selectedDayInt = dayInt;
    notifySelect(dayInt);
}

// A day inside the shown periods is selected, drawn and scrolled to. Otherwise the owner is asked
// for periods around it.
void ChartStrip::changePresentDayDic(int dayInt) {
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        if (!matchesPeriod(periodArray[k], dayInt)) continue;
        selectedDayInt = dayInt;
        redraw();
        movePointOfChart(scrollXFor(k), true);
        return;
    }
    // If some period starts before the day, the day lies past the shown range and becomes the
    // first of the new page (2). If none does, it becomes the last (0).
    bool earlier = false;
    for (const auto& p : periodArray) earlier = earlier || p.intDisplayDate < dayInt;
    const int pageType = earlier ? 2 : 0;
    std::weak_ptr<ChartStrip> weak = std::static_pointer_cast<ChartStrip>(shared_from_this());
    notifyMoveLeftRight(dayInt, pageType);
    // Quick repeated taps replace the waiting scroll, so just the latest one runs.
    if (movePoint_) movePoint_->invalidate();
    movePoint_ = fnd::RunLoop::main().after(kMovePointDelay, [weak, pageType] {
        auto s = weak.lock();
        if (!s) return;
        // Page type 0 goes to the end, where the wanted day is last, and 2 to the start. The width
        // is read when the timer fires, so it is that of the periods loaded by then.
        s->movePointOfChart(pageType == 0 ? s->getContentWidthChart() - s->frame().width() : 0, false);
    });
}
