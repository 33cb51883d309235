#include "platform/ui/SafariViewController.h"

#include <cctype>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

std::vector<SafariViewController::Shown>& record() {
    static std::vector<SafariViewController::Shown> shown;
    return shown;
}

}  // namespace

bool SafariViewController::canShow(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3 &&
           url.compare(colon, 3, "://") == 0;
}

std::shared_ptr<SafariViewController> SafariViewController::create(const std::string& url) {
    if (!canShow(url)) {
        fnd::Log::warning("ui", "the in-app browser shows only http and https addresses");
        return nullptr;
    }
    return std::make_shared<SafariViewController>(url);
}

SafariViewController::SafariViewController(std::string url) : url_(std::move(url)) {
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

void SafariViewController::loadView() {
    auto view = std::make_shared<View>(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::white());
    // The address stands where the browser's bar would show it.
    auto label = std::make_shared<Label>();
    label->setText(url_);
    label->setFrame({0, 0, view->bounds().width(), 44});
    view->addSubview(label);
    setView(view);
}

void SafariViewController::viewDidAppear(bool) {
    record().push_back({url_, barTint_, controlTint_});
}

void SafariViewController::tapDone() {
    dismissViewControllerAnimated(true);
}

const std::vector<SafariViewController::Shown>& SafariViewController::shownRecord() {
    return record();
}

void SafariViewController::clearShownRecord() {
    record().clear();
}

}  // namespace ui
