#pragma once

// The resets of the process-wide state of the running app and every layer
// below it, for test programs that link the app shell, before a test starts
// the app and after it ends.

#include "app/AppStartAction.h"
#include "online/SyncCore.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "platform/ads/AdNetworks.h"
#include "foundation/WidgetPublisher.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "support/StorageReset.h"

namespace mbtest {

// What no app context owns: the platform's stand-ins (the application
// object, the notification centre, the ad networks, the user defaults), the
// overlay and toast on screen, the pending deep link and the sync engine.
// A test on a ContextHome resets only these.
inline void resetProcessState() {
    CommonView::HideLoadingWaiting();
    if (auto bubble = CommonView::toastBubble()) bubble->removeFromSuperview();
    ui::Application::sharedApplication().reset();
    un::UserNotificationCenter::currentNotificationCenter().reset();
    AppStartAction::sharedAppStartAction().reset();
    SyncCore::sharedSyncCore().reset();
    WidgetPublisher::setAlternateIconName(nullptr);
    fnd::UserDefaults::resetStandardUserDefaults();
    Config::resetAdStart();
    ads::AdNetworks::shared().reset();
}

// All of it, with the hooks, the seams and the cache emptied in place, for a
// test with no context of its own.
inline void resetAppState() {
    resetProcessState();
    resetStorageState();
}

}  // namespace mbtest
