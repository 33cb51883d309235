/*
 * Wraps screens in navigation controllers and sets how they are presented; presenting them is left
 * to the caller. popOverNavigation builds on the other two: it starts from the full screen
 * wrapper, colours the bar and lets popOver change the style where the device is a pad.
 */
#include "screenkit/base/ModalWrappers.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"

std::shared_ptr<CustomNavigationController> ModalWrappers::fullScreenNavigation(
    std::shared_ptr<ui::ViewController> screen) {
    auto nav = CustomNavigationController::withRoot(std::move(screen));
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return nav;
}

std::shared_ptr<CustomNavigationController> ModalWrappers::popOverNavigation(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    auto nav = fullScreenNavigation(std::move(screen));
    nav->navigationBar()->setBarTintColor(AppTheme::header());
    nav->navigationBar()->setTintColor(AppTheme::headerIcon());
    // popOver changes this same controller and hands it back, so its result can be ignored. On a
    // phone it changes nothing and the full screen style set above stays.
    popOver(nav, sourceView, sourceRect);
    return nav;
}

std::shared_ptr<ui::ViewController> ModalWrappers::popOver(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    // Off a pad, the source view and rectangle go unused and the screen's presentation style is
    // left as the caller set it.
    if (!Config::IS_IPAD()) return screen;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    screen->setPreferredContentSize({414, 500});
    auto& pop = screen->popoverPresentation();
    pop.permittedArrowDirections = ui::PopoverArrowDirection::Up;
    pop.backgroundColor = AppTheme::background();
    pop.sourceView = sourceView;
    pop.sourceRect = sourceRect;
    return screen;
}

std::shared_ptr<CustomNavigationController> ModalWrappers::padStyleNavigation(
    std::shared_ptr<ui::ViewController> screen) {
    auto nav = CustomNavigationController::withRoot(std::move(screen));
    // This wrapper marks the controller with its own flag and sets no modal presentation style.
    nav->setIsIpadPopStyle(true);
    nav->navigationBar()->setTranslucent(false);
    nav->navigationBar()->setTintColor(ui::Color::white());
    nav->navigationBar()->setBarTintColor(AppTheme::base());
    nav->setNavigationBarHidden(false);
    return nav;
}
