/*
 * Exercises PeriodView, a header that shows a title between two arrows or, in its range state, two
 * date buttons around a tilde. The fixture places a header in the test window with a recording
 * host attached; the tests tap its buttons and compare frames, texts and what the host heard.
 * Tapping a date button opens a calendar over the whole window, and the picked day goes into the
 * view's start or end date before the calendar closes. Frames and colours are settled by a layout
 * pass, so tests that change the type or device ask for a new one first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/PeriodView.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using controlstest::ControlsTest;

// Arrow tags are kept in arrival order, so a test can check which arrow came first; the other two
// callbacks are only counted.
struct HeaderHost : PeriodViewDelegate {
    std::vector<int> arrows;
    int centres = 0;
    int picks = 0;
    void didSelectPeriod(PeriodView&, int tag) override { arrows.push_back(tag); }
    void didSelectPeriodViewCenter(PeriodView&) override { ++centres; }
    void didSelectCaledar(PeriodView&) override { ++picks; }
};

// The result is dereferenced unchecked, so the value must be a real day written as yyyymmdd, such
// as 20240301.
fnd::Date dayOf(int value) {
    return *DateHelper::dateFromInt(value);
}

// A missing date becomes 0, which matches no yyyymmdd day, so a failed expectation prints a number
// instead of reading an empty optional.
int intOf(const std::optional<fnd::Date>& date) {
    return date ? DateHelper::intDefault(*date) : 0;
}

class PeriodHeaderTest : public ControlsTest {
  protected:
    // Lays the view out before returning, so its frames can be read at once. Each call adds
    // another header to the same root view.
    std::shared_ptr<PeriodView> header(double width = 390) {
        auto view = std::make_shared<PeriodView>(ui::Rect{0, 0, width, 44});
        view->delegate = host;
        root_->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    // The cell of the day in the open calendar.
    static std::shared_ptr<CommonButton> cell(const MonthSelectView& view, int day) {
        // The tag holds the full yyyymmdd value, so 5 March and 5 April stay distinct. A day that
        // the grid lacks gives null, so ask only for one the open calendar shows.
        for (const auto& c : view.dayCells()) {
            if (c->tag() == day) return c;
        }
        return nullptr;
    }

    std::shared_ptr<HeaderHost> host = std::make_shared<HeaderHost>();
};

TEST_F(PeriodHeaderTest, ArrowsTitleAndCentreLayout) {
    auto view = header();
    view->setMonthText("Mar 2024");
    // On a 44-point height each arrow is 34 wide, which leaves the title 390 - 2 * 34 = 322. The
    // centre button is 110 wide at (390 - 110) / 2 = 140, so it lies over the title.
    EXPECT_EQ(view->leftButton()->frame(), (ui::Rect{0, 0, 34, 44}));
    EXPECT_EQ(view->rightButton()->frame(), (ui::Rect{356, 0, 34, 44}));
    EXPECT_EQ(view->lblMonth()->frame(), (ui::Rect{34, 0, 322, 44}));
    EXPECT_EQ(view->lblMonth()->text(), "Mar 2024");
    EXPECT_EQ(view->lblMonth()->tag(), PeriodView::kTitleTag);
    EXPECT_EQ(view->lblMonth()->font().pointSize(), 15);
    EXPECT_EQ(view->centerButton()->frame(), (ui::Rect{140, 0, 110, 44}));
    EXPECT_EQ(view->lineBottom()->frame(), (ui::Rect{0, 43.5, 390, 0.5}));
    EXPECT_TRUE(view->lineBottom()->isHidden());
    EXPECT_EQ(view->leftButton()->titleEdgeInsets(), (ui::EdgeInsets{0, 10, 0, 0}));
    EXPECT_EQ(view->rightButton()->titleEdgeInsets(), (ui::EdgeInsets{0, 0, 0, 10}));
    EXPECT_EQ(view->leftButton()->titleLabel()->font().name(), "FontAwesome5Pro-Light");
    EXPECT_EQ(view->leftButton()->titleLabel()->font().pointSize(), 19);

    // The header's colours, or white on the highlighted colour for type 1.
    EXPECT_EQ(view->backgroundColor(), AppTheme::header());
    EXPECT_EQ(view->lblMonth()->textColor(), AppTheme::headerIcon());
    // The type is a plain field, so the test requests a layout itself before it expects the new
    // colours.
    view->periodViewType = PeriodView::kTypeHighlighted;
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->backgroundColor(), AppTheme::headerSelected());
    EXPECT_EQ(view->lblMonth()->textColor(), AppTheme::white());
    EXPECT_EQ(view->rightButton()->titleColor(ui::ControlState::Normal), AppTheme::white());

    // On a 568-point phone the title is 13 points.
    useDevice("phone", 320, 568);
    // The view keeps its 390-point width here; only the device has changed, so the smaller font
    // comes from the device and not from the header's frame.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->lblMonth()->font().pointSize(), 13);
}

TEST_F(PeriodHeaderTest, AViewFromAnInterfaceFileTakesItsLaterFrame) {
    auto view = PeriodView::initWithCoder();
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 220, 44}));
    // The arrows narrow with the height: 40 gives 30 where 44 gave 34. The centre button keeps its
    // 110 points and moves to (320 - 110) / 2 = 105. Child frames are relative to the header, so
    // its y of 100 does not show in them.
    view->setFrame({0, 100, 320, 40});
    view->layoutIfNeeded();
    EXPECT_EQ(view->rightButton()->frame(), (ui::Rect{290, 0, 30, 40}));
    EXPECT_EQ(view->centerButton()->frame(), (ui::Rect{105, 0, 110, 40}));
}

TEST_F(PeriodHeaderTest, ArrowAndCentreTapsGoToTheHost) {
    auto view = header();
    // The right arrow is tapped first, so the expected {1, 0} also pins the tags: 1 for right, 0
    // for left.
    ASSERT_TRUE(view->rightButton()->tap());
    ASSERT_TRUE(view->leftButton()->tap());
    ASSERT_TRUE(view->centerButton()->tap());
    EXPECT_EQ(host->arrows, (std::vector<int>{1, 0}));
    EXPECT_EQ(host->centres, 1);
    view->hideLeftRightButton(true);
    // A hidden arrow refuses the tap, which tap() reports as false; the title between the arrows
    // stays.
    EXPECT_FALSE(view->leftButton()->tap());
    EXPECT_TRUE(view->lblMonth()->isVisible());
}

TEST_F(PeriodHeaderTest, RangeStateShowsBothDatesByLocale) {
    struct Case {
        const char* locale;
        const char* start;
        const char* end;
    } cases[] = {
        {"en_US", "3/1/2024", "3/31/2024"},
        {"ko_KR", "2024. 3. 1.", "2024. 3. 31."},
        {"de_DE", "1.3.2024", "31.3.2024"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop and comes before the view and the dates, so both are made
        // under the case's own locale and time zone.
        mbtest::TempHome home(c.locale, "Asia/Seoul");
        auto view = header();
        view->setMonthText("title");
        view->showPeriod(dayOf(20240301), dayOf(20240331));
        EXPECT_EQ(view->startButton()->lblText()->text(), c.start) << c.locale;
        EXPECT_EQ(view->endButton()->lblText()->text(), c.end) << c.locale;
        EXPECT_TRUE(view->lblMonth()->isHidden());
        EXPECT_TRUE(view->leftButton()->isHidden());
        EXPECT_TRUE(view->rightButton()->isHidden());
        EXPECT_EQ(view->startButton()->tag(), PeriodView::kStartTag);
        EXPECT_EQ(view->endButton()->tag(), PeriodView::kEndTag);
        EXPECT_EQ(view->startButton()->lblIcon()->text(), "\xEF\x81\xB3");  // U+F073
        EXPECT_EQ(view->startButton()->lblText()->font().pointSize(), 15);
        EXPECT_EQ(view->startButton()->lblText()->textColor(), AppTheme::headerIcon());
        EXPECT_EQ(view->startButton()->lblIcon()->textColor(), AppTheme::tabText());
        // The root view outlives the loop pass, so without this the headers of earlier locales
        // would pile up in it.
        view->removeFromSuperview();
    }
}

TEST_F(PeriodHeaderTest, RangeLayoutAroundTheTilde) {
    auto view = header();
    view->showPeriod(dayOf(20240301), dayOf(20240331), 13);
    view->layoutIfNeeded();
    const ui::Rect tilde = view->tildeLabel()->frame();
    // The tilde starts 5 points left of the middle, at 190. The expected button frames are derived
    // from its measured width, so the test does not depend on how wide the font draws it.
    EXPECT_EQ(tilde.x(), 390.0 / 2 - 5);
    EXPECT_EQ(view->tildeLabel()->font().pointSize(), 13);
    const double buttonWidth = (390 - tilde.width()) / 2;
    EXPECT_EQ(view->startButton()->frame(),
              (ui::Rect{tilde.x() - 5 - buttonWidth, 0, buttonWidth, 44}));
    EXPECT_EQ(view->endButton()->frame(), (ui::Rect{tilde.maxX() + 5, 0, buttonWidth, 44}));
    EXPECT_EQ(view->rangeView()->frame(), (ui::Rect{0, 0, 390, 44}));

    // A new title while the range shows changes only the hidden title.
    view->setMonthText("Apr 2024");
    EXPECT_TRUE(view->lblMonth()->isHidden());
    EXPECT_EQ(view->startButton()->lblText()->text(), "3/1/2024");

    // Leaving the range state clears both dates and takes the range view out of the header instead
    // of just hiding it.
    view->hidePeriod();
    EXPECT_FALSE(view->startDate);
    EXPECT_FALSE(view->endDate);
    EXPECT_FALSE(view->lblMonth()->isHidden());
    EXPECT_FALSE(view->leftButton()->isHidden());
    EXPECT_EQ(view->rangeView()->superview(), nullptr);
}

TEST_F(PeriodHeaderTest, PickingADayForEitherEndOfTheRange) {
    auto view = header();
    view->showPeriod(dayOf(20240301), dayOf(20240331));
    ASSERT_TRUE(view->endButton()->tap());
    // Keeping the calendar in a local lets the test check that it has left the window after the
    // view's own reference is null.
    auto calendar = view->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->superview(), window_);
    EXPECT_EQ(view->calendarCover()->superview(), window_);
    EXPECT_EQ(view->calendarCover()->frame(), (ui::Rect{0, 0, 390, 844}));
    EXPECT_EQ(calendar->monthSelectViewType(), MonthSelectView::kTypeDay);
    EXPECT_EQ(intOf(calendar->selectedDate()), 20240331) << "opened at the end date";
    EXPECT_EQ(view->openDayTag(), PeriodView::kEndTag);

    // The calendar opened at 31 March also carries a cell for 5 April, so the day can be picked
    // without changing month.
    ASSERT_TRUE(cell(*calendar, 20240405)->tap());
    EXPECT_EQ(intOf(view->endDate), 20240405);
    EXPECT_EQ(intOf(view->startDate), 20240301);
    EXPECT_EQ(host->picks, 1);
    EXPECT_EQ(view->calendar(), nullptr);
    EXPECT_EQ(calendar->superview(), nullptr);
    EXPECT_EQ(window_->subviews().size(), 1u) << "cover gone too";
    EXPECT_EQ(view->endButton()->lblText()->text(), "3/31/2024") << "until the host shows it";

    // The start end, through the today button.
    clock_.setNow(DateHelper::dateFromInt(20240215)->dateByAddingTimeInterval(3600 * 15));
    ASSERT_TRUE(view->startButton()->tap());
    EXPECT_EQ(intOf(view->calendar()->selectedDate()), 20240301);
    ASSERT_TRUE(view->calendar()->todayBtn()->tap());
    EXPECT_EQ(view->startDate, dayOf(20240215)) << "the day, at midnight";
    EXPECT_EQ(host->picks, 2);
}

TEST_F(PeriodHeaderTest, ClosingTheCalendarChangesNothing) {
    auto view = header();
    view->showPeriod(dayOf(20240301), dayOf(20240331));
    ASSERT_TRUE(view->startButton()->tap());
    ASSERT_TRUE(view->calendar()->closeButton()->tap());
    EXPECT_EQ(view->calendar(), nullptr);
    EXPECT_EQ(window_->subviews().size(), 1u);

    // The second way out: a tap on the cover beside the calendar must clean up just as the close
    // button does.
    ASSERT_TRUE(view->startButton()->tap());
    ASSERT_TRUE(view->calendarCover()->tap());
    EXPECT_EQ(view->calendar(), nullptr);
    EXPECT_EQ(window_->subviews().size(), 1u);

    EXPECT_EQ(intOf(view->startDate), 20240301);
    EXPECT_EQ(intOf(view->endDate), 20240331);
    EXPECT_EQ(host->picks, 0);
}

}  // namespace
