#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestKit.h"
#include "app/AppConsole.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/PasscodeScreen.h"
#include "screenkit/base/SyncService.h"
#include "settings/SettingsServices.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "foundation/SignInTestKit.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"
#include "screenkit/controls/CommonView.h"
#include "support/NavigatorStandIn.h"

namespace apptest {
namespace {

// A passcode screen whose biometric state the test sets.
class FakePasscodeScreen : public PasscodeScreen {
  public:
    explicit FakePasscodeScreen(int touchId) : touchId_(touchId) {}
    std::shared_ptr<ui::ViewController> viewController() override { return controller_; }
    void startTouchIdAction() override {}
    // In the lock cases 1 stands for a passed biometric check and 0 for none.
    int getTouchIDType() const override { return touchId_; }
    void setDefalultPassword() override {}

  private:
    int touchId_;
    std::shared_ptr<ui::ViewController> controller_ = std::make_shared<ui::ViewController>();
};

// Supplies the settings module's real passcode screen and its tab root for tab 3, with no
// controller for other tabs. Tests that need another passcode screen replace the navigator's
// function before the delegate asks for one.
class LockTest : public AppTest {
  protected:
    LockTest() {
        navigator.passcodeScreen = SettingsServices::makePasswordViewCon;
        navigator.tabRoot = [](int tab) { return tab == 3 ? SettingsServices::makeTabRoot() : nullptr; };
    }
    mbtest::NavigatorStandIn navigator;
    // Needs a launched app. The delay is a number of seconds kept as text, and refreshPassObject()
    // makes the delegate take up what was just stored. A failed assertion here returns only from
    // this helper, not from the test that called it.
    void setPasscode(const std::string& delay) {
        EtcRepository repo(*StoreStack::shared());
        repo.updatePassword(fnd::Secret("1234"));
        repo.updateEtcUserSettingByTypeZData(mb::EtcDataType::app_passcode, delay);
        app->refreshPassObject();
        ASSERT_TRUE(app->passObject());
    }
    // A screen counts as shown only if its view is loaded and sits directly in the app's window; a
    // screen object alone is not enough.
    bool passcodeShown() const {
        auto screen = app->passViewCon();
        return screen && screen->viewController()->viewIfLoaded() &&
               screen->viewController()->viewIfLoaded()->superview() == app->window();
    }
};

TEST_F(LockTest, FirstActivationLocksWheneverAPasscodeIsSet) {
    launch();
    // The long delay shows that the first activation locks regardless: an hour's grace applies to
    // returns, not to a fresh start.
    setPasscode("3600");
    app->applicationDidBecomeActive();
    EXPECT_FALSE(app->isPassWordPass());
    EXPECT_TRUE(passcodeShown());
    EXPECT_FALSE(called("migration"));  // the work after the lock waits

    // The lock screen takes the stored passcode from the keyboard.
    auto screen = app->passViewCon()->viewController();
    std::shared_ptr<ui::TextField> field;
    // A std::function is used so that the lambda can call itself through the view tree. If there
    // were several text fields, the last one visited would win.
    std::function<void(const std::shared_ptr<ui::View>&)> look = [&](const std::shared_ptr<ui::View>& v) {
        if (auto f = std::dynamic_pointer_cast<ui::TextField>(v)) field = f;
        for (const auto& sub : v->subviews()) look(sub);
    };
    look(screen->view());
    ASSERT_TRUE(field);
    field->typeText("123");
    mbtest::pump(0.2);
    // Three of the four digits leave the lock on; the fourth opens it without any confirming step.
    EXPECT_FALSE(app->isPassWordPass());
    field->typeText("4");
    mbtest::pump(0.2);
    EXPECT_TRUE(app->isPassWordPass());
    EXPECT_FALSE(passcodeShown());
    mbtest::pump(0.01);
    EXPECT_TRUE(called("migration"));
}

TEST_F(LockTest, ConsoleTranscriptMasksWhatIsTypedIntoTheSecureField) {
    launch();
    setPasscode("0");
    app->applicationDidBecomeActive();
    ASSERT_TRUE(passcodeShown());
    std::ostringstream out;
    AppConsole console(*app, out);
    const auto typed = console.execute("type 1234");
    EXPECT_TRUE(typed.ok) << typed.error;
    mbtest::pump(0.2);
    EXPECT_TRUE(app->isPassWordPass());
    // The real digits reached the field, since the app is now open, yet the echo holds only the
    // mask. An ordinary command such as the tab switch is echoed unchanged.
    EXPECT_EQ(typed.echo, std::string("type ") + AppConsole::kMask);
    EXPECT_EQ(console.execute("tab 1").echo, "tab 1");
    EXPECT_EQ(out.str().find("1234"), std::string::npos);
}

TEST_F(LockTest, LockDelayIsMeasuredOnTheMonotonicClock) {
    struct Case {
        const char* delay;
        double awaySeconds;
        int64_t wallShift;  // ms the wall clock moves meanwhile, besides `away`
        int touchId;
        bool locks;
    };
    // In the fifth case the wall clock ends 3539 s earlier than it began, yet 61 s have really
    // passed against a delay of 60, so it locks. In the sixth the wall clock shows 3630 s but only
    // 30 have passed, so it stays open. A delay of 0 locks even after no time at all.
    const Case cases[] = {
        {"60", 30, 0, 0, false},
        {"60", 61, 0, 0, true},
        {"0", 0, 0, 0, true},
        {"0", 5, 0, 0, true},
        // Turning the wall clock back does not skip the lock, nor does moving it on lock.
        {"60", 61, -3600 * 1000, 0, true},
        {"60", 30, +3600 * 1000, 0, false},
        // A passed biometric check since the last reset keeps the program open.
        {"60", 61, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("delay ") + c.delay + ", away " + std::to_string(c.awaySeconds) +
                     ", touchId " + std::to_string(c.touchId));
        // The previous delegate is destroyed before the next one launches, so no lock state
        // carries over between cases.
        app.reset();
        launch();
        navigator.passcodeScreen = [&](int) -> std::shared_ptr<PasscodeScreen> {
            return std::make_shared<FakePasscodeScreen>(c.touchId);
        };
        setPasscode(c.delay);
        app->applicationDidBecomeActive();
        // The fake screen has no keyboard, so the test reports the unlocking directly and then
        // pumps to let the follow-up work run.
        app->passwordPassed();
        mbtest::pump(0.01);
        ASSERT_TRUE(app->isPassWordPass());

        toBackground();
        // The cover goes over the window on leaving, even in cases where the return will not lock.
        EXPECT_EQ(app->viewBlack()->superview(), app->window());
        clock.advance(c.awaySeconds);
        // The wall time is read after the advance, so the shift comes on top of the time spent
        // away.
        clock.setWallMillis(clock.wallMillis() + c.wallShift);
        toForeground();
        EXPECT_EQ(app->isPassWordPass(), !c.locks);
        EXPECT_FALSE(app->viewBlack()->superview());
        // Runs what the return has queued before the next case destroys this delegate.
        mbtest::pump(0);
    }
}

TEST_F(LockTest, WithoutPasscodeNoCoverAndAlwaysUnlocked) {
    launchAndActivate();
    toBackground();
    EXPECT_FALSE(app->viewBlack()->superview());
    // With no passcode no time is taken on leaving, so even 1000 s away has nothing to be measured
    // against.
    EXPECT_FALSE(app->passwordTimer());
    clock.advance(1000);
    toForeground();
    EXPECT_TRUE(app->isPassWordPass());
    EXPECT_FALSE(app->passViewCon());
}

TEST_F(LockTest, PasscodeChangedDuringTheSessionTakesEffectAtTheNextReturn) {
    launchAndActivate();
    ASSERT_TRUE(app->isPassWordPass());
    // Set in the settings while the program runs; nobody tells the delegate.
    EtcRepository repo(*StoreStack::shared());
    repo.updatePassword(fnd::Secret("1234"));
    repo.updateEtcUserSettingByTypeZData(mb::EtcDataType::app_passcode, "0");
    toBackground();
    // The cover already appears here, so the delegate has read the new passcode from the store by
    // the time it goes to the background.
    EXPECT_EQ(app->viewBlack()->superview(), app->window());
    clock.advance(1);
    toForeground();
    EXPECT_FALSE(app->isPassWordPass());
    EXPECT_TRUE(passcodeShown());

    // Removed again: the next return is not locked.
    app->passwordPassed();
    // The unlocking is allowed to finish before the passcode is removed, so the second half starts
    // from an open app.
    mbtest::pump(0.01);
    repo.updatePassword(fnd::Secret(""));
    toBackground();
    EXPECT_FALSE(app->viewBlack()->superview());
    clock.advance(1);
    toForeground();
    EXPECT_TRUE(app->isPassWordPass());
    EXPECT_FALSE(passcodeShown());
}

// The start-up is staggered. Migration runs within the activation, the log-in box is set up by
// 0.01 s, the root check is posted by 0.51 s and the macro update comes by 2.01 s. Recurring
// records are left to later calls of startApp().
TEST_F(AppTest, FirstStartAppRunsTheStartUpChores) {
    launch();
    app->applicationDidBecomeActive();
    EXPECT_TRUE(called("migration"));
    EXPECT_FALSE(app->isFirstLaunch());
    mbtest::pump(0.01);
    EXPECT_TRUE(called("configLogInBox"));
    EXPECT_FALSE(wasPosted("inOutRootCheckStart"));
    mbtest::pump(0.5);
    EXPECT_TRUE(wasPosted("inOutRootCheckStart"));
    EXPECT_FALSE(called("autoUpdateMacro"));
    mbtest::pump(1.5);
    EXPECT_TRUE(called("autoUpdateMacro"));
    // The first call does not do the per-activation work.
    EXPECT_FALSE(called("repeatDataInputAll"));
}

TEST_F(AppTest, LaterStartAppBranches) {
    launchAndActivate();
    // Lets the delayed start-up chores finish, so that they do not show up among the calls checked
    // below.
    mbtest::pump(3);

    // Signed out: recurring records (their writes tell the records tab),
    // the pending link runs half a second later.
    calls.clear();
    posted.clear();
    app->setWidgetUrl(quentaAppDelegate::deepLink("widgetsearch"));
    app->startApp();
    EXPECT_TRUE(called("repeatDataInputAll"));
    // The two waits bracket the half second: nothing at 0.4 s, posted at 0.6 s.
    mbtest::pump(0.4);
    EXPECT_FALSE(wasPosted("widgetsearch"));
    mbtest::pump(0.2);
    EXPECT_TRUE(wasPosted("widgetsearch"));
    // The link is used up, so a later startApp() does not open it again.
    EXPECT_TRUE(app->widgetUrl().empty());

    // A pending restore: what is presented goes, tab 0 shows, the restore
    // starts half a second later.
    mbtest::pump(3);
    calls.clear();
    // A tab other than 0 and a presented screen are set up first, so that the checks below can
    // show both being undone.
    app->tabBarViewController()->setSelectedIndex(2);
    app->tabBarViewController()->presentViewController(std::make_shared<ui::ViewController>(),
                                                       false);
    app->setIsDataRestore(true);
    app->setInboxRestoreFilePath("/tmp/x.ztbak");
    app->startApp();
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
    EXPECT_EQ(app->tabBarViewController()->selectedIndex(), 0);
    EXPECT_FALSE(called("repeatDataInputAll"));
    mbtest::pump(0.5);
    EXPECT_TRUE(called("restore /tmp/x.ztbak"));
    // The restore flag is taken back so that the next step depends on the restart text alone.
    app->setIsDataRestore(false);

    // A restart pending: nothing.
    calls.clear();
    app->setRestartStr("restart");
    app->startApp();
    mbtest::pump(1);
    EXPECT_TRUE(calls.empty());
}

// What a run that was killed half-way left (stores being built with their
// journals, working copies) goes at the next start; the book and its safety
// copies stay.
TEST_F(AppTest, StartUpRemovesWhatAnEarlierRunLeftHalfWay) {
    namespace fs = std::filesystem;
    // The files are planted before the launch because the clean-up is part of starting. Both kept
    // files lie in the same folder as the leftovers, and one has a similar name, so neither the
    // place nor a loose name match may decide what is deleted.
    const fs::path store = PathUtil::dbFilePath();
    const fs::path folder = store.parent_path();
    const fs::path temp = PathUtil::documentTempDirectory();
    fs::create_directories(folder);
    fs::create_directories(temp);
    const std::vector<fs::path> leftovers = {
        folder / "quenta.sqlite.import",         folder / "quenta.sqlite.import-journal",
        folder / ".quenta.sqlite.import.open",   folder / ".quenta.sqlite.incoming-a1B2c3",
        folder / ".quenta.sqlite.incoming-a1B2c3-journal", temp / "backup.ztbak",
        temp / "book.sqlite"};
    const std::vector<fs::path> kept = {folder / "notes.txt", folder / "quenta-old.sqlite"};
    for (const auto& file : leftovers) std::ofstream(file) << "x";
    for (const auto& file : kept) std::ofstream(file) << "x";
    launchAndActivate();
    mbtest::pump(3);
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(store));
}

// The restart after a restore ends the process without unwinding: the book
// is closed first, so the next start does not take it for a crash.
TEST_F(AppTest, TheRestartAfterARestoreClosesTheBookCleanly) {
    launchAndActivate();
    mbtest::pump(3);
    const auto marker = StoreStack::openMarkerPath(PathUtil::dbFilePath());
    // The marker file exists while the book is open. One still there at the next start would mean
    // that the last run did not close it.
    ASSERT_TRUE(std::filesystem::exists(marker));
    app->setRestartStr("restart");
    app->applicationDidEnterBackground();
    // The exit was only recorded, so the test can go on and look at the marker afterwards.
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(AppTest, SignedInStartAppStartsTheCloudUnlessAnUpdateIsRequired) {
    launchAndActivate();
    mbtest::pump(3);
    nlohmann::json reply = mbtest::signInReply("user-1", "device-1");
    reply["user"]["isVerifiedEmail"] = true;
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    ASSERT_TRUE(CurrentUser::isLogin());

    // With an update required, startApp() goes no further than marking the sync type as "reStart";
    // no sync starts and no spinner shows.
    Config::SetNeedAppUpdate(true);
    calls.clear();
    app->startApp();
    mbtest::pump(1);
    EXPECT_FALSE(called("repeatDataInputAll"));
    EXPECT_EQ(CurrentUser::sycnType().value_or(""), "reStart");
    EXPECT_FALSE(called("syncAll"));
    EXPECT_FALSE(CommonView::isSpinning());

    Config::SetNeedAppUpdate(false);
    app->startApp();
    // The sync is delayed too: not yet after 0.2 s, but running with its spinner by 0.4 s.
    mbtest::pump(0.2);
    EXPECT_FALSE(called("syncAll"));
    mbtest::pump(0.2);
    EXPECT_TRUE(CommonView::isSpinning());
    EXPECT_TRUE(called("syncAll"));
    // The signed-in user is held outside the fixture and would otherwise still be there for later
    // tests.
    CurrentUser::clearCurrentUser();
}

TEST_F(AppTest, BackgroundChoresRunAndTheTaskEndsAfter180Seconds) {
    launchAndActivate();
    ASSERT_EQ(*Util::getUserDefaultStandard(UserSettings::kIsFirstApp).asString(), "YES");
    calls.clear();
    toBackground();
    // The widget figures are computed at once on resigning active, while the upload and the backup
    // may wait for the loop to run, hence the pump(0) before the full list is compared.
    EXPECT_EQ(calls.front(), "calcWidget");  // resigning active
    EXPECT_EQ(*Util::getUserDefaultStandard(UserSettings::kIsFirstApp).asString(), "NO");
    EXPECT_NE(app->bgTask(), 0);
    mbtest::pump(0);
    const std::vector<std::string> chores = {"calcWidget", "deltaUpload", "iCloudAutoBackup"};
    EXPECT_EQ(calls, chores);
    // The task is alive at 179 s and gone at 180 s, where an id of 0 means none. Its end does not
    // end the process, so the exit status is still -1.
    mbtest::pump(179);
    EXPECT_NE(app->bgTask(), 0);
    mbtest::pump(1);
    EXPECT_EQ(app->bgTask(), 0);
    EXPECT_EQ(exitStatus(), -1);
}

// Leaving the program (quit, a script's end, a signal, the window closed)
// runs the phone's leaving steps and their chores before the end.
TEST_F(AppTest, LeavingRunsResignBackgroundAndItsChoresThenTerminates) {
    launchAndActivate();
    mbtest::pump(3);
    calls.clear();
    app->leave();
    const std::vector<std::string> steps = {"calcWidget", "deltaUpload", "iCloudAutoBackup"};
    // No pump comes before this check: leave() has to finish the chores itself, because the
    // program ends right after it.
    EXPECT_EQ(calls, steps);
    EXPECT_EQ(ui::Application::sharedApplication().applicationState(),
              ui::ApplicationState::Background);
    // Left from the background, nothing runs twice.
    calls.clear();
    app->leave();
    EXPECT_TRUE(calls.empty());
}

// A sync that ended well: the due recurring records, then the automatic
// card payment; what they write tells the screens itself, so nothing else
// is posted.
TEST_F(AppTest, CompletedSyncGeneratesDueRecordsThenReloadsTheRecords) {
    launchAndActivate();
    mbtest::pump(3);
    calls.clear();
    posted.clear();
    // The hook records its call in the same list as the services, so comparing the whole list
    // proves the order as well as that nothing ran twice.
    data.onFuncAutoPayment = [this] {
        calls.push_back("funcAutoPayment");
        return false;
    };
    SyncService::current().syncCompleted();
    EXPECT_EQ(calls, (std::vector<std::string>{"repeatDataInputAll", "funcAutoPayment"}));
    EXPECT_TRUE(posted.empty());
}

TEST_F(AppTest, RestartEndsTheProcessOnEnteringTheBackground) {
    launchAndActivate();
    calls.clear();
    EXPECT_TRUE(app->reSetDataAllNotCategory());
    // The reset only leaves the restart text behind; the process ends when the app next enters the
    // background.
    EXPECT_EQ(app->restartStr(), "restart");
    toBackground();
    EXPECT_EQ(exitStatus(), 0);
    // Gives queued background chores a chance to run, to show that the restart left none behind.
    mbtest::pump(0);
    EXPECT_FALSE(called("deltaUpload"));
}

TEST_F(AppTest, ActivationMovesTextFilesFromTheAppGroup) {
    const auto group = fnd::DataHome::group();
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(group / "bank.tsv", "a\tb\n"));
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(group / "NOTE.TXT", "text"));
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(group / "photo.png", "png"));
    // An older file of the same name is already in the documents folder and must be replaced by
    // the one from the group.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(PathUtil::document() / "bank.tsv", "old"));
    launchAndActivate();
    EXPECT_EQ(fnd::FileUtil::readAll(PathUtil::document() / "bank.tsv"), "a\tb\n");
    // The upper-case extension is accepted too, and the file keeps its name as written. The
    // picture is neither moved nor copied.
    EXPECT_EQ(fnd::FileUtil::readAll(PathUtil::document() / "NOTE.TXT"), "text");
    EXPECT_FALSE(fnd::FileUtil::fileExists(group / "bank.tsv"));
    EXPECT_FALSE(fnd::FileUtil::fileExists(group / "NOTE.TXT"));
    EXPECT_TRUE(fnd::FileUtil::fileExists(group / "photo.png"));
    EXPECT_FALSE(fnd::FileUtil::fileExists(PathUtil::document() / "photo.png"));
}

TEST_F(AppTest, LaunchAnimationHoldsTheActivationUntilItEnds) {
    std::function<void()> finish;
    // Returning true tells the delegate that the hook runs the animation. The callback is kept, so
    // the test decides when the animation ends.
    lifetime->onLaunchAnimation = [&](ui::View&, std::function<void()> done) {
        finish = std::move(done);
        return true;
    };
    launch();
    ASSERT_TRUE(app->isDontBecomeActive());
    // This activation comes during the animation and is held back rather than lost.
    app->applicationDidBecomeActive();
    EXPECT_FALSE(called("migration"));
    ASSERT_TRUE(finish);
    finish();
    // Ending the animation carries out the held activation without a second call from the system,
    // and exactly once.
    EXPECT_EQ(count("migration"), 1);
    EXPECT_FALSE(app->isFirstBecomeActive());
}

}  // namespace
}  // namespace apptest
