#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HMonthView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class MonthSelectView;

// What the calendar pop-up tells its host. Every method has an empty default.
class MonthSelectViewDelegate {
  public:
    virtual ~MonthSelectViewDelegate() = default;
    // A day cell was tapped (also a day of a neighbouring month): yyyyMMdd.
    virtual void didSelectCalendarDay(int /*day*/) {}
    // The close or the cancel button, before the pop-up goes.
    virtual void doneCalendarClose(MonthSelectView& /*view*/) {}
    // The today button, with the current date and time.
    virtual void didSelectCalendarToDay(fnd::Date /*date*/) {}
    // OK (type 1), with the selected date.
    virtual void didTabDoneButton(std::optional<fnd::Date> /*date*/) {}
};

// The pop-up month calendar from which the user picks a day: a title bar,
// the month between two arrows, a row of weekday names and a grid of six
// weeks drawn into a period pager in its calendar-month mode, so months page
// by swipe or arrow; a tap on the month opens the month picker. It stores no
// result: it reports taps and the host decides whether to close or redraw it.
//
// Type 0 picks one day (today button, no bottom bar); type 1 picks the new
// date of selected records (bottom bar with cancel and OK, no today button).
class MonthSelectView : public ui::View, public BasicScrollViewDelegate {
  public:
    static constexpr int kTypeDay = 0;
    static constexpr int kTypeBulkEdit = 1;
    static constexpr int kLeftArrowTag = -1;
    static constexpr int kRightArrowTag = 1;
    static constexpr int kCellCount = 42;
    static constexpr double kMonthRowHeight = 40;
    static constexpr double kBottomBarHeight = 55;
    static constexpr const char* kNotThisMonth = "notThisMonth";

    // Hosts pass the screen's or the window's width and height 0.
    static std::shared_ptr<MonthSelectView> initWithMonthSelectView(const ui::Rect& frame,
                                                                    int monthSelectViewType);
    MonthSelectView(const ui::Rect& frame, int monthSelectViewType);

    // Makes the date the selected one and draws its month.
    void drawCalByDate(fnd::Date date);
    // Draws the month of the day (yyyyMMdd) on the current pager page.
    void drawCal(int day);
    // Draws the last drawn day again.
    void reload();
    // Sizes the pop-up and lays it at the bottom of the controller's view,
    // or of the key window when there is no controller.
    void show(const std::shared_ptr<ui::ViewController>& controller);
    // Takes the pop-up away without telling the delegate.
    void hide();
    // With a sender the delegate hears doneCalendarClose first.
    void hide(ui::Control* sender);

    // Row heights and sizes as the drawing uses them.
    static double rowHeight();
    double titleHeight() const;
    double weekdayRowHeight() const;
    double titleBarHeight() const;
    // Column widths of the grid at the pop-up's width: the remainder of
    // width / 7 goes one point each to the first columns.
    std::vector<double> columnWidths() const;

    int monthSelectViewType() const { return type_; }
    bool isShowed() const { return isShowed_; }
    const std::optional<fnd::Date>& selectedDate() const { return selectedDate_; }
    int drawnDay() const { return drawnDay_; }
    int monthInView() const { return monthInView_; }
    int pageIndex() const { return pageIndex_; }
    double lastCellBottom() const { return lastCellBottom_; }
    std::weak_ptr<MonthSelectViewDelegate> delegate;

    const std::shared_ptr<BasicScrollView>& basicScrollView() const { return pager_; }
    const std::shared_ptr<ui::Label>& dpMonthLabel() const { return monthLabel_; }
    const std::shared_ptr<ui::Button>& todayBtn() const { return todayButton_; }
    const std::shared_ptr<ui::View>& titleBar() const { return titleBar_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<CommonButton>& leftArrow() const { return leftArrow_; }
    const std::shared_ptr<CommonButton>& rightArrow() const { return rightArrow_; }
    const std::shared_ptr<ui::Button>& monthButton() const { return monthButton_; }
    const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::View>& upperLine() const { return upperLine_; }
    const std::shared_ptr<ui::View>& lowerLine() const { return lowerLine_; }
    // The month picker, once opened.
    const std::shared_ptr<HMonthView>& monthView() const { return monthView_; }
    // The weekday labels and day cells of the current drawing.
    const std::vector<std::shared_ptr<ui::View>>& totalViewArray() const { return totalViews_; }
    const std::vector<std::shared_ptr<ui::Label>>& weekdayLabels() const { return weekdayLabels_; }
    const std::vector<std::shared_ptr<CommonButton>>& dayCells() const { return dayCells_; }

    void layoutSubviews() override;
    std::string className() const override { return "MonthSelectView"; }

    // Pager.
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didChangeTitleBasicScrollView(const std::string& title,
                                       std::optional<fnd::Date> date) override;

  private:
    void buildBars();
    void clearDrawing();
    void drawWeekdayRow();
    void drawDayCells(const fnd::Date& first, const fnd::Date& last);
    std::shared_ptr<CommonButton> makeDayCell(const fnd::Date& date, bool inMonth,
                                              const ui::Rect& frame);
    void openMonthPicker();
    void arrowTapped(ui::Control& sender);
    void cellTapped(ui::Control& sender);
    void todayTapped();
    void okTapped();
    void closeTapped(ui::Control& sender);
    std::string todayTitle() const;

    int type_ = kTypeDay;
    bool isShowed_ = false;
    std::optional<fnd::Date> selectedDate_;
    int drawnDay_ = 0;
    int monthInView_ = 0;
    int pageIndex_ = BasicScrollView::kCentrePage;
    double lastCellBottom_ = 0;

    std::shared_ptr<BasicScrollView> pager_;
    std::shared_ptr<ui::View> titleBar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> todayButton_;
    std::shared_ptr<CommonButton> leftArrow_;
    std::shared_ptr<CommonButton> rightArrow_;
    std::shared_ptr<ui::Label> monthLabel_;
    std::shared_ptr<ui::Button> monthButton_;
    std::shared_ptr<ui::View> upperLine_;
    std::shared_ptr<ui::View> lowerLine_;
    std::shared_ptr<ui::View> bottomBar_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<HMonthView> monthView_;
    std::vector<std::shared_ptr<ui::View>> totalViews_;
    std::vector<std::shared_ptr<ui::Label>> weekdayLabels_;
    std::vector<std::shared_ptr<CommonButton>> dayCells_;
};
