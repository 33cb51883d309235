#include <sstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "app/AppConsole.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace apptest {
namespace {

// The console's waits run on the program's clock: under the manual clock a
// wait moves it and runs what falls due on the way.
class ConsoleClockTest : public AppTest {
  protected:
    int64_t elapsedSince(int64_t began) const { return clock.monotonicMillis() - began; }
    std::ostringstream out;
};

// A person acts once the launch overlay is gone; the console lets the
// program's clock run to the overlay's end, and no further.
TEST_F(ConsoleClockTest, TheFirstCommandWaitsForTheLaunchOverlayOnTheProgramClock) {
    lifetime->onLaunchAnimation = [](ui::View&, std::function<void()> finished) {
        fnd::RunLoop::main().after(1.5, std::move(finished));
        return true;
    };
    launch();
    app->applicationDidBecomeActive();
    ASSERT_TRUE(app->isDontBecomeActive());
    AppConsole console(*app, out);
    const int64_t began = clock.monotonicMillis();

    EXPECT_TRUE(console.execute("show").ok);
    EXPECT_FALSE(app->isDontBecomeActive());
    EXPECT_EQ(elapsedSince(began), 1500);
    EXPECT_EQ(count("migration"), 1) << "the held activation ran";

    // Later commands find no overlay and let no time pass.
    EXPECT_TRUE(console.execute("show").ok);
    EXPECT_EQ(elapsedSince(began), 1500);
}

// An overlay that never ends holds a command back for at most three seconds
// of the program's clock.
TEST_F(ConsoleClockTest, AnOverlayThatNeverEndsHoldsACommandThreeSeconds) {
    lifetime->onLaunchAnimation = [](ui::View&, std::function<void()>) { return true; };
    launch();
    AppConsole console(*app, out);
    const int64_t began = clock.monotonicMillis();
    EXPECT_TRUE(console.execute("show").ok);
    EXPECT_EQ(elapsedSince(began), 3000);
}

// The real overlay (its figure's run and jump) ends by the manual clock too.
TEST_F(ConsoleClockTest, TheProgramsOwnLaunchOverlayEndsByTheProgramClock) {
    wireApp();
    launch();
    app->applicationDidBecomeActive();
    ASSERT_TRUE(app->isDontBecomeActive());
    AppConsole console(*app, out);
    const int64_t began = clock.monotonicMillis();
    EXPECT_TRUE(console.execute("show").ok);
    EXPECT_FALSE(app->isDontBecomeActive());
    EXPECT_GT(elapsedSince(began), 0);
    EXPECT_LT(elapsedSince(began), 3000);
}

// `wait` lets its seconds pass on the program's clock: what is due in them
// runs, what is due later does not.
TEST_F(ConsoleClockTest, WaitLetsItsSecondsPassOnTheProgramClock) {
    launchAndActivate();
    AppConsole console(*app, out);
    std::vector<std::string> fired;
    fnd::RunLoop::main().after(2, [&] { fired.push_back("2 s"); });
    fnd::RunLoop::main().after(4.5, [&] { fired.push_back("4.5 s"); });
    const int64_t began = clock.monotonicMillis();

    EXPECT_TRUE(console.execute("wait 3").ok);
    EXPECT_EQ(elapsedSince(began), 3000);
    EXPECT_EQ(fired, (std::vector<std::string>{"2 s"}));

    EXPECT_TRUE(console.execute("wait 2").ok);
    EXPECT_EQ(fired, (std::vector<std::string>{"2 s", "4.5 s"}));
    EXPECT_FALSE(console.execute("wait -1").ok);
    EXPECT_EQ(elapsedSince(began), 5000);
}

// `press` holds the finger for its second on the program's clock, so a
// long press that waits on that clock begins.
TEST_F(ConsoleClockTest, PressHoldsTheFingerOnTheProgramClock) {
    launchAndActivate();
    AppConsole console(*app, out);
    auto target = std::make_shared<ui::View>(ui::Rect{40, 200, 120, 60});
    target->setAccessibilityLabel("Hold here");
    int began = 0;
    auto hold = std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureRecognizerState::Began) ++began;
    });
    hold->setMinimumPressDuration(0.8);
    target->addGestureRecognizer(hold);
    app->window()->addSubview(target);
    const int64_t start = clock.monotonicMillis();

    const auto pressed = console.execute("press Hold here");
    EXPECT_TRUE(pressed.ok) << pressed.error;
    EXPECT_EQ(began, 1);
    EXPECT_EQ(elapsedSince(start), static_cast<int64_t>(AppConsole::kPressSeconds * 1000));
    target->removeFromSuperview();
}

// A tap looks for its row down the list as a person would, but a list that
// a drag did not move is at its end: the search stops there and the tap
// fails after that one drag's glide, not after every try.
TEST_F(ConsoleClockTest, ATapOfNoRowStopsWhereTheListEnds) {
    wireApp();
    launch();
    app->applicationDidBecomeActive();
    AppConsole console(*app, out);
    ASSERT_TRUE(console.execute("tab 3").ok);
    ASSERT_TRUE(console.execute("tap Backup and Restore").ok);
    const int64_t began = clock.monotonicMillis();

    const auto tapped = console.execute("tap Nothing Like This");
    EXPECT_FALSE(tapped.ok);
    EXPECT_NE(tapped.error.find("Nothing Like This"), std::string::npos) << tapped.error;
    const auto glide = static_cast<int64_t>((ui::ScrollView::kScrollAnimationDuration + 0.05) * 1000);
    EXPECT_GT(elapsedSince(began), 0) << "the list was dragged";
    EXPECT_LE(elapsedSince(began), glide + 50);
}

}  // namespace
}  // namespace apptest
