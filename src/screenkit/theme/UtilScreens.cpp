/*
 * Creates screens from the two storyboards, wraps them for navigation and presents action sheets.
 * Both storyboard lookups go through fromStoryboard, which sets the presentation style before the
 * controller is handed out.
 */
#include <memory>
#include <string_view>

#include "foundation/Config.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

std::shared_ptr<ui::ViewController> fromStoryboard(const char* storyboard,
                                                   std::string_view identifier) {
    auto controller = ui::Storyboard::storyboardWithName(storyboard)
                          .instantiateViewControllerWithIdentifier(identifier);
    // An unknown identifier gives null, which is passed on to the caller, who has to test for it.
    if (controller) controller->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return controller;
}

}  // namespace

bool Util::isAppStateBackground() {
    // Any other application state gives false.
    return ui::Application::sharedApplication().applicationState() ==
           ui::ApplicationState::Background;
}

std::shared_ptr<ui::ViewController> Util::getViewControllerFromStoryboard(
    std::string_view identifier) {
    return fromStoryboard(kStoryboardMain, identifier);
}

std::shared_ptr<ui::ViewController> Util::getViewControllerFromSignStoryBoard(
    std::string_view identifier) {
    return fromStoryboard(kStoryboardSign, identifier);
}

std::shared_ptr<CustomNavigationController> Util::customNavi(
    std::shared_ptr<ui::ViewController> controller) {
    auto navi = std::make_shared<CustomNavigationController>();
    // A null controller leaves the navigation controller with an empty stack instead of a null
    // entry.
    if (controller) navi->setViewControllers({std::move(controller)});
    return navi;
}

void Util::presentViewControllerActionSheet(ui::ViewController& presenter,
                                            const std::shared_ptr<ui::View>& sender,
                                            std::shared_ptr<ui::ViewController> actionSheet) {
    if (!actionSheet) return;
    // On a pad the sheet appears as a pop-over that needs an anchor, and this has to be set before
    // presenting. The rectangle is in the sender's own coordinates, hence its bounds and not its
    // frame.
    if (Config::IS_IPAD() && sender) {
        auto& popover = actionSheet->popoverPresentation();
        popover.sourceView = sender;
        popover.sourceRect = sender->bounds();
    }
    // The pointer is moved away here, so the sheet must not be used after this line.
    presenter.presentViewController(std::move(actionSheet), true);
}
