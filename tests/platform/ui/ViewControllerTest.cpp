/*
 * Checks the order and timing of life-cycle calls as controllers move through a window: at its
 * root, pushed, presented, chosen as a tab, or resized. Logging screens append each call to one
 * shared log, so a single comparison fixes the order between several controllers. The will calls
 * and layout come within the triggering call; the did calls follow at once without animation, or
 * once the run loop has been pumped past the animation. Tests therefore clear the log, act,
 * compare, pump and compare again. Frames are checked against a window of 390 by 844.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Render.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::Rect;
using ui::ViewController;

using Log = std::vector<std::string>;

// A screen that writes every life-cycle call into a shared log.
class Screen : public ViewController {
  public:
    // The log is shared by reference so that calls from several screens interleave in true order.
    // The title is set from name_, because the parameter has already been moved from.
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void viewDidLoad() override { log_.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
    void viewWillLayoutSubviews() override { log_.push_back(name_ + ".willLayout"); }
    void viewDidLayoutSubviews() override { log_.push_back(name_ + ".didLayout"); }
    // Logs the announcement, then registers two blocks to run later, so the log shows all three
    // phases of a size change. The blocks capture this, so the screen must still exist when they
    // run.
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& c) override {
        log_.push_back(name_ + ".transition " + ui::formatNumber(size.width));
        c.animateAlongsideTransition(
            [this] {
                // Reads the width from the window, not from the size argument, to show that the
                // window already has its new bounds when the block runs. The view must be in a
                // window at that time, as the pointer is not checked.
                log_.push_back(name_ + ".alongside " +
                               ui::formatNumber(view()->window()->bounds().width()));
            },
            [this] { log_.push_back(name_ + ".done"); });
        // The base class still gets the call, so its own handling is not lost by overriding.
        ViewController::viewWillTransitionToSize(size, c);
    }

  private:
    std::string name_;
    Log& log_;
};

class ViewControllerTest : public ::testing::Test {
  protected:
    // Every screen made here writes to the fixture's log, so clearing it affects them all.
    std::shared_ptr<Screen> screen(const std::string& name) {
        return std::make_shared<Screen>(name, log);
    }
    // Puts the controller at the window's root and forgets the calls so far.
    void show(const std::shared_ptr<ViewController>& root) {
        // Setting the root already produces life-cycle calls. The pump lets pending work finish
        // before the clear, so that none of it turns up in a test's first comparison.
        window->setRootViewController(root);
        mbtest::pump();
        log.clear();
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    Log log;
};

TEST_F(ViewControllerTest, ViewLoadsOnFirstUseAndAppearsAtTheRoot) {
    auto a = screen("A");
    // Neither the constructor nor setTitle may touch the view, since the first call of view()
    // loads it.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log.empty());
    auto v = a->view();
    EXPECT_EQ(a->view(), v);  // loaded once
    EXPECT_EQ(log, (Log{"A.load"}));
    // The view has the full window size even before it is in a window.
    EXPECT_EQ(v->frame(), (Rect{0, 0, 390, 844}));

    log.clear();
    window->setRootViewController(a);
    // No second "A.load", because the view was loaded above. Layout falls between willAppear and
    // didAppear, so a screen has its final frames by the time it has appeared.
    EXPECT_EQ(log, (Log{"A.willAppear", "A.willLayout", "A.didLayout", "A.didAppear"}));
    EXPECT_EQ(v->superview(), window);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, NavigationCallsAppearanceInOrderAndFinishesAfterTheAnimation) {
    auto a = screen("A");
    auto nav = ui::NavigationController::withRoot(a);
    show(nav);

    auto b = screen("B");
    nav->pushViewController(b, true);
    // The animated push returns with only the first half done: both did calls are held back until
    // the transition ends.
    EXPECT_EQ(log,
              (Log{"B.load", "A.willDisappear", "B.willAppear", "B.willLayout", "B.didLayout"}));
    // The stack changes at once, so code that reads the top during the animation already gets the
    // new screen.
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_TRUE(b->isMovingToParentViewController());

    log.clear();
    // Pumping for exactly the transition time is enough to finish it.
    mbtest::pump(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(log, (Log{"A.didDisappear", "B.didAppear"}));
    EXPECT_FALSE(b->isMovingToParentViewController());
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);  // the covered screen leaves

    // A pop without animation finishes at once; the popped screen keeps its
    // navigation controller while it disappears.
    log.clear();
    std::shared_ptr<ui::NavigationController> seenInWillDisappear;
    // Looks up the navigation controller in the middle of the disappearance, as a real screen
    // might do to tell a pop from a cover.
    struct Probe : Screen {
        using Screen::Screen;
        // Points at a local of the test and is dereferenced without a check, so it must be set
        // before the screen first disappears.
        std::shared_ptr<ui::NavigationController>* seen = nullptr;
        void viewWillDisappear(bool animated) override {
            *seen = navigationController();
            Screen::viewWillDisappear(animated);
        }
    };
    auto c = std::make_shared<Probe>("C", log);
    c->seen = &seenInWillDisappear;
    nav->pushViewController(c, false);
    log.clear();
    EXPECT_EQ(nav->popViewControllerAnimated(false), c);
    // Without animation the same order runs to its end within the one call: will calls, layout,
    // did calls.
    EXPECT_EQ(log, (Log{"C.willDisappear", "B.willAppear", "B.willLayout", "B.didLayout",
                        "C.didDisappear", "B.didAppear"}));
    EXPECT_EQ(seenInWillDisappear, nav);
    // The parent link is cut only after the will call, which still saw the navigation controller.
    EXPECT_EQ(c->parentViewController(), nullptr);
    // The stack was A, B at this point, so B alone is returned as popped.
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false),
              (std::vector<std::shared_ptr<ViewController>>{b}));
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

// The back button never pushes the title off centre: a long previous title
// gives way to the bar's short back title, and that to the arrow alone.
TEST_F(ViewControllerTest, TheBackLabelShortensToKeepTheTitleCentred) {
    // shown is the label expected on the back button, given the previous title, the bar's short
    // back title and the new title.
    struct Case {
        const char* previous;
        const char* backTitle;
        const char* title;
        const char* shown;
    };
    // Row by row: a previous title that fits is kept; one that is too long gives way to the short
    // title; the short title is whatever the bar was given, in any language; and with no room at
    // all only the arrow is left.
    const Case cases[] = {
        {"Records", "Back", "Detail", "Records"},
        {"Account groups", "Back", "Account groups", "Back"},
        {"Main currency", "뒤로", "Main currency", "뒤로"},
        {"Settings", "Back", "A title far too long to leave room at all", "\u2039"},
    };
    for (const auto& c : cases) {
        auto nav = ui::NavigationController::withRoot(screen(c.previous));
        show(nav);
        nav->navigationBar()->setBackTitle(c.backTitle);
        nav->pushViewController(screen(c.title), false);
        auto bar = nav->navigationBar();
        // The label is read only after a layout pass, since it depends on the room left beside the
        // title.
        bar->layoutIfNeeded();
        ASSERT_NE(bar->backButton(), nullptr) << c.title;
        EXPECT_EQ(bar->backButton()->currentTitle(), c.shown) << c.title;
    }
}

TEST_F(ViewControllerTest, NavigationBarShowsTitleBackButtonAndItems) {
    auto a = screen("Records");
    auto nav = ui::NavigationController::withRoot(a);
    show(nav);
    auto b = screen("Detail");
    int taps = 0;
    b->navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::withTitle("Save", [&](ui::BarButtonItem&) { ++taps; }));
    nav->pushViewController(b, false);

    auto bar = nav->navigationBar();
    bar->layoutIfNeeded();
    // The bar starts at 47, below the status strip, and is 44 high. The content therefore begins
    // at 47 + 44 = 91 and gets 844 - 91 = 753.
    EXPECT_EQ(bar->frame(), (Rect{0, 47, 390, 44}));
    EXPECT_EQ(b->view()->frame(), (Rect{0, 91, 390, 753}));  // below the opaque bar
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "Records");
    ASSERT_EQ(bar->rightItemViews().size(), 1u);
    auto save = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[0]);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->tap());
    EXPECT_EQ(taps, 1);
    // The button ends 8 points short of the right edge, at 382.
    EXPECT_EQ(save->frame().maxX(), 390 - 8);

    // A title set later shows after the next layout pass.
    b->setTitle("Edited");
    EXPECT_NE(ui::dumpTree(*bar).find("NavigationBar (0,47,390,44) title=\"Edited\""),
              std::string::npos);

    // The tap only starts the pop, so the run loop must pass the transition time before the top
    // screen is checked.
    EXPECT_TRUE(bar->backButton()->tap());  // pops, animated
    mbtest::pump(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), a);
    bar->layoutIfNeeded();
    // The first screen of the stack has nothing to go back to, so the next layout removes the
    // button.
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(ViewControllerTest, TheBarsColourFillsTheStatusBarAboveIt) {
    auto nav = ui::NavigationController::withRoot(screen("Records"));
    show(nav);
    // Each component is a whole number of 255ths, so 8-bit colour channels can hold it without
    // rounding and the exact comparison below can work.
    const auto dark = ui::Color::rgba(34 / 255.0, 36 / 255.0, 41 / 255.0);
    nav->navigationBar()->setBarTintColor(dark);
    auto picture = ui::renderToImage(*window);
    ASSERT_TRUE(picture);
    // The first two points lie in the strip above y 47, near its opposite ends. The third lies in
    // the bar itself, between 47 and 91.
    for (const ui::Point p : {ui::Point{5, 5}, ui::Point{385, 40}, ui::Point{195, 60}})
        EXPECT_EQ(picture->colorAt(p), dark) << p.x << "," << p.y;

    // With the bar hidden, the strip is no longer the bar's.
    nav->setNavigationBarHidden(true, false);
    // Rendered anew, because the earlier picture is a snapshot and does not follow the window.
    picture = ui::renderToImage(*window);
    ASSERT_TRUE(picture);
    EXPECT_NE(picture->colorAt({5, 5}), dark);
}

TEST_F(ViewControllerTest, PresentationCompletesThroughTheRunLoopWhenAnimated) {
    auto a = screen("A");
    show(a);
    auto m = screen("M");
    // Full screen covers the presenter completely, so A goes through its disappearance calls. The
    // sheet and alert tests show presenters that get none.
    m->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    bool presented = false;
    a->presentViewController(m, true, [&] { presented = true; });
    // Both links are set before the animation runs, while the completion and the did calls wait
    // for its end.
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), a);
    EXPECT_TRUE(m->isBeingPresented());
    EXPECT_EQ(log,
              (Log{"M.load", "A.willDisappear", "M.willAppear", "M.willLayout", "M.didLayout"}));
    EXPECT_FALSE(presented);

    // Stops just short of the end, 0.29 of 0.3 seconds, to prove that nothing completes early. The
    // next 0.01 finishes it.
    mbtest::pump(0.29);
    EXPECT_FALSE(presented);
    log.clear();
    mbtest::pump(0.01);
    EXPECT_TRUE(presented);
    EXPECT_EQ(log, (Log{"A.didDisappear", "M.didAppear"}));
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);  // covered by a full-screen modal

    // A second presentation from the same context is refused.
    auto other = screen("X");
    // The refusal is silent: the call returns normally, M stays and X gets no presenter.
    a->presentViewController(other, false);
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(other->presentingViewController(), nullptr);

    // Dismissal from the presented side, without animation: at once, the
    // presenter back in the window under nothing.
    log.clear();
    bool dismissed = false;
    // M dismisses itself, yet it is A whose link is cleared. The completion has already run when
    // the call returns.
    m->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, (Log{"M.willDisappear", "A.willAppear", "A.willLayout", "A.didLayout",
                        "M.didDisappear", "A.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(a->viewIfLoaded()->superview(), window);
    EXPECT_EQ(m->viewIfLoaded()->superview(), nullptr);
}

TEST_F(ViewControllerTest, PresentationGoesToTheRootOfTheParentChainAndSheetsKeepThePresenter) {
    auto a = screen("A");
    auto nav = ui::NavigationController::withRoot(a);
    show(nav);
    auto sheet = screen("S");  // automatic: a sheet on a phone
    // The screen inside the navigation controller asks, but the presenter is the root of the
    // parent chain. Both the screen and nav then report the sheet as presented.
    a->presentViewController(sheet, false);
    EXPECT_EQ(sheet->presentingViewController(), nav);
    EXPECT_EQ(a->presentedViewController(), sheet);
    // No "A.willDisappear" here, since a sheet leaves the presenter visible behind it.
    EXPECT_EQ(log, (Log{"S.load", "S.willAppear", "S.willLayout", "S.didLayout", "S.didAppear"}));
    // The sheet starts at 57 and reaches the bottom of the window: 57 + 787 = 844.
    EXPECT_EQ(sheet->view()->frame(), (Rect{0, 57, 390, 787}));

    // Dismissing the presenter's chain takes everything above it.
    auto top = screen("T");
    top->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    sheet->presentViewController(top, false);
    log.clear();
    a->dismissViewControllerAnimated(false);
    // The will calls run for both, topmost first, then the did calls in the same order. A gets no
    // appearance calls because it never left.
    EXPECT_EQ(log, (Log{"T.willDisappear", "S.willDisappear", "T.didDisappear", "S.didDisappear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(top->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, TabBarAsksItsDelegateAndReTapPopsToRoot) {
    auto records = ui::NavigationController::withRoot(screen("R"));
    // The delegate below logs titles, so the navigation controller needs one of its own.
    records->setTitle("R");
    auto more = screen("M");
    more->tabBarItem()->setBadgeValue("1");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({records, more});
    show(tabs);

    // Adds the selected index to each entry, which shows when the selection changes: the question
    // about M is logged as "M0", with the old index, and the report as "M1", with the new one.
    struct Delegate : ui::TabBarControllerDelegate {
        // Has no initial value, so it must be set before the delegate is installed.
        Log* log;
        bool allow = true;
        bool shouldSelectViewController(ui::TabBarController& t, ViewController& vc) override {
            log->push_back("should:" + vc.title() + std::to_string(t.selectedIndex()));
            return allow;
        }
        void didSelectViewController(ui::TabBarController& t, ViewController& vc) override {
            log->push_back("did:" + vc.title() + std::to_string(t.selectedIndex()));
        }
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    tabs->setDelegate(delegate);

    ASSERT_EQ(tabs->tabBar()->buttons().size(), 2u);
    EXPECT_TRUE(tabs->tabBar()->buttons()[1]->tap());
    // M is loaded only now, on its first selection. The whole exchange lies between the delegate's
    // question and its report.
    EXPECT_EQ(log, (Log{"should:M0", "R.willDisappear", "M.load", "M.willAppear", "M.willLayout",
                        "M.didLayout", "R.didDisappear", "M.didAppear", "did:M1"}));
    EXPECT_EQ(tabs->selectedViewController(), more);

    log.clear();
    delegate->allow = false;
    // A refusal returns false and leaves the selection where it was.
    EXPECT_FALSE(tabs->userSelectIndex(0));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    delegate->allow = true;
    tabs->setSelectedIndex(0);  // by code: no delegate calls
    // Gives the stack a second screen, so that tapping the tab again has something to pop.
    records->pushViewController(screen("Deep"), false);
    log.clear();
    EXPECT_TRUE(tabs->userSelectIndex(0));  // the selected tab again
    // Only the ends of the log are compared, because the pop writes its own calls in between.
    EXPECT_EQ(log.front(), "should:R0");
    EXPECT_EQ(log.back(), "did:R0");
    // The pop is animated, so the stack is counted after the transition time.
    mbtest::pump(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(records->viewControllers().size(), 1u);

    const std::string dump = ui::dumpTree(*tabs->tabBar());
    // Two buttons share the width evenly, 390 / 2 = 195 each.
    EXPECT_NE(dump.find("TabBarButton (0,0,195,49) title=\"R\" selected"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("TabBarButton (195,0,195,49) title=\"M\" badge=\"1\""), std::string::npos)
        << dump;
    // The bar ends at the bottom of the window, 761 + 83 = 844. Its buttons are 49 high, which
    // leaves 34 below them.
    EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, 761, 390, 83}));
}

TEST_F(ViewControllerTest, AlertRunsTheHandlerAfterItHasGone) {
    auto a = screen("A");
    show(a);
    auto alert = ui::AlertController::alertControllerWithTitle("Delete?", "This cannot be undone.",
                                                               ui::AlertControllerStyle::Alert);
    std::vector<std::string> seen;
    alert->addAction(ui::AlertAction::actionWithTitle("Cancel", ui::AlertActionStyle::Cancel));
    // The handler captures locals by reference and runs during a later pump, so seen and a must
    // live until then.
    auto remove = ui::AlertAction::actionWithTitle(
        "Delete", ui::AlertActionStyle::Destructive, [&](ui::AlertAction& action) {
            // By now the alert is gone from its presenter.
            seen.push_back(action.title() + (a->presentedViewController() ? " shown" : " gone"));
        });
    alert->addAction(remove);
    alert->addAction(ui::AlertAction::actionWithTitle("Cancel 2", ui::AlertActionStyle::Cancel));
    EXPECT_EQ(alert->actions().size(), 2u);  // a second cancel action is refused
    a->presentViewController(alert, true);
    mbtest::pump(0.3);
    EXPECT_EQ(log, (Log{}));  // an alert does not make its presenter disappear

    const std::string dump = ui::dumpTree(*window);
    // With buttons at 0 and 135, a pair is 270 wide, and (390 - 270) / 2 = 60 centres the alert in
    // the window.
    EXPECT_NE(dump.find("AlertView (60,"), std::string::npos) << dump;
    EXPECT_NE(dump.find("title=\"Delete?\" message=\"This cannot be undone.\""), std::string::npos);
    EXPECT_NE(dump.find("AlertActionButton (0,"), std::string::npos);
    auto cancelButton = alert->buttonForAction(alert->actions()[0]);
    auto deleteButton = alert->buttonForAction(remove);
    EXPECT_EQ(cancelButton->frame().x(), 0);  // cancel on the left of a pair
    EXPECT_EQ(deleteButton->frame().x(), 135);

    // The tap begins the dismissal and puts the handler off until it has finished. That is why a
    // second choice is refused and seen is still empty here.
    EXPECT_TRUE(deleteButton->tap());
    EXPECT_FALSE(alert->tapActionWithTitle("Cancel"));  // already going
    EXPECT_TRUE(seen.empty());
    mbtest::pump(ui::ViewController::kPresentationDuration);
    // One entry shows that one handler ran once, and "gone" that the presenter was already free,
    // so a handler may present something new.
    EXPECT_EQ(seen, (std::vector<std::string>{"Delete gone"}));
    EXPECT_EQ(alert->viewIfLoaded()->superview(), nullptr);
}

TEST_F(ViewControllerTest, ASizeChangeIsAnnouncedThenLaidOutThenAnimatedAlong) {
    auto a = screen("A");
    auto nav = ui::NavigationController::withRoot(a);
    show(nav);
    auto modal = screen("M");
    // This style keeps the presenter's views in the window, so both A and M take part in the size
    // change.
    modal->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    nav->presentViewController(modal, false);
    log.clear();

    window->transitionToSize({844, 390});
    // Every screen is told before any is laid out, and every layout is done before the first
    // alongside block runs. The width of 844 in those blocks confirms it.
    EXPECT_EQ(log, (Log{"A.transition 844", "M.transition 844", "A.willLayout", "A.didLayout",
                        "M.willLayout", "M.didLayout", "A.alongside 844", "M.alongside 844"}));
    // The content still begins below the bar at 91 and gets 390 - 91 = 299. The modal has no bar
    // and fills the window.
    EXPECT_EQ(a->view()->frame(), (Rect{0, 91, 844, 299}));
    EXPECT_EQ(modal->view()->frame(), (Rect{0, 0, 844, 390}));
    log.clear();
    mbtest::pump(0.3);
    // The completion blocks wait for the animation to end, so they need the pump.
    EXPECT_EQ(log, (Log{"A.done", "M.done"}));
}

}  // namespace

namespace {

// A window forced dark shows the system's alerts dark, with readable texts;
// the same alert in a light window stays light.
TEST_F(ViewControllerTest, AnAlertTakesTheLookTheWindowForces) {
    auto a = screen("A");
    show(a);
    window->makeKeyAndVisible();
    // Both styles run in the same window, so the light round also shows that nothing dark is left
    // over from the first.
    for (const auto style : {ui::UserInterfaceStyle::Dark, ui::UserInterfaceStyle::Light}) {
        // Set before the alert is built and presented, so the alert meets the style from the
        // start.
        window->setOverrideUserInterfaceStyle(style);
        auto alert = ui::AlertController::alertControllerWithTitle(
            "Reset?", "Every record is deleted.", ui::AlertControllerStyle::ActionSheet);
        alert->addAction(ui::AlertAction::actionWithTitle("Reset", ui::AlertActionStyle::Default));
        alert->addAction(ui::AlertAction::actionWithTitle("Cancel", ui::AlertActionStyle::Cancel));
        a->presentViewController(alert, false);
        mbtest::pump(0.3);
        const auto reset = alert->buttonForAction(alert->actions()[0]);
        // The superview is dereferenced on the next line, so a missing one must end the test here.
        ASSERT_TRUE(reset && reset->superview());
        const ui::Color panel = reset->superview()->backgroundColor();
        const bool dark = style == ui::UserInterfaceStyle::Dark;
        // Comparing with the flag tests both directions: red below 0.5 in the dark round, and 0.5
        // or more in the light one.
        EXPECT_EQ(panel.red < 0.5, dark);
        EXPECT_EQ(reset->currentTitleColor().red > 0.2, dark);  // the lighter blue on dark
        alert->dismissViewControllerAnimated(false);
        // The alert must be gone before the next round, because a presenter that still shows
        // something refuses another presentation.
        mbtest::pump(ui::ViewController::kPresentationDuration);
    }
    // Without an override the window falls back to the style of the main screen, whatever that is
    // on the machine running the test.
    window->setOverrideUserInterfaceStyle(std::nullopt);
    EXPECT_EQ(window->effectiveUserInterfaceStyle(), ui::Screen::mainScreen().userInterfaceStyle());
}

}  // namespace
