#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/MonthSelectView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class PeriodView;

// What the period header tells its host. Every method has an empty default.
class PeriodViewDelegate {
  public:
    virtual ~PeriodViewDelegate() = default;
    // An arrow: tag 0 left, 1 right.
    virtual void didSelectPeriod(PeriodView& /*view*/, int /*tagNum*/) {}
    // The middle of the bar.
    virtual void didSelectPeriodViewCenter(PeriodView& /*view*/) {}
    // A day was picked for the start or the end of the range; the host reads
    // startDate and endDate again.
    virtual void didSelectCaledar(PeriodView& /*view*/) {}
};

// The bar above a period pager: the period title between two arrows, or, in
// the range state, the start and end dates with a "~" between them, each
// opening the calendar pop-up over the window. It only shows and reports;
// the host decides what a tap means.
class PeriodView : public ui::View, public MonthSelectViewDelegate {
  public:
    static constexpr int kLeftTag = 0;
    static constexpr int kRightTag = 1;
    static constexpr int kTitleTag = 2;
    static constexpr int kStartTag = 3331;
    static constexpr int kEndTag = 3332;
    static constexpr int kTypeHighlighted = 1;
    static constexpr double kCentreWidth = 110;

    explicit PeriodView(const ui::Rect& frame = {});
    // The view an interface file would make: 220 × 44 until given its frame.
    static std::shared_ptr<PeriodView> initWithCoder();

    // Sets the title (also while the range state hides it) and lays out.
    void setMonthText(const std::string& text);
    // Enters the range state with the dates in the font size.
    void showPeriod(fnd::Date start, fnd::Date end, int fontSize = 15);
    // Back to the title and arrows; the dates are cleared.
    void hidePeriod();
    void hideLeftRightButton(bool hidden);
    // Takes the calendar and its cover away.
    void hideCalendar();

    // 1: highlighted colours; any other value: the header's.
    int periodViewType = 0;
    std::optional<fnd::Date> startDate;
    std::optional<fnd::Date> endDate;
    std::weak_ptr<PeriodViewDelegate> delegate;

    const std::shared_ptr<ui::Label>& lblMonth() const { return lblMonth_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    const std::shared_ptr<CommonButton>& leftButton() const { return leftButton_; }
    const std::shared_ptr<CommonButton>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::Button>& centerButton() const { return centerButton_; }
    // Made at the first range state.
    const std::shared_ptr<ui::View>& rangeView() const { return rangeView_; }
    const std::shared_ptr<HIconButton>& startButton() const { return startButton_; }
    const std::shared_ptr<HIconButton>& endButton() const { return endButton_; }
    const std::shared_ptr<ui::Label>& tildeLabel() const { return tildeLabel_; }
    // Present only while a day is being picked.
    const std::shared_ptr<MonthSelectView>& calendar() const { return calendar_; }
    const std::shared_ptr<ui::Button>& calendarCover() const { return cover_; }
    int openDayTag() const { return openDayTag_; }

    void layoutSubviews() override;
    std::string className() const override { return "PeriodView"; }

    // Calendar.
    void didSelectCalendarDay(int day) override;
    void didSelectCalendarToDay(fnd::Date date) override;
    void doneCalendarClose(MonthSelectView& view) override;

  private:
    void buildRangeView();
    std::shared_ptr<HIconButton> makeDateButton(int tag);
    void styleDateButton(HIconButton& button, const fnd::Date& date, int fontSize);
    void layoutRange(double w, double h);
    void arrowTapped(ui::Control& sender);
    void centreTapped();
    void openCalendar(ui::Control& sender);
    void pickDay(int day);

    std::shared_ptr<CommonButton> leftButton_;
    std::shared_ptr<CommonButton> rightButton_;
    std::shared_ptr<ui::Label> lblMonth_;
    std::shared_ptr<ui::Button> centerButton_;
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<ui::View> rangeView_;
    std::shared_ptr<HIconButton> startButton_;
    std::shared_ptr<HIconButton> endButton_;
    std::shared_ptr<ui::Label> tildeLabel_;
    std::shared_ptr<MonthSelectView> calendar_;
    std::shared_ptr<ui::Button> cover_;
    int openDayTag_ = 0;
};
