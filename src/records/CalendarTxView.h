#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "storage/InOutValues.h"

class Memo;

// What a calendar grid tells its pager: the tapped day (yyyyMMdd).
class CalendarTxViewDelegate {
  public:
    virtual ~CalendarTxViewDelegate() = default;
    virtual void didSelectDayCalendarTxView(int /*day*/) {}
};

// One month period of the records tab's calendar: a weekday header row and
// 7 columns of day cells, each with its day number, up to three amount
// lines (income, expense, net) and up to four memo dots ("+N" for more).
// Days of the neighbouring periods fill the first and last row, dimmed.
// The 49 cells are made once and only re-tagged and re-decorated by a
// draw; a pull starts a cloud sync for a signed-in user.
class CalendarTxView : public ui::View, public BasicScrollViewDelegate {
  public:
    using Memos = std::vector<std::shared_ptr<Memo>>;
    static constexpr int kCellCount = 49;
    static constexpr int kWeekViewTag = 444555;
    // Tags of a cell's decorations.
    static constexpr int kTagStrip = -7;
    static constexpr int kTagLineBottom = -4;
    static constexpr int kTagLineRight = -5;
    static constexpr int kTagDot = -3;
    static constexpr int kTagMoreMemos = -2;
    static constexpr int kTagIncome = 555;
    static constexpr int kTagExpense = 666;
    static constexpr int kTagNet = 777;
    static constexpr const char* kNotThisMonth = "notThisMonth";
    // Rows get one more when fewer trailing cells than this would be left.
    static constexpr int kLastEmptyCount = 4;

    // Where a period's grid starts and how many rows it has.
    struct Grid {
        int lead = 0;   // cells of the period before
        int rows = 5;
        fnd::Date first;  // the first cell's day
        int cells() const { return rows * 7; }
    };
    // The grid of [start, end] for the week start day setting.
    static Grid gridOf(fnd::Date start, fnd::Date end);

    // The colour of a memo's dot by its colour name (the memo palette's).
    static ui::Color memoDotColor(const std::string& name);

    static std::shared_ptr<CalendarTxView> initWithFrame(const ui::Rect& frame);

    // Stores the day sums, memos and period and draws the grid.
    void drawCal(std::vector<InOutMoney> txList, Memos memoList, fnd::Date startDate,
                 fnd::Date endDate);
    void reload();

    // The weekday header row (tag 444555) of a width, its layout and height.
    static std::shared_ptr<ui::View> initWeekView(double width, bool isHideTopLine);
    static void layoutWeekView(ui::View& weekView, double width);
    static double weekViewHeight(double width);

    std::weak_ptr<CalendarTxViewDelegate> delegate;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<ui::View> weekView;
    std::vector<std::shared_ptr<CommonButton>> totalViewArray;
    std::optional<fnd::Date> startDate, endDate;
    std::vector<InOutMoney> txList;
    Memos memoList;
    int rows = 5;  // rows of the last draw

    void layoutSubviews() override;
    std::string className() const override { return "CalendarTxView"; }

    // Container callbacks.
    void refreshPull() override;
    void basicScrollViewDidScroll(ui::ScrollView& scrollView) override;
    void basicScrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  private:
    struct Palette;
    void setUp();
    void drawCell(CommonButton& cell, fnd::Date day, int key, const Palette& palette);
    void drawMemoDots(CommonButton& cell, fnd::Date day, double stripBottom, const Palette& palette);
    void drawCalInOutCome(CommonButton& cell, const InOutMoney* inOutMoney, fnd::Date day,
                          const Palette& palette);
    void layoutDayButton(CommonButton& cell, int rowInt, double heightWeekDay,
                         const ui::Font& amountFont);
    static ui::Font amountFont();
    void selectAction(ui::Control& sender);
    std::shared_ptr<ui::View> findParentWeekView() const;

    std::shared_ptr<ui::View> lineTop_;
    double parentWeekViewMinY_ = 0;
};
