/*
 * Hands out the installed shell or, while there is none, one that reports each use and still posts
 * the start-up notice.
 */
#include "screenkit/base/ShellServices.h"

#include "platform/foundation/Installed.h"
#include "platform/foundation/NotificationCenter.h"

void NoShellServices::checkNotification() {
    used();
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
}

ShellServices& ShellServices::current() {
    return fnd::Installed<ShellServices>::currentOr<NoShellServices>();
}

void NoShellServices::used() const {
    fnd::reportUninstalled("ShellServices");
}
