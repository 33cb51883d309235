#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The navigation bar of a screen in edit mode: the edit style with a close
// button on the left (and the edit title below the root), or back to the
// normal style when editing ends.
class EditModeBar {
  public:
    static void apply(const std::shared_ptr<ui::ViewController>& screen, bool editing,
                      std::function<void()> onClose);
};
