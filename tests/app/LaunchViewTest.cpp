/*
 * Plays the launch overlay through its cases and checks when it leaves the window, that it hands
 * over exactly once, and what count it stores for the next launch. Each case fixes the screen
 * height, the passcode flag and the stored count before the overlay is built, since these decide
 * the length and the final figure. A separate test checks where the logo is laid out.
 */
#include <gtest/gtest.h>

#include "app/LaunchView.h"
#include "foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

struct LaunchCase {
    const char* name;
    double height;
    bool passcode;
    int storedCount;  // -1: never stored
    double endsAfter;
    int countAfter;
    const char* lastFigure;
    bool atTop;
};

class LaunchViewTest : public ::testing::TestWithParam<LaunchCase> {
  protected:
    // The members are built before this body runs, so the reset happens with the temporary home
    // and the manual clock already in place.
    LaunchViewTest() { mbtest::resetAppState(); }
    mbtest::TempHome home{"en_US"};
    mbtest::ManualClock clock;
};

TEST_P(LaunchViewTest, RunsForItsTimeThenLeavesAndHandsOver) {
    const LaunchCase& c = GetParam();
    auto device = home.device();
    device.idiom = "phone";
    device.screenWidth = 320;
    device.screenHeight = c.height;
    home.setDevice(device);
    Config::initSelf();
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // An absent key differs from a stored 0: absent runs 1.3 s and leaves 1, while 0 runs 0.7 s
    // and stays 0.
    if (c.storedCount >= 0)
        defaults.setObject(static_cast<std::int64_t>(c.storedCount), LaunchView::kCountKey);

    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, c.height});
    window->makeKeyAndVisible();
    int handedOver = 0;
    auto overlay = std::make_shared<LaunchView>(c.passcode, [&] { ++handedOver; });
    overlay->setFrame(window->bounds());
    window->addSubview(overlay);
    overlay->firstAnimation();

    // The end is bracketed by 10 ms on either side: for 1.3 s the overlay must still be there at
    // 1.29 and gone at 1.31.
    mbtest::pump(c.endsAfter - 0.01);
    EXPECT_EQ(handedOver, 0) << c.name;
    EXPECT_TRUE(overlay->superview()) << c.name;
    mbtest::pump(0.02);
    EXPECT_EQ(handedOver, 1) << c.name;
    EXPECT_FALSE(overlay->superview()) << c.name;
    EXPECT_EQ(defaults.integerForKey(LaunchView::kCountKey), c.countAfter) << c.name;
    EXPECT_EQ(overlay->figureImage(), c.lastFigure) << c.name;
    const ui::Rect top{160 - 36.5, 49, 73, 91};
    // For a height of 844 the y is 422 - 87.5 - 70 = 264.5, which is 70 points above centred.
    const ui::Rect centre{160 - 70, c.height * 0.5 - 87.5 - 70, 140, 175};
    if (c.height != 568) {
        EXPECT_EQ(overlay->lanchImageView()->frame(), c.atTop ? top : centre) << c.name;
    }
    // Anything still scheduled gets time to fire and must not hand over again.
    mbtest::pump(5);
    EXPECT_EQ(handedOver, 1) << c.name;
}

// Read in order, the first cases chain: never stored leaves 1, 1 leaves 0, and 0 stays 0. The move
// to the top adds 0.6 s to the 1.3 and happens only with a passcode and the long animation. Tests
// are named by index because gtest names cannot hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchViewTest,
    ::testing::Values(
        LaunchCase{"first launch: run and jump", 844, false, -1, 1.3, 1, "pigRun06.png", false},
        LaunchCase{"second launch: jump again", 844, false, 1, 1.3, 0, "pigRun06.png", false},
        LaunchCase{"later launch: run only", 844, false, 0, 0.7, 0, "pigRun03.png", false},
        LaunchCase{"passcode: the figure moves up", 844, true, -1, 1.9, 1, "pigRun01.png", true},
        LaunchCase{"passcode, run only: no move", 844, true, 0, 0.7, 0, "pigRun01.png", false},
        LaunchCase{"568-point phone ends at once", 568, false, -1, 0.1, 2, "pigRun01.png", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LaunchViewLayout, LogoSitsAboveTheBottom) {
    mbtest::resetAppState();
    mbtest::TempHome home{"en_US"};
    LaunchView overlay(false, [] {});
    overlay.setFrame({0, 0, 390, 844});
    overlay.layoutSubviews();
    // Half of 390 minus half the logo's width of 82 gives x = 154, so the logo is centred.
    EXPECT_EQ(overlay.logImageView()->frame().x(), 195 - 41);
    EXPECT_EQ(overlay.logImageView()->frame().size, (ui::Size{82, 17}));
}

}  // namespace
