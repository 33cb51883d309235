#include "app/AppLifetime.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "app/LaunchView.h"
#include "app/quentaAppDelegate.h"
#include "platform/ui/View.h"

AppLifetime::AppLifetime() : scope_(*this) {}

// The overlay covers the whole window and hands over to the activation when
// it is gone.
bool AppLifetime::launchAnimation(ui::View& window, std::function<void()> finished) {
    quentaAppDelegate* app = quentaAppDelegate::shared();
    auto overlay = std::make_shared<LaunchView>(app && app->passObject(), std::move(finished));
    overlay->setFrame(window.bounds());
    window.addSubview(overlay);
    overlay->firstAnimation();
    return true;
}

void AppLifetime::exitProcess(int status) {
    std::exit(status);
}
