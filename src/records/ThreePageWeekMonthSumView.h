#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "records/PageTrio.h"
#include "screenkit/lists/WeekMonthSumView.h"

// What the sums pager tells the records tab: a chosen month or week.
class ThreePageWeekMonthSumViewDelegate {
  public:
    virtual ~ThreePageWeekMonthSumViewDelegate() = default;
    virtual void didSelectMonthThreePageWeekMonthSumView(int /*dpType*/, int /*intDay*/,
                                                         int /*selectedIntDay*/) {}
};

// The sums of the previous, shown and next year side by side, with the
// daily list pager's rules for the period swipe mode and its fill stamp.
// The middle page expands the stored month; the side pages show none.
class ThreePageWeekMonthSumView : public ui::View, public WeekMonthSumViewDelegate {
  public:
    static constexpr const char* kStampKey = "LastDateLoad_ThreePageWeekMonthSumView";
    static constexpr int64_t kFreshMinutes = 3;

    static std::shared_ptr<ThreePageWeekMonthSumView> initWithFrame(const ui::Rect& frame);

    // The selected day, the shown year [S, E], the previous year's first
    // day P, the next year's last day N and the day sums of what is shown.
    void showView(int intDay, fnd::Date startDate, fnd::Date endDate, fnd::Date preStartDate,
                  fnd::Date nextEndDate, const std::vector<InOutMoney>& daySums);
    const std::shared_ptr<WeekMonthSumView>& mainSumView() const { return threePageList[1]; }

    std::array<std::shared_ptr<WeekMonthSumView>, 3> threePageList;
    std::optional<fnd::Date> leftStartDate, leftEndDate, mainStartDate, mainEndDate,
        rightStartDate, rightEndDate;
    bool isThreePage = false;
    std::weak_ptr<ThreePageWeekMonthSumViewDelegate> delegate;

    void didSelectedWeekMonthSumView(int dpType, int intDay, int selectedIntDay) override;
    void layoutSubviews() override;
    std::string className() const override { return "ThreePageWeekMonthSumView"; }

  private:
    using Move = PageTrio::Move;
    std::shared_ptr<WeekMonthSumView> makePage();
    Move detectMove(fnd::Date start);
};
