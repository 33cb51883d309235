/*
 * Checks the rules behind the sign-in without opening a screen. The first group reads the address
 * a web sign-in ends at and decides whether that address may end it at all. The second covers the
 * sign-up model: choosing the policies for a language, the row that agrees to all, and the
 * cleaning of typed text. Inputs are plain strings, JSON and row lists, and the functions under
 * test return values or change the rows passed to them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/signin/SignUpModel.h"
#include "account/signin/SocialWeblLoginViewController.h"
#include "support/TempHome.h"

namespace {

using nlohmann::json;

// Runs queryOf and readRedirect together, from the full address to the result. A result without a
// value means that the page is not an end of the sign-in, and the other parts are then empty.
TEST(WebSignInRedirect, TheQueryIsReadAsTheServerWritesIt) {
    struct Case {
        const char* name;
        const char* url;
        std::optional<int> result;
        const char* authCode;
        const char* email;
        const char* signUpToken;
    };
    // An authCode decides the result even when a code stands before it in the query. The address
    // is handed on undecoded: a%40b.kr stays as it is. Empty parts and parts without '=' do not
    // stop the reading of those that follow.
    const Case cases[] = {
        {"a code", "https://api.x/api/auth/done?authCode=c-1", WebSignIn::kResultCode, "c-1", "", ""},
        {"the code wins over a sign-up code", "https://api.x/api/auth/done?code=USER_NEED_SIGN_UP&authCode=c-2",
         WebSignIn::kResultCode, "c-2", "", ""},
        {"sign-up with its address and token",
         "https://api.x/api/auth/done?code=USER_NEED_SIGN_UP&email=a%40b.kr&signUpToken=t-1",
         WebSignIn::kResultNeedSignUp, "", "a%40b.kr", "t-1"},
        {"sign-up without an address", "https://api.x/api/auth/done?code=USER_NEED_SIGN_UP&signUpToken=t-2",
         WebSignIn::kResultNeedSignUp, "", "", "t-2"},
        {"parts without '=' are skipped", "https://api.x/api/auth/done?flag&&code=USER_LOGIN_LOCAL&",
         WebSignIn::kResultLoginLocal, "", "", ""},
        {"another provider", "https://api.x/api/auth/done?code=USER_DIFFERENT_PROVIDER",
         WebSignIn::kResultOtherProvider, "", "", ""},
        {"another code is no result", "https://api.x/api/auth/done?code=SOMETHING_ELSE", std::nullopt, "", "", ""},
        {"no query", "https://api.x/api/auth/done", std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = WebSignIn::readRedirect(WebSignIn::queryOf(c.url));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.authCode, c.authCode);
        EXPECT_EQ(r.email, c.email);
        EXPECT_EQ(r.signUpToken, c.signUpToken);
    }
}

// Scheme, host, port and the start of the path must all match the API server, as a redirect can
// carry a code or a sign-up token.
TEST(WebSignInRedirect, OnlyTheApiServersSignInPagesMayEndTheSignIn) {
    const std::string base = "https://api.mirabook.example";
    struct Case {
        const char* url;
        bool accepted;
    };
    // Each refused row departs from the accepted form in a part of its own, such as a longer host
    // that merely begins with the right one, a port, a user name before the host, or "authx" in
    // place of the "auth" folder. Upper case in the host makes no difference.
    const Case cases[] = {
        {"https://api.mirabook.example/api/auth/login/kakao/callback?authCode=c", true},
        {"https://API.mirabook.example/api/auth/x?authCode=c", true},
        {"https://evil.example/api/auth/login/kakao/callback?authCode=c", false},
        {"https://api.mirabook.example.evil.example/api/auth/x?authCode=c", false},
        {"http://api.mirabook.example/api/auth/x?authCode=c", false},
        {"https://api.mirabook.example:8443/api/auth/x?authCode=c", false},
        {"https://api.mirabook.example/other/api/auth/x?authCode=c", false},
        {"https://api.mirabook.example/api/authx?authCode=c", false},
        {"https://kim@api.mirabook.example/api/auth/x?authCode=c", false},
        {"kauth.kakao.example/oauth/authorize?authCode=c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebSignIn::isServerRedirect(c.url, base), c.accepted);
    }
    // Plain http and a port are accepted when the base address has the same ones: the comparison
    // is with the base, not with fixed values.
    EXPECT_TRUE(WebSignIn::isServerRedirect("http://127.0.0.1:4100/api/auth/x?code=1", "http://127.0.0.1:4100"));
    EXPECT_EQ(WebSignIn::loginPage("kakao", base), base + "/api/auth/login/kakao?from=ios");
    EXPECT_EQ(WebSignIn::loginPage("apple", base), base + "/api/auth/login/apple?from=ios");
    // A provider without a web page of its own gives an empty address, and so does a missing base.
    EXPECT_EQ(WebSignIn::loginPage("line", base), "");
    EXPECT_EQ(WebSignIn::loginPage("kakao", std::nullopt), "");
}

// Gives each test a temporary home, so that nothing it stores reaches the real one.
class SignUpModelTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
};

// Passes a mixed list twice, once for a language it contains and once for one it does not.
TEST_F(SignUpModelTest, ThePoliciesOfTheAppLanguageAreChosenAndTheirPagesCopied) {
    auto rows = SignUpModel::agreeRows();
    // Items of both languages are mixed, versions come as numbers and as text, and a page address
    // may be missing or null. The reader has to cope with all of these.
    const json list = json::array({
        {{"policyType", "P"}, {"version", 3}, {"lang", "ko"}, {"contentUrl", "https://x/p-ko"}},
        {{"policyType", "P"}, {"version", 4}, {"lang", "en"}, {"contentUrl", "https://x/p-en"}},
        {{"policyType", "S"}, {"version", "7"}, {"lang", "en"}},
        {{"policyType", "S"}, {"version", 8}, {"lang", "en"}, {"contentUrl", "https://x/s-en"}},
        {{"policyType", "L"}, {"version", 1}, {"lang", "en"}, {"contentUrl", nullptr}},
    });
    const auto choice = SignUpModel::choosePolicies(list, "en", rows);
    EXPECT_EQ(choice.privacyPolicyVersion, 4);
    EXPECT_EQ(choice.servicePolicyVersion, 8);  // the later item wins
    EXPECT_EQ(choice.privacyPolicyLang, "en");
    EXPECT_TRUE(SignUpModel::isCheckPolicyLang(choice));
    // The service page goes to row 1 and the privacy page to row 2, whatever the order in the
    // list. Row 3 stays without a page.
    EXPECT_EQ(rows[1].contentUrl, "https://x/s-en");
    EXPECT_EQ(rows[2].contentUrl, "https://x/p-en");
    EXPECT_FALSE(rows[3].contentUrl);

    // No policy in the app's language: nothing to agree to, Next is refused.
    auto other = SignUpModel::agreeRows();
    const auto none = SignUpModel::choosePolicies(list, "ja", other);
    // Version 0 stands for "none chosen", which is what makes isCheckPolicyLang refuse.
    EXPECT_EQ(none.privacyPolicyVersion, 0);
    EXPECT_FALSE(SignUpModel::isCheckPolicyLang(none));
}

// Row 0 agrees to all, rows 1 and 2 are required, and rows 3 and 4 are not needed for
// isCheckAllEssential. Row 0 is derived from the others: it turns on with the fourth of them and
// off as soon as one is cleared, while toggling it sets the whole list.
TEST_F(SignUpModelTest, AgreeToAllFollowsTheOtherRowsAndNextNeedsBothRequiredOnes) {
    auto rows = SignUpModel::agreeRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(SignUpModel::isCheckAllEssential(rows));
    SignUpModel::toggleRow(rows, 1);
    EXPECT_FALSE(SignUpModel::isCheckAllEssential(rows));
    SignUpModel::toggleRow(rows, 2);
    EXPECT_TRUE(SignUpModel::isCheckAllEssential(rows));
    EXPECT_FALSE(SignUpModel::isChecked(rows, "age"));  // Next looks ready; the age is asked at the tap
    SignUpModel::toggleRow(rows, 3);
    EXPECT_FALSE(rows[0].isCheck);
    SignUpModel::toggleRow(rows, 4);
    EXPECT_TRUE(rows[0].isCheck);  // all four checked one by one
    SignUpModel::toggleRow(rows, 3);
    EXPECT_FALSE(rows[0].isCheck);
    SignUpModel::toggleRow(rows, 0);
    for (const auto& r : rows) EXPECT_TRUE(r.isCheck) << r.policyType;
    SignUpModel::toggleRow(rows, 0);
    for (const auto& r : rows) EXPECT_FALSE(r.isCheck) << r.policyType;
}

TEST_F(SignUpModelTest, TypedAddressesAreCleanedAndRelayAddressesKnown) {
    // An address loses its outer blanks and its capitals. The password in the next line loses the
    // blanks only, since its case counts.
    EXPECT_EQ(SignUpModel::cleanEmail("  Kim.Lee@Example.COM \t"), "kim.lee@example.com");
    EXPECT_EQ(SignUpModel::cleanTrimmed("  Secret12!  "), "Secret12!");
    EXPECT_TRUE(SignUpModel::isPrivateRelayAddress("x1@privaterelay.appleid.com", "privaterelay.appleid.com"));
    EXPECT_FALSE(SignUpModel::isPrivateRelayAddress("kim@gmail.example", "privaterelay.appleid.com"));
    // The bare domain without a name and '@' is not an address, so comparing the end of the text
    // alone would not be enough.
    EXPECT_FALSE(SignUpModel::isPrivateRelayAddress("privaterelay.appleid.com", "privaterelay.appleid.com"));
}

}  // namespace
