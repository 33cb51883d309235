#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// The app's navigation controller: its status bar follows the theme unless
// a screen asks for a fixed look. It lives with the theme because the theme's
// navigation styles set its look and the toolbox makes it.
class CustomNavigationController : public ui::NavigationController {
  public:
    // customStatusBarStyle: 0 follows the theme, 3 dark content, any other
    // value light content.
    static constexpr int kStatusBarFollowTheme = 0;

    static std::shared_ptr<CustomNavigationController> withRoot(
        std::shared_ptr<ui::ViewController> root);

    int customStatusBarStyle() const { return customStatusBarStyle_; }
    void setCustomStatusBarStyle(int style) { customStatusBarStyle_ = style; }
    // Set when it wraps a screen shown as a pad pop-over; nothing here
    // depends on it.
    bool isIpadPopStyle() const { return isIpadPopStyle_; }
    void setIsIpadPopStyle(bool value) { isIpadPopStyle_ = value; }

    ui::StatusBarStyle preferredStatusBarStyle() const override;

  private:
    int customStatusBarStyle_ = kStatusBarFollowTheme;
    bool isIpadPopStyle_ = false;
};
