/*
 * Switches a screen's navigation bar into edit mode and back, skipping the style change when the
 * screen has no navigation controller.
 */
#include "screenkit/base/EditModeBar.h"

#include "screenkit/controls/ViewGlobal.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/NavigationController.h"

void EditModeBar::apply(const std::shared_ptr<ui::ViewController>& screen, bool editing,
                        std::function<void()> onClose) {
    auto nav = screen->navigationController();
    if (!editing) {
        if (nav) AppTheme::NavigationEditMode(nav, 0);
        // Clearing the left item takes away the close button that entering edit mode put there.
        screen->navigationItem()->setLeftBarButtonItem(nullptr);
        screen->navigationItem()->setTitleView(nullptr);
        return;
    }
    if (nav) AppTheme::NavigationEditMode(nav, 1);
    ViewGlobal().setNaviLeftClose(
        [onClose = std::move(onClose)](ui::Control&) {
            if (onClose) onClose();
        },
        screen);
    // More than one controller on the stack means the screen was pushed; a root screen keeps its
    // own title.
    if (nav && nav->viewControllers().size() > 1)
        screen->navigationItem()->setTitle(NSStringLocalized::localizedXml("assets_button_modify"));
}
