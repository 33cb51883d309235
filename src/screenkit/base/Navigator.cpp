/*
 * Hands out the installed navigator, or NoNavigator, which reports its use.
 */
#include "screenkit/base/Navigator.h"

#include "platform/foundation/Installed.h"

Navigator& Navigator::current() {
    return fnd::Installed<Navigator>::currentOr<NoNavigator>();
}

void NoNavigator::used() const {
    fnd::reportUninstalled("Navigator");
}
