#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class CustomNavigationController;

// The ways a screen is wrapped before it is presented: full screen in its
// own navigation controller, or (on a pad) as a pop-over from a source view.
class ModalWrappers {
  public:
    static std::shared_ptr<CustomNavigationController> fullScreenNavigation(
        std::shared_ptr<ui::ViewController> screen);
    static std::shared_ptr<CustomNavigationController> popOverNavigation(
        std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
        ui::Rect sourceRect);
    // On a phone the screen is returned as it is.
    static std::shared_ptr<ui::ViewController> popOver(std::shared_ptr<ui::ViewController> screen,
                                                       const std::shared_ptr<ui::View>& sourceView,
                                                       ui::Rect sourceRect);
    static std::shared_ptr<CustomNavigationController> padStyleNavigation(
        std::shared_ptr<ui::ViewController> screen);
};
