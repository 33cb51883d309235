/*
 * Gives callers one shared set of functions that build the account screens.
 */
#include "accounts/AccountScreens.h"

#include "platform/foundation/Installed.h"

namespace mb::accounts {

AccountScreens& AccountScreens::shared() {
    return fnd::Installed<AccountScreens>::currentOr<AccountScreens>();
}

}  // namespace mb::accounts
