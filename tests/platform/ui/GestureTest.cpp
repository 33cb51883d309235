/*
 * Drives gesture recognisers with simulated touches and checks which of them fire, in what order
 * and on which view. Handlers made by attach() append "tag:state" to a log, so one comparison
 * covers both the states and their order. Time-dependent cases move time with pump() or the manual
 * clock instead of waiting. The last test follows a touch on to the control or table row beneath
 * when no recogniser claims it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::GestureRecognizer;
using ui::GestureRecognizerState;
using ui::Point;
using ui::Rect;
using ui::Touch;
using ui::View;

std::string name(GestureRecognizerState s) {
    switch (s) {
        case GestureRecognizerState::Began:
            return "began";
        case GestureRecognizerState::Changed:
            return "changed";
        case GestureRecognizerState::Ended:
            return "ended";
        case GestureRecognizerState::Cancelled:
            return "cancelled";
        // The tests expect none of the remaining states, so one that turns up shows as "other" in
        // a failed comparison.
        default:
            return "other";
    }
}

class GestureTest : public ::testing::Test {
  protected:
    // The handler keeps a reference to the log, which must outlive the recogniser, but its own
    // copy of the tag, because that parameter is gone once attach() returns.
    template <class R>
    std::shared_ptr<R> attach(View& view, std::vector<std::string>& log, std::string tag) {
        auto r = std::make_shared<R>(
            [&log, tag](GestureRecognizer& g) { log.push_back(tag + ":" + name(g.state())); });
        view.addGestureRecognizer(r);
        return r;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 300, 300});
    std::shared_ptr<View> box = std::make_shared<View>(Rect{50, 50, 100, 100});
    std::vector<std::string> log;

    void SetUp() override { root->addSubview(box); }
};

TEST_F(GestureTest, LongPressWaitsForItsMinimumDurationOnTheClock) {
    auto press = attach<ui::LongPressGestureRecognizer>(*box, log, "press");
    press->setMinimumPressDuration(0.8);

    auto touch = Touch::begin(*box, {10, 10});
    // 0.79 stays just short of the 0.8 set above, and the next 0.01 reaches it: the press begins
    // at the minimum, not some time after it.
    mbtest::pump(0.79);
    EXPECT_TRUE(log.empty());
    mbtest::pump(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"press:began"}));
    touch->moveTo({40, 40});  // after it began, moves are reported
    touch->end();
    EXPECT_EQ(log, (std::vector<std::string>{"press:began", "press:changed", "press:ended"}));

    // Lifted early, or moved too far before the time: no gesture.
    log.clear();
    touch = Touch::begin(*box, {10, 10});
    mbtest::pump(0.5);
    touch->end();
    touch = Touch::begin(*box, {10, 10});
    // A move of 20 points cancels the press. The pump of 1 second is longer than the minimum, so
    // the move alone explains the empty log.
    touch->moveTo({30, 10});
    mbtest::pump(1);
    touch->end();
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, TapsSwipesAndPansAreRecognisedOnTheirViews) {
    auto doubleTap = attach<ui::TapGestureRecognizer>(*box, log, "double");
    doubleTap->setNumberOfTapsRequired(2);
    auto swipe = attach<ui::SwipeGestureRecognizer>(*root, log, "swipe");
    // The directions combine as flags: a swipe to the left matches, one to the right does not.
    swipe->setDirection(ui::SwipeDirection::Left | ui::SwipeDirection::Up);

    EXPECT_TRUE(Touch::tap(*box, 2));
    // This tap must not pair with the double tap before it, nor with the one half a second later,
    // so the log keeps a single entry.
    Touch::tap(*box);
    clock.advance(0.5);  // too slow for a double tap
    Touch::tap(*box);
    EXPECT_EQ(log, (std::vector<std::string>{"double:ended"}));

    // A swipe on the box reaches the recogniser of its superview.
    log.clear();
    EXPECT_TRUE(Touch::swipe(*box, ui::SwipeDirection::Left));
    EXPECT_FALSE(Touch::swipe(*box, ui::SwipeDirection::Right));
    EXPECT_EQ(log, (std::vector<std::string>{"swipe:ended"}));

    log.clear();
    // Taken off so that the pan below cannot add swipe entries to the log.
    root->removeGestureRecognizer(swipe);
    auto pan = attach<ui::PanGestureRecognizer>(*box, log, "pan");
    std::vector<Point> translations;
    // A second target runs beside the logging handler and records how far the finger has moved at
    // each report.
    pan->addTarget([&](GestureRecognizer& g) {
        translations.push_back(
            static_cast<ui::PanGestureRecognizer&>(g).translationInView(nullptr));
    });
    // 60 points in 3 steps are 20 a step: began at 20, changed at 40 and 60. The end adds no
    // movement, so the last translation is still (0, 60).
    EXPECT_TRUE(Touch::pan(*box, {10, 10}, {10, 70}, 3));
    EXPECT_EQ(log,
              (std::vector<std::string>{"pan:began", "pan:changed", "pan:changed", "pan:ended"}));
    EXPECT_EQ(translations.front(), (Point{0, 20}));
    EXPECT_EQ(translations.back(), (Point{0, 60}));

    // A point outside every interactive view lands nowhere.
    box->setUserInteractionEnabled(false);
    // With the box switched off, its point (10, 10) falls through to the root, at (60, 60) there.
    // A point outside the root yields no touch at all.
    EXPECT_EQ(Touch::begin(*box, {10, 10})->hitView(), root);
    EXPECT_EQ(Touch::begin(*root, {500, 500}), nullptr);
}

TEST_F(GestureTest, ATouchThatNoRecogniserTakesTapsTheControlOrRowUnderIt) {
    auto button = std::make_shared<ui::Button>(Rect{10, 10, 50, 30});
    box->addSubview(button);
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
    EXPECT_TRUE(Touch::tap(*button));
    EXPECT_EQ(taps, 1);

    // A tap recogniser above it takes the touch.
    attach<ui::TapGestureRecognizer>(*box, log, "tap");
    // The tap still returns true, since the recogniser handled it, but the button's count stays at
    // 1.
    EXPECT_TRUE(Touch::tap(*button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"tap:ended"}));
    // The box has just the one recogniser here, so index 0 is the tap. With cancelling off the
    // touch goes on to the button as well, and the count rises to 2.
    box->gestureRecognizers()[0]->setCancelsTouchesInView(false);
    Touch::tap(*button);
    EXPECT_EQ(taps, 2);

    // One object serves as data source and delegate; it supplies three plain rows and notes which
    // are selected.
    struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
        std::vector<int> selected;
        int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                                 ui::IndexPath) override {
            return std::make_shared<ui::TableViewCell>();
        }
        void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath p) override {
            selected.push_back(p.row);
        }
    };
    auto source = std::make_shared<Source>();
    auto table = std::make_shared<ui::TableView>(Rect{0, 0, 300, 300});
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();
    // Rows are 44 points high by default, so y = 93 falls in row 2, which spans 88 to 132.
    EXPECT_TRUE(Touch::tap(*table, {100, 44 * 2 + 5}));
    EXPECT_EQ(source->selected, (std::vector<int>{2}));
}

}  // namespace
