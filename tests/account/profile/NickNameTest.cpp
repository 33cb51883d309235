// The nickname editor: when Save takes the name, what a taken name and a
// failed check show, and a changed name reaching my page.
#include "AccountTestKit.h"
#include "account/profile/MyPageViewController.h"
#include "account/profile/NickNameViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextField.h"

namespace accounttest {
namespace {

class NickNameTest : public AccountTest {
  public:
    // Needs a signed-in user. Returns null when the editor did not come to the top, so callers
    // assert the result before using it.
    std::shared_ptr<NickNameViewController> openEditor() {
        openMyPage();
        tap(text("sign_email_nickname_short_title"));
        return top<NickNameViewController>();
    }
    // Types the name into the emptied field as a keyboard would.
    void retype(NickNameViewController& editor, const std::string& name) {
        auto field = editor.nickNameField();
        // Emptied first because typing adds to the present text. The short pump at the end lets
        // the editor react to the new name before a test reads the button or the warning.
        field->setText("");
        field->becomeFirstResponder();
        field->typeText(name);
        mbtest::pump(0.1);
    }
};

TEST_F(NickNameTest, SaveTakesOnlyAValidNameOtherThanTheCurrentOne) {
    addUser();
    signIn();
    auto editor = openEditor();
    ASSERT_TRUE(editor) << screenText();
    EXPECT_EQ(editor->nickNameField()->text(), "kim");
    // saves and warns are separate because they are not opposites: the current name "kim" is valid
    // and brings no warning, yet there is nothing to save.
    struct Case {
        const char* name;
        bool saves;
        bool warns;
    };
    const Case cases[] = {
        {"k", false, true},                      // too short
        {"abcdefghijklmnopqrst", false, true},  // 20 characters
        {"ki@m", false, true},                  // a forbidden symbol
        {"ki m", false, true},                  // a space
        {"kim", false, false},                  // the current name
        {"kimchi", true, false},
    };
    for (const auto& c : cases) {
        retype(*editor, c.name);
        EXPECT_EQ(editor->btnNext()->isEnabled(), c.saves) << c.name;
        // The cases share one editor, so this also catches a warning that lingers: "kim" comes
        // right after the refused "ki m" and must find the label empty again.
        EXPECT_EQ(editor->lbl1_sub()->text(), c.warns ? text("sign_email_nickname_alert") : "") << c.name;
    }
}

TEST_F(NickNameTest, ATakenNameStaysWithItsMessageAndAFreeOneReachesMyPage) {
    addUser();
    // The reference points into the fixture's vector, and a further addUser could move its
    // elements. It is therefore taken from the last addUser call and used before another one.
    auto& other = addUser("u2", "lee@example.com");
    other.nickname = "taken";
    refreshUser(other);
    signIn();
    auto editor = openEditor();
    ASSERT_TRUE(editor);
    retype(*editor, "taken");
    tap(text("save_short_text"));
    settle();
    // The same editor must still be on top with its overlay gone, so the person can correct the
    // name in place, as the second half does.
    EXPECT_EQ(top<NickNameViewController>(), editor);
    EXPECT_EQ(editor->lbl1_sub()->text(), text("sign_email_nickname_already"));
    EXPECT_FALSE(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview());

    retype(*editor, "kimchi");
    tap(text("save_short_text"));
    settle();
    EXPECT_EQ(cloud.user("u1")->nickname, "kimchi");
    // The new name is checked in three places: the cloud, the signed-in user's data and the row my
    // page shows. The row would stay at "kim" if the page were not refreshed on return.
    EXPECT_EQ(CurrentUser::nickname(), "kimchi");
    ASSERT_TRUE(top<MyPageViewController>()) << screenText();
    EXPECT_EQ(top<MyPageViewController>()->arrayDataFirst()[0].detailText, "kimchi");
}

TEST_F(NickNameTest, AFailedCheckTakesTheOverlayDownAndToasts) {
    addUser();
    signIn();
    auto editor = openEditor();
    ASSERT_TRUE(editor);
    retype(*editor, "kimchi");
    // Armed just before Save, so the failure meets the name check that the tap starts.
    cloud.failNext("/api/public/nickname/check", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR", "busy"));
    clearToast();
    tap(text("save_short_text"));
    EXPECT_TRUE(waitForToast());
    // There is no settling in between: by the time the toast has text, the overlay must already be
    // down.
    EXPECT_FALSE(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview());
    EXPECT_EQ(top<NickNameViewController>(), editor);
    // The check comes before the change, so a check that failed must leave the stored name as it
    // was.
    EXPECT_EQ(cloud.user("u1")->nickname, "kim");
}

}  // namespace
}  // namespace accounttest
