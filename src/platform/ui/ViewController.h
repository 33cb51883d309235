#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class Window;

// How a presented controller covers the screen. Full-screen styles
// (FullScreen, CurrentContext; Popover on a phone) take the presenter's
// view out of the window until the dismissal and make it disappear; the
// others leave it in place and appearing. Sheets (Automatic, PageSheet,
// FormSheet) stand 10 points below the top safe-area inset on a phone and
// are centred (preferredContentSize, else 540 × 620) on a pad; a popover on
// a pad has its preferred size (else 320 × 480) below its source rectangle.
enum class ModalPresentationStyle {
    FullScreen,
    PageSheet,
    FormSheet,
    CurrentContext,
    OverFullScreen,
    OverCurrentContext,
    Popover,
    Automatic,
};

enum class PopoverArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15 };

// Where a popover points (used on a pad only).
struct PopoverPresentation {
    std::weak_ptr<View> sourceView;
    Rect sourceRect;
    PopoverArrowDirection permittedArrowDirections = PopoverArrowDirection::Any;
    std::optional<Color> backgroundColor;
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Status-bar looks, numbered as the platform numbers them.
enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

// Passed to viewWillTransitionToSize: blocks to run along with the change
// of size (after the new size is in place) and once it has finished
// (through the main run loop, after the transition's duration).
class TransitionCoordinator {
  public:
    explicit TransitionCoordinator(double duration) : duration_(duration) {}
    double transitionDuration() const { return duration_; }
    void animateAlongsideTransition(std::function<void()> alongside,
                                    std::function<void()> completion = {});

  private:
    friend class Window;
    double duration_;
    std::vector<std::function<void()>> alongside_;
    std::vector<std::function<void()>> completions_;
};

// Manages one screen's view. Controllers are shared objects: make them with
// std::make_shared. The view is made on first use (loadView, then
// viewDidLoad). Appearance calls come in pairs (will, then did) whenever the
// view enters or leaves the screen: through the window's root, containers
// (a navigation controller's top, a tab bar controller's selected tab,
// custom children whose views are in the parent's view) and presentation.
//
// Transitions. The will-calls and the new view's layout pass happen at
// once; the did-calls and completion handlers follow at once when not
// animated, or through the main run loop after the animation's duration
// (0.35 s for navigation, 0.3 s for presentation), as animations do. A new
// transition of the same container first finishes one in flight. Order:
// old will-disappear, new will-appear, new layout, old did-disappear, new
// did-appear, completion.
//
// Presentation goes to the root of the controller's parent chain (as on the
// phone): that controller becomes the presenting controller, and a
// controller that already presents refuses a second presentation (with a
// warning). Dismissing a presented controller also dismisses what it
// presents; dismissing a controller that presents nothing and is not
// presented runs the completion at once.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    static constexpr double kPresentationDuration = 0.3;

    ViewController();
    ~ViewController() override;

    // The view, loading it first.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view (null unloads it; the next view() loads again).
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded();
    // Makes the view; the default is a plain, clear view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Around each layout pass of the view.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The window is about to take the size. The default passes the call on
    // to the children and the presented controller.
    virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);

    // Drives the appearance calls; containers call them for their children.
    // A call that does not change the state does nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }
    // Set during the transitions that cause the appearance calls.
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    // For containers, around the appearance calls of a move.
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }

    // The title; setting it also sets the navigation item's title and the
    // tab bar item's title.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<NavigationItem>& navigationItem() const { return navigationItem_; }
    // Made on first use with the title.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // Containment. addChildViewController calls the child's
    // willMoveToParentViewController(this); the caller adds the child's view
    // and then calls didMoveToParentViewController(this). To remove, the
    // caller calls willMoveToParentViewController(nullptr), removes the view,
    // then removeFromParentViewController (which calls didMove… with null).
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

    // The nearest navigation or tab bar controller up the parent chain.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation (see the class comment).
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // What this controller (or the root of its parent chain) presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // The controller that presents this one (or the root of its parent chain).
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return style_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { style_ = style; }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }
    PopoverPresentation& popoverPresentation() { return popover_; }

    // The frame of the view when presented in a window with these bounds.
    Rect frameForPresentation(const Rect& windowBounds) const;
    // Whether presenting this controller takes the presenter off screen.
    bool coversPresenter() const;

    // The status bar's look while this controller is in front, and the
    // request to ask for it again (counted; there is no status bar to redraw).
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
    int statusBarAppearanceUpdateCount() const { return statusBarUpdates_; }

    // The child that is in front (a navigation controller's top, a tab bar
    // controller's selection), or null; keys without a first responder go
    // to the frontmost such controller.
    virtual std::shared_ptr<ViewController> frontChildViewController() const { return nullptr; }

    // Responder.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override;
    std::shared_ptr<Responder> sharedResponder() override { return shared_from_this(); }

  protected:
    // Children that share this controller's appearance calls. The default:
    // the children whose views lie in this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Runs `finish` at once, or after `duration` through the main run loop.
    // A later call (or finishPendingTransition) runs an unfinished one first.
    void runTransition(bool animated, double duration, std::function<void()> finish);
    void finishPendingTransition();

  private:
    // The root of the parent chain: the controller that presents.
    std::shared_ptr<ViewController> presentationHost() const;
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle style_ = ModalPresentationStyle::Automatic;
    Size preferredContentSize_;
    PopoverPresentation popover_;
    // Where the presenter's view was while a full-screen presentation hid it.
    std::weak_ptr<View> hiddenViewSuperview_;
    size_t hiddenViewIndex_ = 0;

    int statusBarUpdates_ = 0;
    std::function<void()> pendingFinish_;
    uint64_t transitionId_ = 0;
};

}  // namespace ui
