#include "SignInTestKit.h"
#include "screenkit/base/CloudService.h"
#include "account/signin/AgreeViewController.h"
#include "account/signin/EmailViewController.h"
#include "account/signin/JoinCompleteViewController.h"
#include "account/signin/VerifiedEmailViewController.h"
#include "account/signin/WelComeViewController.h"

namespace signintest {
namespace {

// A person signs up by e-mail from the settings tab, verifies the address,
// signs out and signs in again, all from the console.
TEST_F(SignInTest, APersonSignsUpByEmailVerifiesSignsOutAndSignsIn) {
    openSignIn();
    ASSERT_TRUE(top<WelComeViewController>());
    tap(text("sign_up"));
    tap(text("sign_up_email"));
    ASSERT_TRUE(until([&] { return top<AgreeViewController>() != nullptr; })) << screenText();
    ASSERT_TRUE(until([&] { return sent("/api/public/policy/latest"); }));
    settle();
    tap(text("sign_policy_agree_all"));
    tap(text("next_text"));
    auto form = top<EmailViewController>();
    ASSERT_TRUE(form) << screenText();

    fill(text("sign_email_short_title"), "  New.Person@Example.com ");
    fill(text("sign_email_password_short_title"), "Secret12!");
    EXPECT_EQ(echoes.back(), std::string("type ") + AppConsole::kMask);  // the password never shows
    EXPECT_EQ(screenText().find("Secret12!"), std::string::npos);
    fill(text("sign_email_nickname_big_title"), "newbie");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<VerifiedEmailViewController>() != nullptr; })) << screenText();

    // The address went in lower case and without the spaces.
    const auto body = lastBody("/api/public/user/signup");
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["user"]["email"], "new.person@example.com");
    EXPECT_EQ((*body)["user"]["nickname"], "newbie");
    EXPECT_EQ((*body)["privacyPolicy"]["version"], 6);
    EXPECT_EQ((*body)["servicePolicy"]["version"], 5);
    EXPECT_EQ((*body)["provider"], (nlohmann::json{{"providerId", ""}, {"providerToken", ""}}));
    EXPECT_FALSE((*body)["userDevice"].contains("id"));
    const auto user = cloud.userByEmail("new.person@example.com");
    ASSERT_TRUE(user);
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_TRUE(shows("new.person@example.com")) << screenText();

    // Not yet verified: the screen says so and stays.
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), text("sign_up_email_verify_fail"));
    tap(text("ok_text"));
    // The person opens the mail's link, then goes on.
    cloud.verifyEmail(user->id);
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; })) << screenText();
    EXPECT_EQ(top<JoinCompleteViewController>()->nickName(), "newbie");
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>()->isSyncFinished(); }));
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return presentedStack() == nullptr; })) << screenText();
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_TRUE(CurrentUser::isVerifiedEmail());

    // Signing out (the account screens offer it) leaves the device signed out.
    CloudService::current().cloudLogOut(false);
    ASSERT_TRUE(until([&] { return !CurrentUser::isLogin(); }));
    settle(2);

    // Back in through the log-in box with the new account.
    openSignIn();
    fill(text("sign_email_short_title"), "new.person@example.com");
    fill(text("sign_email_password_short_title"), "Secret12!");
    command("return");
    ASSERT_TRUE(until([&] { return CurrentUser::isLogin() && presentedStack() == nullptr; })) << screenText();
    EXPECT_EQ(CurrentUser::userId(), user->id);
    EXPECT_EQ(CurrentUser::nickname(), "newbie");
    EXPECT_EQ(lastBody("/api/auth/login")->value("email", ""), "new.person@example.com");
}

}  // namespace
}  // namespace signintest
