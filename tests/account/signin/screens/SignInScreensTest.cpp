/*
 * Drives the sign-in and sign-up screens by taps and console commands against a fake cloud, and
 * checks the screen as well as the requests the server received. E-mail, Google, Apple and Kakao
 * each enter by their own way, then either sign in or meet in the shared agreement and form.
 * Faults are queued on the server before the action that should meet them. The later tests cover
 * the password reset, the address verification, the wait for the first sync and the stopped
 * sign-ups.
 */
#include "support/CloudStandIn.h"
#include "SignInTestKit.h"
#include "account/signin/AgreeViewController.h"
#include "account/signin/EmailViewController.h"
#include "account/signin/JoinCompleteViewController.h"
#include "account/signin/JoinTypeSelectViewController.h"
#include "account/signin/SocialWeblLoginViewController.h"
#include "account/signin/VerifiedEmailViewController.h"
#include "account/signin/WelComeViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewQuery.h"
#include "platform/ui/WebView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/theme/AppTheme.h"

namespace signintest {
namespace {

using nlohmann::json;

// An identity token whose payload holds the claims (unsigned: only the
// server checks a token).
std::string tokenWith(const json& claims) {
    // Tokens use the URL form of Base64, so '+' becomes '-', '/' becomes '_' and the padding is
    // dropped. With standard Base64 the payload could not be read for some claims.
    std::string payload = fnd::Base64::encode(claims.dump());
    for (char& c : payload) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!payload.empty() && payload.back() == '=') payload.pop_back();
    return "eyJhbGciOiJub25lIn0." + payload + ".sig";
}

// Puts an account on the fake server. An empty password together with a provider token makes an
// account that can sign in through that provider only.
void addUser(mbtest::FakeCloud& cloud, const std::string& id, const std::string& email,
             const std::string& password, std::map<std::string, std::string> providers = {}) {
    mbtest::FakeCloud::User u;
    u.id = id;
    u.email = email;
    u.password = password;
    // The nickname follows from the id, so "u1" becomes "nicku1". The duplicate check of the form
    // relies on this.
    u.nickname = "nick" + id;
    u.providerTokens = std::move(providers);
    cloud.addUser(u);
}

// Agrees to everything and goes on to the form.
void agreeAll(SignInTest& t) {
    // Works for every way into the sign-up, since they all pass the agreement. It returns void
    // because the ASSERT macros require that.
    ASSERT_TRUE(t.until([&] { return t.top<AgreeViewController>() != nullptr; })) << t.screenText();
    // The screen appears before its policy list has arrived. Going on too early would be refused,
    // as no policy would be chosen yet.
    ASSERT_TRUE(t.until([&] { return !t.top<AgreeViewController>()->policies().servicePolicyLang.value_or("").empty(); }));
    t.tap(SignInTest::text("sign_policy_agree_all"));
    t.tap(SignInTest::text("next_text"));
    ASSERT_TRUE(t.top<EmailViewController>()) << t.screenText();
}

// Goes through the refusals of the e-mail sign-in on one open screen. Known reasons appear under
// the fields; any other failure becomes a toast.
TEST_F(SignInTest, TheEmailSignInShowsTheServersReasonsUnderTheFields) {
    addUser(cloud, "u1", "kim@example.com", "Secret12!");
    addUser(cloud, "u2", "park@example.com", "", {{"google", "g-2"}});
    openSignIn();
    auto screen = top<WelComeViewController>();
    ASSERT_TRUE(screen);
    // With a field empty the button does nothing.
    fill(text("sign_email_short_title"), "kim@example.com");
    // (The bar's title shows the same text: the button is the one tapped.)
    ASSERT_TRUE(ui::ViewQuery::tap(*screen->btnLogin()));
    // Gives a wrongly sent request time to arrive; without the wait the check that nothing was
    // sent would prove little.
    settle();
    EXPECT_FALSE(sent("/api/auth/login"));
    EXPECT_EQ(screen->btnLogin()->backgroundColor(), AppTheme::highlightWhite());

    // Without a fault the fake server judges the address and password itself; with one, the queued
    // reply is used although the password is right.
    struct Case {
        const char* name;
        std::string email, password;
        std::optional<mbtest::HttpReply> fault;
        const char* inline_;  // the text under the fields, or null for a toast
    };
    // A wrong password and an unknown address share one text, so the screen does not tell whether
    // an address is registered.
    const Case cases[] = {
        {"wrong password", "kim@example.com", "Wrong12!", std::nullopt, "cloud_fail_login"},
        {"unknown address", "nobody@example.com", "Secret12!", std::nullopt, "cloud_fail_login"},
        {"user error", "kim@example.com", "Secret12!", mbtest::FakeCloud::errorReply(400, "USER_ERROR"), "cloud_fail_login"},
        {"locked", "kim@example.com", "Secret12!", mbtest::FakeCloud::errorReply(423, "USER_LOCKED"), "cloud_fail_login_lock"},
        {"a provider's account", "park@example.com", "Secret12!", std::nullopt, "cloud_fail_login_social_provider"},
        {"server down", "kim@example.com", "Secret12!", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a text left by the row before cannot satisfy this one; the first three
        // rows expect the same message.
        screen->lblError()->setText("");
        screen->fieldEmail()->setText(c.email);
        screen->fieldPw()->setText(c.password);
        if (c.fault) cloud.failNext("/api/auth/login", *c.fault);
        // Forgets the earlier requests, as sent would otherwise be true before this row has sent
        // anything.
        cloud.server().clearRequests();
        ASSERT_TRUE(ui::ViewQuery::tap(*screen->btnLogin()));
        // Waits for the overlay to go as well: the request is recorded before its answer has been
        // handled on screen.
        ASSERT_TRUE(until([&] { return sent("/api/auth/login") && !CommonView::loadingOverlay()->superview(); }));
        settle();
        EXPECT_FALSE(CurrentUser::isLogin());
        if (c.inline_) {
            EXPECT_EQ(screen->lblError()->text(), text(c.inline_));
        } else {
            EXPECT_EQ(screen->lblError()->text(), "");
            EXPECT_NE(toast(), "");
        }
    }
    // The password went to the server as typed and is never on screen.
    EXPECT_EQ(lastBody("/api/auth/login")->value("password", ""), "Secret12!");
    EXPECT_EQ(screenText().find("Secret12!"), std::string::npos);
}

// First a cancelled attempt, then a successful one from the same screen, which also shows that
// cancelling leaves nothing behind that blocks the next try.
TEST_F(SignInTest, AGoogleSignInSignsInOrLeadsToTheSignUpWithTheGoogleAddress) {
    addUser(cloud, "u1", "kim@gmail.example", "", {{"google", "g-known"}});
    openSignIn();
    // Cancelled on the sheet: nothing is sent, nothing shown.
    command("provider google cancel");
    tap("google");
    EXPECT_FALSE(sent("/api/auth/login/google/t"));
    EXPECT_FALSE(auth::GoogleSignIn::sharedInstance().hasPreviousSignIn());
    EXPECT_EQ(toast(), "");
    // The attempt is recorded even though it was cancelled. This proves that the tap did reach the
    // provider, and that the silence is not just a missed button.
    ASSERT_FALSE(auth::ProviderSignIn::calls().empty());
    EXPECT_EQ(auth::ProviderSignIn::calls().back().provider, auth::Provider::Google);

    // An account the server knows signs in.
    command("provider google g-known kim@gmail.example");
    // The console echo hides the argument, as it contains the provider's token.
    EXPECT_EQ(echoes.back(), std::string("provider google ") + AppConsole::kMask);
    tap("google");
    ASSERT_TRUE(until([&] { return CurrentUser::isLogin() && presentedStack() == nullptr; })) << screenText();
    EXPECT_EQ(CurrentUser::userId(), "u1");
    EXPECT_EQ(lastBody("/api/auth/login/google/t")->value("token", ""), "g-known");
}

// The server does not know this token, so the sign-in turns into a sign-up that carries the
// provider's address and token along.
TEST_F(SignInTest, ANewGoogleAccountSignsUpWithItsAddressReadOnly) {
    openSignIn();
    command("provider google g-new lee@gmail.example");
    tap("google");
    agreeAll(*this);
    auto form = top<EmailViewController>();
    EXPECT_EQ(form->fieldEmail()->text(), "lee@gmail.example");
    // The address came from the provider and must not be changed, or it would no longer belong to
    // the token that is sent with it.
    EXPECT_FALSE(form->fieldEmail()->isEnabled());
    EXPECT_FALSE(form->fieldPassword()->isHidden());
    fill(text("sign_email_password_short_title"), "Secret12!");
    fill(text("sign_email_nickname_big_title"), "lee");
    tap(text("next_text"));
    // The provider vouches for the address: straight to the completed screen.
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; })) << screenText();
    const auto body = lastBody("/api/public/user/signup");
    // The whole object is compared, so an extra field in it would fail the test too.
    EXPECT_EQ((*body)["provider"], (json{{"providerId", "google"}, {"providerToken", "g-new"}}));
    EXPECT_EQ((*body)["user"]["email"], "lee@gmail.example");
    EXPECT_EQ((*body)["user"]["password"], "Secret12!");
}

// Tries three credentials in turn: a token without an address, a credential of another kind, and a
// token with an address. The first two must end before the server is asked.
TEST_F(SignInTest, AnAppleSignInTakesTheAddressFromTheTokenOrSendsNothing) {
    openSignIn();
    // No address anywhere: a toast, and the server hears nothing.
    command("provider apple " + tokenWith({{"sub", "a1"}}));
    tap("apple");
    // The toast is built from the same template with the error number filled in, so the test holds
    // in any language of the app.
    EXPECT_EQ(toast(), fnd::format(text("error_msg_template"), "-8793"));
    // Checked before the later attempts, because sent looks at all requests since the start of the
    // test.
    EXPECT_FALSE(sent("/api/auth/login/apple/t"));
    // A credential of another kind ends the attempt quietly.
    command("provider apple other");
    tap("apple");
    EXPECT_FALSE(sent("/api/auth/login/apple/t"));
    EXPECT_FALSE(top<AgreeViewController>());

    // The token's address only fills the form; the token goes to the server.
    const std::string token = tokenWith({{"sub", "a2"}, {"email", "x9@privaterelay.appleid.com"}});
    command("provider apple " + token);
    tap("apple");
    agreeAll(*this);
    auto form = top<EmailViewController>();
    // Address and password are both hidden here, which leaves the nickname as the one thing to
    // fill in.
    EXPECT_TRUE(form->fieldEmail()->isHidden());
    EXPECT_TRUE(form->fieldPassword()->isHidden());
    EXPECT_TRUE(form->btnShowPw()->isHidden());
    fill(text("sign_email_nickname_big_title"), "apple1");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; })) << screenText();
    const auto body = lastBody("/api/public/user/signup");
    // An empty password is sent, as the form never asked for one; the address comes from the
    // token's claims.
    EXPECT_EQ((*body)["user"]["password"], "");
    EXPECT_EQ((*body)["user"]["email"], "x9@privaterelay.appleid.com");
    EXPECT_EQ((*body)["provider"], (json{{"providerId", "apple"}, {"providerToken", token}}));
    // The address is checked for duplicates even though the person cannot see or edit it.
    EXPECT_TRUE(sent("/api/public/email/check"));
}

// Three refusals from the server, each shown as an alert. None of them may lead on to the
// agreement, because the account exists already.
TEST_F(SignInTest, ProviderAnswersOfTheServerShowTheirAlerts) {
    openSignIn();
    struct Case {
        const char* code;
        const char* message;
    };
    for (const Case& c : {Case{"USER_LOGIN_LOCAL", "cloud_fail_login_only_email"},
                          Case{"USER_ONLY_SOCIAL", "cloud_fail_login_diff_provider"},
                          Case{"USER_DIFFERENT_PROVIDER", "cloud_fail_login_diff_provider"}}) {
        SCOPED_TRACE(c.code);
        cloud.failNext("/api/auth/login/google/t", mbtest::FakeCloud::errorReply(400, c.code));
        command("provider google g-1 a@gmail.example");
        tap("google");
        ASSERT_TRUE(until([&] { return alert() != nullptr; })) << screenText();
        EXPECT_EQ(alert()->message(), text(c.message));
        // Dismissed before the next round, whose wait would otherwise end at once on the old
        // alert.
        tap(text("ok_text"));
        EXPECT_FALSE(top<AgreeViewController>());
    }
}

// Walks through the web page step by step: its own buttons, a refused dialog, a link, two
// addresses that must not end the sign-in, and finally the one that does.
TEST_F(SignInTest, TheKakaoPageEndsOnlyAtTheServersRedirect) {
    addUser(cloud, "u1", "kim@kakao.example", "", {{"kakao", "k-1"}});
    openSignIn();
    tap("kakao");
    // The web page sits in a navigation controller of its own, presented over the sign-in stack.
    // The cast gives null when another screen is there, and the next line stops the test.
    auto web = std::dynamic_pointer_cast<SocialWeblLoginViewController>(
        presentedStack() ? std::dynamic_pointer_cast<ui::NavigationController>(presentedStack()->presentedViewController())
                               ->topViewController()
                         : nullptr);
    ASSERT_TRUE(web) << screenText();
    // The first history entry is the address the page was opened with, whatever has been loaded
    // since.
    EXPECT_EQ(web->webView()->backForwardList().front(), cloud.base() + "/api/auth/login/kakao?from=ios");
    // The page says what Kakao's step asks and offers to go on or cancel.
    EXPECT_TRUE(shows(text("sign_in_web_step_kakao"))) << screenText();
    tap(text("sign_in_web_continue"));
    EXPECT_TRUE(shows(text("sign_in_web_waiting"))) << screenText();
    // Going on changes what the page shows but does not load another address.
    EXPECT_EQ(web->webView()->url(), cloud.base() + "/api/auth/login/kakao?from=ios");
    // The page's confirm is refused; a link opens in place.
    bool confirmed = true;
    // The variable starts as true, so the check below fails both when the confirm is accepted and
    // when the answer never comes.
    web->webView()->runConfirm("allow?", [&](bool yes) { confirmed = yes; });
    EXPECT_FALSE(confirmed);
    web->webView()->activateLink("https://kauth.kakao.example/oauth/authorize?x=1");
    settle();
    EXPECT_EQ(web->webView()->url(), "https://kauth.kakao.example/oauth/authorize?x=1");
    // Another host cannot hand over a sign-up token; "denied" alone does not close.
    command("redirect https://evil.example/api/auth/x?code=USER_NEED_SIGN_UP&signUpToken=evil");
    command("redirect " + cloud.base() + "/api/auth/denied?x=1");
    // The page must still be open after both redirects: the first has the wrong host, the second
    // the right host but a query without a known result.
    EXPECT_TRUE(presentedStack()->presentedViewController());
    EXPECT_FALSE(web->signUpToken());
    EXPECT_EQ(echoes.back(), std::string("redirect ") + AppConsole::kMask);

    // The server's redirect for a new account leads to the sign-up.
    command("redirect " + cloud.base() + "/api/auth/kakao/done?code=USER_NEED_SIGN_UP&email=choi@kakao.example&signUpToken=sut-9");
    // Reaching the agreement shows that the redirect closed the web page and carried the new
    // account on.
    agreeAll(*this);
    auto form = top<EmailViewController>();
    EXPECT_EQ(form->provider, "kakao");
    EXPECT_EQ(form->fieldEmail()->text(), "choi@kakao.example");
    fill(text("sign_email_password_short_title"), "Secret12!");
    fill(text("sign_email_nickname_big_title"), "choi");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; })) << screenText();
    // A web sign-up sends the sign-up token from the redirect in place of a provider token, which
    // the app never gets on this path.
    EXPECT_EQ((*lastBody("/api/public/user/signup"))["provider"],
              (json{{"providerId", "kakao"}, {"signUpToken", "sut-9"}}));
}

// Cancel on the provider's page closes it and leaves the person signed out.
TEST_F(SignInTest, TheProviderPageCancels) {
    openSignIn();
    tap("kakao");
    ASSERT_TRUE(shows(text("sign_in_web_step_kakao"))) << screenText();
    tap(text("cancel_text"));
    settle();
    EXPECT_FALSE(shows(text("sign_in_web_step_kakao"))) << screenText();
    EXPECT_FALSE(CurrentUser::isLogin());
}

// The redirect holds both an authCode and the code for a new account. The authCode has to win, so
// the person is signed in and no agreement appears.
TEST_F(SignInTest, TheKakaoCodeSignsIn) {
    addUser(cloud, "u1", "kim@kakao.example", "", {{"kakao", "k-1"}});
    cloud.addSignInCode("code-1", "u1");
    openSignIn();
    tap("kakao");
    command("redirect " + cloud.base() + "/api/auth/kakao/done?authCode=code-1&code=USER_NEED_SIGN_UP");
    ASSERT_TRUE(until([&] { return CurrentUser::isLogin() && presentedStack() == nullptr; })) << screenText();
    EXPECT_EQ(lastBody("/api/auth/token/code")->value("code", ""), "code-1");
}

// Ticks the rows one at a time to show that the button looks ready before the age is confirmed,
// and that the age is asked for when it is tapped.
TEST_F(SignInTest, TheAgreementNeedsTheAgeAndCarriesTheMarketingConsent) {
    openSignIn();
    tap(text("sign_up"));
    tap(text("sign_up_email"));
    // Waits for the policy list too, since the page addresses and the language read below come
    // from it.
    ASSERT_TRUE(until([&] { return top<AgreeViewController>() && top<AgreeViewController>()->policies().servicePolicyLang; }));
    auto agree = top<AgreeViewController>();
    EXPECT_EQ(agree->arrayDataFirst()[1].contentUrl, cloud.base() + "/terms");
    tap(text("sign_policy_service"));
    tap(text("sign_policy_privacy"));
    EXPECT_EQ(agree->btnNext()->backgroundColor(), AppTheme::active());
    tap(text("next_text"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), text("sign_policy_age_desc"));
    tap(text("ok_text"));
    // The alert must leave the person on the same agreement screen, with the ticks made so far.
    EXPECT_EQ(top<AgreeViewController>(), agree);
    tap(text("sign_policy_age"));
    tap(text("sign_policy_app_push"));
    // The row that agrees to all turns on by itself once the other four are ticked; nobody tapped
    // it.
    EXPECT_TRUE(agree->arrayDataFirst()[0].isCheck);
    tap(text("next_text"));
    auto form = top<EmailViewController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->marketingConsent);
    EXPECT_EQ(form->privacyPolicyLang, "ko");
    // Back and forward again: the list is not fetched twice.
    goBack();
    ASSERT_EQ(top<AgreeViewController>(), agree);
    int fetches = 0;
    // Each comparison adds 1 for a matching request and 0 otherwise. Counting before and after the
    // round trip avoids fixing how many fetches the opening itself needs.
    for (const auto& r : cloud.server().requests()) fetches += r.path == "/api/public/policy/latest";
    tap(text("next_text"));
    ASSERT_TRUE(top<EmailViewController>());
    goBack();
    settle();
    int again = 0;
    for (const auto& r : cloud.server().requests()) again += r.path == "/api/public/policy/latest";
    EXPECT_EQ(again, fetches);
}

// Without policies there is nothing to agree to, so the screen closes itself and the person is
// back at the start of the sign-in.
TEST_F(SignInTest, AFailedPolicyListClosesTheAgreement) {
    openSignIn();
    cloud.failNext("/api/public/policy/latest", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    tap(text("sign_up"));
    tap(text("sign_up_email"));
    ASSERT_TRUE(until([&] { return sent("/api/public/policy/latest"); }));
    settle(2);
    EXPECT_TRUE(top<WelComeViewController>()) << screenText();
    // A loading overlay left behind would block the screen below, so a failed request has to
    // remove it as well.
    EXPECT_FALSE(CommonView::loadingOverlay()->superview());
}

// Checks the messages while typing, then the server's duplicate checks, which run one after the
// other: address first, then nickname, then the sign-up itself.
TEST_F(SignInTest, TheFormChecksWhileTypingAndAsksTheServerForDuplicates) {
    addUser(cloud, "u1", "kim@example.com", "Secret12!");
    openSignIn();
    tap(text("sign_up"));
    tap(text("sign_up_email"));
    agreeAll(*this);
    auto form = top<EmailViewController>();
    fill(text("sign_email_short_title"), "kim@");
    EXPECT_EQ(form->subLabel(EmailViewController::kTagEmail)->text(), text("sign_email_error"));
    type("example.com");
    EXPECT_EQ(form->subLabel(EmailViewController::kTagEmail)->text(), "");
    fill(text("sign_email_password_short_title"), "short");
    EXPECT_EQ(form->subLabel(EmailViewController::kTagPassword)->text(), text("sign_email_password_guide"));
    // Completes "short" to "shortWord12", which the password rules accept, so that the next tap is
    // stopped by the server checks alone.
    type("Word12");
    fill(text("sign_email_nickname_big_title"), "nicku1");  // the nickname of u1
    // The taken address is found first; nothing is signed up.
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return sent("/api/public/email/check"); }));
    settle();
    EXPECT_EQ(form->emailError(), text("sign_email_duplicated"));
    EXPECT_TRUE(form->fieldEmail()->isFocusError);
    // The nickname is taken as well, but the chain stops at the address and does not ask about it.
    EXPECT_FALSE(sent("/api/public/nickname/check"));
    // A free address with a taken nickname marks only the nickname.
    form->fieldEmail()->setText("other@example.com");
    // The text was set by the program, so the form is told of the change as it would be after
    // typing; this also clears the address error.
    form->textFieldDidChange(*form->fieldEmail());
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return sent("/api/public/nickname/check"); }));
    settle();
    EXPECT_EQ(form->emailError(), "");
    EXPECT_EQ(form->nickNameError(), text("sign_email_nickname_already"));
    // Holds for both attempts, as the request list has not been cleared since the start of the
    // test.
    EXPECT_FALSE(sent("/api/public/user/signup"));
    EXPECT_FALSE(CommonView::loadingOverlay()->superview());
    // Leaving the form forgets the address and the password.
    goBack();
    // The form object is still held by the test after it was left, which is why its fields can be
    // read here.
    EXPECT_EQ(form->fieldEmail()->text(), "");
    EXPECT_EQ(form->fieldPassword()->text(), "");
}

// Three requests in turn: an unknown address, a failing server and a success. The first answers
// under the field, the second by a toast, the third by an alert that leads back to the start.
TEST_F(SignInTest, ThePasswordResetSaysWhereTheMailWent) {
    openSignIn();
    tap(text("sign_email_password_search"));
    auto form = top<EmailViewController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->btnShowPw()->isHidden());
    EXPECT_TRUE(form->fieldPassword()->isHidden());
    fill(text("sign_email_short_title"), " Lee@Example.com");
    cloud.failNext("/api/public/password/sendResetPwEmail", mbtest::FakeCloud::errorReply(404, "NOT_EXIST_EMAIL"));
    tap(text("sign_email_password_find_email"));
    ASSERT_TRUE(until([&] { return !form->emailError().empty(); }));
    EXPECT_EQ(form->emailError(), text("sign_email_password_not_exist_email"));
    cloud.failNext("/api/public/password/sendResetPwEmail", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    tap(text("sign_email_password_find_email"));
    ASSERT_TRUE(until([&] { return toast() == text("sign_email_password_send_fail"); }));
    // Puts the focus in the field, so that the return key submits from there instead of the
    // button.
    tap(text("sign_email_short_title"));
    command("return");
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), text("sign_email_password_send_done"));
    EXPECT_EQ(cloud.resetMails(), std::vector<std::string>{"lee@example.com"});
    tap(text("ok_text"));
    ASSERT_TRUE(until([&] { return top<WelComeViewController>() != nullptr; }));
}

// Signs up by e-mail to reach the verification screen, then tries sending again with success and
// with a failure, and finally both answers to the closing question.
TEST_F(SignInTest, TheVerificationSendsAgainAndCanSignOut) {
    openSignIn();
    tap(text("sign_up"));
    tap(text("sign_up_email"));
    agreeAll(*this);
    fill(text("sign_email_short_title"), "v@example.com");
    fill(text("sign_email_password_short_title"), "Secret12!");
    fill(text("sign_email_nickname_big_title"), "vee");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<VerifiedEmailViewController>() != nullptr; }));
    ASSERT_TRUE(CurrentUser::userId());
    // A copy, because the mails are compared by user id and the stored one disappears at the
    // sign-out.
    const std::string id = *CurrentUser::userId();
    // The sign-up itself has already sent one mail; the repeat below makes it two.
    EXPECT_EQ(cloud.verificationMails(), std::vector<std::string>{id});
    // Looks for the text without its first 3 and last 4 characters, hence the length minus 7. Of a
    // text of 20 characters, the 13 from index 3 to 15 would be left.
    tap(text("sign_up_email_resend_verify").substr(3, text("sign_up_email_resend_verify").size() - 7));
    ASSERT_TRUE(until([&] { return alert() != nullptr; })) << screenText();
    EXPECT_EQ(alert()->message(), text("sign_up_email_resend_verify_email_complete"));
    EXPECT_EQ(cloud.verificationMails().size(), 2u);
    tap(text("ok_text"));
    cloud.failNext("/api/user/email/verify/resend", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    // Calls the handler directly, so the failure is tested without searching for the link text
    // again.
    top<VerifiedEmailViewController>()->didTabBtnReRequest();
    ASSERT_TRUE(until([&] { return toast() == text("cloud_fail"); }));
    // The question box is built once, whatever the layouts.
    auto screen = top<VerifiedEmailViewController>();
    // Laying out twice more would add a second box if the screen did not check for an existing
    // one; the boxes are counted by their tag.
    screen->viewDidLayoutSubviews();
    screen->viewDidLayoutSubviews();
    int boxes = 0;
    for (const auto& v : screen->secondView()->subviews()) boxes += v->tag() == VerifiedEmailViewController::kQuestionBoxTag;
    EXPECT_EQ(boxes, 1);

    // Close: "no" keeps the person signed in; "sign out" signs out.
    screen->close();
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    tap(text("no_text"));
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(top<VerifiedEmailViewController>(), screen);
    screen->close();
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    tap(text("cloud_logout"));
    ASSERT_TRUE(until([&] { return !CurrentUser::isLogin() && presentedStack() == nullptr; })) << screenText();
}

// The sync is held open by the test, so that the state during the wait can be checked without
// depending on time.
TEST_F(SignInTest, TheCompletedScreenWaitsForItsOwnSync) {
    std::function<void()> finish;
    // Hides the fixture's member of the same name for the rest of this test. It takes over the
    // cloud service, while the fake server goes on answering the requests.
    mbtest::CloudStandIn cloud;
    // Keeps the callback instead of calling it. The screen goes on waiting until the test calls
    // finish.
    cloud.onSyncAllThen = [&](std::function<void()> done) { finish = std::move(done); };
    openSignIn();
    command("provider google g-7 seven@gmail.example");
    tap("google");
    agreeAll(*this);
    fill(text("sign_email_password_short_title"), "Secret12!");
    fill(text("sign_email_nickname_big_title"), "seven");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; }));
    auto done = top<JoinCompleteViewController>();
    EXPECT_TRUE(done->navigationItem()->hidesBackButton());
    // Proves that the screen has started its sync; calling an empty function below would throw.
    ASSERT_TRUE(finish);
    // The tap is expected to fail on the disabled button, so run is used and its result is
    // checked.
    EXPECT_FALSE(run("tap " + text("next_text")).ok);  // still waiting
    EXPECT_EQ(top<JoinCompleteViewController>(), done);
    EXPECT_FALSE(done->btnNext()->isEnabled());
    finish();  // the sync ends (whatever it ended with)
    settle();
    EXPECT_TRUE(done->btnNext()->isEnabled());
    EXPECT_FALSE(CommonView::loadingOverlay()->superview());
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return presentedStack() == nullptr; }));
    EXPECT_TRUE(CurrentUser::isLogin());
}

// A signed-in person whose address is still unverified is asked at the
// cloud start, and continues once the mail's link was opened.
TEST_F(SignInTest, TheCloudStartAsksAnUnverifiedPersonToVerify) {
    // Built by hand instead of with the helper above, which has no argument for the unverified
    // address.
    mbtest::FakeCloud::User u;
    u.id = "u5";
    u.email = "late@example.com";
    u.password = "Secret12!";
    u.nickname = "late";
    u.isVerifiedEmail = false;
    cloud.addUser(u);
    // Takes over the server's sign-in reply without any screen, so the person is signed in before
    // the cloud start looks at the address.
    ASSERT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply("u5")));
    app->cloudStart();
    ASSERT_TRUE(until([&] { return top<VerifiedEmailViewController>() != nullptr; })) << screenText();
    EXPECT_TRUE(shows("late@example.com"));
    // The verification happens on the server alone; the tap that follows makes the app ask for the
    // new state.
    cloud.verifyEmail("u5");
    tap(text("next_text"));
    ASSERT_TRUE(until([&] { return top<JoinCompleteViewController>() != nullptr; })) << screenText();
    EXPECT_EQ(top<JoinCompleteViewController>()->nickName(), "late");
}

// Outside the cloud languages the notice host can stop sign-ups.
class SignInStoppedTest : public SignInTest {
  public:
    // The notice file has to be in place before a test opens the sign-in, which fetches it. The
    // region matters too: the file is looked up under "/en".
    SignInStoppedTest() : SignInTest("en_US") {
        cloud.setNoticeFile("/en/join.json", {{"isJoinStop", true}, {"joinStopMsg", ""}});
    }
};

// With a stop notice but no text, the sign-up button does nothing at all, while a provider sign-in
// that would need a sign-up still shows its alert.
TEST_F(SignInStoppedTest, AnEmptyStopMessageLeavesTheSignUpButtonSilent) {
    // Opens the sign-in through the notification that other parts of the app can post.
    fnd::NotificationCenter::defaultCenter().post("WelComeViewController");
    ASSERT_TRUE(until([&] { return top<WelComeViewController>() != nullptr; }));
    // The stop flag is known only after the notice has arrived, so the test waits for it before it
    // taps anything.
    ASSERT_TRUE(until([&] { return sent("/notice/en/join.json"); }));
    settle();
    EXPECT_TRUE(CurrentUser::isJoinStop());
    auto screen = top<WelComeViewController>();
    EXPECT_TRUE(screen->btnKakao()->isHidden());
    tap(text("sign_up"));
    EXPECT_FALSE(presentedStack()->presentedViewController());
    // Neither a sheet nor an empty alert may come up from the button.
    EXPECT_FALSE(alert());
    // A provider sign-in that needs a sign-up still shows the (empty) notice.
    command("provider google g-new new@gmail.example");
    tap("google");
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "");
    // The alert takes the place of the agreement, so a new account cannot get past the stop
    // through a provider.
    EXPECT_FALSE(top<AgreeViewController>());
}

}  // namespace
}  // namespace signintest
