#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// What a period pager tells its host. Every method has an empty default.
class BasicScrollViewDelegate {
  public:
    virtual ~BasicScrollViewDelegate() = default;
    // After every completed page move: the page date (yyyyMMdd) of the new
    // current page and its index (21 after a re-centre).
    virtual void didMovePageBasicScrollView(int /*day*/, int /*pPoint*/) {}
    // Right after the move: the period's title and its start date.
    virtual void didChangeTitleBasicScrollView(const std::string& /*title*/,
                                               std::optional<fnd::Date> /*date*/) {}
    // 0.1 s after a pull-to-refresh drag ends while the control refreshes.
    virtual void refreshPull() {}
    virtual void basicScrollViewDidScroll(ui::ScrollView& /*scrollView*/) {}
    virtual void basicScrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {}
};

// The horizontal pager behind every screen that shows one period at a time
// (a year, a month, a week, or a calendar month of the calendar pop-up). It
// keeps one date per page for 40 pages, works out the current period and
// its neighbours, builds the period's title and tells its delegate when the
// page changed; hosts draw their own views for the period into scrollSubView
// at x = scrollPoint × width. A move that lands on the first or the last
// page rebuilds the pages around the period reached and puts it on the
// centre page 21.
//
// A page date names its page: 1 January of a year, the 1st of a month or the
// first day of a week (local midnight). Other period types have no pages.
// Main thread only; the short delays of a move run on the main run loop.
class BasicScrollView : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr int kPageCount = 40;
    static constexpr int kCentrePage = 21;
    static constexpr int kContentPages = 41;
    static constexpr double kMoveDelay = 0.001;
    static constexpr double kIndicatorStopDelay = 0.01;
    static constexpr double kRefreshDelay = 0.1;
    static constexpr double kSnapDelay = 0.2;
    static constexpr double kRefreshSnappingHeight = 110;

    // A pager of the frame's size; every host passes the page step 1, so one
    // page is one period.
    static std::shared_ptr<BasicScrollView> initBasicScrollView2(const ui::Rect& frame, int step);
    explicit BasicScrollView(const ui::Rect& frame = {}, int step = 1);

    // Sets the type and the reference day, rebuilds the page dates around the
    // day at the current page and computes that page's period. No delegate
    // call, no scrolling.
    void replaceBasicScrollViewData(int day, int dType);
    // Sets type, current page and reference day, jumps there without
    // animation, rebuilds the page dates and computes the page's period. No
    // delegate call.
    void periodTypeSelected(int type, int sPoint, int dInt);
    // Moves to the page holding the day (re-centring when none of pages 1 to
    // 39 does) and reports the move.
    void moveScrollByDayInt(int day);
    // Moves by `delta` pages from the page the offset shows, when the target
    // is one of pages 0 to 39.
    void scrollBtnAction(int delta);
    // Requests a move to the page: the common path of every move.
    void scrollXpointAction(int page);
    // The title of the current period ("" without one).
    std::string getStringDateStartEnd() const;
    // Computes the period of the page and its neighbours; a page outside the
    // list leaves the dates as they were.
    void getStartEndDate(int page);
    // Rebuilds the page dates around dayCalcInt at scrollPoint.
    void writeDayLabelText();

    const std::shared_ptr<ui::ScrollView>& scrollSubView() const { return scrollSubView_; }
    const std::vector<fnd::Date>& fromDayArray() const { return fromDayArray_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const {
        return indicatorView_;
    }
    const std::shared_ptr<ui::RefreshControl>& refreshControl() const { return refreshControl_; }

    // --- State -----------------------------------------------------------
    int dpType = 0;
    int scrollPoint = kCentrePage;
    // The reference day (yyyyMMdd): the pages are built around it; after a
    // move it is the current page date.
    int dayCalcInt = 0;
    // Month start day of month and year periods and of the title rule.
    int dpStartDay = 1;
    // The weekend-rule flag handed to the period arithmetic.
    bool isCheckStartDay = true;
    // False makes the pager one page that does not move.
    bool enableScroll = true;
    bool isHideLoadingView = false;
    bool isShowRefreshControl = false;
    std::optional<fnd::Date> nowDpDate;
    std::optional<fnd::Date> startDate;
    std::optional<fnd::Date> endDate;
    std::optional<fnd::Date> preStartDate;
    std::optional<fnd::Date> preEndDate;
    std::optional<fnd::Date> nextStartDate;
    std::optional<fnd::Date> nextEndDate;
    std::optional<fnd::Date> displayDate;
    std::weak_ptr<BasicScrollViewDelegate> delegate;

    void layoutSubviews() override;
    std::string className() const override { return "BasicScrollView"; }

    // Scroll view.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity,
                                   ui::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    void completeMove(int page);
    void placeIndicatorOnPage(int page);
    double pageWidth() const { return frame().width(); }
    void setOffsetToPage(int page);
    // Whether the page date matches the day as a move to that day asks.
    bool pageHoldsDay(const fnd::Date& pageDate, int day) const;
    void computeYearPeriod(const fnd::Date& page);
    void computeMonthPeriod(const fnd::Date& page);
    void computeWeekPeriod(const fnd::Date& page);
    void setInnerTableIndicators(bool shown);

    int step_ = 1;
    std::vector<fnd::Date> fromDayArray_;
    std::shared_ptr<ui::ScrollView> scrollSubView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<ui::RefreshControl> refreshControl_;
};
