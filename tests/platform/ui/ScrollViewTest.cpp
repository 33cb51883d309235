#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::ScrollView;

// Writes the delegate calls down, with the offset each one saw.
class Recorder : public ui::ScrollViewDelegate {
  public:
    std::vector<std::string> log;
    std::optional<Point> retarget;
    // Where didEndDragging moves the content itself (animated), if anywhere.
    std::optional<Point> moveOnEndDrag;

    static std::string at(ScrollView& s) {
        return "(" + ui::formatNumber(s.contentOffset().x) + "," +
               ui::formatNumber(s.contentOffset().y) + ")";
    }
    void scrollViewDidScroll(ScrollView& s) override { log.push_back("scroll" + at(s)); }
    void scrollViewWillBeginDragging(ScrollView& s) override { log.push_back("begin" + at(s)); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override {
        log.push_back("willEnd->" + ui::formatNumber(target.x) + "," + ui::formatNumber(target.y));
        if (retarget) target = *retarget;
    }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        log.push_back(decelerate ? "endDrag glide" : "endDrag stop");
        if (moveOnEndDrag) s.setContentOffset(*moveOnEndDrag, true);
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override { log.push_back("stopped" + at(s)); }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override {
        log.push_back("animated" + at(s));
    }
};

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scroll->setContentSize({320, 1000});
        scroll->setDelegate(recorder);
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, DragCallbacksComeInOrderAndAGlideEndsThroughTheRunLoop) {
    using Log = std::vector<std::string>;
    // A drag inside the content without speed stops where it is.
    EXPECT_TRUE(scroll->simulateDrag({0, 100}));
    EXPECT_EQ(recorder->log,
              (Log{"begin(0,0)", "scroll(0,100)", "willEnd->0,100", "endDrag stop"}));

    // A flick glides on (velocity × 0.5 s) and stops inside the content.
    recorder->log.clear();
    scroll->simulateDrag({0, 300}, {0, 1000});
    EXPECT_EQ(recorder->log, (Log{"begin(0,100)", "scroll(0,300)", "willEnd->0,600",
                                  "endDrag glide", "scroll(0,600)"}));
    EXPECT_TRUE(scroll->isDecelerating());
    recorder->log.clear();
    mbtest::pump(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->log, (Log{"stopped(0,600)"}));
    EXPECT_FALSE(scroll->isDecelerating());

    // Pulled past the top it bounces back; without bouncing it stops at the edge.
    recorder->log.clear();
    scroll->simulateDrag({0, -80});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->log[1], "scroll(0,-80)");
    scroll->setBounces(false);
    scroll->simulateDrag({0, -80});
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // The delegate may choose where the content stops; a short content does
    // not scroll on that axis at all.
    recorder->retarget = Point{0, 250};
    scroll->simulateDrag({40, 200});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 250}));

    scroll->setScrollEnabled(false);
    EXPECT_FALSE(scroll->simulateDrag({0, 10}));
}

TEST_F(ScrollViewTest, AnAnimatedMoveWhenTheDragEndsReplacesTheGlide) {
    using Log = std::vector<std::string>;
    recorder->moveOnEndDrag = Point{0, 50};
    scroll->simulateDrag({0, 300}, {0, 1000});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
    EXPECT_FALSE(scroll->isDecelerating());
    recorder->log.clear();
    mbtest::pump(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->log, (Log{"animated(0,50)"}));
}

TEST_F(ScrollViewTest, PagingMovesAtMostOnePageFromWhereTheDragBegan) {
    scroll->setContentSize({320 * 5, 400});
    scroll->setPagingEnabled(true);
    struct Case {
        double start, release, velocity, page;
    };
    const Case cases[] = {
        {640, 640 + 100, 0, 2},    // less than half a page: back
        {640, 640 + 170, 0, 3},    // more than half: next
        {640, 640 + 900, 0, 3},    // far: still one page only
        {640, 640 + 20, 300, 3},   // a flick: the next page in its direction
        {640, 640 - 20, -300, 1},  //
        {1280, 1280 + 200, 0, 4},  // the last page stops the content
        {0, -100, -300, 0},        //
    };
    for (const Case& c : cases) {
        scroll->setContentOffset({c.start, 0});
        scroll->simulateDrag({c.release, 0}, {c.velocity, 0});
        EXPECT_EQ(scroll->contentOffset().x, c.page * 320) << c.start << " → " << c.release;
    }
}

TEST_F(ScrollViewTest, PullingPastTheTriggerStartsTheRefreshBeforeTheFingerLifts) {
    auto refresh = std::make_shared<ui::RefreshControl>();
    refresh->setTriggerDistance(110);
    scroll->setRefreshControl(refresh);
    refresh->addAction(
        [&](ui::Control&) {
            recorder->log.push_back(std::string("refresh") +
                                    (scroll->isDragging() ? " dragging" : ""));
        },
        ui::ControlEvents::ValueChanged);

    scroll->simulateDrag({0, -100});  // not far enough
    EXPECT_FALSE(refresh->isRefreshing());
    recorder->log.clear();
    scroll->simulateDrag({0, -120});
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"begin(0,0)", "scroll(0,-120)", "refresh dragging",
                                        "willEnd->0,-60", "endDrag glide", "scroll(0,-60)"}));

    // Ending the refresh lets the content slide back to the top.
    mbtest::pump(ScrollView::kScrollAnimationDuration);
    recorder->log.clear();
    refresh->endRefreshing();
    EXPECT_EQ(scroll->contentOffset().y, 0);
    mbtest::pump(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"scroll(0,0)", "animated(0,0)"}));
}

TEST_F(ScrollViewTest, AFingerDragMovesTheContentWithItAndAFlickGlides) {
    using Log = std::vector<std::string>;
    auto top = std::make_shared<ui::View>(Rect{0, 0, 320, 400});
    top->addSubview(scroll);
    // Thirty points up in three moves: the content follows the finger.
    EXPECT_TRUE(ui::Touch::pan(*top, {100, 300}, {100, 270}, 3));
    EXPECT_EQ(recorder->log, (Log{"begin(0,0)", "scroll(0,10)", "scroll(0,20)", "scroll(0,30)",
                                  "willEnd->0,30", "endDrag stop"}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 30}));

    // A finger still moving when it lifts throws the content on.
    recorder->log.clear();
    auto touch = ui::Touch::begin(*top, {100, 300});
    clock.advanceMillis(20);
    touch->moveTo({100, 280});
    clock.advanceMillis(20);
    touch->moveTo({100, 260});
    touch->end();
    EXPECT_EQ(recorder->log.back(), "scroll(0,570)") << "40 points, then 1000 pt/s for 0.5 s";
    mbtest::pump(ScrollView::kScrollAnimationDuration);

    // One that rested before lifting stops where it is.
    touch = ui::Touch::begin(*top, {100, 300});
    clock.advanceMillis(20);
    touch->moveTo({100, 350});
    clock.advanceMillis(200);
    touch->end();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 520}));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, ASidewaysStrokeOnAVerticalListStaysWithTheRowsOwnRecogniser) {
    auto top = std::make_shared<ui::View>(Rect{0, 0, 320, 400});
    top->addSubview(scroll);
    auto row = std::make_shared<ui::View>(Rect{0, 0, 320, 44});
    scroll->addSubview(row);
    int swiped = 0;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([&](auto&) { ++swiped; });
    swipe->setDirection(ui::SwipeDirection::Left);
    row->addGestureRecognizer(swipe);

    // In four steps: the list sees the finger move before the swipe is sure.
    EXPECT_TRUE(ui::Touch::pan(*row, {200, 22}, {100, 22}, 4));
    EXPECT_EQ(swiped, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(recorder->log.empty());

    // Scrolling off: the drag is nobody's, and the content stays.
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(ui::Touch::pan(*top, {100, 300}, {100, 200}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, TheWheelScrollsTheInnermostViewThatCanMoveThatWay) {
    auto top = std::make_shared<ui::View>(Rect{0, 0, 320, 400});
    top->addSubview(scroll);
    // A sideways strip inside the vertical list.
    auto strip = std::make_shared<ScrollView>(Rect{0, 100, 320, 100});
    strip->setContentSize({640, 100});
    scroll->addSubview(strip);
    struct Case {
        Point at, delta;
        Point scroll, strip;
    };
    const Case cases[] = {
        {{50, 50}, {0, 120}, {0, 120}, {0, 0}},     // over the list: it scrolls
        {{50, 50}, {0, -500}, {0, 0}, {0, 0}},      // stops at the top
        {{50, 150}, {100, 0}, {0, 0}, {100, 0}},    // over the strip, sideways: the strip
        {{50, 150}, {0, 60}, {0, 60}, {100, 0}},    // over the strip, down: the list
        {{50, 100}, {900, 0}, {0, 60}, {320, 0}},   // the strip (moved up) stops at its end
        {{50, 50}, {0, 5000}, {0, 600}, {320, 0}},  // and the list at its own
    };
    for (const Case& c : cases) {
        ScrollView::scrollWheel(*top, c.at, c.delta);
        EXPECT_EQ(scroll->contentOffset(), c.scroll) << c.at.y << " " << c.delta.y;
        EXPECT_EQ(strip->contentOffset(), c.strip) << c.at.y << " " << c.delta.x;
    }
    EXPECT_FALSE(ScrollView::scrollWheel(*top, {50, 50}, {0, 10})) << "nothing left to move";
    EXPECT_TRUE(std::count(recorder->log.begin(), recorder->log.end(), "begin(0,0)") == 0)
        << "a wheel is no drag";
}

}  // namespace
