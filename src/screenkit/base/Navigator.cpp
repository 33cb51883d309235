#include "screenkit/base/Navigator.h"

#include "platform/foundation/Installed.h"

Navigator& Navigator::current() {
    if (auto* installed = fnd::Installed<Navigator>::current()) return *installed;
    static NoNavigator none;
    return none;
}
