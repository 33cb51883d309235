/*
 * Shows one web address in a modal screen under a header bar it lays out itself. loadView builds
 * the bar with its history buttons, viewDidLoad adds the close button, the status strip and the
 * web view, and viewDidLayoutSubviews computes their frames. The address and title are stored
 * strings that take effect later: viewWillAppear loads the one and the layout pass copies the
 * other to the label. The web view reports back through its delegate methods, which unlock the
 * history buttons, keep links in the same view and answer script dialogs without showing them.
 */
#include "screenkit/theme/HelpSubViewCon.h"

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

namespace {

constexpr const char* kIconFont = "FontAwesome5Pro-Light";
constexpr double kIconSize = 25;
// Icon-font glyphs U+F053 (left chevron), U+F054 (right chevron), U+F00D (cross).
constexpr const char* kGlyphBack = "\xEF\x81\x93";
constexpr const char* kGlyphForward = "\xEF\x81\x94";
constexpr const char* kGlyphClose = "\xEF\x80\x8D";

// The custom type and clear background leave just the glyph to be seen. The glyph is passed as
// ordinary UTF-8 title text, so it shows properly only in a font that has it.
std::shared_ptr<ui::Button> iconButton(const char* glyph) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(ui::Font::fontWithName(kIconFont, kIconSize));
    button->setTitle(std::string(glyph));
    button->setTitleColor(AppTheme::headerIcon());
    return button;
}

}  // namespace

void HelpSubViewCon::registerScene() {
    // Lets create call this each time. The factory below makes a new screen for each request, so
    // no state carries over between presentations.
    if (ui::Storyboard::hasViewController(Util::kStoryboardMain, kSceneName)) return;
    ui::Storyboard::registerViewController(Util::kStoryboardMain, kSceneName,
                                           [] { return std::make_shared<HelpSubViewCon>(); });
}

std::shared_ptr<HelpSubViewCon> HelpSubViewCon::create() {
    registerScene();
    // The cast gives null when the storyboard yields nothing or another class, so callers check
    // the result before using it.
    return std::dynamic_pointer_cast<HelpSubViewCon>(
        Util::getViewControllerFromStoryboard(kSceneName));
}

void HelpSubViewCon::loadView() {
    // What the scene supplies: the header bar with its back and forward
    // buttons and its title label.
    auto view = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    // Frames are left unset here because viewDidLayoutSubviews computes them from the current
    // bounds.
    viewNavi_ = std::make_shared<ui::View>();
    btnBack_ = iconButton(kGlyphBack);
    btnForward_ = iconButton(kGlyphForward);
    labelTitle_ = std::make_shared<ui::Label>();
    viewNavi_->addSubview(btnBack_);
    viewNavi_->addSubview(btnForward_);
    viewNavi_->addSubview(labelTitle_);
    view->addSubview(viewNavi_);
    // The buttons belong to this screen, so a strong pointer in their actions would form a cycle
    // and keep it alive. With the weak one, an action that outlives the screen does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto on = [weak](void (HelpSubViewCon::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = std::static_pointer_cast<HelpSubViewCon>(weak.lock()))
                ((*self).*action)();
        };
    };
    btnBack_->addAction(on(&HelpSubViewCon::goBack), ui::ControlEvents::TouchUpInside);
    btnForward_->addAction(on(&HelpSubViewCon::goForward), ui::ControlEvents::TouchUpInside);
    setView(view);
}

void HelpSubViewCon::viewDidLoad() {
    auto view = this->view();
    statusStrip_ = std::make_shared<ui::View>(
        ui::Rect{0, 0, view->bounds().width(), Config::StatusBarHeight()});
    statusStrip_->setBackgroundColor(AppTheme::header());
    // Index 0 puts the strip behind the header bar, which is already a subview.
    view->insertSubview(statusStrip_, 0);

    labelTitle_->setTextColor(AppTheme::headerIcon());
    labelTitle_->setFont(AppTheme::fontM(17));
    labelTitle_->setAdjustsFontSizeToFitWidth(true);
    labelTitle_->setMinimumScaleFactor(0.5);
    labelTitle_->setTextAlignment(ui::TextAlignment::Center);
    viewNavi_->setBackgroundColor(AppTheme::header());

    // No page has loaded yet; navigationEnded enables both buttons.
    btnBack_->setEnabled(false);
    btnForward_->setEnabled(false);

    btnClose_ = iconButton(kGlyphClose);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    btnClose_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<HelpSubViewCon>(weak.lock()))
                self->closeModalView();
        },
        ui::ControlEvents::TouchUpInside);
    viewNavi_->addSubview(btnClose_);

    myWebView_ = std::make_shared<ui::WebView>();
    // shared_from_this throws unless a shared_ptr already owns the screen, so it must be made the
    // way the scene factory does it, not on the stack.
    auto self = std::dynamic_pointer_cast<HelpSubViewCon>(shared_from_this());
    myWebView_->setNavigationDelegate(
        std::static_pointer_cast<ui::WebViewNavigationDelegate>(self));
    myWebView_->setUIDelegate(std::static_pointer_cast<ui::WebViewUIDelegate>(self));
    view->addSubview(myWebView_);
}

void HelpSubViewCon::viewWillAppear(bool) {
    if (myWebView_ && !subViewContent_.empty()) myWebView_->loadRequest(subViewContent_);
    // Fills only the navigation item, and only when it has no title yet; the header label takes
    // its text from strTitle_.
    if (navigationItem()->title().empty())
        navigationItem()->setTitle(NSStringLocalized::localizedXml("help_text"));
}

void HelpSubViewCon::viewDidAppear(bool) {
    // Asks for another layout pass, so that viewDidLayoutSubviews reads the bar heights again once
    // the screen is up.
    view()->setNeedsLayout();
}

void HelpSubViewCon::viewWillDisappear(bool) {
    if (myWebView_) myWebView_->stopLoading();
}

void HelpSubViewCon::viewDidLayoutSubviews() {
    auto view = this->view();
    const double width = view->bounds().width();
    const double height = view->bounds().height();
    const double statusBar = Config::StatusBarHeight();
    view->setBackgroundColor(AppTheme::white());
    // An empty title leaves the label alone, so text set directly through labelTitle() is kept.
    if (!strTitle_.empty()) labelTitle_->setText(strTitle_);

    // The header bar lies below the status bar; its buttons as the scene
    // places them.
    viewNavi_->setFrame({0, statusBar, width, kHeaderHeight});
    statusStrip_->setFrame({0, 0, width, statusBar});
    btnBack_->setFrame({10, 8, 28, 28});
    btnForward_->setFrame({45, 8, 28, 28});
    // 80 points stay free on both sides, which keeps the title centred. At width 320 it runs from
    // 80 to 240, clear of the forward button ending at 73 and the close button starting at 277.
    labelTitle_->setFrame({80, 8, width - 160, 30});
    btnClose_->setFrame({width - 28 - 15, 10, 28, 28});
    if (myWebView_) {
        // Takes the room between the header bar and the bottom inset. With height 800, status bar
        // 20 and inset 34 it starts at 64 and is 702 high, ending at 766.
        myWebView_->setFrame({0, viewNavi_->frame().maxY(), width,
                              height - statusBar - kHeaderHeight - Config::BottomNotchHeight()});
    }

    layoutForwardBackBtn();
    btnBack_->setHidden(isHiddenBackForwardBtn_);
    btnForward_->setHidden(isHiddenBackForwardBtn_);
}

void HelpSubViewCon::layoutForwardBackBtn() {
    // loadView makes both buttons together, so one check covers a call that comes before the view
    // has loaded.
    if (!btnBack_) return;
    btnBack_->setAlpha(btnBack_->isEnabled() ? 1 : 0.5);
    btnForward_->setAlpha(btnForward_->isEnabled() ? 1 : 0.5);
}

void HelpSubViewCon::goBack() {
    if (myWebView_) myWebView_->goBack();
}

void HelpSubViewCon::goForward() {
    if (myWebView_) myWebView_->goForward();
}

void HelpSubViewCon::close() {
    dismissViewControllerAnimated(true);
}

void HelpSubViewCon::closeModalView() {
    // This only detaches the view. myWebView_ stays set, so viewWillDisappear can still stop a
    // load in progress.
    if (myWebView_) myWebView_->removeFromSuperview();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The dismiss action waits for the completion, and is skipped if the screen has been destroyed
    // by then or no action was set.
    dismissViewControllerAnimated(true, [weak] {
        auto self = std::static_pointer_cast<HelpSubViewCon>(weak.lock());
        if (self && self->dismissAction_) self->dismissAction_();
    });
}

ui::StatusBarStyle HelpSubViewCon::preferredStatusBarStyle() const {
    // The cast relies on the theme's number matching the values of ui::StatusBarStyle.
    return static_cast<ui::StatusBarStyle>(AppTheme::statusBarStyle());
}

ui::NavigationActionPolicy HelpSubViewCon::decidePolicyForNavigationAction(
    ui::WebView& webView, const ui::NavigationAction& action) {
    // A link (which might ask for a new window) loads here instead.
    if (action.navigationType == ui::NavigationType::LinkActivated) {
        webView.loadRequest(action.url);
        // Cancelling drops the original navigation, so the link is not followed a second time.
        return ui::NavigationActionPolicy::Cancel;
    }
    return ui::NavigationActionPolicy::Allow;
}

// Success and failure both end here, so a failed load unlocks the buttons too. The alpha does not
// follow the enabled state by itself, hence the refresh afterwards.
void HelpSubViewCon::navigationEnded() {
    if (!btnBack_) return;
    btnBack_->setEnabled(true);
    btnForward_->setEnabled(true);
    layoutForwardBackBtn();
}

void HelpSubViewCon::didFinishNavigation(ui::WebView&) {
    navigationEnded();
}

void HelpSubViewCon::didFailNavigation(ui::WebView&, const std::string&) {
    navigationEnded();
}

void HelpSubViewCon::runJavaScriptAlertPanel(ui::WebView&, const std::string&,
                                             std::function<void()> completion) {
    // The page's script waits for this call, so it must be made even though the message is
    // dropped.
    completion();
}

void HelpSubViewCon::runJavaScriptConfirmPanel(ui::WebView&, const std::string&,
                                               std::function<void(bool)> completion) {
    completion(true);
}

void HelpSubViewCon::runJavaScriptTextInputPanel(
    ui::WebView&, const std::string&, const std::string&,
    std::function<void(std::optional<std::string>)> completion) {
    // An empty string counts as an answer to the prompt, unlike std::nullopt.
    completion(std::string());
}
