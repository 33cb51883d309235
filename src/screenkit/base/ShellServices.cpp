#include "screenkit/base/ShellServices.h"

#include "platform/foundation/Installed.h"
#include "platform/foundation/NotificationCenter.h"

void NoShellServices::checkNotification() {
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
}

ShellServices& ShellServices::current() {
    if (auto* installed = fnd::Installed<ShellServices>::current()) return *installed;
    static NoShellServices none;
    return none;
}
