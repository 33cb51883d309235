#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "records/CalendarTxView.h"
#include "records/PageTrio.h"

// What the calendar pager tells the records tab: the tapped day.
class ThreePageCalendarTxViewDelegate {
  public:
    virtual ~ThreePageCalendarTxViewDelegate() = default;
    virtual void didSelectDayThreePageCalendarTxView(int /*day*/) {}
};

// The calendars of the previous, shown and next month period side by side,
// with the daily list pager's rules: all three drawn in the period swipe
// mode (isThreePage), where a one-period move reuses the page already drawn
// while the fill stamp is under 3 minutes old; otherwise only the middle.
// Each grid shows its own weekday row only on the middle page outside the
// period swipe mode (the records tab pins one row then).
class ThreePageCalendarTxView : public ui::View, public CalendarTxViewDelegate {
  public:
    static constexpr const char* kStampKey = "LastDateLoad_ThreePageCalendarTxView";
    static constexpr int64_t kFreshMinutes = 3;

    static std::shared_ptr<ThreePageCalendarTxView> initWithFrame(const ui::Rect& frame);

    // The day sums of [first, last] (oldest first).
    using SumsReader = std::function<std::vector<InOutMoney>(fnd::Date first, fnd::Date last)>;

    // S, E: the shown period; P: the previous period's first day; N: the
    // next period's last day; the memos of the three periods. The day sums
    // are read once, for the days of the grids drawn now (after a
    // one-period move, only the new page's).
    void showData(fnd::Date startDate, fnd::Date endDate, fnd::Date preStartDate,
                  fnd::Date nextEndDate, const SumsReader& readSums,
                  const CalendarTxView::Memos& arrayMemo);
    void reload();
    const std::shared_ptr<CalendarTxView>& mainCalendar() const { return threePageList[1]; }

    std::array<std::shared_ptr<CalendarTxView>, 3> threePageList;
    std::optional<fnd::Date> leftStartDate, leftEndDate, mainStartDate, mainEndDate,
        rightStartDate, rightEndDate;
    bool isThreePage = false;
    std::weak_ptr<ThreePageCalendarTxViewDelegate> delegate;

    void didSelectDayCalendarTxView(int day) override;
    void layoutSubviews() override;
    std::string className() const override { return "ThreePageCalendarTxView"; }

  private:
    using Move = PageTrio::Move;
    std::shared_ptr<CalendarTxView> makePage();
    Move detectMove(fnd::Date start);
    void showWeekViews();
};
