/*
 * Runs a provider sign-in by loading a page of the API server in a web view and reading the
 * outcome from the addresses the web view is about to open. Each navigation passes through
 * decidePolicyForNavigationAction, which accepts a result only from an address that
 * isServerRedirect approves, decodes it with queryOf and readRedirect, and stores the code or
 * token in the screen. finishWith then dismisses the screen and calls the completion, which reads
 * those values back through the accessors. The finished_ flag is shared by the cancel and result
 * paths, so at most one result is handed over.
 */
#include "account/signin/SocialWeblLoginViewController.h"

#include "account/signin/SignInViews.h"
#include "online/CloudSettings.h"
#include "online/CloudUrl.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"

namespace WebSignIn {

std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> query;
    const auto mark = url.find('?');
    if (mark == std::string::npos) return query;
    std::string rest = url.substr(mark + 1);
    // A fragment is not part of the query, so without this cut it would end up in the last value.
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    size_t start = 0;
    while (start <= rest.size()) {
        const auto amp = rest.find('&', start);
        const std::string part = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Without a further "&" the start moves past the end, which stops the loop. For "a=1&b=2"
        // (7 characters) the start goes 0, 4, 8.
        start = amp == std::string::npos ? rest.size() + 1 : amp + 1;
        const auto eq = part.find('=');
        if (part.empty() || eq == std::string::npos) continue;
        const auto next = part.find('=', eq + 1);
        // For "k=ab=cd" the value is "ab". When a key occurs twice, the later value replaces the
        // earlier one.
        query[part.substr(0, eq)] = part.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    }
    return query;
}

bool isServerRedirect(const std::string& url, const std::string& apiBase) {
    const auto page = CloudUrl::parse(url);
    const auto base = CloudUrl::parse(apiBase);
    // An address that does not parse, on either side, is refused, and so is a page address with a
    // user part, even if its host matches.
    if (!page || !base || !page->user.empty()) return false;
    if (page->scheme != base->scheme || page->host != base->host || page->port != base->port)
        return false;
    // Trailing slashes are removed so the joined path has no double slash: a base path of "/v1/"
    // gives "/v1/api/auth/", and an empty one gives "/api/auth/". The closing slash keeps a
    // sibling such as "/api/authors" from matching.
    std::string folder = base->path;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder += "/api/auth/";
    // rfind with position 0 tests the beginning of the path alone. A path with "/../" is refused
    // because it can begin with the folder and still lead out of it.
    return page->path.rfind(folder, 0) == 0 && page->path.find("/../") == std::string::npos;
}

Redirect readRedirect(const std::map<std::string, std::string>& query) {
    Redirect r;
    if (auto it = query.find("authCode"); it != query.end()) {
        r.authCode = it->second;
        r.result = kResultCode;
        return r;
    }
    const auto code = query.find("code");
    // The result stays unset here, which tells the caller that this is a page along the way and
    // the sign-in goes on.
    if (code == query.end()) return r;
    if (code->second == "USER_NEED_SIGN_UP") {
        if (auto it = query.find("email"); it != query.end()) r.email = it->second;
        if (auto it = query.find("signUpToken"); it != query.end()) r.signUpToken = it->second;
        r.result = kResultNeedSignUp;
    } else if (code->second == "USER_LOGIN_LOCAL") {
        r.result = kResultLoginLocal;
    } else if (code->second == "USER_DIFFERENT_PROVIDER") {
        r.result = kResultOtherProvider;
    }
    return r;
}

std::string loginPage(const std::string& providerName, const std::optional<std::string>& apiBase) {
    if (!apiBase) return {};
    if (providerName == "kakao") return *apiBase + "/api/auth/login/kakao?from=ios";
    if (providerName == "apple") return *apiBase + "/api/auth/login/apple?from=ios";
    return {};
}

}  // namespace WebSignIn

SocialWeblLoginViewController::SocialWeblLoginViewController(Completion completion)
    : completion_(std::move(completion)) {}

void SocialWeblLoginViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(SignInViews::xml(providerName == "apple" ? "sign_in_apple" : "sign_in_kakao"));
    authCode_.reset();
    email_.reset();
    signUpToken_.reset();
    view()->setBackgroundColor(ui::Color::white());
    // The handler holds the screen weakly, so it does not keep the screen alive and does nothing
    // once the screen is gone.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    ViewGlobal().setNaviLeftClose(
        [weak](ui::Control&) {
            if (auto s = std::static_pointer_cast<SocialWeblLoginViewController>(weak.lock())) s->close();
        },
        shared_from_this());
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    auto self = std::static_pointer_cast<SocialWeblLoginViewController>(shared_from_this());
    // The aliasing constructor makes a pointer to the delegate base that shares the screen's own
    // reference count, so no second owner is created for the same object.
    webView_->setNavigationDelegate(std::shared_ptr<ui::WebViewNavigationDelegate>(self, self.get()));
    webView_->setUIDelegate(std::shared_ptr<ui::WebViewUIDelegate>(self, self.get()));
    view()->addSubview(webView_);
    // The panel is added after the web view because later subviews lie on top.
    makeStepPanel();
    const std::string page = WebSignIn::loginPage(providerName, CloudSettings::apiBase());
    // An unknown provider name or a missing API base gives an empty page, and then nothing is
    // loaded.
    if (!page.empty()) webView_->loadRequest(page);
}

// The web view here shows no provider page, so a panel over it says what
// the provider's step asks and lets the person go on or cancel.
void SocialWeblLoginViewController::makeStepPanel() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Wraps a member function as a button handler. The buttons belong to the screen, so a strong
    // pointer in their handlers would form a cycle and the screen would never be freed.
    auto on = [weak](void (SocialWeblLoginViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto s = std::static_pointer_cast<SocialWeblLoginViewController>(weak.lock())) (s.get()->*action)();
        };
    };
    stepLabel_ = std::make_shared<ui::Label>();
    stepLabel_->setNumberOfLines(0);
    stepLabel_->setTextAlignment(ui::TextAlignment::Center);
    stepLabel_->setFont(AppTheme::fontR(16));
    stepLabel_->setText(SignInViews::xml(providerName == "apple" ? "sign_in_web_step_apple" : "sign_in_web_step_kakao"));
    view()->addSubview(stepLabel_);
    continueButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    continueButton_->setTitle(SignInViews::xml("sign_in_web_continue"));
    continueButton_->titleLabel()->setFont(AppTheme::fontB(16));
    continueButton_->layer().cornerRadius = 6;
    continueButton_->addAction(on(&SocialWeblLoginViewController::goOn), ui::ControlEvents::TouchUpInside);
    view()->addSubview(continueButton_);
    cancelButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    cancelButton_->setTitle(SignInViews::xml("cancel_text"));
    cancelButton_->titleLabel()->setFont(AppTheme::fontR(16));
    cancelButton_->addAction(on(&SocialWeblLoginViewController::close), ui::ControlEvents::TouchUpInside);
    view()->addSubview(cancelButton_);
}

void SocialWeblLoginViewController::goOn() {
    // The provider's page carries on; its redirect ends the sign-in.
    stepLabel_->setText(SignInViews::xml("sign_in_web_waiting"));
    // With Continue hidden, the reload cannot be started twice from the panel; Cancel stays
    // available while waiting.
    continueButton_->setHidden(true);
    if (webView_) webView_->reload();
}

void SocialWeblLoginViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    AppTheme::NavigationKakao(navigationController());
}

void SocialWeblLoginViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (webView_) webView_->setFrame(view()->bounds());
    // makeStepPanel creates the label and both buttons together, so this one test covers a layout
    // that runs before the panel exists.
    if (!stepLabel_) return;
    const double w = view()->bounds().width();
    view()->setBackgroundColor(AppTheme::base());
    if (webView_) webView_->setBackgroundColor(AppTheme::base());
    stepLabel_->setTextColor(AppTheme::reversal());
    // The text height drives everything below it. With a height of 40 the label spans 60 to 100,
    // Continue 132 to 180 and Cancel 192 to 236.
    const double textHeight = stepLabel_->sizeThatFits({w - 48, 1000}).height;
    stepLabel_->setFrame({24, 60, w - 48, textHeight});
    continueButton_->setBackgroundColor(AppTheme::activeFill());
    continueButton_->setTitleColor(AppTheme::white());
    continueButton_->setFrame({24, stepLabel_->frame().maxY() + 32, w - 48, 48});
    cancelButton_->setTitleColor(AppTheme::reversal());
    cancelButton_->setFrame({24, continueButton_->frame().maxY() + 12, w - 48, 44});
}

void SocialWeblLoginViewController::close() {
    CommonView::HideLoadingWaiting();
    // Setting the flag without calling completion_ means that a cancel reports no result, and a
    // redirect that arrives afterwards is ignored.
    finished_ = true;
    dismissViewControllerAnimated(true);
}

void SocialWeblLoginViewController::finishWith(int result) {
    if (finished_) return;
    // The flag is set before the dismissal and the completion, so a call that comes back in from
    // either of them returns at once.
    finished_ = true;
    // This strong reference keeps the screen alive until the completion returns, since the
    // completion receives it by reference and may read its tokens.
    auto self = std::static_pointer_cast<SocialWeblLoginViewController>(shared_from_this());
    dismissViewControllerAnimated(true);
    if (completion_) completion_(*self, result);
}

// Serves every provider, not just kakao. authCode_ must be stored before the call, because the
// completion gets only the number and fetches the code from the screen.
void SocialWeblLoginViewController::loginKakao() {
    finishWith(WebSignIn::kResultCode);
}

void SocialWeblLoginViewController::joinKakao() {
    finishWith(WebSignIn::kResultNeedSignUp);
}

ui::NavigationActionPolicy SocialWeblLoginViewController::decidePolicyForNavigationAction(
    ui::WebView& webView, const ui::NavigationAction& action) {
    const std::string& url = action.url;
    // Both words must occur, in this case. close() sets finished_, so the same address cannot also
    // deliver a result further down.
    if (fnd::text::contains(url, "User") && fnd::text::contains(url, "denied")) {
        close();
    } else if (fnd::text::contains(url, "oauth/authorize")) {
        CommonView::ShowLoadingWaiting();
    }
    const auto base = CloudSettings::apiBase();
    if (!finished_ && base && WebSignIn::isServerRedirect(url, *base)) {
        const WebSignIn::Redirect r = WebSignIn::readRedirect(WebSignIn::queryOf(url));
        if (r.result == WebSignIn::kResultCode) {
            authCode_ = r.authCode;
            loginKakao();
        } else if (r.result == WebSignIn::kResultNeedSignUp) {
            // Empty values are not stored, so the caller sees an unset optional instead of an
            // empty string.
            if (!r.email.empty()) email_ = r.email;
            if (!r.signUpToken.empty()) signUpToken_ = r.signUpToken;
            joinKakao();
        } else if (r.result) {
            // These results have no data to store and go straight to the caller, so the waiting
            // sign is taken down here first.
            CommonView::HideLoadingWaiting();
            finishWith(*r.result);
        }
    }
    if (action.navigationType == ui::NavigationType::LinkActivated) {
        // A link that would open a window of its own opens here instead.
        std::weak_ptr<ui::WebView> weak = std::static_pointer_cast<ui::WebView>(webView.shared_from_this());
        const std::string target = url;
        // The load is queued so that the Cancel for the current navigation is returned before the
        // new one starts. The target is copied because the action may be gone by then.
        fnd::RunLoop::main().async([weak, target] {
            if (auto w = weak.lock()) w->loadRequest(target);
        });
        return ui::NavigationActionPolicy::Cancel;
    }
    return ui::NavigationActionPolicy::Allow;
}

void SocialWeblLoginViewController::didFinishNavigation(ui::WebView&) {
    CommonView::HideLoadingWaiting();
}

void SocialWeblLoginViewController::didFailNavigation(ui::WebView&, const std::string&) {
    // A failed page only removes the waiting sign. The screen stays open and reports nothing, so
    // the person can still cancel.
    CommonView::HideLoadingWaiting();
}

void SocialWeblLoginViewController::runJavaScriptConfirmPanel(ui::WebView&, const std::string&,
                                                              std::function<void(bool)> completion) {
    if (completion) completion(false);
}

void SocialWeblLoginViewController::runJavaScriptTextInputPanel(
    ui::WebView&, const std::string&, const std::string&,
    std::function<void(std::optional<std::string>)> completion) {
    // The prompt is answered at once with empty text, not with an unset optional, and the page's
    // default text is ignored.
    if (completion) completion(std::string());
}
