#pragma once

#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

// The window's root: four tabs, a hair line over the tab bar and the red
// dot of the more tab.
class MyTabBarController : public ui::TabBarController {
  public:
    static constexpr int kTabLineTag = 9999;

    const std::shared_ptr<ui::View>& tabLine() const { return tabLine_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Puts the delegate's red dot beside the fourth tab's icon.
    void layoutBadgeTab();
    // A long press on the tab bar (state Began) asks for the developer menu.
    void longPressTabBar(ui::GestureRecognizerState state);

  private:
    std::shared_ptr<ui::View> tabLine_;
};

// A navigation controller whose status-bar style follows the theme (0), is
// dark content (3) or light content (any other value).
class CustomNavigationController : public ui::NavigationController {
  public:
    static std::shared_ptr<CustomNavigationController> withRoot(
        std::shared_ptr<ui::ViewController> root);

    int customStatusBarStyle() const { return customStatusBarStyle_; }
    void setCustomStatusBarStyle(int style) { customStatusBarStyle_ = style; }
    bool isIpadPopStyle() const { return isIpadPopStyle_; }
    void setIsIpadPopStyle(bool value) { isIpadPopStyle_ = value; }
    int preferredStatusBarStyle() const;

  private:
    int customStatusBarStyle_ = 0;
    bool isIpadPopStyle_ = false;
};
