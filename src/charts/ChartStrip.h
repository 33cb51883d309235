#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class CommonButton;
namespace ui {
class Label;
}

// The frame both period charts draw in: a strip that scrolls sideways with
// the plot (bars, line and markers) under one button and label per period,
// a bottom band for the dates, and the two paging buttons at its ends. A
// chart says how wide its content is, where period k scrolls to, how it
// draws and whom it tells; the strip does the selection and paging that
// both share. Main thread only.
class ChartStrip : public ui::View {
  public:
    static constexpr double kBottomStrip = 45;
    static constexpr double kTopMargin = 20;
    static constexpr double kMovePointDelay = 0.2;

    explicit ChartStrip(const ui::Rect& frame);
    ~ChartStrip() override;

    std::vector<EasyDate> periodArray;
    int selectedDayInt = 0;  // 0: none
    int dpStartDay = 1;

    virtual double getContentWidthChart() const = 0;
    // Where the first period's column begins in the strip's content.
    virtual double columnsStart() const = 0;
    // Selects the period holding the day and scrolls to it; a day outside
    // the periods asks the owner for periods around it and, 0.2 s later,
    // shows the end (page type 0) or the start (2) of the new strip.
    void changePresentDayDic(int dayInt);
    const std::shared_ptr<ui::ScrollView>& trendScrollView() const { return scroll_; }
    int countScrollMove() const { return countScrollMove_; }
    ui::Color colorLine() const { return colorLine_; }

    // The paging rule: years by year, months by month, weeks by app week.
    static bool matchesPeriod(const EasyDate& period, int dayInt);
    static double columnWidth();
    // The first day of the app week holding the day.
    static int appWeekStart(int dayInt);

  protected:
    // One period as the plot draws it.
    struct Column {
        ui::Point point;
        bool marker = true;
        bool selected = false;
        bool bar = false;
        double barTop = 0;
        ui::Color barColor;
    };

    virtual void redraw() = 0;
    // The strip's x that shows period k.
    virtual double scrollXFor(std::size_t k) const = 0;
    virtual void notifySelect(int dayInt) = 0;
    virtual void notifyMoveLeftRight(int dayInt, int pageType) = 0;

    // Clears the previous drawing and sizes the strip for content width cw.
    void beginDrawing(double cw);
    void addColumn(const Column& column) { columns_.push_back(column); }
    void setDrawsLine(bool line) { drawsLine_ = line; }
    void finishDrawing();
    void addMark(std::shared_ptr<ui::View> view);
    // A transparent button over a point or bar that selects its period.
    std::shared_ptr<CommonButton> addTapButton(const ui::Rect& frame, int dayInt);
    std::shared_ptr<ui::Label> addLabel(const std::string& text, const ui::Font& font,
                                        ui::Color color, double minimumScale,
                                        const ui::Rect& frame);
    void addNavigationButtons(double cw);
    // Scrolls to x, moved to the nearest column edge so that no period at
    // the strip's left edge is cut (the start and the end stay as they are).
    void movePointOfChart(double x, bool animated);
    // The content width, at least `natural`, whose end begins at a column
    // edge: the last page shows whole periods from the strip's left edge.
    double wholeColumnsWidth(double natural) const;
    // One period before the first (tag 0) or after the last (tag 1), by
    // the edge period's own type; empty periods give nothing.
    int dayBeyondEdge(int tag) const;
    void selectPoint(int dayInt);
    // The smallest and largest of the values, starting from `first`.
    void setScale(double first, const std::vector<double>& values);

    int dayCalcInt_ = 0;
    double top_ = 0, bottom_ = 0;
    ui::Color colorLine_;

  private:
    class Plot;
    virtual void leftRightMove(int tag) = 0;

    int countScrollMove_ = 0;
    bool drawsLine_ = true;
    std::vector<Column> columns_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<Plot> plot_;
    std::shared_ptr<ui::View> bottomStrip_;
    std::vector<std::shared_ptr<ui::View>> marks_;
    std::shared_ptr<fnd::Timer> movePoint_;
};
