#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ChartBudgetView;

// What the bar chart tells its owner.
class ChartBudgetViewDelegate {
  public:
    virtual ~ChartBudgetViewDelegate() = default;
    // A point or bar was tapped: the display day of its period (yyyyMMdd).
    virtual void didSelectPointOfChart(ChartBudgetView& chart, int dayInt) = 0;
    // A day outside the shown periods was asked for: build the periods
    // around it with this page type (0: it is the last, 2: the first).
    virtual void moveLeftRightOfChart(ChartBudgetView& /*chart*/, int /*dayInt*/,
                                      int /*pageType*/) {}
    // After every drawing: the selected day and the line and bar values of
    // the selected point (those of the last one drawn as selected).
    virtual void didShowChart(ChartBudgetView& /*chart*/, int /*dayInt*/,
                              double /*budgetAmount*/, double /*amount*/) {}
};

// A bar and a line point per period in a strip that scrolls sideways. In
// budget mode the bars are the amounts used and the line the budget; in
// transfer mode the line carries the moved amounts, labelled at each point.
// The owner computes both series and the periods. Main thread only.
class ChartBudgetView : public ui::View {
  public:
    explicit ChartBudgetView(const ui::Rect& frame = {});
    ~ChartBudgetView() override;

    std::weak_ptr<ChartBudgetViewDelegate> delegate;
    std::optional<std::vector<double>> arrayLineData;
    std::optional<std::vector<double>> arrayBarChartData;  // unset: zeros
    std::vector<EasyDate> periodArray;
    int selectedDayInt = 0;  // 0: none
    int dpStartDay = 1;

    // Budget mode: line = budget, bars = used; no amount labels.
    void budgetGraph(std::vector<double> line, std::optional<std::vector<double>> bars,
                     std::vector<EasyDate> periods);
    // Transfer mode: amount labels at the line points.
    void transGraph(std::vector<double> line, std::optional<std::vector<double>> bars,
                    std::vector<EasyDate> periods);
    // -1 keeps the theme colours; another index takes the chart colour of it.
    void graphColor(int index);
    // Selects the period holding the day and scrolls to it, or asks the
    // delegate for periods around it.
    void changePresentDayDic(int dayInt);

    int dataCount() const;
    bool isShowLineLabel() const { return showLineLabel_; }
    double budgetAmount() const { return budgetAmount_; }
    double amount() const { return amount_; }
    double getContentWidthChart() const;
    // The line point and the top of the bar of point i, in the strip.
    ui::Point pointAt(std::size_t i) const;
    double barTop(std::size_t i) const;
    const std::shared_ptr<ui::ScrollView>& trendScrollView() const { return scroll_; }
    ui::Color colorLine() const { return colorLine_; }

    void layoutSubviews() override;
    std::string className() const override { return "ChartBudgetView"; }

  private:
    class Plot;
    void load(std::vector<double> line, std::optional<std::vector<double>> bars,
              std::vector<EasyDate> periods, bool labels);
    void redraw();
    double valueTop(double v) const;
    double lineValue(std::size_t i) const;
    double barValue(std::size_t i) const;
    bool isSelected(const EasyDate& period) const;
    bool matchesPeriod(const EasyDate& period, int dayInt) const;
    void moveScrollOfChart(int dayInt);
    void movePointOfChart(double x, bool animated);
    double scrollXFor(std::size_t k) const;
    void selectPoint(int dayInt);
    void leftRightMove(int tag);

    bool showLineLabel_ = true;
    int dayCalcInt_ = 0;
    int countScrollMove_ = 0;
    double top_ = 0, bottom_ = 0;
    double budgetAmount_ = 0, amount_ = 0;
    ui::Color colorLine_;
    ui::Color colorBar_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<Plot> plot_;
    std::shared_ptr<ui::View> bottomStrip_;
    std::vector<std::shared_ptr<ui::View>> marks_;
    std::shared_ptr<fnd::Timer> movePoint_;
};
