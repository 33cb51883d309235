/*
 * Types codes into the running app to test the passcode screen in its different modes, the lock at
 * start, the waits after wrong codes, biometric answers and the passcode settings page. The screen
 * is met in two roles: as the lock, read from app->passViewCon() after restart(), and as a screen
 * presented over the more tab, read from presentedPasscode(). The passcode row, the keychain item,
 * the retry count and the biometric switch live outside the screens and carry over from one step
 * to the next, so table tests set or clear what they need for each case. Waits and lock delays are
 * passed with clock.advance() instead of sleeping.
 */
#include <filesystem>
#include <fstream>

#include "SettingsTestKit.h"
#include "screenkit/controls/HNumberPad.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "support/ErrorLogCheck.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "settings/PasscodeRetryRule.h"
#include "settings/NotiSettingViewController.h"
#include "settings/PasswordSetViewCon.h"
#include "settings/SettingsCodes.h"
#include "storage/StoreStack.h"
#include "screenkit/base/Navigator.h"

namespace settingstest {
namespace {

namespace Mode = mb::settings::PasswordViewType;

// A file that cannot be read gives an empty text, in which no digits are found either. Callers
// therefore check that the text is not empty before they trust a failed search.
std::string fileText(const std::filesystem::path& path) {
    return fnd::FileUtil::readAll(path).value_or("");
}

class PasscodeTest : public SettingsTest {
  protected:
    std::string lockPrompt() {
        auto s = std::dynamic_pointer_cast<PasswordViewCon>(app->passViewCon());
        return s ? s->topLabel()->text() : std::string();
    }
    // Empty when no passcode screen is locking the app, so a match with a real message also shows
    // that the lock is there.
    std::string lockMessage() {
        auto s = std::dynamic_pointer_cast<PasswordViewCon>(app->passViewCon());
        return s ? s->bottomLabel()->text() : std::string();
    }
};

// Follows one passcode from creation through a restart, five wrong codes and the wait to the
// unlock, while recording the log to show that neither the code nor the wrong guesses are written
// to it.
TEST_F(PasscodeTest, PersonSetsAPasscodeQuitsStartsUnlocksAndFailsFiveTimes) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local vector, so it has to be taken off before the test
    // ends.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view message) {
        logged.push_back(std::string(tag) + ": " + std::string(message));
    });
    openMore(text("config_button_text4"));
    ASSERT_TRUE(presentedPasscode());
    EXPECT_EQ(presentedPasscode()->passWordViewType(), Mode::Create);
    // The first entry stores nothing; it changes the prompt from config4_text3 to config4_text4
    // and waits for the same code again.
    type("1357");
    EXPECT_EQ(presentedPasscode()->topLabel()->text(), text("config4_text4"));
    type("1357");
    EXPECT_FALSE(presentedPasscode()) << "the second entry stores and closes";
    EXPECT_FALSE(top<PasswordSetViewCon>()) << "creating calls no delegate";

    // Only the hash is kept: the row says so, the keychain item holds no digits of it.
    EXPECT_EQ(passcodeRow()->Data(), std::string(mb::EtcDataType::kPasscodeInKeychain));
    const std::string item = fileText(fnd::Keychain::itemPath("appPasscode", "hash"));
    EXPECT_FALSE(item.empty());
    EXPECT_EQ(item.find("1357"), std::string::npos);
    EXPECT_TRUE(EtcRepository().passcodeMatches(fnd::Secret("1357")));

    // After the restart the lock has to work from the stored hash, not from anything the creating
    // screen still held.
    restart();
    EXPECT_TRUE(lockShown());
    EXPECT_FALSE(app->isPassWordPass());
    // Stops one short of the limit: with five free tries, codes one to four give the plain error
    // and the next one starts the wait.
    for (int i = 1; i < mb::settings::PasscodeRetryRule::kFreeTries; ++i) {
        type("0000");
        EXPECT_EQ(lockMessage(), text("passcode_error")) << "try " << i;
    }
    type("0000");  // the fifth: the wait shows
    EXPECT_EQ(lockMessage(), "Too many tries. Try again in 30 s.");
    EXPECT_FALSE(app->isPassWordPass());
    // After five wrong codes even the right one waits.
    type("1357");
    EXPECT_FALSE(app->isPassWordPass());
    // The clock has not moved, so the message still says 30: the refused try neither shortened nor
    // lengthened the wait.
    EXPECT_NE(lockMessage().find("30"), std::string::npos) << lockMessage();
    // One second past the 30 second wait; the same code that was refused now unlocks and sets the
    // failed count back to 0.
    clock.advance(31);
    type("1357");
    EXPECT_TRUE(app->isPassWordPass());
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(mb::settings::PasscodeRetryRule::failedTries(), 0);

    fnd::Log::setSink({});
    for (const auto& line : logged) {
        EXPECT_EQ(line.find("1357"), std::string::npos) << line;
        EXPECT_EQ(line.find("0000"), std::string::npos) << line;
    }
}

TEST_F(PasscodeTest, WaitsGrowAfterFiveWrongCodesAndSurviveAQuit) {
    using mb::settings::PasscodeRetryRule;
    // Four wrong codes cost nothing, the fifth costs 30 seconds, the sixth 60, and by the twelfth
    // the wait is an hour.
    EXPECT_EQ(PasscodeRetryRule::waitAfter(4), 0);
    EXPECT_EQ(PasscodeRetryRule::waitAfter(5), 30);
    EXPECT_EQ(PasscodeRetryRule::waitAfter(6), 60);
    EXPECT_EQ(PasscodeRetryRule::waitAfter(12), 3600);
    setPasscode("2468");
    restart();
    // Each turn steps just past the wait it caused: 1 second after tries one to four, 31 after the
    // fifth. Without that the sixth code would fall inside a wait.
    for (int i = 1; i <= 5; ++i) {
        type("1111");
        clock.advance(PasscodeRetryRule::waitAfter(i) + 1);
    }
    // The sixth wrong code: the next try waits a minute, also after a quit.
    type("1111");
    EXPECT_EQ(PasscodeRetryRule::failedTries(), 6);
    // The sixth wait is 60 seconds, so more than 55 means it has hardly run down. The same bound
    // after the restart shows that quitting does not clear it.
    EXPECT_GT(PasscodeRetryRule::secondsToWait(), 55);
    restart();
    EXPECT_GT(PasscodeRetryRule::secondsToWait(), 55);
    EXPECT_TRUE(lockShown());
    EXPECT_FALSE(app->isPassWordPass());
    type("2468");
    EXPECT_FALSE(app->isPassWordPass());
    // 50 of the 60 seconds have gone, so the right code is still refused. The further 10 complete
    // the minute, which also shows that refused tries do not start the wait again.
    clock.advance(50);
    type("2468");
    EXPECT_FALSE(app->isPassWordPass());
    clock.advance(10);
    type("2468");
    EXPECT_TRUE(app->isPassWordPass());
}

TEST_F(PasscodeTest, DeleteKeyDropsTheLastDigit) {
    setPasscode("1234");
    struct Case {
        std::vector<std::string> keys;
        bool unlocks;
    };
    // The key "#-1" deletes. In the first case 1, 9, delete leaves 1, and 2, 3, 4 complete 1234.
    // The next two press delete with no digits left, which must do nothing. The last one ends as
    // 2341 and stays locked.
    const Case cases[] = {
        {{"1", "9", "#-1", "2", "3", "4"}, true},
        {{"#-1", "1", "2", "3", "4"}, true},
        {{"1", "2", "#-1", "#-1", "#-1", "1", "2", "3", "4"}, true},
        {{"9", "#-1", "2", "3", "4", "1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // A new start per case gives a lock with no digits entered. No confirming key is tapped
        // afterwards: the fourth digit submits the code.
        restart();
        ASSERT_TRUE(lockShown());
        for (const auto& key : c.keys) tap(key);
        EXPECT_EQ(app->isPassWordPass(), c.unlocks);
    }
}

// After a mismatch the same screen goes back to its first prompt with an error below it, and
// nothing is stored. The second entry is not taken as a new first one, so 2468 has to be typed
// twice.
TEST_F(PasscodeTest, MismatchedSecondEntryStartsTheCreationAgain) {
    openMore(text("config_button_text4"));
    type("1111");
    type("2222");
    auto screen = presentedPasscode();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->passWordViewType(), Mode::Create);
    EXPECT_EQ(screen->bottomLabel()->text(), text("passcode_error"));
    EXPECT_EQ(screen->topLabel()->text(), text("config4_text3"));
    EXPECT_FALSE(EtcRepository().passcodeRow());
    type("2468");
    type("2468");
    EXPECT_FALSE(presentedPasscode());
    EXPECT_TRUE(EtcRepository().passcodeMatches(fnd::Secret("2468")));
}

TEST_F(PasscodeTest, ModeTable) {
    struct Case {
        int mode;
        const char* titleKey;
        const char* promptKey;
        bool biometrics;
    };
    // In this table the biometric button belongs to confirming the current passcode and to
    // removing it. Creating, changing and the resets ask for typed digits even though the device
    // offers Face ID.
    const Case cases[] = {
        {Mode::ConfirmCurrent, "config_button_text4", "config4_text4", true},
        {Mode::Create, "config4_text1", "config4_text3", false},
        {Mode::Change, "config4_text5", "config4_text5", false},
        {Mode::Remove, "config4_text2", "config4_text4", true},
        {Mode::ResetAll, "reset_all", "config4_text4", false},
        {Mode::ResetAllAndPhotos, "reset_all", "config4_text4", false},
        {Mode::ResetRecords, "config_button_text4", "config4_text4", false},
        {Mode::ResetAndChangeMainCurrency, "config_button_text4", "config4_text4", false},
    };
    setPasscode("1357", "3600");
    // With "cancel" as the answer, no mode can be confirmed by Face ID while its labels are being
    // read.
    setBiometrics("faceID", true, "cancel");
    command("tab 3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto screen = PasswordViewCon::initPasswordViewCon(c.mode);
        moreNavi()->presentViewController(BaseViewController::getModalNavi(screen), false);
        mbtest::pump(0.5);
        EXPECT_EQ(screen->title(), text(c.titleKey));
        EXPECT_EQ(screen->topLabel()->text(), text(c.promptKey));
        EXPECT_EQ(screen->touchIdBtn()->isHidden(), !c.biometrics);
        EXPECT_EQ(screen->numberPad()->superview(), screen->view());
        // Each screen is closed before the next case presents its own on the same navigation
        // controller.
        tap("\uF00D");  // the close button
        EXPECT_FALSE(presentedPasscode());
    }

    // Biometrics stand in for the code where they are offered.
    setBiometrics("faceID", true, "match");
    openMore(text("config_button_text4"));
    tap("Face ID");
    auto page = top<PasswordSetViewCon>();
    ASSERT_TRUE(page) << "confirmed by Face ID";
    tap(text("config4_text2"));
    tap("Face ID");
    EXPECT_FALSE(EtcRepository().passcodeRow()) << "removed by Face ID";
}

TEST_F(PasscodeTest, APasscodeThatCannotBeKeptKeepsTheScreenOpen) {
    // The failed save is expected to log errors under these two tags.
    mbtest::ExpectedErrorLog keychain("Keychain");
    mbtest::ExpectedErrorLog repository("EtcRepository");
    // The keychain folder's place is taken by a file.
    std::filesystem::remove_all(fnd::DataHome::keychain());
    // The unnamed stream closes at the end of this statement, so the file is in place before the
    // first digit. No item can then be created below that path.
    std::ofstream(fnd::DataHome::keychain()) << "not a folder";
    openMore(text("config_button_text4"));
    type("2468");
    type("2468");
    auto screen = presentedPasscode();
    ASSERT_TRUE(screen) << "nothing closes as if it had saved";
    // The failure has its own message, distinct from that of a mismatch, and the screen remains in
    // Create mode. No passcode row may appear, because a row without its hash would describe a
    // passcode that nobody can enter.
    EXPECT_EQ(screen->bottomLabel()->text(), text("passcode_not_saved"));
    EXPECT_EQ(screen->passWordViewType(), Mode::Create);
    EXPECT_FALSE(EtcRepository().passcodeRow());
}

TEST_F(PasscodeTest, ConfirmationModesAskForThePasscodeWhileOneIsSet) {
    struct Case {
        int mode;
        bool passcodeSet;
        const char* entry;
        bool confirms;
        const char* titleKey;
    };
    // Without a passcode the number 8064 confirms and other digits do not. Once a passcode is set,
    // that code alone confirms, and 8064 is refused like any wrong entry.
    const Case cases[] = {
        {Mode::ResetAll, false, "8064", true, "reset_all"},
        {Mode::ResetAll, false, "1357", false, "reset_all"},
        {Mode::ResetAllAndPhotos, true, "1357", true, "reset_all"},
        {Mode::ResetAllAndPhotos, true, "8064", false, "reset_all"},
        {Mode::ResetRecords, false, "8064", true, "config_button_text4"},
        // The fixed number never stands in for a passcode that is set.
        {Mode::ResetRecords, true, "8064", false, "config_button_text4"},
        {Mode::ResetRecords, true, "1357", true, "config_button_text4"},
        {Mode::ResetRecordsAndPhotos, true, "8064", false, "config_button_text4"},
        {Mode::ResetRecordsAndPhotos, true, "1357", true, "config_button_text4"},
        {Mode::ChangeMainCurrency, true, "1357", true, "config_button_text4"},
        {Mode::ResetAndChangeMainCurrency, false, "8064", true, "config_button_text4"},
    };
    command("tab 3");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.passcodeSet ? " with passcode, " : " without, ") + c.entry);
        // Set again for each case, because the table mixes both states within one running app.
        EtcRepository().updatePassword(fnd::Secret(c.passcodeSet ? "1357" : ""));
        bool confirmed = false;
        Navigator::current().confirmWithPasscode(*moreNavi(), c.mode, [&] { confirmed = true; });
        mbtest::pump(0.5);
        auto screen = presentedPasscode();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->title(), text(c.titleKey));
        EXPECT_EQ(screen->topLabel()->text(),
                  c.passcodeSet ? text("config4_text4") : "Enter the number '8064' to confirm.");
        // The prompt is drawn whole inside the screen.
        screen->view()->layoutIfNeeded();
        // Without a passcode the prompt is a whole sentence, longer than the usual label. The
        // frame is valid after the layout above; it must have height, lie within the screen's
        // width and not be cut off.
        const ui::Rect prompt = screen->topLabel()->frame();
        EXPECT_GT(prompt.height(), 0);
        EXPECT_GE(prompt.minX(), 0);
        EXPECT_LE(prompt.maxX(), screen->view()->bounds().width());
        EXPECT_FALSE(screen->topLabel()->displayedLayout().truncated);
        type(c.entry);
        EXPECT_EQ(confirmed, c.confirms);
        EXPECT_EQ(presentedPasscode() == nullptr, c.confirms);
        if (!c.confirms) {
            // ResetAll answers a wrong entry with a sentence of its own; the other modes that fail
            // in this table share passcode_error.
            EXPECT_EQ(screen->bottomLabel()->text(), c.mode == Mode::ResetAll
                                                         ? "Numbers did not match. Try again."
                                                         : text("passcode_error"));
            // A refused entry leaves the screen open. It has to go before the next case, also
            // because its callback refers to this turn's local flag.
            screen->dismissViewControllerAnimated(false);
            mbtest::pump(0.5);
        }
        // Wrong entries of one case must not count toward a wait in the following ones.
        mb::settings::PasscodeRetryRule::passed();
    }
}

TEST_F(PasscodeTest, BiometricAnswersOfTheDeviceFile) {
    struct Case {
        const char* kind;
        bool allowed;
        const char* answer;
        bool switchedOff;  // the person turned biometric unlocking off
        bool unlocks;
        bool button;
        int touchIdType;
    };
    // Unlocking takes a matching answer, permission and the switch left on. A cancelled, fallback
    // or unmatched answer keeps the button for another go, while refused permission, no sensor or
    // the switch turned off hides it. The last column is 1 after a match, 2 after cancel or
    // fallback, and 0 in the other cases.
    const Case cases[] = {
        {"faceID", true, "match", false, true, true, 1},
        {"touchID", true, "match", false, true, true, 1},
        {"faceID", true, "cancel", false, false, true, 2},
        {"touchID", true, "fallback", false, false, true, 2},
        {"faceID", true, "noMatch", false, false, true, 0},
        {"faceID", false, "match", false, false, false, 0},
        {"none", true, "match", false, false, false, 0},
        {"faceID", true, "match", true, false, false, 0},
    };
    setPasscode("1357");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.answer + (c.allowed ? "" : " refused") +
                     (c.switchedOff ? " switched off" : ""));
        setBiometrics(c.kind, c.allowed, c.answer);
        // The stored value is inverted: 1 means that biometric unlocking is off and 0 that it is
        // on.
        defaults().setInteger(c.switchedOff ? 1 : 0, mb::settings::kTouchIdSetKey);
        // The device's answer and the switch are set before this start, because the lock asks for
        // biometrics as it comes up, without a tap.
        restart();
        mbtest::pump(0.5);
        EXPECT_EQ(app->isPassWordPass(), c.unlocks);
        auto screen = std::dynamic_pointer_cast<PasswordViewCon>(app->passViewCon());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->getTouchIDType(), c.touchIdType);
        // The button is checked just for cases that stay locked; after a match the lock has
        // already been passed.
        if (!c.unlocks) {
            EXPECT_EQ(screen->touchIdBtn()->isHidden(), !c.button);
            if (c.button) {
                EXPECT_EQ(screen->touchIdBtn()->currentTitle().value_or(""),
                          std::string(c.kind) == "faceID" ? "Face ID" : "Touch ID");
            }
            type("1357");  // the code always works
            EXPECT_TRUE(app->isPassWordPass());
        }
    }
}

TEST_F(PasscodeTest, GoingToTheBackgroundClosesEveryModeButTheLock) {
    setPasscode("1357", "3600");
    command("tab 3");
    for (int mode : {Mode::ConfirmCurrent, Mode::Create, Mode::Change, Mode::Remove, Mode::ResetAll,
                     Mode::ResetRecords, Mode::ChangeMainCurrency}) {
        SCOPED_TRACE(mode);
        auto screen = PasswordViewCon::initPasswordViewCon(mode);
        moreNavi()->presentViewController(BaseViewController::getModalNavi(screen), false);
        mbtest::pump(0.5);
        ASSERT_TRUE(presentedPasscode());
        toBackground();
        // Checked before the app returns, so the screen must close on the way out and not on
        // coming back.
        EXPECT_FALSE(presentedPasscode());
        toForeground();
        EXPECT_TRUE(EtcRepository().passcodeRow()) << "closing removes nothing";
    }
    // The lock stays over the window through the background.
    restart();
    ASSERT_TRUE(lockShown());
    toBackground();
    EXPECT_TRUE(lockShown());
}

// Both pages must be gone while the app is still in the background. Getting back to the passcode
// settings then takes opening them again, which asks for the code.
TEST_F(PasscodeTest, GoingToTheBackgroundLeavesThePasscodeAndReminderPages) {
    setPasscode("1357", "3600");
    openMore(text("config_button_text4"));
    type("1357");
    ASSERT_TRUE(top<PasswordSetViewCon>());
    toBackground();
    EXPECT_FALSE(top<PasswordSetViewCon>());
    toForeground();
    openMore(text("notification_daily_check_title"));
    ASSERT_TRUE(top<NotiSettingViewController>());
    toBackground();
    EXPECT_FALSE(top<NotiSettingViewController>());
}

TEST_F(PasscodeTest, LockDelayChosenOnThePasscodeSettings) {
    setPasscode("1357");
    openMore(text("config_button_text4"));
    ASSERT_TRUE(presentedPasscode());
    EXPECT_EQ(presentedPasscode()->passWordViewType(), Mode::ConfirmCurrent);
    type("1357");
    auto page = top<PasswordSetViewCon>();
    ASSERT_TRUE(page);
    // Path "10" is the "immediately" choice and "12" is five minutes, which the row stores as
    // "300" seconds.
    EXPECT_EQ(page->selectedPath(), "10");
    tap(text("after_5_min"));
    EXPECT_EQ(passcodeRow()->zData(), "300");
    EXPECT_EQ(page->selectedPath(), "12");

    struct Case {
        double away;
        bool locks;
    };
    // One second on either side of the 300 second delay: after 299 the app is still open, after
    // 301 the lock is up and takes the code.
    for (const Case c : {Case{299, false}, Case{301, true}}) {
        SCOPED_TRACE(c.away);
        toBackground();
        clock.advance(c.away);
        toForeground();
        EXPECT_EQ(lockShown(), c.locks);
        if (c.locks) type("1357");
        EXPECT_TRUE(app->isPassWordPass());
    }
}

TEST_F(PasscodeTest, PasscodeSettingsRowsAndRemoval) {
    setPasscode("1357");
    // Opening the page asks for the code each time, so this works just while 1357 is set and has
    // to be followed by back() before it is called again.
    auto open = [&] {
        openMore(text("config_button_text4"));
        type("1357");
        return top<PasswordSetViewCon>();
    };
    // A delay that is not a choice shows as "immediately" and stays stored.
    passcodeRow()->setZData("120");
    EtcRepository().updateEtc(passcodeRow(), false);
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->selectedPath(), "10");
    EXPECT_EQ(passcodeRow()->zData(), "120");
    back();

    struct Case {
        const char* kind;
        bool allowed;
        const char* rowText;  // empty: no biometric row
        const char* afterTap;
        bool opensSettings;
    };
    // With permission, a tap flips the row from On to Off. Refused, the row reads Off, and a tap
    // opens the system settings and leaves the stored switch alone. Without a sensor there is no
    // row to tap.
    const Case cases[] = {
        {"faceID", true, "Face ID - On", "Face ID - Off", false},
        {"touchID", true, "Touch ID - On", "Touch ID - Off", false},
        {"touchID", false, "Face ID - Off", "Face ID - Off", true},
        {"none", true, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.allowed ? "" : " refused"));
        setBiometrics(c.kind, c.allowed);
        // The tap in an allowed case leaves this at 1, so it goes back to 0 for the next one.
        defaults().setInteger(0, mb::settings::kTouchIdSetKey);
        page = open();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->showsBiometricRow(), *c.rowText != 0);
        if (*c.rowText) {
            tap(c.rowText);
            EXPECT_TRUE(shows(c.afterTap));
            const auto& opened = ui::Application::sharedApplication().openedURLs();
            // Looks at the last opened URL. The refused case stands after the two that expect no
            // settings URL, an order to keep, since nothing here empties that list.
            EXPECT_EQ(!opened.empty() && opened.back() == ui::Application::kOpenSettingsURLString,
                      c.opensSettings);
            EXPECT_EQ(defaults().integerForKey(mb::settings::kTouchIdSetKey), c.opensSettings ? 0 : 1);
        }
        back();
    }

    // Removing: the code is asked, the row cleared, biometrics back on, the page gone.
    defaults().setInteger(1, mb::settings::kTouchIdSetKey);
    page = open();
    tap(text("config4_text2"));
    type("1357");
    // The repository reports no passcode, yet the settings row itself remains, emptied, with its
    // delay back at "0". The keychain item is deleted as a file.
    EXPECT_FALSE(EtcRepository().passcodeRow());
    EXPECT_EQ(passcodeRow()->Data(), "");
    EXPECT_EQ(passcodeRow()->zData(), "0");
    EXPECT_FALSE(std::filesystem::exists(fnd::Keychain::itemPath("appPasscode", "hash")));
    EXPECT_EQ(defaults().integerForKey(mb::settings::kTouchIdSetKey), 0);
    EXPECT_FALSE(top<PasswordSetViewCon>());
}

}  // namespace
}  // namespace settingstest
