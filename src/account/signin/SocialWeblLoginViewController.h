#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// What the final redirect of the server's provider sign-in says.
namespace WebSignIn {

// Results handed to the caller.
constexpr int kResultCode = 1;            // a sign-in code came
constexpr int kResultNeedSignUp = 0;      // the account must be signed up first
constexpr int kResultLoginLocal = -1;     // the account signs in by e-mail only
constexpr int kResultOtherProvider = -2;  // the account belongs to another provider

// The query of an address as key → value: split at "&", empty parts and
// parts without "=" skipped, the key before the first "=" and the value up
// to the next one, both as they stand (not percent-decoded).
std::map<std::string, std::string> queryOf(const std::string& url);

// Whether the address is a page of the cloud API server's sign-in: the
// configured API origin (scheme, host and port) with a path under its
// "api/auth/" folder. Only such a redirect may carry a result: a page of
// any other host could otherwise hand the program a code or a sign-up
// token of its choosing.
bool isServerRedirect(const std::string& url, const std::string& apiBase);

struct Redirect {
    std::optional<int> result;  // set when the redirect ends the sign-in
    std::string authCode;
    std::string email;
    std::string signUpToken;
};
// The outcome of one redirect of the server: "authCode" first, then the
// three handled "code" values; anything else is no result.
Redirect readRedirect(const std::map<std::string, std::string>& query);

// The sign-in page of a provider ("kakao", "apple") on the API server;
// empty for another name or without an accepted API base.
std::string loginPage(const std::string& providerName, const std::optional<std::string>& apiBase);

}  // namespace WebSignIn

// The provider sign-in whose pages the cloud API server serves, in a web
// view. It watches the navigation for the server's final redirect and
// hands one result to its caller; it talks to no server API itself.
class SocialWeblLoginViewController : public ui::ViewController,
                                      public ui::WebViewNavigationDelegate,
                                      public ui::WebViewUIDelegate {
  public:
    using Completion = std::function<void(SocialWeblLoginViewController& screen, int result)>;

    explicit SocialWeblLoginViewController(Completion completion);

    std::string providerName;
    std::weak_ptr<ui::ViewController> presentingScreen;
    const std::optional<std::string>& authCode() const { return authCode_; }
    const std::optional<std::string>& email() const { return email_; }
    const std::optional<std::string>& signUpToken() const { return signUpToken_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void close();
    // The step panel's Continue: the provider's page carries on.
    void goOn();
    void loginKakao();
    void joinKakao();

    // Web view.
    ui::NavigationActionPolicy decidePolicyForNavigationAction(
        ui::WebView& webView, const ui::NavigationAction& action) override;
    void didFinishNavigation(ui::WebView& webView) override;
    void didFailNavigation(ui::WebView& webView, const std::string& error) override;
    // A page's confirm is answered "no": a page of a provider cannot agree
    // to anything on the person's behalf without them seeing it.
    void runJavaScriptConfirmPanel(ui::WebView& webView, const std::string& message,
                                   std::function<void(bool)> completion) override;
    void runJavaScriptTextInputPanel(
        ui::WebView& webView, const std::string& prompt, const std::string& defaultText,
        std::function<void(std::optional<std::string>)> completion) override;

  private:
    void finishWith(int result);
    void makeStepPanel();

    Completion completion_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::Label> stepLabel_;
    std::shared_ptr<ui::Button> continueButton_, cancelButton_;
    std::optional<std::string> authCode_, email_, signUpToken_;
    bool finished_ = false;
};
