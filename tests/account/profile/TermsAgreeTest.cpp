// Terms and consents: the marketing consent goes to the server, the stored
// profile follows the server's answer, and the sheet shows it next time.
#include "AccountTestKit.h"
#include "account/profile/TermsAgreeViewController.h"
#include "screenkit/controls/HActionSheet.h"

namespace accounttest {
namespace {

// Reaches the marketing sheet through the terms screen, which has to be on top already.
class TermsAgreeTest : public AccountTest {
  public:
    // Returns null when the terms screen is not on top, so the tests assert the result before they
    // read the selection.
    std::shared_ptr<HActionSheet> openSheet() {
        tap(text("cloud_my_page_marketing"));
        auto terms = top<TermsAgreeViewController>();
        return terms ? terms->marketingSheet() : nullptr;
    }
};

// Goes from agree to disagree and back. Both directions are needed, since a sheet that always
// marked one row would pass a single check.
TEST_F(TermsAgreeTest, AChoiceIsSentThenTheProfileIsRefreshedAndMarkedNextTime) {
    auto& user = addUser();
    user.marketingConsent = true;
    refreshUser(user);
    signIn();
    openMyPage();
    tap(text("cloud_my_page_terms_agree"));
    ASSERT_TRUE(top<TermsAgreeViewController>()) << screenText();
    EXPECT_TRUE(shows(text("config_button_text13")));
    EXPECT_TRUE(shows(text("cloud_my_page_privacy")));

    auto sheet = openSheet();
    ASSERT_TRUE(sheet) << screenText();
    EXPECT_EQ(sheet->selectedIndex(), TermsAgreeViewController::kSheetAgree);
    tap(text("cloud_policy_disagree"));
    settle();
    EXPECT_FALSE(cloud.user("u1")->marketingConsent);
    // Checked beside the server's value: the stored profile is a separate copy and has to be
    // refreshed after the update.
    EXPECT_FALSE(CurrentUser::marketingConsent());

    // Opened anew because the marked row is read from the profile for the next sheet.
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selectedIndex(), TermsAgreeViewController::kSheetDisagree);
    tap(text("cloud_policy_agree"));
    settle();
    EXPECT_TRUE(cloud.user("u1")->marketingConsent);
    EXPECT_TRUE(CurrentUser::marketingConsent());
}

// The user starts without consent and picks "agree", so a profile changed before the server's
// answer would show up as true.
TEST_F(TermsAgreeTest, AFailedUpdateLeavesTheConsentAsTheServerLastSaidItSilently) {
    addUser();
    signIn();
    openMyPage();
    tap(text("cloud_my_page_terms_agree"));
    ASSERT_TRUE(openSheet());
    cloud.failNext("/api/user/marketing-consent", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    clearToast();
    tap(text("cloud_policy_agree"));
    settle();
    EXPECT_FALSE(cloud.user("u1")->marketingConsent);
    EXPECT_FALSE(CurrentUser::marketingConsent());
    // The failure is silent by design of this screen: neither a toast nor an alert may appear.
    EXPECT_TRUE(toastText().empty());
    EXPECT_TRUE(alertMessage().empty());
}

}  // namespace
}  // namespace accounttest
