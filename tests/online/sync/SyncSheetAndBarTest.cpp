/*
 * Checks the two views that show a sync to the user, the progress sheet and the tappable bar,
 * without running the engine. Each test builds its view, gives it a frame, lays it out by hand
 * where sizes matter and reads back texts and frames. The temporary home and the signed-in user
 * come from the fixture.
 */
#include "SyncEngineKit.h"
#include "screenkit/base/CloudSyncView.h"
#include "screenkit/base/ProgressViewController.h"
#include "foundation/Config.h"
#include "foundation/SignInTestKit.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "support/CloudStandIn.h"

namespace synceng {

namespace {

class SyncSheetAndBarTest : public ::testing::Test {
  protected:
    SyncSheetAndBarTest() {
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        EXPECT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    }
    ~SyncSheetAndBarTest() override {
        LocalizableXmlUtil::setTables({}, {});
        Config::initSelf();
    }
    // No window lays this view out, so the frame is set and the layout step called by hand; the
    // track width read by the test depends on both.
    std::shared_ptr<ProgressViewController> sheet() {
        auto s = std::make_shared<ProgressViewController>();
        s->view()->setFrame({0, 0, 390, 844});
        s->viewDidLayoutSubviews();
        return s;
    }
    mbtest::TempHome home;
};

TEST_F(SyncSheetAndBarTest, TheSheetShowsTheWholePercentCutAndStopsOnceComplete) {
    auto s = sheet();
    EXPECT_EQ(s->lblText()->text(), "0%");
    const double track = s->progressBar()->frame().size.width;
    // 390 less 80 and 40 leaves a track of 270.
    EXPECT_EQ(track, 390 - 2 * 40 - 2 * 20);
    EXPECT_EQ(s->viewBox()->frame().size.height, 59);
    struct Case {
        int total, done;
        std::string text;
        double fill;
    };
    // A total of 0 must not divide. 7 of 9 is 77.8 percent, cut to 77%, while the fill uses the
    // exact fraction: 210 of 270. With 9 of 4 the text stops at 100% but the fill does not: 607.5.
    for (const Case c : {Case{0, 0, "0%", 0}, Case{9, 7, "77%", track * 7 / 9}, Case{45, 45, "100%", track},
                         Case{4, 9, "100%", track * 9 / 4}}) {
        SCOPED_TRACE(c.text);
        s->setProgressValue(c.total, c.done);
        EXPECT_EQ(s->lblText()->text(), c.text);
        EXPECT_DOUBLE_EQ(s->progressValueBar()->frame().size.width, c.fill);
    }
    s->setProgressValue(9, 1);
    s->progressComplete();
    EXPECT_EQ(s->lblText()->text(), "100%");
    EXPECT_DOUBLE_EQ(s->progressValueBar()->frame().size.width, track);
    // Without the stop this late value would turn the text back to 22%.
    s->setProgressValue(9, 2);
    EXPECT_EQ(s->lblText()->text(), "100%");
    // The next layout shows the check mark.
    s->viewDidLayoutSubviews();
    EXPECT_EQ(s->lblText()->text(), NSStringAwesome::awesomeIcon(ProgressViewController::kCheckGlyph));
}

TEST_F(SyncSheetAndBarTest, TappingTheBarStartsAFullSync) {
    int syncs = 0;
    mbtest::CloudStandIn cloud;
    cloud.onSyncAll = [&] { ++syncs; };
    auto bar = CloudSyncView::make();
    bar->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(bar->lblTitle()->text(), LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_sync_now"));
}

TEST_F(SyncSheetAndBarTest, TheBarFitsTheScreen) {
    struct Case {
        double width, height;
        double barHeight, font, timeMax;
    };
    for (const Case c : {Case{320, 568, 28, 10, 170}, Case{390, 844, 34.125, 12, 200}, Case{428, 926, 36, 12, 200}}) {
        SCOPED_TRACE(c.height);
        auto device = mbtest::pinnedDevice("en_US", "UTC");
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        home.setDevice(device);
        // Config is set up again once the device has changed and before the bar is made, so each
        // case gets values for its own screen.
        Config::initSelf();
        // This is 2025-12-01 09:00 UTC, and the device is pinned to UTC, hence the 12/1, 09:00
        // below.
        CurrentUser::setLastDateSyncAll(fnd::Date::from1970Seconds(1764579600));
        auto bar = CloudSyncView::make();
        // The height of 10 matches no case, so the height checked below must come from the layout.
        bar->setFrame({0, 0, c.width, 10});
        bar->layoutSubviews();
        EXPECT_DOUBLE_EQ(bar->frame().size.height, c.barHeight);
        EXPECT_EQ(bar->lblTitle()->font().pointSize(), c.font);
        EXPECT_LE(bar->lblLastSyncTime()->frame().size.width, c.timeMax);
        // The right edge is fixed and the width may vary: on a 390 wide screen the text ends at
        // 375.
        EXPECT_EQ(bar->lblLastSyncTime()->frame().origin.x + bar->lblLastSyncTime()->frame().size.width,
                  c.width - 15);
        // English texts run long: the short month/day form.
        EXPECT_EQ(bar->lblLastSyncTime()->text(), "Last sync: 12/1, 09:00")
            << bar->lblLastSyncTime()->text();
    }
}

}  // namespace

}  // namespace synceng
