#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screenkit/theme/CustomNavigationController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

// The window's root: four tabs, a hair line over the tab bar and the red
// dot of the more tab.
class MyTabBarController : public ui::TabBarController {
  public:
    static constexpr int kTabLineTag = 9999;
    // Icon-font glyphs the tabs show where the bundle has no tab image:
    // calendar, bar chart, coins, three dots.
    static constexpr std::array<uint32_t, 4> kTabGlyphs = {0xF073, 0xF080, 0xF51E, 0xF141};

    const std::shared_ptr<ui::View>& tabLine() const { return tabLine_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Puts the delegate's red dot beside the fourth tab's icon.
    void layoutBadgeTab();
    // A long press on the tab bar (state Began) asks for the developer menu;
    // builds with the menu attach it to the tab bar.
    void longPressTabBar(ui::GestureRecognizerState state);

  private:
    std::shared_ptr<ui::View> tabLine_;
};
