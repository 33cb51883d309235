#include "accounts/AccountScreens.h"

#include "platform/foundation/Installed.h"

namespace mb::accounts {

AccountScreens& AccountScreens::shared() {
    if (auto* installed = fnd::Installed<AccountScreens>::current()) return *installed;
    static AccountScreens screens;
    return screens;
}

}  // namespace mb::accounts
