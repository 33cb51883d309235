/*
 * Loads a controller's view on demand, steps it through its appearance states, links it to parent
 * and children, and presents or dismisses other controllers over it. Presentation state sits on
 * the root of the parent chain, so presenting and dismissing first look up that root. Both make
 * their will-calls at once and hand the remaining work to runTransition, which runs it immediately
 * or keeps it pending until the duration ends or another transition forces it. Strong references
 * run from parent to child and from presenter to presented, with weak ones back up.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

// Empty functions are dropped here, so both lists hold only callable ones.
void TransitionCoordinator::animateAlongsideTransition(std::function<void()> alongside,
                                                       std::function<void()> completion) {
    if (alongside) alongside_.push_back(std::move(alongside));
    if (completion) completions_.push_back(std::move(completion));
}

// The navigation item exists from the start, which lets setTitle use it without a null check; the
// tab bar item is made lazily instead.
ViewController::ViewController() : navigationItem_(std::make_shared<NavigationItem>()) {}

ViewController::~ViewController() {
    if (view_) view_->controller_.reset();
}

std::shared_ptr<View> ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

// The old view loses its link to this controller before the new one gains it. weak_from_this() is
// empty until a shared_ptr owns the controller, so a view set inside a constructor would get an
// empty link.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view) return;
    if (view_) view_->controller_.reset();
    view_ = std::move(view);
    if (view_) view_->controller_ = weak_from_this();
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void ViewController::loadViewIfNeeded() {
    // The loadingView_ test stops recursion: a loadView override that calls view() before setting
    // one gets null back instead of entering loadView again.
    if (view_ || loadingView_) return;
    loadingView_ = true;
    loadView();
    // Covers an override of loadView that returns without setting a view, so viewDidLoad has one
    // to work with.
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
    loadingView_ = false;
    viewDidLoad();
}

void ViewController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
    // Iterates over a copy, since an override may add or remove children during the call; the copy
    // also keeps each child alive until its turn is over.
    for (const auto& child : std::vector(children_)) {
        child->viewWillTransitionToSize(size, coordinator);
    }
    if (presented_) presented_->viewWillTransitionToSize(size, coordinator);
}

// A transition may be reversed midway: a controller in Appearing that is told to disappear goes to
// Disappearing and gets viewWillDisappear without a viewDidAppear, and the next end call then
// delivers only viewDidDisappear.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) {
            return;
        }
        // Must come before viewWillAppear, which may use the view, and before the children are
        // collected below, as a controller without a view yields none.
        loadViewIfNeeded();
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared ||
            appearance_ == AppearanceState::Disappearing) {
            return;
        }
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : childrenForAppearance()) {
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

// Ends the transition with the animated flag saved by the begin call. It visits all children, not
// just childrenForAppearance(), so a child whose view has left the hierarchy since the begin call
// still gets its did-call.
void ViewController::endAppearanceTransition() {
    // The did-calls may drop the last outside reference to this controller; this one keeps it
    // alive until the loop ends.
    auto self = shared_from_this();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    }
    // Children not in a transition ignore the call.
    for (const auto& child : std::vector(children_)) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    for (const auto& child : children_) {
        // Tests view_ directly so that asking never loads a child's view. A child that uses the
        // parent's own view is left out.
        if (child->view_ && child->view_ != view_ &&
            child->view_->isDescendantOfView(view_.get())) {
            out.push_back(child);
        }
    }
    return out;
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem_->setTitle(title_);
    // No item is made just for this; tabBarItem() picks up title_ when it first creates one.
    if (tabBarItem_) tabBarItem_->setTitle(title_);
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return tabBarItem_;
}

// Only a direct parent is told of the change, not a tab bar controller further up. After a null
// item, the next tabBarItem() call makes a fresh one from the title.
void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent_.lock())) {
        tabs->tabBarItemsChanged();
    }
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) return;
    if (child->parent_.lock().get() == this) return;
    // Leaves the old parent first, so a controller is never in two child lists. The old link is
    // gone by the time willMoveToParentViewController runs, and the new one is set only after it.
    if (child->parent_.lock()) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last strong reference, so without this the erase could
    // destroy the object while its method is still running.
    auto self = shared_from_this();
    std::erase(parent->children_, self);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asked for its own gets an
    // enclosing one or null, not itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
    }
    return nullptr;
}

// Climbs to the controller without a parent. For a page inside a navigation controller inside a
// tab bar controller, that is the tab bar controller. shared_from_this() throws if no shared_ptr
// owns this controller.
std::shared_ptr<ViewController> ViewController::presentationHost() const {
    auto host = std::const_pointer_cast<ViewController>(shared_from_this());
    while (auto p = host->parent_.lock()) host = p;
    return host;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return presentationHost()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presentationHost()->presenting_.lock();
}

bool ViewController::coversPresenter() const {
    switch (style_) {
        case ModalPresentationStyle::FullScreen:
        case ModalPresentationStyle::CurrentContext:
            return true;
        case ModalPresentationStyle::Popover:
            return Screen::mainScreen().idiom() == UserInterfaceIdiom::Phone;
        default:
            return false;
    }
}

Rect ViewController::frameForPresentation(const Rect& b) const {
    const Screen& screen = Screen::mainScreen();
    const bool pad = screen.idiom() == UserInterfaceIdiom::Pad;
    // The preferred size counts only if both sides are positive, and is cut to the bounds. For the
    // 540 × 620 fallback in a 768 × 1024 window, x is (768 - 540) / 2 = 114 and y is (1024 - 620)
    // / 2 = 202.
    auto centred = [&](Size fallback) {
        Size s = preferredContentSize_.width > 0 && preferredContentSize_.height > 0
                     ? preferredContentSize_
                     : fallback;
        s = {std::min(s.width, b.width()), std::min(s.height, b.height())};
        return Rect{(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height};
    };
    switch (style_) {
        case ModalPresentationStyle::FullScreen:
        case ModalPresentationStyle::CurrentContext:
        case ModalPresentationStyle::OverFullScreen:
        case ModalPresentationStyle::OverCurrentContext:
            return b;
        case ModalPresentationStyle::Popover: {
            if (!pad) return b;
            Rect r = centred({320, 480});
            // Without a live source view the popover points at an empty rectangle in the middle of
            // the window.
            Rect source{b.midX(), b.midY(), 0, 0};
            if (auto v = popover_.sourceView.lock()) {
                source = v->convertRectToView(popover_.sourceRect, nullptr);
            }
            // Below the source, the arrow's 13 points between them.
            r.origin.x = std::clamp(source.midX() - r.width() / 2, 10.0,
                                    std::max(10.0, b.width() - r.width() - 10));
            // The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp requires. With a height of 480 in a 1024-point window, a source ending at
            // 100 gives y = 113, while one ending at 900 is held at 544.
            r.origin.y =
                std::clamp(source.maxY() + 13, 0.0, std::max(0.0, b.height() - r.height()));
            return r;
        }
        default:
            if (pad) return centred({540, 620});
            const double top = screen.safeAreaInsets().top + 10;
            return {0, top, b.width(), std::max(0.0, b.height() - top)};
    }
}

// The empty animation serves as a timer. The callback holds the controller weakly, so if the
// controller dies first, finish never runs.
void ViewController::runTransition(bool animated, double duration, std::function<void()> finish) {
    finishPendingTransition();
    if (!animated) {
        finish();
        return;
    }
    pendingFinish_ = std::move(finish);
    // The id tells a stale callback from the current one. If the first transition has id 1 and a
    // second cuts it short, finishing bumps the id to 2 and the new one takes 3, so the first
    // callback, still holding 1, does nothing.
    const uint64_t id = ++transitionId_;
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animate(duration, {}, [weak, id](bool) {
        auto self = weak.lock();
        if (self && self->transitionId_ == id) self->finishPendingTransition();
    });
}

void ViewController::finishPendingTransition() {
    if (!pendingFinish_) return;
    // Taken out and cleared before the call, so a finish that starts another transition finds
    // nothing pending and does not run itself twice. The explicit null is needed because a
    // moved-from std::function has an unspecified state.
    auto finish = std::move(pendingFinish_);
    pendingFinish_ = nullptr;
    ++transitionId_;
    finish();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller,
                                           bool animated, std::function<void()> completion) {
    auto host = presentationHost();
    // Each refusal in this method returns without running completion.
    if (!controller || controller == host || controller->presenting_.lock() ||
        controller->parent_.lock()) {
        fnd::Log::warning("ui", "refused to present a controller that is already shown");
        return;
    }
    // A dismissal still in flight clears presented_ only in its finish function, so it has to run
    // before the test below.
    host->finishPendingTransition();
    if (host->presented_) {
        fnd::Log::warning("ui", "refused to present on a controller that already presents");
        return;
    }
    auto window = host->view()->window();
    if (!window) {
        fnd::Log::warning("ui", "refused to present from a view that is not in a window");
        return;
    }
    // The links are set before view() loads the view, so viewDidLoad can already ask for the
    // presenting controller.
    host->presented_ = controller;
    controller->presenting_ = host;
    auto view = controller->view();
    view->setFrame(controller->frameForPresentation(window->bounds()));
    window->addSubview(view);
    const bool covers = controller->coversPresenter();
    // Set before the will-calls and cleared before the did-calls, so isBeingPresented() is true in
    // viewWillAppear and false in viewDidAppear.
    controller->beingPresented_ = true;
    if (covers) host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    view->layoutIfNeeded();

    // The finish function is stored in the host itself, so a strong reference to the host here
    // would form a cycle.
    std::weak_ptr<ViewController> weakHost = host;
    std::weak_ptr<ViewController> weakPresented = controller;
    host->runTransition(
        animated, kPresentationDuration,
        [weakHost, weakPresented, covers, completion = std::move(completion)] {
            auto host = weakHost.lock();
            auto presented = weakPresented.lock();
            if (!host || !presented) return;
            presented->beingPresented_ = false;
            // The presenter's view stays in place until the transition ends. Its superview and
            // index are noted before removal, since dismissPresented uses them to put it back at
            // the same depth.
            if (covers && host->view_) {
                if (auto sup = host->view_->superview()) {
                    const auto subs = sup->subviews();
                    host->hiddenViewSuperview_ = sup;
                    host->hiddenViewIndex_ = static_cast<size_t>(
                        std::find(subs.begin(), subs.end(), host->view_) - subs.begin());
                    host->view_->removeFromSuperview();
                }
                host->endAppearanceTransition();
            }
            presented->endAppearanceTransition();
            if (completion) completion();
        });
}

void ViewController::dismissViewControllerAnimated(bool animated,
                                                   std::function<void()> completion) {
    // What the root presents goes first; only when it presents nothing is the root itself
    // dismissed, through its presenter.
    auto host = presentationHost();
    if (host->presented_) return host->dismissPresented(animated, std::move(completion));
    if (auto presenter = host->presenting_.lock()) {
        return presenter->dismissPresented(animated, std::move(completion));
    }
    if (completion) completion();
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // If this completes an earlier dismissal, presented_ is already null and only the new
    // completion is left to run.
    finishPendingTransition();
    if (!presented_) {
        if (completion) completion();
        return;
    }
    std::vector<std::shared_ptr<ViewController>> chain;
    // Each controller settles its own transition before its presented_ is read, so one whose
    // dismissal was under way no longer adds to the chain. The vector's strong references keep all
    // of them alive until the finish function is done.
    for (auto c = presented_; c; c = c->presented_) {
        c->finishPendingTransition();
        chain.push_back(c);
    }
    const bool covered = presented_->coversPresenter();
    // Goes back in before the appearance calls and the layout pass below. A view that already has
    // a superview is not moved, and nothing is inserted if the old superview is gone.
    if (covered && view_ && !view_->superview()) {
        if (auto sup = hiddenViewSuperview_.lock()) sup->insertSubview(view_, hiddenViewIndex_);
    }
    // Runs from the innermost outward: if this controller presents A and A presents B, B is told
    // first, then A. If B had covered A, A is already Disappeared and gets no second will-call.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beingDismissed_ = true;
        (*it)->beginAppearanceTransition(false, animated);
    }
    if (covered) {
        beginAppearanceTransition(true, animated);
        if (view_) view_->layoutIfNeeded();
    }
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    runTransition(animated, kPresentationDuration,
                  [weakSelf, chain, covered, completion = std::move(completion)] {
                      auto self = weakSelf.lock();
                      if (!self) return;
                      for (const auto& c : chain) {
                          if (c->view_) c->view_->removeFromSuperview();
                      }
                      // The links are cleared before the did-calls and the completion, so any of
                      // them may present again, even the same controller.
                      self->presented_ = nullptr;
                      for (const auto& c : chain) {
                          c->presented_ = nullptr;
                          c->presenting_.reset();
                      }
                      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                          (*it)->beingDismissed_ = false;
                          (*it)->endAppearanceTransition();
                      }
                      if (covered) self->endAppearanceTransition();
                      if (completion) completion();
                  });
}

// Key and action handling climbs through the view's superview if there is one, then the parent;
// the presenter is reached only when both are absent.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto sup = view_->superview()) return sup;
    }
    if (auto p = parent_.lock()) return p;
    return presenting_.lock();
}

// Reads view_ directly, so asking for the window does not load the view.
std::shared_ptr<Window> ViewController::responderWindow() const {
    return view_ ? view_->window() : nullptr;
}

}  // namespace ui
