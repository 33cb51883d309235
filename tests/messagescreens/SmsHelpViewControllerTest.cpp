/*
 * Follows the first paste in a Korean book from the paste button through the help page to the
 * entry screen, then checks that a second paste skips the help. The steps build on each other
 * within one run, because the second paste depends on the help having been shown already.
 */
#include "MessageScreensTestKit.h"
#include "app/MyTabBarController.h"
#include "screenkit/controls/CommonButton.h"
#include "entry/MoneyInputViewCon.h"
#include "messagescreens/SmsHelpViewController.h"
#include "platform/ui/GestureRecognizer.h"

namespace messagescreenstest {
namespace {

class SmsHelpTest : public MessageScreensTest {
  protected:
    SmsHelpTest() : MessageScreensTest("ko_KR") {}
    // Walks the whole chain of presented controllers from the tab bar, so the help is found even
    // when another presented page lies beneath it.
    std::shared_ptr<SmsHelpViewController> shownHelp() {
        auto tabs = app->tabBarViewController();
        for (auto p = tabs ? tabs->presentedViewController() : nullptr; p; p = p->presentedViewController())
            if (auto help = std::dynamic_pointer_cast<SmsHelpViewController>(p)) return help;
        return nullptr;
    }
    // Null when any other screen is on top of the records stack, which the test reads as "no entry
    // screen yet".
    std::shared_ptr<MoneyInputViewCon> entry() {
        return std::dynamic_pointer_cast<MoneyInputViewCon>(app->inputOutputNavi()->topViewController());
    }
};

TEST_F(SmsHelpTest, TheFirstKoreanPasteShowsTheHelpWhoseConfirmStartsThePaste) {
    command("tab 0");
    tap(strings("Paste"));
    auto help = shownHelp();
    ASSERT_TRUE(help) << screenText();
    EXPECT_NE(screenText().find(strings("SMSHelperText")), std::string::npos);
    EXPECT_FALSE(entry());

    ASSERT_TRUE(ui::Touch::tap(*help->btnClose()));
    // Short enough to catch the moment between the two steps: the help has gone, but the paste has
    // not started. The longer pump below lets it start.
    mbtest::pump(0.1);
    EXPECT_FALSE(shownHelp()) << "the help closes at once";
    EXPECT_FALSE(entry());
    mbtest::pump(0.5);
    EXPECT_TRUE(entry()) << "the paste follows the help";

    // Later pastes go straight to the entry screen.
    command("back");
    tap(strings("Paste"));
    EXPECT_FALSE(shownHelp());
    EXPECT_TRUE(entry());
}

}  // namespace
}  // namespace messagescreenstest
