#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

// The top of a tree of views that is on screen. Views in a window get their
// layout pass from the main run loop after they ask for one. At most one
// window is the key window (the one that takes keys and presents alerts).
class Window : public View {
  public:
    // A window as large as the main screen.
    Window();
    explicit Window(const Rect& frame);

    // Makes this the key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The key window, or null.
    static std::shared_ptr<Window> keyWindow();

    // Posts one layout pass of the whole window to the main run loop, unless
    // one is already waiting.
    void scheduleLayout();

  private:
    bool layoutScheduled_ = false;
};

}  // namespace ui
