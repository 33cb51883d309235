// A person at the console: from the settings tab to my page, a new
// nickname, a new password, and the account deleted, with taps and typing
// only.
#include "AccountTestKit.h"
#include "account/profile/DeleteMeViewController.h"
#include "account/profile/MyPageViewController.h"
#include "account/profile/NickNameViewController.h"
#include "account/profile/PWViewController.h"

namespace accounttest {
namespace {

class ConsolePathTest : public AccountTest {};

TEST_F(ConsolePathTest, ChangeTheNicknameThenThePasswordThenDeleteTheAccount) {
    addUser();
    signIn();
    command("tab 3");
    tap("kim");
    settle();
    ASSERT_TRUE(top<MyPageViewController>()) << screenText();

    // The nickname: the field holds the current one; the person adds to it.
    tap(text("sign_email_nickname_short_title"));
    ASSERT_TRUE(top<NickNameViewController>()) << screenText();
    tap("kim");
    type("chi");
    tap(text("save_short_text"));
    settle();
    ASSERT_TRUE(top<MyPageViewController>()) << screenText();
    EXPECT_TRUE(shows("kimchi"));
    EXPECT_EQ(cloud.user("u1")->nickname, "kimchi");

    // The password: the current one has the focus; return moves on and
    // finally sends.
    tap(text("sign_email_password_change"));
    ASSERT_TRUE(top<PWViewController>()) << screenText();
    type(kPassword);
    command("return");
    type("Other34?");
    command("return");
    type("Other34?");
    command("return");
    settle();
    EXPECT_EQ(cloud.user("u1")->password, "Other34?");
    ASSERT_EQ(alertMessage(), text("cloud_logout_all_desc")) << screenText();
    tap(text("no_text"));
    settle();
    ASSERT_TRUE(top<MyPageViewController>()) << screenText();
    EXPECT_TRUE(CurrentUser::isLogin());

    // The deletion: agree, then the new password once more.
    tap(text("deleteMe"));
    ASSERT_TRUE(top<DeleteMeViewController>()) << screenText();
    tap(text("cloud_delete_me_allow_all_desc"));
    tap(text("do_delete_me"));
    ASSERT_TRUE(presentedScreen<PWViewController>()) << screenText();
    type("Other34?");
    tap(text("ok_text"));
    ASSERT_TRUE(waitFor([&] { return alertMessage() == text("cloud_delete_me_complete"); })) << screenText();
    tap(text("ok_text"));
    settle(2);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(cloud.user("u1"));
    EXPECT_FALSE(top<MyPageViewController>());
    EXPECT_FALSE(shows("kimchi")) << screenText();
}

}  // namespace
}  // namespace accounttest
