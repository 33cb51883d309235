/*
 * Shows the sync card over an empty host screen and follows it from opening to closing, with a
 * simulated cloud that counts sync requests. In normal mode the card starts a sync and learns the
 * result from a "CompleteSyncAd" notification; in ad-only mode it starts none and finishes once
 * the ad container has answered. Expected texts come from the app's own string tables, so these
 * must be loaded before a card is made. Much of the card's behaviour is timed, and the lengths of
 * the pumps are part of what is checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/NativeViewController.h"
#include "ads/SyncAdOrgViewController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"
#include "support/CloudStandIn.h"
#include "support/QuietServices.h"

namespace {

class SyncAdScreenTest : public ::testing::Test {
  protected:
    SyncAdScreenTest() {
        mbtest::resetAppState();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        // The callback captures the fixture, which is fine because cloud is one of its members and
        // goes away with it.
        cloud.onSyncAll = [this] { ++syncs; };
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    }
    ~SyncAdScreenTest() override {
        // The string tables are process-wide, so they are emptied again for the tests that follow.
        LocalizableXmlUtil::setTables({}, {});
        Config::initSelf();
        mbtest::resetAppState();
    }
    // Device, Config and window all get the same size before the card is made, so its measurements
    // agree whichever it uses. The short pump lets the card appear while using up almost none of
    // the time that the tests measure.
    std::shared_ptr<SyncAdOrgViewController> present(bool onlyAd, double width = 390,
                                                     double height = 844) {
        auto device = mbtest::pinnedDevice("en_US", "UTC");
        device.screenWidth = width;
        device.screenHeight = height;
        home.setDevice(device);
        Config::initSelf();
        host = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, width, height});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        auto screen = SyncAdOrgViewController::make(onlyAd);
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        host->presentViewController(screen, false);
        mbtest::pump(0.01);
        screen->viewDidLayoutSubviews();
        return screen;
    }
    static std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }
    // Without a state the notification is posted with no object at all, which differs from posting
    // a state of zero.
    void complete(std::optional<int> state) {
        fnd::Notification n;
        n.name = "CompleteSyncAd";
        if (state) n.object = *state;
        fnd::NotificationCenter::defaultCenter().postNotification(std::move(n));
    }

    mbtest::TempHome home;
    mbtest::CloudStandIn cloud;
    // The card is tested alone: no shell runs behind it.
    mbtest::QuietShellInstalled shell;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    int syncs = 0;
};

TEST_F(SyncAdScreenTest, TheCardStartsTheSyncAndShowsAFailureWithItsCloseButton) {
    auto screen = present(false);
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(CurrentUser::syncScreen().value_or(""), "syncAd");
    EXPECT_EQ(screen->lblDes1->text(), xml("cloud_ad_for_sync_title"));
    EXPECT_TRUE(screen->spinner && screen->spinner->superview());
    EXPECT_TRUE(screen->btnClose->isHidden());
    complete(SyncAdOrgViewController::kNoNetwork);
    // Texts and spinner change within this half second while the close button stays hidden. The
    // next 0.1 seconds bring the button, so it appears between 0.5 and 0.6 seconds after the
    // failure.
    mbtest::pump(0.5);
    EXPECT_EQ(screen->lblDes1->text(), xml("cloud_ad_for_sync_fail_title"));
    EXPECT_EQ(screen->lblDes2->text(), xml("cloud_network_not_connected"));
    // The spinner object outlives its removal from the card, so it can still be asked for its
    // superview.
    EXPECT_FALSE(screen->spinner->superview());
    EXPECT_FALSE(screen->lblDes3->isHidden());
    EXPECT_TRUE(screen->btnClose->isHidden());
    mbtest::pump(0.1);
    EXPECT_FALSE(screen->btnClose->isHidden());
    // A failure stays a failure, whatever the ad container does later.
    mbtest::pump(10);
    EXPECT_EQ(screen->syncAdViewControllerStatus(), SyncAdOrgViewController::kNoNetwork);
    screen->btnClose->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.1);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_FALSE(CurrentUser::isShowedSyncAd());
}

TEST_F(SyncAdScreenTest, AdOnlyModeShowsTheDoneTextsOnceTheAdContainerAnswered) {
    auto screen = present(true);
    EXPECT_EQ(syncs, 0);
    // The container answers (no fill from the stand-in networks).
    ASSERT_TRUE(mbtest::pumpUntil([&] { return screen->nativeViewController &&
                                               screen->nativeViewController->isLoaded; }, 0.1, 10));
    // Waits in two stages, first for the container's answer and then for the card's own status, so
    // a timeout shows which of the two did not happen. Getting no ad also counts as an answer;
    // otherwise the card would stay open without an end.
    ASSERT_TRUE(mbtest::pumpUntil([&] {
        return screen->syncAdViewControllerStatus() == SyncAdOrgViewController::kDone;
    }));
    mbtest::pump(0.2);
    EXPECT_EQ(screen->lblDes1->text(), xml("cloud_ad_for_sync_complete_title"));
    // No sync ran in this mode, so the text is the one for nothing changed.
    EXPECT_EQ(screen->lblDes2->text(), xml("cloud_ad_for_sync_done_desc_no_change"));
    EXPECT_FALSE(screen->btnClose->isHidden());
}

TEST_F(SyncAdScreenTest, TheCardFitsSmallScreensAndKeepsItsTopEdge) {
    struct Case {
        double width, height, cardWidth, cardHeight;
    };
    // The card is centred at first, so its top edge is half the difference in height: (568 - 478)
    // / 2 = 45, (844 - 540) / 2 = 152 and (667 - 507) / 2 = 80.
    for (const Case c : {Case{320, 568, 290, 478}, Case{390, 844, 345, 540}, Case{375, 667, 345, 507}}) {
        SCOPED_TRACE(c.height);
        auto screen = present(false, c.width, c.height);
        const ui::Rect card = screen->firstBgView->frame();
        EXPECT_EQ(card.size.width, c.cardWidth);
        EXPECT_EQ(card.size.height, c.cardHeight);
        EXPECT_EQ(card.origin.y, c.height / 2 - c.cardHeight / 2);
        // Centring again in the taller view would push the card down by 50, for example from 152
        // to 202. The first top edge has to be kept.
        screen->view()->setFrame({0, 0, c.width, c.height + 100});
        screen->viewDidLayoutSubviews();
        EXPECT_EQ(screen->firstBgView->frame().origin.y, card.origin.y);
        // Closes this card while host still points to its presenter; the next present() replaces
        // both host and window.
        host->dismissViewControllerAnimated(false);
        mbtest::pump(0.1);
    }
}

TEST_F(SyncAdScreenTest, AFailedResetDownloadClosesTheCard) {
    present(false);
    // This notification closes the card by itself, with no failure text and no tap on the close
    // button.
    fnd::NotificationCenter::defaultCenter().post("StopSyncAd");
    mbtest::pump(0.1);
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
