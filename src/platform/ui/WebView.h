#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class WebView;
class ScriptPage;

enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, Other };
enum class NavigationActionPolicy { Cancel, Allow };

struct NavigationAction {
    std::string url;
    NavigationType navigationType = NavigationType::Other;
};

// Told about the web view's navigations; every call has a default.
class WebViewNavigationDelegate {
  public:
    virtual ~WebViewNavigationDelegate() = default;
    virtual NavigationActionPolicy decidePolicyForNavigationAction(WebView&,
                                                                   const NavigationAction&) {
        return NavigationActionPolicy::Allow;
    }
    virtual void didFinishNavigation(WebView&) {}
    virtual void didFailNavigation(WebView&, const std::string& /*error*/) {}
};

// Answers the page's script dialogs. Without a delegate an alert is
// answered at once, a confirmation with "no" and a prompt with nothing.
class WebViewUIDelegate {
  public:
    virtual ~WebViewUIDelegate() = default;
    virtual void runJavaScriptAlertPanel(WebView&, const std::string& /*message*/,
                                         std::function<void()> completion) {
        completion();
    }
    virtual void runJavaScriptConfirmPanel(WebView&, const std::string& /*message*/,
                                           std::function<void(bool)> completion) {
        completion(false);
    }
    virtual void runJavaScriptTextInputPanel(
        WebView&, const std::string& /*prompt*/, const std::string& /*defaultText*/,
        std::function<void(std::optional<std::string>)> completion) {
        completion(std::nullopt);
    }
};

// A web view that keeps the navigation state of a browser: every navigation
// is first put to the navigation delegate, an allowed one becomes the
// current page and finishes (or fails) through the main run loop, and the
// history supports back and forward. Whether a page loads is the load
// answer's to say (tests set it; by default every page loads). A file page
// (one of our own, from resources/) has its scripts run by the embedded
// engine of ScriptPage, and what they draw on its canvas is the view's
// content; other pages show nothing. The host side (tests, a driver) plays
// what a page does: activating a link, opening a script dialog. Main
// thread only.
class WebView : public View {
  public:
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
        navigationDelegate_ = std::move(delegate);
    }
    void setUIDelegate(std::weak_ptr<WebViewUIDelegate> delegate) {
        uiDelegate_ = std::move(delegate);
    }

    // Starts a navigation to the address (type Other).
    void loadRequest(const std::string& url);
    // Loads a file page ("file:///…"); `readAccessURL` is the folder the page
    // may read from, and pages here read nothing else.
    void loadFileURL(const std::string& fileURL, const std::string& readAccessURL);
    // Runs the script on the current page. The completion follows on the
    // main run loop with the result as JSON text (none for undefined) or
    // the error, which is "no page" while no script page is loaded.
    using ScriptCompletion =
        std::function<void(std::optional<std::string> result, std::optional<std::string> error)>;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion);
    // Every script given to evaluateJavaScript, oldest first.
    const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }
    // The current file page's scripts; none before one has loaded.
    const ScriptPage* scriptPage() const { return page_.get(); }
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ >= 0 && index_ + 1 < int(history_.size()); }
    // Ends the navigation in flight without telling the delegate.
    void stopLoading();
    bool isLoading() const { return pending_ != nullptr; }
    // The current page's address ("" before the first navigation).
    std::string url() const;
    // The history, oldest first.
    const std::vector<std::string>& backForwardList() const { return history_; }

    // The user activates a link on the page.
    void activateLink(const std::string& url);
    // The page opens a script dialog; the completion gets the answer.
    void runAlert(const std::string& message, std::function<void()> completion);
    void runConfirm(const std::string& message, std::function<void(bool)> completion);
    void runPrompt(const std::string& prompt, const std::string& defaultText,
                   std::function<void(std::optional<std::string>)> completion);

    // Whether a page loads: the error text of a failure, or nothing. Applies
    // to every web view of the process; an empty function lets all load.
    using LoadAnswer = std::function<std::optional<std::string>(const std::string& url)>;
    static void setLoadAnswer(LoadAnswer answer);

    void describe(std::vector<std::string>& fields) const override;
    void draw(Graphics& g) override;
    void layoutSubviews() override;

  private:
    struct Pending;
    void navigate(const std::string& url, NavigationType type, int historyIndex);
    void finish(const std::shared_ptr<Pending>& pending);

    std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WebViewUIDelegate> uiDelegate_;
    std::vector<std::string> history_;
    int index_ = -1;
    std::shared_ptr<Pending> pending_;
    std::shared_ptr<ScriptPage> page_;
    std::vector<std::string> evaluatedScripts_;
};

}  // namespace ui
