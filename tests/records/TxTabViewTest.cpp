// The records tab's sub-tab strip: widths that follow the titles, what a tap
// fires and what selecting by code does not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../screenkit/controls/ControlsTestKit.h"
#include "foundation/NSStringEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/NSStringEasyFont.h"
#include "records/TxTabView.h"

namespace {

// Six tabs are set up but only three get an action, so the tests can tell a tab that is merely
// selected from one that also fires. Each action appends its tab's name to fired, which records
// both what ran and in what order.
class TxTabViewTest : public controlstest::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        strip = std::make_shared<TxTabView>();
        strip->setFrame({0, 0, 390, 40});
        strip->arrayNames = {"day", "calendar", "week", "month", "summary", "memo"};
        strip->addDayAction([this] { fired.push_back("day"); });
        strip->addCalendarAction([this] { fired.push_back("calendar"); });
        strip->addMonthAction([this] { fired.push_back("month"); });
        root_->view()->addSubview(strip);
        strip->layoutIfNeeded();
    }
    std::shared_ptr<TxTabView> strip;
    std::vector<std::string> fired;
};

TEST_F(TxTabViewTest, ButtonWidthsDifferByTheirTitlesAndFillTheStrip) {
    const auto& buttons = strip->buttons();
    ASSERT_EQ(buttons.size(), 6u);
    const auto font = AppTheme::fontR(14);
    // Measures with the font the widths are expected to follow. Comparing the difference of two
    // neighbours leaves out whatever padding the buttons share.
    auto title = [&](int i) {
        return NSStringEasy::getSizeWidthFont(TxTabView::loadSelectTabData(strip->arrayNames[i]), font,
                                              {200, 40})
            .width;
    };
    EXPECT_NEAR(buttons[1]->frame().width() - buttons[0]->frame().width(), title(1) - title(0), 0.01);
    EXPECT_NEAR(buttons.back()->frame().maxX(), 390, 0.01);
    // A name the strip does not know gives an empty title.
    EXPECT_EQ(TxTabView::loadSelectTabData("other"), "");
}

TEST_F(TxTabViewTest, TapsFireOnlyAnotherTabsRegisteredAction) {
    // Makes tab 0 the selection, so the tap on tab 1 is a real change. "day" has an action, yet
    // the log checked below holds only "calendar".
    strip->selectTabByIndex(0, false);
    strip->buttons()[1]->tap();
    EXPECT_EQ(fired, (std::vector<std::string>{"calendar"}));
    EXPECT_EQ(strip->selectIndex, 1);
    strip->buttons()[1]->tap();  // the selected tab again
    strip->buttons()[2]->tap();  // "week" has no action
    EXPECT_EQ(fired, (std::vector<std::string>{"calendar"}));
    EXPECT_EQ(strip->selectIndex, 2);
    // Index 2 has no action and 9 lies past the six names, so both leave the log alone; only index
    // 3 adds "month".
    strip->actionBySelectTabIndex(2);
    strip->actionBySelectTabIndex(3);
    strip->actionBySelectTabIndex(9);
    EXPECT_EQ(fired, (std::vector<std::string>{"calendar", "month"}));
    strip->actionBySelectTabIndex(3);
    EXPECT_EQ(fired, (std::vector<std::string>{"calendar", "month", "month"}))
        << "firing by index fires the selected tab again";
}

TEST_F(TxTabViewTest, SelectingAnAbsentNameSelectsTheFirstTabWithoutFiring) {
    // Starting from 3 makes the fall back to 0 visible.
    strip->selectTabByIndex(3, false);
    strip->selectTabByAction("nothing");
    EXPECT_EQ(strip->selectIndex, 0);
    EXPECT_TRUE(fired.empty());
    // The selection line is measured after a layout pass, and should then match the first button's
    // left edge and width.
    strip->layoutIfNeeded();
    EXPECT_NEAR(strip->viewBtnSelectedLine->frame().x(), 0, 0.01);
    EXPECT_NEAR(strip->viewBtnSelectedLine->frame().width(), strip->buttons()[0]->frame().width(), 0.01);
}

}  // namespace
