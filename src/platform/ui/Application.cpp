/*
 * Keeps an in-memory picture of the running program: the schemes it can open, the addresses it was
 * asked to open, its icon and its life-cycle state. Completions are handed to the main run loop
 * instead of being called directly, while life-cycle notifications are posted from inside the
 * state setter.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

std::set<std::string> defaultSchemes() {
    return {"http", "https", "mailto", "tel", "app-settings"};
}

}  // namespace

Application::Application() : schemes_(defaultSchemes()) {}

Application& Application::sharedApplication() {
    static Application app;
    return app;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

bool Application::canOpenURL(const std::string& url) const {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    return schemes_.count(fnd::text::lowercase(url.substr(0, colon))) > 0;
}

bool Application::openURL(const std::string& url, std::function<void(bool)> completion) {
    // Recorded before the check, so refused addresses are listed too.
    opened_.push_back(url);
    const bool ok = canOpenURL(url);
    if (completion) {
        fnd::RunLoop::main().async([completion = std::move(completion), ok] { completion(ok); });
    }
    return ok;
}

void Application::setAlternateIconName(std::optional<std::string> name,
                                       std::function<void(const std::string& error)> completion) {
    std::string error;
    if (name && !declaredIcons_.count(*name)) error = "The alternate icon \"" + *name + "\" is not declared.";
    else alternateIconName_ = name.value_or("");
    if (completion) fnd::RunLoop::main().async([completion = std::move(completion), error] { completion(error); });
}

void Application::setOpenableSchemes(std::set<std::string> schemes) {
    schemes_.clear();
    // Stored in lower case because canOpenURL lowercases the scheme before its lookup.
    for (const auto& s : schemes) schemes_.insert(fnd::text::lowercase(s));
}

void Application::setApplicationState(ApplicationState state) {
    if (state == state_) return;
    auto& center = fnd::NotificationCenter::defaultCenter();
    const ApplicationState old = state_;
    // Stored before posting, so an observer that reads the state sees the new one. Each post tests
    // one end of the change: Inactive to Background posts only did-enter-background.
    state_ = state;
    if (old == ApplicationState::Active) center.post(kWillResignActiveNotification);
    if (state == ApplicationState::Background) center.post(kDidEnterBackgroundNotification);
    if (old == ApplicationState::Background) center.post(kWillEnterForegroundNotification);
    if (state == ApplicationState::Active) center.post(kDidBecomeActiveNotification);
}

void Application::reset() {
    schemes_ = defaultSchemes();
    opened_.clear();
    badge_ = 0;
    shortcuts_.clear();
    reviewRequests_ = 0;
    // Assigned directly, so no life-cycle notification goes out.
    state_ = ApplicationState::Active;
}

}  // namespace ui
