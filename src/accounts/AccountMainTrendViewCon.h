#pragma once

#include <memory>

#include "charts/ChartView.h"
#include "screenkit/base/BaseViewController.h"

class HActionSheet;
class OverlapAwesomeButton;

// The trend of the total of all counted accounts, by week, month or year,
// opened from the accounts tab's summary bar. It starts on today's period
// each time it appears; the chart pages through earlier and later periods.
class AccountMainTrendViewCon : public BaseViewController, public ChartViewDelegate {
  public:
    // The screen of the "AccountMainTrendViewCon" scene.
    static std::shared_ptr<AccountMainTrendViewCon> initAccountMainTrendViewCon();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    void moveLeftRightOfChart(int dayInt, int pageType) override;

    // Opens the period-type sheet; choosing a row changes the type and
    // starts again on today.
    void selectPeriodType();
    // The period sheet's choice (0 weeks, 1 months, 2 years).
    void periodTypeChosen(int index);
    // The button's title for the period type.
    static std::string periodTitle(int dpType);

    int dpType = 6;
    int dayCalcInt = 0;
    int pageType = 1;
    std::shared_ptr<ChartView> chartView;
    std::shared_ptr<HActionSheet> hActionSheet;
    std::shared_ptr<OverlapAwesomeButton> periodButton;

  private:
    void startOnToday();
};
