#include <nlohmann/json.hpp>

#include "screenkit/controls/CommonButton.h"
#include "foundation/CurrentUser.h"
#include "pcmanagerscreens/NewPCPopViewController.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "pcmanagerscreens/PCHelpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "settings/SettingsTestKit.h"

namespace settingstest {
namespace {

class PcHelpScreenTest : public SettingsTest {
  protected:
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
    // The settings menu opens the guide on this notice (its PC row does so
    // for Korean and Japanese).
    command("tab 3");
    fnd::NotificationCenter::defaultCenter().postNotification({"PushPCHelpViewController", {}, {}});
    mbtest::pump(0.5);
    auto screen = top<PCHelpViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(steps(*screen), (std::vector<std::string>{text("cloud_pc_active_using_login_title"),
                                                        text("cloud_pc_active_using_install_title"),
                                                        text("cloud_pc_active_using_pc_title")}));
    EXPECT_FALSE(screen->btnLogin()->isHidden());

    CurrentUser::setUser({{"id", "u1"}});
    ASSERT_TRUE(CurrentUser::setDeviceId("d1"));
    ASSERT_TRUE(CurrentUser::setAccessToken({{"accessToken", "a1"}, {"refreshToken", "r1"}}));
    ASSERT_TRUE(CurrentUser::isLogin());
    fnd::NotificationCenter::defaultCenter().post("PCHelpViewReload");
    mbtest::pump(0.2);
    EXPECT_EQ(steps(*screen), (std::vector<std::string>{text("cloud_pc_active_using_install_title"),
                                                        text("cloud_pc_active_using_pc_title")}));
    EXPECT_TRUE(screen->btnLogin()->isHidden());

    screen->btnWifi()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.5);
    EXPECT_TRUE(top<PCEditingView>());
}

// The announcement: stamped when it shows, its card rises into the middle;
// Close goes and lets the records tab go on with its checks, Start goes and
// opens the installation article half a second later.
TEST_F(PcHelpScreenTest, AnnouncementCloseAndStart) {
    int checks = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        "inOutRootCheckStart", [&](const fnd::Notification&) { ++checks; });
    auto tabs = app->tabBarViewController();
    for (bool start : {false, true}) {
        auto pop = std::make_shared<NewPCPopViewController>();
        pop->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        tabs->presentViewController(pop, false);
        mbtest::pump(0.5);
        EXPECT_TRUE(defaults().objectForKey(NewPCPopViewController::kLastShownKey).isNumber());
        EXPECT_TRUE(pop->isAnimationFinish());
        const ui::Rect card = pop->firstBgView()->frame();
        EXPECT_NEAR(card.midY(), pop->view()->bounds().height() / 2, 1);
        EXPECT_NEAR(card.midX(), pop->view()->bounds().width() / 2, 1);
        (start ? pop->btnStart() : pop->btnClose())
            ->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        mbtest::pump(0.1);
        EXPECT_NE(tabs->presentedViewController(), pop);
        EXPECT_EQ(checks, 1);
        mbtest::pump(0.6);
        // Start: the article shows over the tabs.
        EXPECT_EQ(tabs->presentedViewController() != nullptr, start);
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace settingstest
