/*
 * Answers which status bar the app's navigation controller wants, from the stored custom style or
 * the current theme, and builds such a controller around a root screen.
 */
#include "screenkit/theme/CustomNavigationController.h"

#include "screenkit/theme/AppTheme.h"
#include "foundation/NSStringLocalized.h"
#include "platform/ui/NavigationController.h"

ui::StatusBarStyle CustomNavigationController::preferredStatusBarStyle() const {
    switch (customStatusBarStyle_) {
        case kStatusBarFollowTheme:
            // The cast keeps the number, so the AppTheme status-bar constants must match the
            // values of ui::StatusBarStyle.
            return static_cast<ui::StatusBarStyle>(AppTheme::statusBarStyle());
        case AppTheme::kStatusBarStyleDarkContent:
            return ui::StatusBarStyle::DarkContent;
        default:
            return ui::StatusBarStyle::LightContent;
    }
}

std::shared_ptr<CustomNavigationController> CustomNavigationController::withRoot(
    std::shared_ptr<ui::ViewController> root) {
    auto nav = std::make_shared<CustomNavigationController>();
    nav->setViewControllers({std::move(root)});
    nav->navigationBar()->setBackTitle(NSStringLocalized::localizedXml("back_text"));
    return nav;
}
