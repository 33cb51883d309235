/*
 * Drives the list of kept message texts, opened by a long press on the records tab's paste button.
 * Texts enter through Util::keepSmsPaste or the clipboard and are checked in two places: the
 * stored array, oldest first, and the open list, newest first. SetUp must switch message reading
 * on beforehand, as the list is reached through a button that may be hidden. Timing matters
 * throughout, because the press, the highlight and the closing of pages all run on the pumped
 * clock.
 */
#include "MessageScreensTestKit.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HActionSheet.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Util.h"
#include "messagescreens/SmsSaveViewController.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "app/MyTabBarController.h"
#include "records/InOutRootViewController.h"

namespace messagescreenstest {
namespace {

// The line break matters: the first test expects the date to appear on screen, but not directly
// after a break.
constexpr const char* kOld = "[Mira Card] 1,200.00 USD at CORNER DELI\n03/14 09:12";
constexpr const char* kShared = "Mira Bank: USD 45.00 spent at CITY BOOKS";
constexpr const char* kCopied = "Card *1234 USD 8.75 at CAFE ROMA";

class SmsSaveTest : public MessageScreensTest {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs with message
    // reading still off.
    void SetUp() override {
        MessageScreensTest::SetUp();
        openMore(strings("Copy-Paste Settings"));
        auto settings = top<SmsSettingViewCon>();
        ASSERT_TRUE(settings);
        tap(text("copyAndPasteStr"));
        ASSERT_TRUE(settings->openSheet());
        // Row 1 is "On"; the pump then lets the choice take effect before a test starts.
        settings->openSheet()->selectRow(1);
        mbtest::pump(0.5);
    }
    // The list over the records tab, opened by a long press on the paste button.
    std::shared_ptr<SmsSaveViewController> openList() {
        command("tab 0");
        // A held finger on the paste button; the test's clock moves the hold on.
        auto root = std::dynamic_pointer_cast<InOutRootViewController>(app->inputOutputNavi()->viewControllers().front());
        // A missing or hidden button ends in null, so the caller's ASSERT fails instead of the
        // press being sent to nothing.
        if (!root || !root->buttonInputSms || root->buttonInputSms->isHidden()) return nullptr;
        const ui::Rect b = root->buttonInputSms->bounds();
        auto finger = ui::Touch::begin(*root->buttonInputSms, {b.midX(), b.midY()});
        if (!finger) return nullptr;
        mbtest::pump(0.6);  // past the 0.5 s hold, before the highlight ends
        finger->end();
        mbtest::pump(0.1);
        return shownList();
    }
    // The list is not presented itself but sits on top of a presented navigation controller, so
    // each controller in the chain is first tried as one.
    std::shared_ptr<SmsSaveViewController> shownList() {
        auto tabs = app->tabBarViewController();
        for (auto p = tabs ? tabs->presentedViewController() : nullptr; p; p = p->presentedViewController())
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(p))
                if (auto list = std::dynamic_pointer_cast<SmsSaveViewController>(nav->topViewController())) return list;
        return nullptr;
    }
    // Reads the shared defaults directly, bypassing the list, so a test can tell what was saved
    // from what is shown. A missing key counts as an empty array.
    static std::vector<std::string> stored() {
        return group().stringArrayForKey("textClipMulti").value_or(std::vector<std::string>{});
    }
    static fnd::Pasteboard& board() { return fnd::Pasteboard::generalPasteboard(); }
    // Goes through Background first so that becoming Active is a real change of state, with a turn
    // of the run loop between the two.
    static void becomeActive() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Background);
        mbtest::pump(0);
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        mbtest::pump(0.5);
    }
};

TEST_F(SmsSaveTest, OpeningTheListCollectsTheCopiedTextOnceAndShowsNewestFirst) {
    ASSERT_EQ(Util::keepSmsPaste(kOld), Util::SmsPasteKept::Appended);
    ASSERT_EQ(Util::keepSmsPaste(kShared), Util::SmsPasteKept::Appended);
    ASSERT_TRUE(board().setString(kCopied));

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arrayTempSmsMulti(), (std::vector<std::string>{kCopied, kShared, kOld}));
    EXPECT_EQ(list->addCount(), 1) << "the new text is highlighted";
    EXPECT_EQ(board().string().value_or(""), "") << "the copied text leaves the clipboard";
    EXPECT_EQ(stored(), (std::vector<std::string>{kOld, kShared, kCopied}));
    EXPECT_NE(screenText().find("03/14 09:12"), std::string::npos) << screenText();
    EXPECT_EQ(screenText().find("DELI\n03/14"), std::string::npos) << "a row shows its text in one run";
    mbtest::pump(1);
    EXPECT_EQ(list->addCount(), 0) << "the highlight ends";

    // The same text copied again is not kept twice.
    ASSERT_TRUE(board().setString(kCopied));
    // Collects again on the open list without a new press. The duplicate leaves the store at three
    // texts, yet the clipboard is still emptied.
    list->autoSmsSaveReload();
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_EQ(board().string().value_or(""), "");
}

TEST_F(SmsSaveTest, ADeleteKeepsTextsAnotherProgramAddedWhileTheListWasOpen) {
    ASSERT_EQ(Util::keepSmsPaste(kOld), Util::SmsPasteKept::Appended);
    ASSERT_EQ(Util::keepSmsPaste(kShared), Util::SmsPasteKept::Appended);
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->arrayTempSmsMulti().size(), 2u);

    // The share program parks a text while the list shows the older two.
    ASSERT_EQ(Util::keepSmsPaste(kCopied), Util::SmsPasteKept::Appended);
    // Row 0 is kShared in the list as shown, while the newest stored text is by now kCopied. A
    // delete that applied the row number to the fresh store would remove the wrong text; the right
    // result keeps kOld and kCopied.
    list->tabSmsSaveBtnDelete(0);  // the newest shown: kShared
    mbtest::pump(0.5);
    EXPECT_EQ(stored(), (std::vector<std::string>{kOld, kCopied}));
    EXPECT_EQ(list->arrayTempSmsMulti(), (std::vector<std::string>{kCopied, kOld}));
}

TEST_F(SmsSaveTest, ComingBackShowsParkedTextsButLeavesTheClipboardAlone) {
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->arrayTempSmsMulti().empty());
    ASSERT_EQ(Util::keepSmsPaste(kShared), Util::SmsPasteKept::Appended);
    // Set only after the list is open, as opening it would have collected this text.
    ASSERT_TRUE(board().setString(kCopied));
    becomeActive();
    EXPECT_EQ(list->arrayTempSmsMulti(), std::vector<std::string>{kShared});
    EXPECT_EQ(board().string().value_or(""), kCopied) << "the clipboard is read only when the person opens the list";
}

TEST_F(SmsSaveTest, TheInputButtonClosesTheListAndOpensTheEntryScreenOnTheFirstText) {
    ASSERT_EQ(Util::keepSmsPaste(kShared), Util::SmsPasteKept::Appended);
    auto list = openList();
    ASSERT_TRUE(list);
    // No row is picked first, so the button has to work on the first text by itself.
    ASSERT_TRUE(ui::Touch::tap(*list->buttonInput()));
    mbtest::pump(1);
    EXPECT_FALSE(shownList());
    EXPECT_TRUE(std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController()));
}

}  // namespace
}  // namespace messagescreenstest
