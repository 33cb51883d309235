/*
 * Shows a full-screen browser sheet that loads no page, only its address and a failure text.
 * create filters the address, loadView builds the views once, and each layout pass fills in texts,
 * colours and frames from the current settings. Every appearance adds an entry to one list shared
 * by all instances, which stays until clearShownRecord empties it.
 */
#include "platform/ui/SafariViewController.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// A function-local static, so the list is made on first use and does not depend on the order in
// which globals are initialized.
std::vector<SafariViewController::Shown>& record() {
    static std::vector<SafariViewController::Shown> shown;
    return shown;
}

}  // namespace

bool SafariViewController::canShow(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    // The cast matters: tolower is undefined for negative char values, which bytes of non-ASCII
    // text can be.
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3 &&
           url.compare(colon, 3, "://") == 0;
}

// The address is checked here and not in the constructor, so building the controller directly
// skips the test.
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
    bar_ = std::make_shared<View>();
    addressLabel_ = std::make_shared<Label>();
    addressLabel_->setFont(Font::systemFont(15, FontWeight::Semibold));
    addressLabel_->setTextAlignment(TextAlignment::Center);
    addressLabel_->setLineBreakMode(LineBreakMode::TruncatingMiddle);
    bar_->addSubview(addressLabel_);
    doneButton_ = std::make_shared<Button>(ButtonType::System);
    doneButton_->titleLabel()->setFont(Font::systemFont(17, FontWeight::Semibold));
    // The controller owns the button and the button owns this action, so a strong pointer would
    // form a cycle and neither would be freed. A tap after the controller is gone does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    doneButton_->addAction(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<SafariViewController>(weak.lock())) self->tapDone();
        },
        ControlEvents::TouchUpInside);
    bar_->addSubview(doneButton_);
    view->addSubview(bar_);
    failedLabel_ = std::make_shared<Label>();
    failedLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
    failedLabel_->setTextAlignment(TextAlignment::Center);
    failedLabel_->setNumberOfLines(0);
    view->addSubview(failedLabel_);
    failedAddressLabel_ = std::make_shared<Label>();
    failedAddressLabel_->setFont(Font::systemFont(13));
    failedAddressLabel_->setTextAlignment(TextAlignment::Center);
    failedAddressLabel_->setNumberOfLines(0);
    view->addSubview(failedAddressLabel_);
    setView(view);
}

// Texts and colours are applied here rather than in loadView, so values set after loading are
// taken up by the next layout pass. The setters only store them and do not ask for one.
void SafariViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // The bar is null until loadView has run, and the other subviews are made along with it.
    if (!bar_) return;
    const Color background = barTint_.value_or(Color::white());
    const Color text = controlTint_.value_or(Color::black());
    const double w = view()->bounds().width();
    const double top = Screen::mainScreen().safeAreaInsets().top;
    view()->setBackgroundColor(background);
    bar_->setBackgroundColor(background);
    bar_->setFrame({0, top, w, 44});
    doneButton_->setTitle(texts_.done);
    doneButton_->setTitleColor(text);
    // With w 390 and a title 44 wide, doneWidth is 60 and the button spans 322 to 382. The address
    // then gets 76 to 314, centred on 195. On a very narrow view its width stops at 0 instead of
    // going negative.
    const double doneWidth = doneButton_->sizeThatFits({}).width + 16;
    doneButton_->setFrame({w - 8 - doneWidth, 0, doneWidth, 44});
    // The address stands where the browser's bar would show it, centred
    // between the Done button and its mirror.
    addressLabel_->setText(url_);
    addressLabel_->setTextColor(text);
    addressLabel_->setFrame({16 + doneWidth, 0, std::max(0.0, w - 2 * (16 + doneWidth)), 44});
    failedLabel_->setText(texts_.failed);
    failedLabel_->setTextColor(text);
    // With a top inset of 47 the bar ends at 91, so the failed text starts at 211 and the address
    // at 267, 8 points below the text's end.
    const double y = bar_->frame().maxY() + 120;
    failedLabel_->setFrame({24, y, w - 48, 48});
    failedAddressLabel_->setText(url_);
    failedAddressLabel_->setTextColor(text);
    failedAddressLabel_->setFrame({24, y + 56, w - 48, 40});
}

void SafariViewController::viewDidAppear(bool) {
    // The entry holds copies, so colours changed later do not alter it. A sheet that appears twice
    // is recorded twice.
    record().push_back({url_, barTint_, controlTint_});
}

void SafariViewController::tapDone() {
    dismissViewControllerAnimated(true);
}

// Returns the live list, not a snapshot: later appearances and clearShownRecord change what the
// caller sees.
const std::vector<SafariViewController::Shown>& SafariViewController::shownRecord() {
    return record();
}

void SafariViewController::clearShownRecord() {
    record().clear();
}

}  // namespace ui
