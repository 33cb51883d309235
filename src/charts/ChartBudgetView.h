#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "charts/ChartStrip.h"
#include "foundation/EasyDate.h"
#include "platform/ui/Color.h"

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
class ChartBudgetView : public ChartStrip {
  public:
    explicit ChartBudgetView(const ui::Rect& frame = {});

    std::weak_ptr<ChartBudgetViewDelegate> delegate;
    std::optional<std::vector<double>> arrayLineData;
    std::optional<std::vector<double>> arrayBarChartData;  // unset: zeros

    // Budget mode: line = budget, bars = used; no amount labels.
    void budgetGraph(std::vector<double> line, std::optional<std::vector<double>> bars,
                     std::vector<EasyDate> periods);
    // Transfer mode: amount labels at the line points.
    void transGraph(std::vector<double> line, std::optional<std::vector<double>> bars,
                    std::vector<EasyDate> periods);
    // -1 keeps the theme colours; another index takes the chart colour of it.
    void graphColor(int index);

    int dataCount() const;
    bool isShowLineLabel() const { return showLineLabel_; }
    double budgetAmount() const { return budgetAmount_; }
    double amount() const { return amount_; }
    double getContentWidthChart() const override;
    double columnsStart() const override;
    // The line point and the top of the bar of point i, in the strip.
    ui::Point pointAt(std::size_t i) const;
    double barTop(std::size_t i) const;

    void layoutSubviews() override;
    std::string className() const override { return "ChartBudgetView"; }

  private:
    void load(std::vector<double> line, std::optional<std::vector<double>> bars,
              std::vector<EasyDate> periods, bool labels);
    void redraw() override;
    double scrollXFor(std::size_t k) const override;
    void notifySelect(int dayInt) override;
    void notifyMoveLeftRight(int dayInt, int pageType) override;
    void leftRightMove(int tag) override;
    double valueTop(double v) const;
    double lineValue(std::size_t i) const;
    double barValue(std::size_t i) const;
    bool isSelected(const EasyDate& period) const;
    void moveScrollOfChart(int dayInt);

    bool showLineLabel_ = true;
    double budgetAmount_ = 0, amount_ = 0;
    ui::Color colorBar_;
};
