// The password change: the live messages and the button's look, the
// server's answers, the question about the other devices, and that no
// password reaches a log.
#include "AccountTestKit.h"
#include "account/profile/MyPageViewController.h"
#include "account/profile/PWViewController.h"
#include "online/CloudLog.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLSession.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/theme/AppTheme.h"

namespace accounttest {
namespace {

// Eight characters with upper and lower case, digits and a sign, which the form accepts. It has to
// differ from kPassword, or the form would show its same-password message.
constexpr const char* kNewPassword = "Other34?";

// Adds log capture to the account fixture, so that a test can search for a typed password in what
// was logged as well as in what was written to disk.
class PasswordTest : public AccountTest {
  public:
    void SetUp() override {
        AccountTest::SetUp();
        // Every line any layer logs, to look for what was typed.
        level_ = fnd::Log::level();
        // Debug level lets lines below the usual threshold reach the sink too; a password in a
        // debug line would otherwise go unnoticed.
        fnd::Log::setLevel(fnd::Log::Level::Debug);
        // The sink holds a pointer to this fixture, so it may not outlive the test. TearDown
        // replaces it with an empty one.
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            logged_ += std::string(tag) + " " + std::string(message) + "\n";
        });
    }
    void TearDown() override {
        fnd::Log::setSink({});
        fnd::Log::setLevel(level_);
    }
    // Needs a signed-in user. The result is empty when the tap did not lead to the password
    // screen, so the tests assert it before they use it.
    std::shared_ptr<PWViewController> openChange() {
        openMyPage();
        tap(text("sign_email_password_change"));
        return top<PWViewController>();
    }
    // Types into the field as a keyboard would, from an empty field.
    void typeInto(HTextField& field, const std::string& value) {
        // Emptied first because typeText adds to what the field holds; without this the second
        // case of a table would be typed behind the first.
        field.setText("");
        field.becomeFirstResponder();
        field.typeText(value);
        mbtest::pump(0.1);
    }
    // The look is judged by the background colour, not by the enabled state. What an inactive
    // button does when tapped is tested separately through its handler.
    bool active(PWViewController& screen) {
        return screen.btnNext()->backgroundColor() == AppTheme::active();
    }
    // Everything the program wrote to its logs and day logs.
    std::string allLogs() {
        // Joins the lines caught by the sink with the content of the log folder. With the error
        // code argument a missing folder gives an empty loop instead of an exception, and an
        // unreadable file adds nothing.
        std::string text = logged_;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(CloudLog::logFolder(), ec))
            text += fnd::FileUtil::readAll(f.path()).value_or("");
        return text;
    }
    // Reads the file named for the current day only. A missing file counts as empty text, so a
    // search in it finds nothing and the expectation fails in the ordinary way.
    std::string cloudLogText() {
        return fnd::FileUtil::readAll(CloudLog::logFolder() / CloudLog::cloudLogFileName(fnd::Date::now()))
            .value_or("");
    }
    std::string logged_;

  private:
    fnd::Log::Level level_ = fnd::Log::Level::Info;
};

// Types one pair of passwords after another into the same open screen and compares both messages,
// both error looks, the validation and the button after each pair.
TEST_F(PasswordTest, LiveMessagesAndTheButtonFollowWhatIsTyped) {
    addUser();
    signIn();
    auto pw = openChange();
    ASSERT_TRUE(pw) << screenText();
    // The account's password, never the passcode's wording.
    EXPECT_EQ(pw->title(), text("sign_email_password_change"));
    EXPECT_FALSE(shows(text("config4_text5"))) << screenText();
    EXPECT_FALSE(shows(text("config4_text4"))) << screenText();
    EXPECT_FALSE(pw->currentField()->isHidden());
    EXPECT_EQ(pw->lbl1_sub()->text(), text("sign_email_password_guide"));
    typeInto(*pw->currentField(), kPassword);

    // An empty confirmation means that the field is left untouched, and an empty message2 that its
    // label must be blank. The last flag is expected of checkValidation and of the button's colour
    // alike, so the two cannot drift apart.
    struct Case {
        const char* fresh;
        const char* confirmation;
        const char* message1;  // under the new password
        bool newError;
        const char* message2;  // under the confirmation
        bool thirdError;
        bool passes;
    };
    // The rows sit on both sides of the length limits: "Ab1!xyz" has 7 characters and is refused,
    // kNewPassword has 8 and passes; the text ending in "h1" has 19 and passes, the one ending in
    // "h12" has 20 and is refused.
    const Case cases[] = {
        // A valid new password equal to the current one.
        {kPassword, "", "sign_email_password_same", true, "", false, false},
        // One character changed: the guide again, the error look gone.
        {"Secret12?", "", "sign_email_password_guide", false, "", false, false},
        // Too short and too long: the error look, the message unchanged.
        {"Ab1!xyz", "", "sign_email_password_guide", true, "", false, false},
        {"Abcdefgh1!Abcdefgh1", "Abcdefgh1!Abcdefgh1", "sign_email_password_guide", false, "", false, true},
        {"Abcdefgh1!Abcdefgh12", "", "sign_email_password_guide", true, "", false, false},
        // A confirmation that differs, then matches.
        {kNewPassword, "Other34!", "sign_email_password_guide", false, "sign_email_password_incorrect", true, false},
        {kNewPassword, kNewPassword, "sign_email_password_guide", false, "", false, true},
    };
    for (const auto& c : cases) {
        // The old confirmation goes before the new password is typed. Otherwise the 20-character
        // row would be compared with the 19-character confirmation left by the row before it, and
        // a mismatch message could appear.
        pw->thirdField()->setText("");
        typeInto(*pw->newField(), c.fresh);
        if (*c.confirmation) typeInto(*pw->thirdField(), c.confirmation);
        SCOPED_TRACE(std::string(c.fresh) + " / " + c.confirmation);
        EXPECT_EQ(pw->lbl1_sub()->text(), text(c.message1));
        EXPECT_EQ(pw->newField()->isFocusError, c.newError);
        // A blank label is compared with an empty string directly, so that no text is looked up
        // under an empty key.
        EXPECT_EQ(pw->lbl2_sub()->text(), *c.message2 ? text(c.message2) : "");
        EXPECT_EQ(pw->thirdField()->isFocusError, c.thirdError);
        EXPECT_EQ(pw->checkValidation(), c.passes);
        EXPECT_EQ(active(*pw), c.passes);
    }
    // An inactive button does nothing when tapped.
    typeInto(*pw->thirdField(), "nope");
    // The handler is called directly, so its own check is what has to stop the change. "nope" has
    // just broken the matching pair left by the last row.
    pw->didTabBtnChangePw();
    settle();
    EXPECT_EQ(cloud.user("u1")->password, kPassword);
    EXPECT_EQ(top<PWViewController>(), pw);
}

// One faulty reply and the toast it must lead to. The name becomes the last part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct ServerCase {
    const char* name;
    int status;
    const char* code;
    const char* toastKey;  // empty: the generic text of the error
};

class PasswordServerTest : public PasswordTest, public ::testing::WithParamInterface<ServerCase> {};

// Fills in a form that passes the local checks, so that the queued server reply is the one thing
// that can refuse the change.
TEST_P(PasswordServerTest, TheServersAnswerBecomesAToastAndTheScreenStays) {
    const ServerCase& c = GetParam();
    addUser();
    signIn();
    auto pw = openChange();
    ASSERT_TRUE(pw);
    typeInto(*pw->currentField(), kPassword);
    typeInto(*pw->newField(), kNewPassword);
    typeInto(*pw->thirdField(), kNewPassword);
    // Queued before the tap, because it replaces the reply to the next request on this path.
    cloud.failNext("/api/user/password/change", mbtest::FakeCloud::errorReply(c.status, c.code));
    // Removes any earlier toast, which waitForToast could otherwise take for the answer.
    clearToast();
    tap(text("main_currency_exchange"));
    ASSERT_TRUE(waitForToast());
    if (*c.toastKey) {
        EXPECT_EQ(toastText(), text(c.toastKey));
    } else {
        // For an unknown error the wording is left open: there must be some text, and it must not
        // blame the current password.
        EXPECT_FALSE(toastText().empty());
        EXPECT_NE(toastText(), text("sign_email_password_incorrect"));
    }
    EXPECT_EQ(top<PWViewController>(), pw);
    // The typed password stays in the field, so the person can try again without typing it anew.
    EXPECT_EQ(pw->newField()->text(), kNewPassword);
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(allLogs().find(kNewPassword), std::string::npos);
    EXPECT_EQ(allLogs().find(kPassword), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PasswordServerTest,
    ::testing::Values(ServerCase{"NotCorrect", 400, "USER_PASSWORD_NOT_CORRECT", "sign_email_password_incorrect"},
                      ServerCase{"Same", 400, "USER_PASSWORD_SAME", "sign_email_password_same"},
                      ServerCase{"Other", 500, "SERVER_ERROR", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// No reply is queued here: the fake server compares the current password itself. This shows that
// the form sends what was typed, and that a well-formed but wrong password gets past the local
// checks.
TEST_F(PasswordTest, AWrongCurrentPasswordIsRefusedByTheServer) {
    addUser();
    signIn();
    auto pw = openChange();
    ASSERT_TRUE(pw);
    typeInto(*pw->currentField(), "Wrong12!x");
    typeInto(*pw->newField(), kNewPassword);
    typeInto(*pw->thirdField(), kNewPassword);
    clearToast();
    tap(text("main_currency_exchange"));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toastText(), text("sign_email_password_incorrect"));
    EXPECT_EQ(cloud.user("u1")->password, kPassword);
}

struct LogOutAllCase {
    const char* name;
    bool yes;
};

class LogOutAllTest : public PasswordTest, public ::testing::WithParamInterface<LogOutAllCase> {};

// Changes the password, answers the question about the other devices and then asks the server
// whether the token from before the change still works.
TEST_P(LogOutAllTest, AfterAChangeTheOtherDevicesAreSignedOutOnlyOnYes) {
    addUser();
    signIn();
    ASSERT_TRUE(CurrentUser::accessToken());
    // Copied before the change, since a sign-out removes the current token and the probe below
    // needs the old one.
    const std::string oldToken = CurrentUser::accessToken()->reveal();
    auto pw = openChange();
    ASSERT_TRUE(pw);
    typeInto(*pw->currentField(), kPassword);
    typeInto(*pw->newField(), kNewPassword);
    typeInto(*pw->thirdField(), kNewPassword);
    // Submits with the return key from the confirmation field, where the server tests tap the
    // button.
    command("return");
    settle();
    // The password is already changed while the question is still open, so "no" does not undo the
    // change.
    EXPECT_EQ(cloud.user("u1")->password, kNewPassword);
    ASSERT_EQ(alertMessage(), text("cloud_logout_all_desc"));
    tap(text(GetParam().yes ? "yes_text" : "no_text"));
    settle(2);

    net::URLRequest probe(cloud.base() + "/api/user");
    probe.setValue("Bearer " + oldToken, "Authorization");
    // Sent with the old token in a hand-made request, which shows the server's view apart from the
    // app's own state: 401 after "yes", 200 after "no".
    const auto answer = net::URLSession::shared().dataTask(probe);
    ASSERT_TRUE(answer.response);
    if (GetParam().yes) {
        EXPECT_FALSE(CurrentUser::isLogin());
        EXPECT_EQ(answer.response->statusCode, 401);
        EXPECT_NE(cloudLogText().find("completeChangePw logOut"), std::string::npos);
    } else {
        EXPECT_TRUE(CurrentUser::isLogin());
        EXPECT_EQ(answer.response->statusCode, 200);
        EXPECT_TRUE(top<MyPageViewController>()) << screenText();
    }
    EXPECT_EQ(allLogs().find(kNewPassword), std::string::npos);
    EXPECT_EQ(allLogs().find(kPassword), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, LogOutAllTest,
                         ::testing::Values(LogOutAllCase{"Yes", true}, LogOutAllCase{"No", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty password and a Google token the account has no current password to ask for. The
// form must then pass with two fields filled in, and the question about the other devices follows
// as usual.
TEST_F(PasswordTest, AnAccountWithoutEmailSignInSetsOneWithoutTheCurrentPassword) {
    auto& user = addUser("u2", "lee@example.com", "");
    user.providerTokens = {{"google", "g-token"}};
    refreshUser(user);
    signIn("u2");
    auto pw = openChange();
    ASSERT_TRUE(pw);
    EXPECT_TRUE(pw->currentField()->isHidden());
    // Hiding alone would leave a gap in the layout, so the height is checked as well.
    EXPECT_DOUBLE_EQ(pw->currentField()->frame().height(), 0);
    typeInto(*pw->newField(), kNewPassword);
    typeInto(*pw->thirdField(), kNewPassword);
    EXPECT_TRUE(pw->checkValidation());
    tap(text("main_currency_exchange"));
    settle();
    EXPECT_EQ(cloud.user("u2")->password, kNewPassword);
    EXPECT_EQ(alertMessage(), text("cloud_logout_all_desc"));
}

}  // namespace
}  // namespace accounttest
