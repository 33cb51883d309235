/*
 * Keeps a browser's navigation state for a view and runs file pages through ScriptPage. A
 * navigation is put to the delegate, written into the history at once and completed by a later
 * task on the main run loop, which loads the page and reports the result. The pending object ties
 * the two halves together: stopping or starting another navigation changes it, and the older task
 * then does nothing. Script evaluation is also posted, so its completion comes after the call has
 * returned. The tasks hold the view weakly, so it must be owned by a shared_ptr for them to reach
 * it.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScriptCanvas.h"

namespace ui {
namespace {

// One answer is shared by all web views; the function-local static is built on first use.
WebView::LoadAnswer& loadAnswer() {
    static WebView::LoadAnswer answer;
    return answer;
}

constexpr std::string_view kFileScheme = "file://";

// The file page of a file address, read and started; the reason when it
// cannot be.
std::shared_ptr<ScriptPage> startFilePage(const std::string& url, Size viewport,
                                          std::string& error) {
    std::string path = url.substr(kFileScheme.size());
    if (const auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
    const auto html = fnd::FileUtil::readAll(path);
    if (!html) {
        error = "the page cannot be read: " + path;
        return nullptr;
    }
    return ScriptPage::load(*html, viewport, error);
}

}  // namespace

// One navigation in flight. finish() compares the object's address, not its contents, so two loads
// of the same URL stay distinct.
struct WebView::Pending {
    std::string url;
    NavigationType type = NavigationType::Other;
    // Where the page goes in the history: an index for back/forward and
    // reload, -1 for a new entry.
    int historyIndex = -1;
};

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

WebView::~WebView() = default;

void WebView::setLoadAnswer(LoadAnswer answer) {
    loadAnswer() = std::move(answer);
}

std::string WebView::url() const {
    return index_ >= 0 ? history_[size_t(index_)] : std::string();
}

void WebView::loadRequest(const std::string& url) {
    navigate(url, NavigationType::Other, -1);
}

void WebView::loadFileURL(const std::string& fileURL, const std::string& /*readAccessURL*/) {
    navigate(fileURL, NavigationType::Other, -1);
}

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    evaluatedScripts_.push_back(script);
    std::weak_ptr<View> weak = weak_from_this();
    // The script belongs to the page that was current at the call. If another page has replaced it
    // when the task runs, the script is not run and the completion gets "no page".
    std::shared_ptr<ScriptPage> page = page_;
    fnd::RunLoop::main().async([weak, page, script, completion = std::move(completion)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        ScriptPage::Outcome outcome;
        if (!self || !page || self->page_ != page)
            outcome.error = "no page";
        else
            outcome = page->evaluate(script);
        if (self) self->setNeedsDisplay();
        // The completion is called even when the view is gone, so a caller waiting for it is not
        // left hanging.
        if (completion) completion(std::move(outcome.value), std::move(outcome.error));
    });
}

void WebView::reload() {
    if (index_ >= 0) navigate(history_[size_t(index_)], NavigationType::Reload, index_);
}

void WebView::goBack() {
    if (canGoBack())
        navigate(history_[size_t(index_ - 1)], NavigationType::BackForward, index_ - 1);
}

void WebView::goForward() {
    if (canGoForward())
        navigate(history_[size_t(index_ + 1)], NavigationType::BackForward, index_ + 1);
}

void WebView::activateLink(const std::string& url) {
    navigate(url, NavigationType::LinkActivated, -1);
}

void WebView::stopLoading() {
    // The posted task still runs, but finish() finds no matching pending navigation and returns.
    // The history keeps the entry navigate() made.
    pending_.reset();
}

void WebView::navigate(const std::string& url, NavigationType type, int historyIndex) {
    // The delegate decides before any state changes: after a Cancel the history, the current page
    // and a load in flight are as they were.
    if (auto delegate = navigationDelegate_.lock()) {
        if (delegate->decidePolicyForNavigationAction(*this, {url, type}) ==
            NavigationActionPolicy::Cancel)
            return;
    }
    // A new navigation replaces the one in flight, as in a browser.
    auto pending = std::make_shared<Pending>(Pending{url, type, historyIndex});
    pending_ = pending;
    if (historyIndex >= 0) {
        index_ = historyIndex;
    } else {
        // A new entry drops everything ahead of the current one. With [a, b, c] at index 0, going
        // to d gives [a, d] at index 1; before the first navigation index_ is -1 and the list is
        // cut to nothing.
        history_.resize(size_t(index_ + 1));
        history_.push_back(url);
        index_ = int(history_.size()) - 1;
    }
    std::weak_ptr<View> weak = weak_from_this();
    fnd::RunLoop::main().async([weak, pending] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->finish(pending);
    });
}

void WebView::finish(const std::shared_ptr<Pending>& pending) {
    if (pending_ != pending) return;  // stopped or replaced
    // Cleared before the delegate is called, so isLoading() is already false there and the
    // delegate may start another navigation from its callback.
    pending_.reset();
    std::optional<std::string> error;
    if (loadAnswer()) error = loadAnswer()(pending->url);
    // The old page goes even when the new one fails or is not a file page; the view then draws no
    // page.
    page_.reset();
    if (!error && pending->url.rfind(kFileScheme, 0) == 0) {
        std::string reason;
        page_ = startFilePage(pending->url, bounds().size, reason);
        if (!page_) error = reason;
    }
    setNeedsDisplay();
    auto delegate = navigationDelegate_.lock();
    if (!delegate) return;
    if (error)
        delegate->didFailNavigation(*this, *error);
    else
        delegate->didFinishNavigation(*this);
}

void WebView::runAlert(const std::string& message, std::function<void()> completion) {
    // An empty completion is replaced by one that does nothing, so the delegate can call it
    // without a check.
    if (!completion) completion = [] {};
    if (auto delegate = uiDelegate_.lock())
        delegate->runJavaScriptAlertPanel(*this, message, std::move(completion));
    else
        completion();
}

void WebView::runConfirm(const std::string& message, std::function<void(bool)> completion) {
    if (!completion) completion = [](bool) {};
    if (auto delegate = uiDelegate_.lock())
        delegate->runJavaScriptConfirmPanel(*this, message, std::move(completion));
    else
        completion(false);
}

void WebView::runPrompt(const std::string& prompt, const std::string& defaultText,
                        std::function<void(std::optional<std::string>)> completion) {
    if (!completion) completion = [](std::optional<std::string>) {};
    if (auto delegate = uiDelegate_.lock())
        delegate->runJavaScriptTextInputPanel(*this, prompt, defaultText, std::move(completion));
    else
        completion(std::nullopt);
}

void WebView::describe(std::vector<std::string>& fields) const {
    fields.push_back("url=\"" + url() + "\"");
    if (isLoading()) fields.push_back("loading");
}

void WebView::layoutSubviews() {
    // The page got its viewport when it was loaded; later size changes reach it through here.
    if (page_) page_->setViewport(bounds().size);
}

void WebView::draw(Graphics& g) {
    if (page_) page_->draw(g);
}

}  // namespace ui
