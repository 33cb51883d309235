#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The in-app web page screen: a header bar with a title, back and forward
// buttons and a close button over a web view showing one address. Callers
// set the address and title and present it modally.
class HelpSubViewCon : public ui::ViewController,
                       public ui::WebViewNavigationDelegate,
                       public ui::WebViewUIDelegate {
  public:
    static constexpr const char* kSceneName = "HelpSubViewCon";
    static constexpr double kHeaderHeight = 44;

    // The screen of its scene in the main storyboard (full-screen
    // presentation); the scene is registered on first use.
    static std::shared_ptr<HelpSubViewCon> create();
    // Registers the scene in the main storyboard (repeat calls are harmless).
    static void registerScene();

    // The address loaded each time the screen appears.
    const std::string& subViewContent() const { return subViewContent_; }
    void setSubViewContent(std::string url) { subViewContent_ = std::move(url); }
    bool isHiddenBackForwardBtn() const { return isHiddenBackForwardBtn_; }
    void setIsHiddenBackForwardBtn(bool hidden) { isHiddenBackForwardBtn_ = hidden; }
    // Runs once the screen has closed through its close button.
    void setDismissAction(std::function<void()> action) { dismissAction_ = std::move(action); }
    // Only stores the header's text (the navigation item keeps its own).
    void setTitle(std::string title) { strTitle_ = std::move(title); }
    const std::string& strTitle() const { return strTitle_; }

    // The views (made when the view loads).
    const std::shared_ptr<ui::WebView>& myWebView() const { return myWebView_; }
    const std::shared_ptr<ui::Label>& labelTitle() const { return labelTitle_; }
    const std::shared_ptr<ui::Button>& btnBack() const { return btnBack_; }
    const std::shared_ptr<ui::Button>& btnForward() const { return btnForward_; }
    const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<ui::View>& viewNavi() const { return viewNavi_; }

    // Alpha 1 for an enabled back/forward button, 0.5 for a disabled one.
    void layoutForwardBackBtn();
    void goBack();
    void goForward();
    // Dismisses without the dismiss action.
    void close();
    // Takes the web view off, dismisses, then runs the dismiss action.
    void closeModalView();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override;

    // Web view delegates: links load in this view; dialogs are answered at
    // once (alert done, confirmation yes, prompt empty).
    ui::NavigationActionPolicy decidePolicyForNavigationAction(
        ui::WebView& webView, const ui::NavigationAction& action) override;
    void didFinishNavigation(ui::WebView& webView) override;
    void didFailNavigation(ui::WebView& webView, const std::string& error) override;
    void runJavaScriptAlertPanel(ui::WebView&, const std::string& message,
                                 std::function<void()> completion) override;
    void runJavaScriptConfirmPanel(ui::WebView&, const std::string& message,
                                   std::function<void(bool)> completion) override;
    void runJavaScriptTextInputPanel(
        ui::WebView&, const std::string& prompt, const std::string& defaultText,
        std::function<void(std::optional<std::string>)> completion) override;

  private:
    void navigationEnded();

    std::string subViewContent_;
    bool isHiddenBackForwardBtn_ = false;
    std::function<void()> dismissAction_;
    std::string strTitle_;

    std::shared_ptr<ui::WebView> myWebView_;
    std::shared_ptr<ui::Label> labelTitle_;
    std::shared_ptr<ui::Button> btnBack_;
    std::shared_ptr<ui::Button> btnForward_;
    std::shared_ptr<ui::Button> btnClose_;
    std::shared_ptr<ui::View> viewNavi_;
    std::shared_ptr<ui::View> statusStrip_;
};
