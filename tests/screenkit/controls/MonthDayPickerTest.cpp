/*
 * Checks the month picker and the day picker by tapping their buttons and reading back frames,
 * titles and reported choices. The two behave differently: choosing a month calls a function and
 * closes the picker, while choosing a day informs a delegate and leaves the picker open until it
 * is closed. Months are reported as year * 100 + month, days as plain numbers. Frames are compared
 * to the point, so a change to a margin or row height shows up here. The clock, period settings
 * and locale are set before the picker that depends on them is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../foundation/DatesTestKit.h"
#include "ControlsTestKit.h"
#include "screenkit/controls/HDayPicker.h"
#include "screenkit/controls/HMonthView.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using controlstest::ControlsTest;
using datestest::PeriodSettingsScope;

class MonthPickerTest : public ControlsTest {
  protected:
    // Each call replaces parent_, so a picker made earlier loses the parent the fixture held for
    // it. The height of 200 is not what the card ends up with: it sizes itself to its rows.
    std::shared_ptr<HMonthView> picker(double parentWidth = 390) {
        parent_ = std::make_shared<ui::View>(ui::Rect{0, 0, parentWidth, 844});
        return HMonthView::initWithKMonthViewFrame({15, 40, parentWidth - 30, 200}, parent_,
                                                   [this](int month) { chosen.push_back(month); });
    }
    std::vector<std::string> monthTitles(const HMonthView& view) {
        std::vector<std::string> out;
        // A button without a title gives an empty string and keeps its place in the list, so the
        // comparison shows which month is wrong.
        for (const auto& b : view.monthButtons()) out.push_back(b->currentTitle().value_or(""));
        return out;
    }

    std::shared_ptr<ui::View> parent_;
    std::vector<int> chosen;
};

TEST_F(MonthPickerTest, TheCardAndItsMonthGrid) {
    auto view = picker();
    view->show(2024, 3);
    EXPECT_EQ(view->superview(), parent_);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 390, 844}));
    EXPECT_EQ(view->dismissButton()->frame(), (ui::Rect{0, 0, 390, 844}));
    // 390 less 20 on both sides gives 350. The height is 88 above the grid, three rows of 44 and 8
    // below: 228.
    EXPECT_EQ(view->card()->frame(), (ui::Rect{20, 40, 350, 228}));
    EXPECT_EQ(view->cardShadow()->frame(), (ui::Rect{23, 46, 344, 219}));
    EXPECT_EQ(view->header()->frame(), (ui::Rect{0, 0, 350, 44}));
    EXPECT_EQ(view->yearLabel()->frame(), (ui::Rect{0, 44, 350, 40}));
    EXPECT_EQ(view->yearLabel()->text(), "2024");
    EXPECT_EQ(view->leftArrow()->frame(), (ui::Rect{0, 44, 40, 40}));
    EXPECT_EQ(view->rightArrow()->frame(), (ui::Rect{310, 44, 40, 40}));
    EXPECT_EQ(view->leftArrow()->tag(), HMonthView::kLeftArrowTag);
    EXPECT_EQ(view->closeButton()->frame(), (ui::Rect{301, 0, 44, 44}));
    EXPECT_EQ(view->currentMonthButton()->frame(), (ui::Rect{191, 0, 100, 44}));
    EXPECT_EQ(view->titleLabel()->text(), "Date");
    EXPECT_EQ(view->currentMonthButton()->currentTitle(), "This month");
    ASSERT_EQ(view->monthButtons().size(), 12u);
    // Four columns of 87.5 points, rows of 44 from y 88.
    EXPECT_EQ(view->monthButtons()[0]->frame(), (ui::Rect{0, 88, 87.5, 44}));
    // Index 5 is June, in column 1 of row 1: x 87.5 and y 88 + 44 = 132.
    EXPECT_EQ(view->monthButtons()[5]->frame(), (ui::Rect{87.5, 132, 87.5, 44}));
    EXPECT_EQ(view->monthButtons()[11]->frame(), (ui::Rect{262.5, 176, 87.5, 44}));
    EXPECT_EQ(view->monthButtons()[2]->titleColor(ui::ControlState::Normal), AppTheme::active());
    EXPECT_EQ(view->monthButtons()[3]->titleColor(ui::ControlState::Normal), AppTheme::reversal());
    EXPECT_EQ(monthTitles(*view),
              (std::vector<std::string>{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"}));
    mbtest::pump(HMonthView::kFadeSeconds);
    EXPECT_EQ(view->alpha(), 1);

    // A wide parent: the card stops at 414 points, buttons 103.5 wide.
    auto wide = picker(1024);
    wide->show(2024, 3);
    // Centred in the wide parent: (1024 - 414) / 2 = 305, and 414 / 4 gives buttons of 103.5.
    EXPECT_EQ(wide->card()->frame(), (ui::Rect{305, 40, 414, 228}));
    EXPECT_EQ(wide->monthButtons()[1]->frame(), (ui::Rect{103.5, 88, 103.5, 44}));
}

TEST_F(MonthPickerTest, ArrowsMoveTheYearAndAMonthIsChosen) {
    auto view = picker();
    view->show(2024, 3);
    ASSERT_TRUE(view->leftArrow()->tap());
    EXPECT_EQ(view->yearLabel()->text(), "2023");
    EXPECT_EQ(view->monthButtons()[2]->titleColor(ui::ControlState::Normal), AppTheme::active())
        << "the mark stays";
    ASSERT_TRUE(view->monthButtons()[3]->tap());  // April
    // The month is joined with the year the arrows moved to, not the one passed to show(): 2023 *
    // 100 + 4.
    EXPECT_EQ(chosen, std::vector<int>{202304});
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(view->card(), nullptr);
    EXPECT_TRUE(view->monthButtons().empty());
    EXPECT_TRUE(parent_->subviews().empty());

    view->show(2024, 12);
    ASSERT_TRUE(view->rightArrow()->tap());
    ASSERT_TRUE(view->rightArrow()->tap());
    ASSERT_TRUE(view->monthButtons()[0]->tap());
    // Two steps on from 2024 is 2026, and January is month 1. It also shows that a picker that
    // closed after a choice can be shown again.
    EXPECT_EQ(chosen.back(), 202601);
}

TEST_F(MonthPickerTest, ClosingWithoutAChoice) {
    auto view = picker();
    view->show(2024, 3);
    auto firstCard = view->card();
    ASSERT_TRUE(view->closeButton()->tap());
    EXPECT_EQ(view->superview(), nullptr);
    view->show(2024, 3);
    // The first card is still held by the test, so the new one cannot land at the same address and
    // look equal by chance.
    EXPECT_NE(view->card(), firstCard) << "each showing builds the card again";
    ASSERT_TRUE(view->dismissButton()->tap());
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MonthPickerTest, TheCurrentMonthFollowsTheMonthStartDay) {
    struct Case {
        int today, startDay, month;
    } cases[] = {
        {20240115, 1, 202401},  {20240131, 1, 202401},
        {20240128, 25, 202402},  // from 25 January the period is February's
        {20240124, 25, 202401}, {20240110, 10, 202401},
        {20240109, 10, 202312},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(c.startDay, 0, 0);
        clock_.setNow(*DateHelper::dateFromInt(c.today));
        auto view = picker();
        // May 2020 is far from the clock's date, so a right answer can only come from today's date
        // and not from the month on show.
        view->show(2020, 5);
        ASSERT_TRUE(view->currentMonthButton()->tap());
        EXPECT_EQ(chosen.back(), c.month) << c.today << " start day " << c.startDay;
        EXPECT_EQ(view->superview(), nullptr);
    }
}

TEST_F(MonthPickerTest, MonthNamesAndYearByLocale) {
    struct Case {
        const char* locale;
        const char* year;
        const char* march;
        const char* december;
    } cases[] = {
        {"en_US", "2024", "Mar", "Dec"},
        {"ko_KR", "2024년", "3월", "12월"},
        {"de_DE", "2024", "Mär", "Dez"},
    };
    for (const auto& c : cases) {
        // A second home takes over from the fixture's for this pass and must exist before the
        // picker, which reads the locale for its names.
        mbtest::TempHome home(c.locale, "UTC");
        auto view = picker();
        view->show(2024, 3);
        EXPECT_EQ(view->yearLabel()->text(), c.year) << c.locale;
        EXPECT_EQ(view->monthButtons()[2]->currentTitle(), c.march) << c.locale;
        EXPECT_EQ(view->monthButtons()[11]->currentTitle(), c.december) << c.locale;
        view->close();
    }
}

// Records what the picker reports, in order, so a test can see a call that came twice as well as
// one that is missing.
struct DayHost : HDayPickerDelegate {
    std::vector<int> days;
    int closes = 0;
    void didSelectDay(HDayPicker&, int day) override { days.push_back(day); }
    void didCloseHDayPicker(HDayPicker&) override { ++closes; }
};

class DayPickerTest : public ControlsTest {
  protected:
    std::shared_ptr<HDayPicker> picker() {
        // Starts just under a window 844 high, out of sight. The height of 200 is replaced when
        // show() knows the number of rows.
        auto view = std::make_shared<HDayPicker>(ui::Rect{0, 844, 390, 200});
        view->delegate = host;
        view->lblYear()->setText("Payment day");
        return view;
    }
    std::shared_ptr<DayHost> host = std::make_shared<DayHost>();
};

TEST_F(DayPickerTest, ThirtyOneDaysInFiveRowsSlideUpFromTheBottom) {
    auto screen = root_->view();
    auto view = picker();
    view->show(screen, 31);
    EXPECT_EQ(view->superview(), screen);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 844, 390, 280}));
    mbtest::pump(HDayPicker::kSlideDelay + HDayPicker::kSlideSeconds);
    // Five rows give 44 + 5 * 46 + 6 = 280, the 6 being lines of one point around the rows. The
    // picker comes to rest above the home indicator, at 530.
    EXPECT_EQ(view->frame(), (ui::Rect{0, 844 - 280 - 34, 390, 280}));
    EXPECT_EQ(view->header()->frame(), (ui::Rect{0, 0, 390, 44}));
    EXPECT_EQ(view->lblYear()->frame(), (ui::Rect{20, 0, 350, 44}));
    EXPECT_EQ(view->closeButton()->frame(), (ui::Rect{341, 0, 44, 44}));

    ASSERT_EQ(view->dayButtons().size(), 31u);
    // A seventh of the width less one point for the line between columns. Day 29 is the first of
    // the fifth row, at x 0 and y 44 + 4 * 46 + 5 = 233.
    const double cell = 390.0 / 7 - 1;
    struct Case {
        int day, column, row;
    } cases[] = {{1, 0, 0}, {7, 6, 0}, {8, 0, 1}, {29, 0, 4}, {31, 2, 4}};
    for (const auto& c : cases) {
        const auto& button = view->dayButtons()[static_cast<size_t>(c.day - 1)];
        EXPECT_EQ(button->tag(), c.day);
        EXPECT_EQ(button->currentTitle(), std::to_string(c.day));
        EXPECT_EQ(button->frame(),
                  (ui::Rect{cell * c.column + c.column, 44.0 + 46 * c.row + (c.row + 1), cell, 46}))
            << c.day;
    }
}

TEST_F(DayPickerTest, ADayIsReportedAndThePickerStaysUntilClosed) {
    auto view = picker();
    view->show(root_->view(), 31);
    ASSERT_TRUE(view->dayButtons()[14]->tap());
    EXPECT_EQ(host->days, std::vector<int>{15});
    // Unlike the month picker, a choice does not close it, so the host decides when to.
    EXPECT_EQ(view->superview(), root_->view());
    ASSERT_TRUE(view->closeButton()->tap());
    EXPECT_EQ(host->closes, 1);
    EXPECT_EQ(view->superview(), nullptr);

    // Shown again with fewer days, the same buttons serve and the rest hide.
    const auto first = view->dayButtons()[0];
    view->show(root_->view(), 28);
    EXPECT_EQ(view->dayButtons()[0], first);
    // The buttons for days 29 to 31 are hidden, not removed, so the size of dayButtons() does not
    // tell how many days are on show.
    EXPECT_TRUE(view->dayButtons()[28]->isHidden());
    EXPECT_FALSE(view->dayButtons()[27]->isHidden());
    EXPECT_EQ(view->frame().height(), 44 + 4 * 46 + 5);
    view->hide();
    // hide() reports a close just as the button does, so a delegate that calls hide() from its own
    // close handler would be called again.
    EXPECT_EQ(host->closes, 2);
}

TEST_F(DayPickerTest, PadRowsAreTaller) {
    // The device is changed before the picker is made and shown, as the row height follows it. The
    // fixture's window stays 390 wide, which is why the picker gets a screen of its own.
    useDevice("pad", 1024, 1366);
    auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, 1024, 1366});
    auto view = picker();
    view->show(screen, 31);
    EXPECT_EQ(view->frame().height(), 44 + 5 * 80 + 6);
    // Day 8 opens the second row: the header of 44, one row of 80 and two lines give 126.
    EXPECT_EQ(view->dayButtons()[7]->frame().y(), 44 + 80 + 2);
}

}  // namespace
