#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"

namespace ui {
namespace {

WebView::LoadAnswer& loadAnswer() {
    static WebView::LoadAnswer answer;
    return answer;
}

}  // namespace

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
    pending_.reset();
}

void WebView::navigate(const std::string& url, NavigationType type, int historyIndex) {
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
    pending_.reset();
    std::optional<std::string> error;
    if (loadAnswer()) error = loadAnswer()(pending->url);
    auto delegate = navigationDelegate_.lock();
    if (!delegate) return;
    if (error)
        delegate->didFailNavigation(*this, *error);
    else
        delegate->didFinishNavigation(*this);
}

void WebView::runAlert(const std::string& message, std::function<void()> completion) {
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

}  // namespace ui
