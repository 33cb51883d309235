#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartStrip.h"
#include "foundation/EasyDate.h"

class ChartView;
class Currency;

// What a trend chart tells its owner.
class ChartViewDelegate {
  public:
    virtual ~ChartViewDelegate() = default;
    // A point was tapped: the display day of its period (yyyyMMdd).
    virtual void didSelectPointOfChart(ChartView& /*chart*/, int /*dayInt*/) {}
    // The user asked for periods outside those shown: a day to build them
    // around and the page type for Util::createArrayPeriod (0 or 2).
    virtual void moveLeftRightOfChart(int /*dayInt*/, int /*pageType*/) {}
};

// The trend line chart: one value per period for a run of weeks, months or
// years, drawn as a line with a marker, an amount and a date at every
// period, in a strip that scrolls sideways. It loads its own series: an
// account's running balance, a card's spending, the running total of every
// counted account, or the statistics' sums of one category, note text or
// pair of accounts. The vertical scale runs from the smallest value to the
// largest. Main thread only.
class ChartView : public ChartStrip {
  public:
    // Directions of the statistics series.
    static constexpr int kIncome = 0;
    static constexpr int kExpense = 1;
    static constexpr int kTransferOut = 3;
    static constexpr int kTransferIn = 4;

    explicit ChartView(const ui::Rect& frame = {});

    std::weak_ptr<ChartViewDelegate> delegate;
    std::vector<double> dataArray;
    std::shared_ptr<Currency> currency;  // null: the main currency
    bool isCard = false;
    bool isAssetAllTotal = false;

    // An account's balance at the end of each period.
    void AccountForChart(const std::string& assetUid, int dpType, int dayInt, int pageType);
    // A card's spending per period.
    void CardAssetForChart(const std::string& assetUid, int dpType, int dayInt, int pageType);
    // The total of every counted account at the end of each period.
    void AccountTotalForAllChart(int dpType, int dayInt, int pageType);
    // Sums of one category (with its sub-categories), one note text, or the
    // transfers to or from one counterpart account (the category uid names
    // it for directions 3 and 4), within one account and its linked debit
    // cards when given, else within the statistics tab's account filter.
    void graph(int dpType, int inOutType, int dayInt, int pageType, const std::string& categoryUid,
               const std::optional<std::string>& payeeStr, const std::string& assetId);
    // Sums of one category alone within one account, or one account's own
    // transfers; transfers out are negative.
    void graph2(int dpType, int inOutType, int dayInt, int pageType, const std::string& categoryUid,
                const std::string& assetId);
    // The direction's total with the transfers that count as income (0) or
    // expense (other directions).
    void graphTotal(int dpType, int inOutType, int dayInt, int pageType);
    // The line and marker colour of the chart colour index; bars keep theirs.
    void graphColor(int index);

    int dpType() const { return dpType_; }
    double getContentWidthChart() const override;
    double columnsStart() const override;
    // Where point i is drawn (in the strip's content).
    ui::Point pointAt(std::size_t i) const;
    // Card bars: the top of bar i (in the strip's content).
    double barTop(std::size_t i) const;
    // Whether the points are drawn as bars (card series with the setting on).
    bool drawsCardBars() const;
    // The date pattern of the loaded period type.
    std::string getFromatDateByDpType() const;

    void layoutSubviews() override;
    std::string className() const override { return "ChartView"; }

  private:
    std::vector<EasyDate> periodsAround(int dayInt, int dpType, int pageType);
    void loaded();
    void redraw() override;
    double scrollXFor(std::size_t k) const override;
    void notifySelect(int dayInt) override;
    void notifyMoveLeftRight(int dayInt, int pageType) override;
    void leftRightMove(int tag) override;
    void moveScrollOfChart(int dayInt, bool animate = true);
    bool matches(const EasyDate& period, int dayInt) const;
    double plotHeight() const;
    double offsetOf(double v) const;

    int dpType_ = 6;
    ui::Color colorBar_, selectedColorBar_;
    ui::Size drawnSize_{-1, -1};
};
