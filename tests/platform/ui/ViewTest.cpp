/*
 * Builds small view trees by hand and checks what a view promises its callers: the order of
 * subviews, who owns whom, tags, geometry, hit-testing, layout, tint and the link to a window.
 * Most trees stand alone and are asked directly. The window test needs the run loop pumped before
 * layout happens, and the screen test changes the device settings under a temporary home. Tags
 * serve as short identities, so an expected order or hit reads as plain numbers, while Recorder
 * logs hook calls and counts layout passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::View;

std::shared_ptr<View> tagged(int tag, Rect frame = {}) {
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// Lists direct children only, from back to front: the last number is the view drawn on top.
std::vector<int> tags(const View& v) {
    std::vector<int> out;
    for (const auto& s : v.subviews()) out.push_back(s->tag());
    return out;
}

// Records the hooks a view receives.
class Recorder : public View {
  public:
    std::vector<std::string> log;
    int layouts = 0;
    // A null superview gets its own entry, so a detach can be told from an attach in the log.
    void willMoveToSuperview(View* s) override { log.push_back(s ? "willMove" : "willMove(null)"); }
    void didMoveToSuperview() override { log.push_back("didMove"); }
    // Asks for the window inside the hook, so the entry is right only if the window link has
    // changed before the hook is called.
    void didMoveToWindow() override { log.push_back(window() ? "inWindow" : "outOfWindow"); }
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewTest, SubviewOrderFollowsInsertAndReorderCalls) {
    auto root = std::make_shared<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back, so {1, 2} becomes {3, 1, 2}.
    root->insertSubview(c, 0);
    EXPECT_EQ(tags(*root), (std::vector<int>{3, 1, 2}));
    root->insertSubviewAboveSubview(d, c);
    EXPECT_EQ(tags(*root), (std::vector<int>{3, 4, 1, 2}));
    root->insertSubviewBelowSubview(b, d);  // moving a subview that is already there
    EXPECT_EQ(tags(*root), (std::vector<int>{3, 2, 4, 1}));
    // From {3, 2, 4, 1}, moving 3 to the front gives {2, 4, 1, 3}, and sending 1 to the back then
    // gives {1, 2, 4, 3}.
    root->bringSubviewToFront(c);
    root->sendSubviewToBack(a);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 2, 4, 3}));
    root->addSubview(a);  // adding again brings it to the front
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 4, 3, 1}));
    // An index past the end is accepted and means the front: with four subviews present, 99 acts
    // as 4.
    root->insertSubview(tagged(5), 99);
    EXPECT_EQ(tags(*root).back(), 5);
}

TEST(ViewTest, MovingAndRemovingKeepsOneSuperview) {
    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    auto child = std::make_shared<Recorder>();
    first->addSubview(child);
    // No explicit removal comes first. The move takes the child out of its old superview, and the
    // log shows a second willMove and didMove pair with no "willMove(null)" between them.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second);
    EXPECT_EQ(child->log, (std::vector<std::string>{"willMove", "didMove", "willMove", "didMove"}));

    std::weak_ptr<View> weak = child;
    child.reset();
    // The pointer from lock() is a temporary that keeps the child alive during the call and goes
    // at the end of the statement, so the weak pointer can have expired by the next line.
    weak.lock()->removeFromSuperview();  // the superview held the last reference
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(second->subviews().empty());
}

TEST(ViewTest, RefusesCycles) {
    auto root = std::make_shared<View>();
    auto child = std::make_shared<View>();
    root->addSubview(child);
    // Both bad calls are refused quietly and leave the tree as it was. Accepting them would make
    // walks up the superviews endless.
    child->addSubview(root);
    root->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
    EXPECT_TRUE(child->isDescendantOfView(root.get()));
    EXPECT_FALSE(root->isDescendantOfView(child.get()));
}

TEST(ViewTest, ViewWithTagSearchesSelfFirstThenDepthFirst) {
    auto root = tagged(7);
    auto branch = tagged(0);
    auto deep = tagged(9);
    auto later = tagged(9);
    root->addSubview(branch);
    branch->addSubview(deep);
    root->addSubview(later);
    EXPECT_EQ(root->viewWithTag(7), root);
    EXPECT_EQ(root->viewWithTag(9), deep);  // the deep one comes before its later sibling
    // Zero is searched for like any other tag and does not mean "no tag".
    EXPECT_EQ(root->viewWithTag(0), branch);
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    deep->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(9), later);
}

TEST(ViewTest, BoundsCentreAndFrameStayInStep) {
    auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(v->center(), (Point{60, 45}));
    // The origin follows from the centre and the size: 0 - 100/2 = -50 and 0 - 50/2 = -25.
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), (Rect{-50, -25, 100, 50}));
    // With the centre still at (0, 0), a 20 by 10 size puts the frame at (-10, -5). The bounds
    // origin (5, 5) shifts only the view's inner coordinates and leaves the frame alone.
    v->setBounds({5, 5, 20, 10});  // keeps the centre
    EXPECT_EQ(v->frame(), (Rect{-10, -5, 20, 10}));
    EXPECT_EQ(v->bounds().origin, (Point{5, 5}));
    // Each component that is not finite becomes 0 by itself, while the finite 1 and 2 are kept.
    v->setFrame({NAN, 1, INFINITY, 2});
    EXPECT_EQ(v->frame(), (Rect{0, 1, 0, 2}));
}

TEST(ViewTest, ConvertsPointsThroughFramesAndBoundsOrigins) {
    auto root = std::make_shared<View>(Rect{0, 0, 400, 800});
    auto scroller = std::make_shared<View>(Rect{10, 100, 300, 300});
    scroller->setBounds({0, 50, 300, 300});  // scrolled down by 50
    auto cell = std::make_shared<View>(Rect{20, 60, 100, 40});
    root->addSubview(scroller);
    scroller->addSubview(cell);
    auto other = std::make_shared<View>(Rect{5, 5, 10, 10});
    root->addSubview(other);

    // Going up one level subtracts the superview's bounds origin and adds its frame origin: 20 - 0
    // + 10 = 30 and 60 - 50 + 100 = 110.
    EXPECT_EQ(cell->convertPointToView({0, 0}, root.get()), (Point{30, 110}));
    // A null target means the top of the tree, which here is root, as there is no window.
    EXPECT_EQ(cell->convertPointToView({0, 0}, nullptr), (Point{30, 110}));
    EXPECT_EQ(root->convertPointToView({30, 110}, cell.get()), (Point{0, 0}));
    // Siblings convert through their common ancestor: (1, 2) in the cell is (31, 112) in root, and
    // taking off the other view's origin (5, 5) leaves (26, 107).
    EXPECT_EQ(cell->convertPointToView({1, 2}, other.get()), (Point{26, 107}));
    EXPECT_EQ(other->convertPointFromView({1, 2}, cell.get()), (Point{26, 107}));
    EXPECT_EQ(cell->convertRectToView({0, 0, 100, 40}, root.get()), (Rect{30, 110, 100, 40}));
    EXPECT_EQ(root->convertRectFromView({0, 0, 100, 40}, cell.get()), (Rect{30, 110, 100, 40}));
}

TEST(ViewTest, HitTestTakesTheTopmostVisibleInteractiveView) {
    auto root = std::make_shared<View>(Rect{0, 0, 200, 200});
    auto below = tagged(1, {0, 0, 100, 100});
    auto above = tagged(2, {50, 50, 100, 100});
    auto inner = tagged(3, {10, 10, 20, 20});
    root->addSubview(below);
    root->addSubview(above);
    above->addSubview(inner);

    EXPECT_EQ(root->hitTest({70, 70})->tag(), 3);  // inner at (60..80) in root
    // Both siblings contain (55, 55), and the one added later wins. Inner starts at 60, so it is
    // not hit.
    EXPECT_EQ(root->hitTest({55, 55})->tag(), 2);
    EXPECT_EQ(root->hitTest({20, 20})->tag(), 1);
    // A point inside root but in none of its subviews gives root itself, while a point outside
    // root gives null.
    EXPECT_EQ(root->hitTest({190, 10}), root);
    EXPECT_EQ(root->hitTest({-1, 10}), nullptr);

    // A subview outside its superview's bounds is not reached.
    auto outside = tagged(4, {120, 0, 50, 50});
    below->addSubview(outside);
    // The point lies in the frame of the outside view, which spans 120 to 170, but beyond the 100
    // width of its superview. The search never goes down there and ends at root, whose tag was
    // left at 0.
    EXPECT_EQ(root->hitTest({125, 5})->tag(), 0);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // Each change also takes inner out of reach, as it sits within the changed view. The undo
    // keeps one case from hiding the effect of the next.
    const Case cases[] = {
        {"hidden", [&] { above->setHidden(true); }, [&] { above->setHidden(false); }},
        {"transparent", [&] { above->setAlpha(0.005); }, [&] { above->setAlpha(1); }},
        {"not interactive", [&] { above->setUserInteractionEnabled(false); },
         [&] { above->setUserInteractionEnabled(true); }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(root->hitTest({70, 70})->tag(), 1) << c.what;  // falls through to the one below
        c.undo();
    }
    // The cut-off lies above 0.005, which the cases found untouchable, and no higher than 0.01,
    // which still takes hits.
    above->setAlpha(0.01);  // faint but not gone
    EXPECT_EQ(root->hitTest({70, 70})->tag(), 3);
}

TEST(ViewTest, LayoutRunsOncePerRequestAndResizeAsks) {
    auto root = std::make_shared<Recorder>();
    // A new view starts out needing layout, so the first call runs a pass that nobody asked for.
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 1);
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 1);
    root->setFrame({5, 5, 0, 0});  // a move alone does not
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 1);
    // The resize and the explicit request are met by a single pass, so the count goes from 1 to 2
    // and not to 3.
    root->setFrame({5, 5, 10, 10});
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);

    // A subview that asks is laid out by its ancestor's pass.
    auto child = std::make_shared<Recorder>();
    root->addSubview(child);
    // Only root is told to lay out, yet the child's own pass runs as part of it.
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 1);
}

TEST(ViewTest, WindowLaysOutFromTheRunLoopAndTellsMovesIntoIt) {
    // Locals are destroyed in reverse order, so the window and its views go before the clock and
    // the home.
    mbtest::TempHome home;
    mbtest::ManualClock clock;
    auto window = std::make_shared<ui::Window>();
    EXPECT_EQ(window->frame(), ui::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    EXPECT_EQ(ui::Window::keyWindow(), window);

    auto parent = std::make_shared<View>();
    auto child = std::make_shared<Recorder>();
    parent->addSubview(child);
    // Drops the entries from joining the parent. What follows comes from the window alone: the
    // child hears of it through its parent, and no superview hook fires because its superview
    // stays the same.
    child->log.clear();
    window->addSubview(parent);
    EXPECT_EQ(child->log, (std::vector<std::string>{"inWindow"}));
    EXPECT_EQ(child->window(), window);

    child->layouts = 0;
    // No one calls layoutIfNeeded here: joining the window is enough for the loop to run the pass.
    mbtest::pump();
    EXPECT_EQ(child->layouts, 1);
    child->setNeedsLayout();
    child->setNeedsLayout();
    EXPECT_EQ(child->layouts, 1);  // nothing until the loop runs
    mbtest::pump();
    EXPECT_EQ(child->layouts, 2);

    parent->removeFromSuperview();
    EXPECT_EQ(child->log.back(), "outOfWindow");
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewTest, ScreenFollowsTheDeviceSettings) {
    mbtest::TempHome home;
    auto device = home.device();
    device.screenWidth = 768;
    device.screenHeight = 1024;
    device.screenScale = 2;
    device.safeAreaTop = 24;
    device.safeAreaBottom = 20;
    device.idiom = "pad";
    device.appearance = "dark";
    home.setDevice(device);

    const ui::Screen& screen = ui::Screen::mainScreen();
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(screen.scale(), 2);
    EXPECT_EQ(screen.safeAreaInsets(), (ui::EdgeInsets{24, 0, 20, 0}));
    EXPECT_EQ(screen.idiom(), ui::UserInterfaceIdiom::Pad);
    EXPECT_EQ(screen.userInterfaceStyle(), ui::UserInterfaceStyle::Dark);

    // The screen reference was taken before this change and must still give the new style, so the
    // setting cannot be read once and kept.
    device.appearance = "light";
    home.setDevice(device);
    EXPECT_EQ(screen.userInterfaceStyle(), ui::UserInterfaceStyle::Light);
}

TEST(ViewTest, TintColourComesFromTheNearestAncestorThatSetsOne) {
    auto root = std::make_shared<View>();
    auto child = std::make_shared<View>();
    root->addSubview(child);
    // With no tint set anywhere up the tree, the default blue is the answer.
    EXPECT_EQ(child->tintColor().hexString(), "#007aff");
    root->setTintColor(ui::Color::fromHex("#ff6255"));
    EXPECT_EQ(child->tintColor().hexString(), "#ff6255");
}

TEST(ViewTest, SubviewsAddedInAConstructorFindTheirSuperviewOnceItIsShared) {
    // As a view's initialiser adds its parts before anyone holds the view.
    struct Card : View {
        std::shared_ptr<View> part = std::make_shared<View>(Rect{5, 5, 10, 10});
        // No shared pointer owns the card while its constructor runs, so the part cannot yet be
        // given a shared link back to its superview.
        Card() : View(Rect{20, 30, 100, 100}) { addSubview(part); }
    };
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
    auto card = std::make_shared<Card>();
    window->addSubview(card);
    EXPECT_EQ(card->part->superview(), card);
    EXPECT_EQ(card->part->window(), window);
    // Null means window coordinates here: (5, 5) in the card plus the card's origin (20, 30) is
    // (25, 35).
    EXPECT_EQ(card->part->convertPointToView({0, 0}, nullptr), (Point{25, 35}));
    card->part->removeFromSuperview();
    EXPECT_TRUE(card->subviews().empty());

    // Laying out (or hit-testing) a tree that nobody added anywhere links it too.
    auto loose = std::make_shared<Card>();
    // The point is in the card's own coordinates, where the part spans 5 to 15. This call must
    // come before the superview check, as it is what makes the link.
    EXPECT_EQ(loose->hitTest({10, 10}), loose->part);
    EXPECT_EQ(loose->part->superview(), loose);
}

}  // namespace
