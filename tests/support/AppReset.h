#pragma once

// The one reset of the process-wide state of the running app and every
// layer below it (the shell's hooks, the application object, the pending
// deep link, the loading overlay and toast, the seams, the shared cache,
// the settings mirrors), for test programs that link the app shell.
// resetAppState() before a test starts the app and after it ends.

#include "app/AppStartAction.h"
#include "screenkit/base/AppServices.h"
#include "online/CloudUiSeam.h"
#include "online/SyncCore.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "platform/ads/AdNetworks.h"
#include "foundation/WidgetPublisher.h"
#include "screenkit/theme/LoadingWaitingSeam.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "support/StorageReset.h"

namespace mbtest {

inline void resetAppState() {
    CommonView::HideLoadingWaiting();
    if (auto bubble = CommonView::toastBubble()) bubble->removeFromSuperview();
    AppServices::shared() = AppServices{};
    ui::Application::sharedApplication().reset();
    un::UserNotificationCenter::currentNotificationCenter().reset();
    AppStartAction::sharedAppStartAction().reset();
    LoadingWaitingSeam::shared() = {};
    CloudUiSeam::shared() = {};
    SyncCore::sharedSyncCore().reset();
    WidgetPublisher::setAlternateIconName(nullptr);
    fnd::UserDefaults::resetStandardUserDefaults();
    resetStorageState();
    Config::resetAdStart();
    ads::AdNetworks::shared().reset();
}

}  // namespace mbtest
