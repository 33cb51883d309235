#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "foundation/EasyDate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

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

// The trend line chart of the account screens: one value per period for a
// run of weeks, months or years, drawn as a line with a marker, an amount
// and a date at every period, in a strip that scrolls sideways. It loads its
// own series: an account's running balance, a card's spending, or the
// running total of every counted account. The vertical scale runs from the
// smallest value to the largest. Main thread only.
class ChartView : public ui::View {
  public:
    explicit ChartView(const ui::Rect& frame = {});

    std::weak_ptr<ChartViewDelegate> delegate;
    std::vector<double> dataArray;
    std::vector<EasyDate> periodArray;
    int selectedDayInt = 0;  // 0: none
    std::shared_ptr<Currency> currency;  // null: the main currency
    int dpStartDay = 1;
    bool isCard = false;
    bool isAssetAllTotal = false;

    // An account's balance at the end of each period.
    void AccountForChart(const std::string& assetUid, int dpType, int dayInt, int pageType);
    // A card's spending per period.
    void CardAssetForChart(const std::string& assetUid, int dpType, int dayInt, int pageType);
    // The total of every counted account at the end of each period.
    void AccountTotalForAllChart(int dpType, int dayInt, int pageType);
    // Marks the period holding the day, or asks the delegate for others.
    void changePresentDayDic(int dayInt);

    int dpType() const { return dpType_; }
    double contentWidth() const;
    // Where point i is drawn (in the strip's content).
    ui::Point pointAt(std::size_t i) const;
    const std::shared_ptr<ui::ScrollView>& trendScrollView() const { return scroll_; }

    void layoutSubviews() override;
    std::string className() const override { return "ChartView"; }

  private:
    class Plot;
    std::vector<EasyDate> periodsAround(int dayInt, int dpType, int pageType);
    void loaded();
    void redraw();
    void moveScrollOfChart(int dayInt);
    void movePointOfChart(double x, bool animated);
    bool matches(const EasyDate& period, int dayInt) const;
    void selectPoint(int dayInt);
    void leftRightMove(int tag);
    double plotHeight() const;

    int dpType_ = 6;
    int dayCalcInt_ = 0;
    int countScrollMove_ = 0;
    double top_ = 0, bottom_ = 0;
    ui::Size drawnSize_{-1, -1};
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<Plot> plot_;
    std::shared_ptr<ui::View> bottomStrip_;
    std::vector<std::shared_ptr<ui::View>> marks_;
};
