/*
 * Checks the Util helpers that deal with whole screens: making them from storyboards, wrapping one
 * in a navigation controller, presenting action sheets and asking whether the application is in
 * the background. These work on process-wide state, namely the storyboard registry, the shared
 * application and Config, so the fixture resets them after each test. Tests that depend on the
 * kind of device set it through the temporary home first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/Config.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

// Adds nothing to its base; its type alone lets a dynamic cast tell that the registered factory
// made the screen.
class Marked : public ui::ViewController {};

class UtilScreensTest : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the temporary home still exists when Config is
    // initialised again.
    void TearDown() override {
        ui::Storyboard::reset();
        ui::Application::sharedApplication().reset();
        Config::initSelf();
    }
    // Changes the idiom on a copy of the current device and leaves its other settings as they are.
    // Config is initialised after the device is stored, so that it starts from the new idiom.
    void setIdiom(const char* idiom) {
        fnd::DeviceSettings device = home.device();
        device.idiom = idiom;
        home.setDevice(device);
        Config::initSelf();
    }
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(UtilScreensTest, ScreensComeFromTheirStoryboardReadyForFullScreen) {
    // Each storyboard gets one scene under a different name, which allows the crosswise lookups at
    // the end to fail.
    ui::Storyboard::registerViewController(Util::kStoryboardMain, "Main",
                                           [] { return std::make_shared<Marked>(); });
    ui::Storyboard::registerViewController(Util::kStoryboardSign, "Sign",
                                           [] { return std::make_shared<Marked>(); });
    auto main = Util::getViewControllerFromStoryboard("Main");
    ASSERT_TRUE(std::dynamic_pointer_cast<Marked>(main));
    EXPECT_EQ(main->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    auto sign = Util::getViewControllerFromSignStoryBoard("Sign");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    // Each storyboard knows only its own scenes; a missing one is null.
    EXPECT_EQ(Util::getViewControllerFromStoryboard("Sign"), nullptr);
    EXPECT_EQ(Util::getViewControllerFromSignStoryBoard("Main"), nullptr);
}

TEST_F(UtilScreensTest, CustomNaviHoldsOnlyTheController) {
    auto screen = std::make_shared<ui::ViewController>();
    auto navi = Util::customNavi(screen);
    ASSERT_EQ(navi->viewControllers().size(), 1u);
    EXPECT_EQ(navi->topViewController(), screen);
    EXPECT_EQ(navi->customStatusBarStyle(), 0);
}

TEST_F(UtilScreensTest, ActionSheetPointsAtTheSenderOnlyOnAPad) {
    for (const char* idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        setIdiom(idiom);
        // Window, presenter, sender and sheet are made anew for each idiom, so a popover source
        // set in one round cannot show up in the other.
        auto window = std::make_shared<ui::Window>();
        auto presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        auto sender = std::make_shared<ui::View>(ui::Rect{40, 50, 30, 20});
        presenter->view()->addSubview(sender);
        auto sheet = ui::AlertController::alertControllerWithTitle(
            "t", "m", ui::AlertControllerStyle::ActionSheet);

        Util::presentViewControllerActionSheet(*presenter, sender, sheet);
        // The run loop gets a turn before the result is read, so that work the presentation puts
        // off can run.
        mbtest::pump(1);
        EXPECT_EQ(presenter->presentedViewController(), sheet);
        const bool pad = std::string(idiom) == "pad";
        // The source view is held weakly, so it has to be locked to be compared. On a phone it was
        // not set and the lock gives null.
        EXPECT_EQ(sheet->popoverPresentation().sourceView.lock(), pad ? sender : nullptr);
        // The rectangle is the sender's bounds and not its frame: 30 x 20 at 0, 0, though the
        // sender sits at 40, 50 in its parent.
        EXPECT_EQ(sheet->popoverPresentation().sourceRect,
                  pad ? (ui::Rect{0, 0, 30, 20}) : ui::Rect{});
        presenter->dismissViewControllerAnimated(false);
    }
}

TEST_F(UtilScreensTest, BackgroundStateFollowsTheApplication) {
    auto& app = ui::Application::sharedApplication();
    EXPECT_FALSE(Util::isAppStateBackground());
    app.setApplicationState(ui::ApplicationState::Background);
    EXPECT_TRUE(Util::isAppStateBackground());
    // Inactive is the case that is easy to get wrong: the application is not active, but it is not
    // in the background either.
    app.setApplicationState(ui::ApplicationState::Inactive);
    EXPECT_FALSE(Util::isAppStateBackground());
}

}  // namespace
