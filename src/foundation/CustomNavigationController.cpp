/*
 * Chooses the status bar style from one stored setting: the theme's own style, dark content, or
 * light content for whatever other value it holds.
 */
#include "foundation/CustomNavigationController.h"

#include "foundation/AppTheme.h"

ui::StatusBarStyle CustomNavigationController::preferredStatusBarStyle() const {
    switch (customStatusBarStyle_) {
        case kStatusBarFollowTheme:
            return static_cast<ui::StatusBarStyle>(AppTheme::statusBarStyle());
        case AppTheme::kStatusBarStyleDarkContent:
            return ui::StatusBarStyle::DarkContent;
        default:
            return ui::StatusBarStyle::LightContent;
    }
}
