/*
 * Checks the tip about pasting in two ways: under the message settings of the running program, and
 * as a bare view whose taps are counted. The Korean fixture differs from the English one only in
 * the locale handed to the kit, and that alone decides whether the settings page has a footer. The
 * hand-built case reads its result back from UserSettings, so it needs no settings page.
 */
#include "MessageScreensTestKit.h"
#include "foundation/UserSettings.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"

namespace messagescreenstest {
namespace {

class KoreanBook : public MessageScreensTest {
  protected:
    KoreanBook() : MessageScreensTest("ko_KR") {}
};

TEST_F(KoreanBook, TheMessageSettingsShowTheTipWithoutItsCloseRowAndItsLinkOpensTheHelpPage) {
    openMore(strings("Copy-Paste Settings"));
    auto page = top<SmsSettingViewCon>();
    ASSERT_TRUE(page);
    auto tip = std::dynamic_pointer_cast<ShortcutSmsHelp>(page->tableSubView()->tableFooterView());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->frame().height(), SmsSettingViewCon::kShortcutTipHeight);
    EXPECT_TRUE(tip->btnClose()->isHidden());
    EXPECT_TRUE(tip->btnNotShow()->isHidden());
    // Lower than the 120 of the hand-built tip below, because both buttons of the close row are
    // hidden here.
    EXPECT_EQ(tip->contentView()->frame().height(), 85);

    ASSERT_TRUE(ui::Touch::tap(*tip->subTitle1()));
    mbtest::pump(0.5);
    EXPECT_TRUE(page->presentedViewController()) << "the help page on pasting opens";
}

TEST_F(KoreanBook, ClosingTheTipWithTheBoxTickedMarksItReadForGood) {
    // The unticked pass has to come first. It leaves the flag on, so the second pass still starts
    // with the tip enabled; a ticked pass turns the flag off, and a pass after it would fail its
    // starting check.
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        int links = 0, closes = 0;
        auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 400});
        auto tip = std::make_shared<ShortcutSmsHelp>(ui::Rect{0, 0, 390, 200}, [&](int) { ++links; });
        tip->setIsShowBtnNotShow(true);
        tip->setShortcutSmsHelpCloseHandler([&] { ++closes; });
        holder->addSubview(tip);
        // Lays the views out now, since the height is read and the taps land before the run loop
        // turns.
        holder->layoutIfNeeded();
        EXPECT_EQ(tip->contentView()->frame().height(), 120);
        EXPECT_TRUE(UserSettings::IsShowInputShortcutTip());
        if (ticked) ASSERT_TRUE(ui::Touch::tap(*tip->btnNotShow()));
        ASSERT_TRUE(ui::Touch::tap(*tip->btnClose()));
        EXPECT_FALSE(tip->superview());
        EXPECT_EQ(closes, 1);
        // Neither the box nor the close button may count as a tap on the link.
        EXPECT_EQ(links, 0);
        EXPECT_EQ(UserSettings::IsShowInputShortcutTip(), !ticked);
    }
}

using EnglishBook = MessageScreensTest;

TEST_F(EnglishBook, TheMessageSettingsShowNoTip) {
    openMore(strings("Copy-Paste Settings"));
    auto page = top<SmsSettingViewCon>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->tableSubView()->tableFooterView());
}

}  // namespace
}  // namespace messagescreenstest
