#include "accounts/AccountScreens.h"

namespace mb::accounts {

AccountScreens& AccountScreens::shared() {
    static AccountScreens screens;
    return screens;
}

}  // namespace mb::accounts
