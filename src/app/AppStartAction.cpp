/*
 * Carries out the action named by an address the app was opened with. action lets one request
 * through at a time, lowers its text and passes it to run, which brings the records tab to its
 * root, clears presented screens where needed and posts a delayed notification named after the
 * action. The delays let the current call finish before observers react.
 */
#include "app/AppStartAction.h"

#include <algorithm>
#include <stdexcept>

#include "app/MyTabBarController.h"
#include "messagescreens/SmsSaveViewController.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "screenkit/base/BaseViewController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/WidgetTimelineCenter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kAppStartActionTag = "deeplink";

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void postAfter(double seconds, std::string name) {
    fnd::RunLoop::main().after(
        seconds, [name = std::move(name)] { fnd::NotificationCenter::defaultCenter().post(name); });
}

}  // namespace

AppStartAction& AppStartAction::sharedAppStartAction() {
    static AppStartAction instance;
    return instance;
}

bool AppStartAction::isWidgetAction(const std::string& text) const {
    // Only an address that starts with the scheme is ours: one carried
    // inside another address (a query, a fragment) is that address's text.
    return lowered(text).rfind(lowered(AppWidgetName() + "://widget"), 0) == 0;
}

// Raising the generation makes a pending timer stale. If action took 1, reset makes it 2 and the
// next action takes 3; the first timer then compares 1 with 3 and leaves the newer request's flag
// alone.
void AppStartAction::reset() {
    isActioning_ = false;
    ++generation_;
}

// A call made while another is in progress is dropped, not queued. The flag is cleared by the
// timer rather than at the end of run, so it also clears after an exception.
void AppStartAction::action(const std::string& text) {
    if (isActioning_) return;
    isActioning_ = true;
    const unsigned generation = ++generation_;
    fnd::RunLoop::main().after(kBusySeconds, [generation] {
        auto& self = sharedAppStartAction();
        if (self.generation_ == generation) self.isActioning_ = false;
    });
    try {
        run(lowered(text));
    } catch (const std::exception& e) {
        fnd::Log::warning(kAppStartActionTag, "action ended: " + fnd::FileUtil::logText(e));
    }
}

void AppStartAction::run(const std::string& text) {
    auto* app = quentaAppDelegate::shared();
    if (!app) return;
    auto records = app->inputOutputNavi();
    if (records && !records->viewControllers().empty())
        records->popToRootViewControllerAnimated(false);
    // With "D" in front the selected tab is left as it is.
    if (app->frontView() != "D" && app->tabBarViewController())
        app->tabBarViewController()->setSelectedIndex(0);
    auto root = app->inOutRootViewController();

    // Handled ahead of the general dismissal below, because a saved-messages screen that is
    // already open must stay.
    if (text.find("widgetsavepaste") != std::string::npos) {
        auto presented = root ? root->presentedViewController() : nullptr;
        if (!presented) {
            fnd::Log::info(kAppStartActionTag, "smsSave modal open");
            postAfter(0.1, "widgetsaveapaste");
            return;
        }
        const auto& children = presented->childViewControllers();
        // The exception ends up in action, which logs it. The check also guards the call to
        // front(), which is undefined on an empty container.
        if (children.empty()) throw std::runtime_error("the presented screen has no child");
        if (dynamic_cast<const SmsSaveViewController*>(children.front().get())) return;
        presented->dismissViewControllerAnimated(false);
        fnd::Log::info(kAppStartActionTag, "smsSave modal open");
        postAfter(0.1, "widgetsaveapaste");
        return;
    }
    if (root && root->presentedViewController()) root->dismissViewControllerAnimated(false);
    // Tested by containment in this order ("widgetinentry" is not
    // "widgetentry").
    static const std::pair<const char*, double> kActions[] = {
        {"widgetsearch", 0.001},   {"widgetentry", 0.001}, {"widgetinentry", 0.001},
        {"widgetquickadd", 0.001}, {"widgetpaste", 0.1},
    };
    for (const auto& [word, delay] : kActions) {
        if (text.find(word) != std::string::npos) {
            postAfter(delay, word);
            return;
        }
    }
    // The incoming text is already lowered, so the constant is lowered as well. This is an exact
    // match, unlike the containment tests above.
    if (text == lowered("UpdateNews_2_11_X")) {
        // The delegate and tab bar are fetched again when the block runs, since either may have
        // gone during the delay.
        fnd::RunLoop::main().after(0.1, [] {
            auto* app = quentaAppDelegate::shared();
            if (app && app->tabBarViewController())
                PopUpUrlUtil::popUpUpdateNews2_11_X(*app->tabBarViewController());
        });
    }
}

void MyWidgetCenter::reloadAllTimelines() {
    WidgetTimelineCenter::reloadAllTimelines();
}
