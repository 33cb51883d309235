/*
 * Opens the help screen for the PC manager from the more tab and checks that its steps and its
 * sign-in button follow the sign-in state, and that its link opens the next screen.
 */
#include <nlohmann/json.hpp>

#include "controls/CommonButton.h"
#include "foundation/CurrentUser.h"
#include "pcmanager/screens/PCEditingView.h"
#include "pcmanager/screens/PCHelpViewController.h"
#include "platform/ui/Label.h"
#include "settings/SettingsTestKit.h"

namespace settingstest {
namespace {

class PcHelpScreenTest : public SettingsTest {
  protected:
    // A layout is forced before the titles are read, so that they reflect the state at the time of
    // the call and not that of an earlier layout.
    std::vector<std::string> steps(PCHelpViewController& screen) {
        screen.view()->setNeedsLayout();
        screen.view()->layoutIfNeeded();
        std::vector<std::string> out;
        for (const auto& title : screen.stepTitles()) out.push_back(title->text());
        return out;
    }
};

// Signed out: three steps and the sign-in button; signed in (posted by the
// sign-in screen), the sign-in step and button go. The link leads to the PC
// manager screen.
TEST_F(PcHelpScreenTest, StepsFollowTheSignInAndTheLinkOpensThePcManager) {
    openMore(text("cloud_pc_active_title"));
    auto screen = top<PCHelpViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(steps(*screen), (std::vector<std::string>{text("cloud_pc_active_using_login_title"),
                                                        text("cloud_pc_active_using_install_title"),
                                                        text("cloud_pc_active_using_pc_title")}));
    EXPECT_FALSE(screen->btnLogin()->isHidden());

    // User, device id and token are all set before the sign-in is checked and the screen is told.
    CurrentUser::setUser({{"id", "u1"}});
    ASSERT_TRUE(CurrentUser::setDeviceId("d1"));
    CurrentUser::setAccessToken({{"accessToken", "a1"}, {"refreshToken", "r1"}});
    ASSERT_TRUE(CurrentUser::isLogin());
    // The open screen learns of the sign-in through this notification; the loop then runs briefly
    // so that it can react.
    fnd::NotificationCenter::defaultCenter().post("PCHelpViewReload");
    mbtest::pump(0.2);
    EXPECT_EQ(steps(*screen), (std::vector<std::string>{text("cloud_pc_active_using_install_title"),
                                                        text("cloud_pc_active_using_pc_title")}));
    EXPECT_TRUE(screen->btnLogin()->isHidden());

    screen->btnWifi()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // Gives the new screen time to come to the top.
    mbtest::pump(0.5);
    EXPECT_TRUE(top<PCEditingView>());
}

}  // namespace
}  // namespace settingstest
