/*
 * Checks how links, opened files, handed-over activities and home-screen quick actions reach the
 * app and what each one sets off. Some tests give a link straight to the router through `act`.
 * Others enter through the app delegate, which keeps the link in `widgetUrl` until the app is
 * unlocked or active and then lets the router run it. Results are read from the notifications
 * gathered in `posted`, from the front tab and presented screens, and from `calls`. Timing is part
 * of the contract: the router stays busy for two seconds after an action, so tests pump past that
 * before sending the next one.
 */
#include <filesystem>

#include "AppTestKit.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/BaseViewController.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
#include "messagescreens/SmsSaveViewController.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/NavigationController.h"

namespace apptest {
namespace {

class DeepLinkTest : public AppTest {
  protected:
    // Activation does work of its own on the run loop. Three seconds let that finish, and clearing
    // `posted` afterwards means a test sees only what its own link caused.
    void SetUp() override {
        launchAndActivate();
        mbtest::pump(3);
        posted.clear();
    }
    // The router's notifications only.
    std::vector<std::string> widgetPosts() const {
        // Tests that enter through the delegate compare this list, so an unrelated notification
        // from unlocking or activating cannot break an exact match.
        std::vector<std::string> out;
        for (const auto& n : posted)
            if (n.rfind("widget", 0) == 0) out.push_back(n);
        return out;
    }
    // Goes past `openURL` and its wait for the unlock, so the action starts inside this call and
    // the two-second busy time counts from here.
    void act(const std::string& action) {
        AppStartAction::sharedAppStartAction().action(quentaAppDelegate::deepLink(action));
    }
};

TEST_F(DeepLinkTest, RouterPostsTheFirstMatchAfterBringingRecordsToTheFront) {
    struct Case {
        const char* link;
        const char* posted;  // nullptr: nothing
    };
    // The upper-case row shows that matching ignores case while the posted name stays lower-case.
    // The unknown row posts nothing, yet still has to bring the records tab to the front.
    const Case cases[] = {
        {"widgetsearch", "widgetsearch"}, {"widgetinentry", "widgetinentry"},
        {"widgetentry", "widgetentry"},   {"widgetquickadd", "widgetquickadd"},
        {"widgetpaste", "widgetpaste"},   {"WIDGETSEARCH", "widgetsearch"},
        {"widgetnothing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        posted.clear();
        // Start away from the expected end state: another tab, and a second screen on the records
        // stack. Otherwise the checks for tab 0 and a stack of one would pass without the router
        // doing anything.
        app->tabBarViewController()->setSelectedIndex(2);
        app->setFrontView("B");
        app->inputOutputNavi()->pushViewController(std::make_shared<BaseViewController>(), false);
        act(c.link);
        // Checked before any pump, so the tab switch and the pop must happen within the call
        // itself; only the notification may come later.
        EXPECT_EQ(app->tabBarViewController()->selectedIndex(), 0);
        EXPECT_EQ(app->inputOutputNavi()->viewControllers().size(), 1u);
        EXPECT_EQ(app->frontView(), "B");  // switching in code is no tab choice
        mbtest::pump(0.1);
        if (c.posted) {
            EXPECT_EQ(posted, std::vector<std::string>{c.posted});
        } else {
            EXPECT_TRUE(posted.empty());
        }
        // Outlasts the busy time. Without it the next row's link would be dropped and its case
        // would fail.
        mbtest::pump(2);
    }
}

// Timeline: the first link at 0 s, the second at 1 s is dropped, the third at 2 s runs. The single
// `widgetentry` at the end shows that the dropped link is neither queued nor able to extend the
// busy time.
TEST_F(DeepLinkTest, SecondActionWithinTwoSecondsIsDropped) {
    act("widgetsearch");
    mbtest::pump(1);
    act("widgetentry");
    mbtest::pump(0.5);
    EXPECT_EQ(posted, std::vector<std::string>{"widgetsearch"});
    mbtest::pump(0.5);
    act("widgetentry");
    mbtest::pump(0.1);
    EXPECT_EQ(posted, (std::vector<std::string>{"widgetsearch", "widgetentry"}));
}

// The link is `widgetsavepaste` but the notification is `widgetsaveapaste`, with one more letter;
// keep both spellings when editing.
TEST_F(DeepLinkTest, SavePasteOpensTheListOnceAndEndsOnAScreenWithoutChildren) {
    auto root = app->inOutRootViewController();
    // Nothing presented: the list opens.
    act("widgetsavepaste");
    mbtest::pump(0.1);
    EXPECT_EQ(posted, std::vector<std::string>{"widgetsaveapaste"});
    mbtest::pump(2);

    // The list already shows: nothing changes.
    posted.clear();
    auto list = ui::NavigationController::withRoot(std::make_shared<SmsSaveViewController>());
    root->presentViewController(list, false);
    act("widgetsavepaste");
    mbtest::pump(0.1);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(root->presentedViewController(), list);
    mbtest::pump(2);

    // Another screen in a navigation container: it goes, the list opens.
    root->dismissViewControllerAnimated(false);
    root->presentViewController(
        ui::NavigationController::withRoot(std::make_shared<ui::ViewController>()), false);
    act("widgetsavepaste");
    // The old screen must be gone as soon as the call returns, before the list is asked for by
    // notification.
    EXPECT_FALSE(root->presentedViewController());
    mbtest::pump(0.1);
    EXPECT_EQ(posted, std::vector<std::string>{"widgetsaveapaste"});
    mbtest::pump(2);

    // A screen without child screens: the action ends, the router is busy.
    posted.clear();
    // Presented bare, without a navigation container, unlike the two cases above. The router
    // leaves it in place and posts nothing, but still uses up its busy time.
    root->presentViewController(std::make_shared<ui::ViewController>(), false);
    act("widgetsavepaste");
    mbtest::pump(0.1);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_TRUE(AppStartAction::sharedAppStartAction().isActioning());
    mbtest::pump(2);
    EXPECT_FALSE(AppStartAction::sharedAppStartAction().isActioning());
}

// While locked, the link is only stored. After the unlock, nothing is posted at 0.41 s and the
// link has run by 0.61 s, which brackets the half second.
TEST_F(DeepLinkTest, LinkWaitsForTheUnlockAndRunsHalfASecondAfter) {
    app->setIsPassWordPass(false);
    EXPECT_TRUE(app->openURL(quentaAppDelegate::deepLink("widgetquickadd")));
    mbtest::pump(1);
    EXPECT_TRUE(widgetPosts().empty());
    EXPECT_FALSE(app->widgetUrl().empty());
    app->passwordPassed();
    mbtest::pump(0.01);
    mbtest::pump(0.4);
    EXPECT_TRUE(widgetPosts().empty());
    mbtest::pump(0.2);
    EXPECT_EQ(widgetPosts(), std::vector<std::string>{"widgetquickadd"});
}

// `openURL` returns true for the other addresses too, so only `widgetUrl` tells a link from the
// rest. The app stays locked so that an accepted link remains stored long enough to be seen.
TEST_F(DeepLinkTest, OnlyAnAddressStartingWithTheSchemeIsALink) {
    const std::string link = quentaAppDelegate::deepLink("widgetentry");
    const std::pair<std::string, bool> cases[] = {
        {link, true},
        {"https://example.com/?x=" + link, false},
        {"https://example.com/#" + link, false},
        {" " + link, false},
    };
    app->setIsPassWordPass(false);
    for (const auto& [address, isLink] : cases) {
        SCOPED_TRACE(address);
        app->setWidgetUrl("");
        EXPECT_TRUE(app->openURL(address));
        EXPECT_EQ(!app->widgetUrl().empty(), isLink);
    }
}

// The pasteboard holds a marker text throughout, to show that the handed-over text never replaces
// it. The text can be taken once; a second take finds nothing.
TEST_F(DeepLinkTest, HandOverKeepsTheTextPrivatelyOnlyWhenPasteIsOn) {
    fnd::Pasteboard::generalPasteboard().setString("before");
    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    app->continueUserActivity("com.apple.intents-service", {{"text", "Card 12,000 won"}});
    EXPECT_EQ(fnd::Pasteboard::generalPasteboard().string().value_or(""), "before");
    EXPECT_EQ(app->takeHandedOverText().value_or(""), "Card 12,000 won");
    EXPECT_FALSE(app->takeHandedOverText());
    mbtest::pump(0.6);
    EXPECT_EQ(widgetPosts(), std::vector<std::string>{"widgetpaste"});
    mbtest::pump(2);

    posted.clear();
    // With the setting off the text is discarded, but the paste link still runs.
    mb::DelegateSettings::shared().smsPasteBtnShow = "0";
    app->continueUserActivity("com.apple.intents-service", {{"text", "second"}});
    EXPECT_FALSE(app->takeHandedOverText());
    EXPECT_EQ(fnd::Pasteboard::generalPasteboard().string().value_or(""), "before");
    mbtest::pump(0.6);
    EXPECT_EQ(widgetPosts(), std::vector<std::string>{"widgetpaste"});

    // Other activity types are ignored.
    app->continueUserActivity("other", {{"text", "x"}});
    EXPECT_TRUE(app->widgetUrl().empty());
}

// The two ignored files fail for different reasons: one has the right ending but does not exist,
// the other exists with the wrong ending. The accepted one has an upper-case ending and a space
// written as `%20`, so case and escapes are handled too.
TEST_F(DeepLinkTest, OpenedBackupStartsTheRestoreOthersAreIgnored) {
    const auto dir = home.path() / "inbox";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(dir / "notes.pdf", "pdf"));
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(dir / "my book.ZTBAK", "db"));
    app->openURL("file://" + (dir / "missing.ztbak").string());
    app->openURL("file://" + (dir / "notes.pdf").string());
    EXPECT_FALSE(app->isDataRestore());

    // Another tab and a presented screen are set up so that clearing the way for the restore can
    // be observed.
    app->tabBarViewController()->setSelectedIndex(3);
    app->tabBarViewController()->presentViewController(std::make_shared<ui::ViewController>(),
                                                       false);
    calls.clear();
    app->openURL("file://" + dir.string() + "/my%20book.ZTBAK");
    EXPECT_TRUE(app->isDataRestore());
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
    EXPECT_EQ(app->tabBarViewController()->selectedIndex(), 0);
    mbtest::pump(0.5);
    EXPECT_TRUE(called("restore " + (dir / "my book.ZTBAK").string()));
}

TEST_F(DeepLinkTest, QuickActionsFollowThePasteSetting) {
    auto types = [] {
        std::vector<std::string> out;
        for (const auto& item : ui::Application::sharedApplication().shortcutItems())
            out.push_back(item.type);
        return out;
    };
    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    app->configDynamicShortcutItems();
    EXPECT_EQ(types(), (std::vector<std::string>{
                           "Quenta.QuickAction.Past", "Quenta.QuickAction.Input",
                           "Quenta.QuickAction.Favorite", "Quenta.QuickAction.Search"}));
    mb::DelegateSettings::shared().smsPasteBtnShow = "0";
    // Going to the background rebuilds the items, so the changed setting shows without another
    // direct call.
    toBackground();
    EXPECT_EQ(types(),
              (std::vector<std::string>{"Quenta.QuickAction.Input", "Quenta.QuickAction.Favorite",
                                        "Quenta.QuickAction.Search"}));

    // A chosen action waits for the next activation's startApp.
    app->performActionForShortcutItem("Quenta.QuickAction.Favorite");
    EXPECT_EQ(app->widgetUrl(), quentaAppDelegate::deepLink("widgetquickadd"));
    // An unknown type must leave the link already waiting untouched.
    app->performActionForShortcutItem("Unknown");
    EXPECT_EQ(app->widgetUrl(), quentaAppDelegate::deepLink("widgetquickadd"));
    mbtest::pump(1);
    EXPECT_TRUE(widgetPosts().empty());
    toForeground();
    mbtest::pump(0.6);
    EXPECT_EQ(widgetPosts(), std::vector<std::string>{"widgetquickadd"});
}

}  // namespace
}  // namespace apptest
