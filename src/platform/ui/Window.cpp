/*
 * Manages the top of a view tree: its root controller, layout passes, first responder and key
 * presses. The key window and the first responder are held weakly, while the root controller is
 * owned. Layout requests are gathered into a posted task, whereas replacing the root or changing
 * the size lays out directly. Methods that take a shared pointer to the window itself need it to
 * be owned by a shared_ptr already.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace ui {
namespace {

// Being the key window does not keep a window alive; once it is destroyed the slot yields null.
std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}

// The modifiers must be equal, not merely included: a command for Command+S does not answer
// Command+Shift+S.
bool matches(const KeyCommand& command, std::string_view input, KeyModifierFlags flags) {
    return command.input == input && command.modifierFlags == flags;
}

}  // namespace

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    isWindow_ = true;
}

Window::~Window() = default;

void Window::makeKeyAndVisible() {
    keyWindowSlot() = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    scheduleLayout();
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

UserInterfaceStyle Window::effectiveUserInterfaceStyle() const {
    return overrideStyle_.value_or(Screen::mainScreen().userInterfaceStyle());
}

UserInterfaceStyle Window::currentUserInterfaceStyle() {
    if (auto key = keyWindow()) return key->effectiveUserInterfaceStyle();
    return Screen::mainScreen().userInterfaceStyle();
}

void Window::scheduleLayout() {
    if (layoutScheduled_) return;
    // There is no owner yet while the constructor runs, so a request made then posts nothing;
    // makeKeyAndVisible() asks again later.
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) return;
    layoutScheduled_ = true;
    // Clears the mark whether the task runs or the loop drops it unrun.
    struct Pending {
        std::weak_ptr<Window> window;
        ~Pending() {
            if (auto w = window.lock()) w->layoutScheduled_ = false;
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->window = self;
    fnd::RunLoop::main().async([pending] {
        auto window = pending->window.lock();
        if (!window) return;
        // Cleared before the layout, so that a view asking for layout during the pass can get
        // another one.
        window->layoutScheduled_ = false;
        window->layoutIfNeeded();
    });
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    // The appearance calls enclose the swap: the old controller starts to disappear, the new view
    // goes in and is laid out, the old view leaves, and only then do both transitions end.
    if (old) old->beginAppearanceTransition(false, false);
    root_ = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(bounds());
        // Index 0 puts the root's view beneath those of presented controllers.
        insertSubview(v, 0);
        controller->beginAppearanceTransition(true, false);
        v->layoutIfNeeded();
    }
    if (old) {
        // The old view is removed only if it is still in this window; it may have been moved
        // elsewhere meanwhile. viewIfLoaded() avoids loading a view just to take it out.
        if (auto v = old->viewIfLoaded(); v && v->superview().get() == this)
            v->removeFromSuperview();
        old->endAppearanceTransition();
    }
    if (controller) controller->endAppearanceTransition();
}

void Window::layoutSubviews() {
    if (!root_) return;
    const Rect b = bounds();
    if (auto v = root_->viewIfLoaded(); v && v->superview().get() == this) v->setFrame(b);
    // Each presented controller may present another, so the chain is followed to its end and each
    // view lying directly in the window gets the frame its controller asks for.
    for (auto p = root_->presentedViewController(); p; p = p->presentedViewController()) {
        if (auto v = p->viewIfLoaded(); v && v->superview().get() == this) {
            v->setFrame(p->frameForPresentation(b));
        }
    }
}

void Window::transitionToSize(Size size, double duration) {
    // Controllers' callbacks and blocks may drop the last outside reference to the window; this
    // one keeps it alive to the end.
    auto self = shared_from_this();
    TransitionCoordinator coordinator(duration);
    if (root_) root_->viewWillTransitionToSize(size, coordinator);
    setFrame({frame().origin, size});
    layoutIfNeeded();
    for (const auto& alongside : coordinator.alongside_) alongside();
    // The coordinator is a local object, so its completions are moved into the animation's closure
    // to outlive this call.
    auto completions = std::move(coordinator.completions_);
    if (!completions.empty()) {
        View::animate(duration, {}, [completions = std::move(completions)](bool) {
            for (const auto& c : completions) c();
        });
    }
}

void Window::dropFirstResponder() {
    auto first = firstResponder_.lock();
    // The status is cleared before the responder is told, so its callback no longer sees itself as
    // first responder. The keyboard then gets a fresh look, as that callback may have chosen
    // another one.
    firstResponder_.reset();
    if (first) first->didResignFirstResponder();
    Keyboard::firstResponderChanged(firstResponder_.lock());
}

void Window::checkFirstResponder() {
    auto first = firstResponder_.lock();
    if (first && first->responderWindow().get() != this) dropFirstResponder();
}

bool Window::pressKey(std::string_view input, KeyModifierFlags flags) {
    auto self = shared_from_this();
    std::shared_ptr<Responder> start = firstResponder_.lock();
    if (!start && root_) {
        auto vc = root_;
        // Goes down to the frontmost controller: a presented one comes before a front child, and
        // the search repeats from there until neither exists.
        for (;;) {
            if (auto presented = vc->presentedViewController(); presented && presented != vc) {
                vc = presented;
            } else if (auto front = vc->frontChildViewController()) {
                vc = front;
            } else {
                break;
            }
        }
        start = vc;
    }
    // The nearest responder with a matching command wins. Commands without a handler are passed
    // over, so one further up the chain can still answer.
    for (auto r = start; r; r = r->nextResponder()) {
        for (const KeyCommand& command : r->keyCommands()) {
            if (!matches(command, input, flags) || !command.handler) continue;
            command.handler(command);
            return true;
        }
    }
    auto first = firstResponder_.lock();
    return first && first->handleKey(input, flags);
}

}  // namespace ui
