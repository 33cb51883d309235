#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;

// The top of a tree of views that is on screen. Views in a window get their
// layout pass from the main run loop after they ask for one. At most one
// window is the key window (the one that takes keys and presents alerts).
//
// The root view controller's view fills the window; views of presented
// controllers lie above it. The window keeps its root controller alive.
class Window : public View {
  public:
    // A window as large as the main screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    // Makes this the key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The key window, or null.
    static std::shared_ptr<Window> keyWindow();

    // Posts one layout pass of the whole window to the main run loop, unless
    // one is already waiting.
    void scheduleLayout();

    // Puts the controller's view into the window in place of the old root's
    // (whose view leaves). The old root disappears and the new one appears
    // at once.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }

    // A change of the window's size (a turn of the device): the controllers
    // hear viewWillTransitionToSize first, then the window takes the size
    // and lays out, then the coordinator's alongside blocks run; its
    // completions follow through the main run loop after `duration`.
    void transitionToSize(Size size, double duration = 0.3);

    // The window's first responder, or null.
    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }

    // A key pressed on a hardware keyboard: offered to the key commands of
    // the first responder and up its chain (without one, from the
    // frontmost visible view controller up), then to the first responder
    // itself (a text input types it). Answers whether anything took it.
    bool pressKey(std::string_view input, KeyModifierFlags flags = KeyModifierFlags::None);

    // The window's own responder: it is the end of the chain.
    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

    void layoutSubviews() override;

    // A look forced on everything the window shows (the system's sheets and
    // alerts among it), in place of the screen's own.
    void setOverrideUserInterfaceStyle(std::optional<UserInterfaceStyle> style) {
        overrideStyle_ = style;
    }
    UserInterfaceStyle effectiveUserInterfaceStyle() const;
    // The key window's look, else the screen's.
    static UserInterfaceStyle currentUserInterfaceStyle();

  private:
    friend class Responder;
    friend class View;

    // Ends the first responder's status without asking it.
    void dropFirstResponder();
    // Drops a first responder that is no longer in this window.
    void checkFirstResponder();

    bool layoutScheduled_ = false;
    std::optional<UserInterfaceStyle> overrideStyle_;
    std::shared_ptr<ViewController> root_;
    std::weak_ptr<Responder> firstResponder_;
};

}  // namespace ui
