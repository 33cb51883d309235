#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}

}  // namespace

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {}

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

void Window::scheduleLayout() {
    if (layoutScheduled_) return;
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
        window->layoutScheduled_ = false;
        window->layoutIfNeeded();
    });
}

}  // namespace ui
