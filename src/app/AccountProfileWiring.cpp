// Where the account screens open: my page from the settings menu's signed-in
// box, and the dormant account over the tabs at the cloud start.
#include "app/AppWiring.h"

#include "account/profile/MyPageViewController.h"
#include "account/profile/SleepUserViewController.h"
#include "settings/SettingMenuHooks.h"

namespace AppWiring {

void installAccountProfile() {
    SettingMenuHooks::shared().makeMyPage = [] { return std::make_shared<MyPageViewController>(); };
}

}  // namespace AppWiring
