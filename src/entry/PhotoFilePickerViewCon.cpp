/*
 * Takes a picture file named by path, checks that it can be read and decoded, stores it in the
 * photo library and reports it through the completion. A typed path and one from the file dialog
 * both go through pickFile, which either shows an error and leaves the screen open or calls
 * finish. Cancelling goes through finish too, with nothing in both arguments. The finished_ flag
 * keeps a second tap or a late dialog answer from reporting twice.
 */
#include "entry/PhotoFilePickerViewCon.h"

#include <filesystem>

#include "foundation/LocalizedText.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextField.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/FileUtil.h"
#include "platform/photos/FileChooser.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using LocalizedText::xml;

std::string trimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    // Text made of blanks alone returns early, because substr with npos as its start would throw.
    // For two spaces, a.png and a newline, b is 2 and the last kept index is 6, so 5 characters
    // are taken.
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

// The library keeps the file under the kind its bytes say, not its name.
std::string extensionOf(const std::string& bytes) {
    // pickFile calls this after a successful decode, so whatever lacks the eight-byte PNG
    // signature is taken as JPEG.
    return bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 ? "png" : "jpg";
}

}  // namespace

std::shared_ptr<PhotoFilePickerViewCon> PhotoFilePickerViewCon::initWithCompletion(
    Completion completion) {
    return initWithCompletion(std::move(completion), photos::FileChooser::desktop(xml("gallery")));
}

std::shared_ptr<PhotoFilePickerViewCon> PhotoFilePickerViewCon::initWithCompletion(
    Completion completion, std::shared_ptr<photos::FileChooser> chooser) {
    auto picker = std::make_shared<PhotoFilePickerViewCon>();
    picker->completion_ = std::move(completion);
    picker->chooser_ = std::move(chooser);
    return picker;
}

void PhotoFilePickerViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    pathField_ = std::make_shared<HTextField>();
    pathField_->setPlaceholder(xml("photo_file_path"));
    pathField_->setAccessibilityLabel(xml("photo_file_path"));
    // After a refused file the field starts empty when tapped again.
    pathField_->setClearsOnBeginEditing(true);
    view()->addSubview(pathField_);
    btnAdd_ = std::make_shared<CommonButton>();
    btnAdd_->setTitle(xml("ok_text"));
    // The actions are stored in views this screen owns, so a strong pointer in them would form a
    // cycle and keep the screen alive.
    std::weak_ptr<PhotoFilePickerViewCon> weak =
        std::static_pointer_cast<PhotoFilePickerViewCon>(shared_from_this());
    btnAdd_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->pickFile(s->pathField_->text());
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnAdd_);
    if (chooser_) {
        btnChoose_ = std::make_shared<CommonButton>();
        btnChoose_->setTitle(xml("photo_choose_file"));
        btnChoose_->layer().borderWidth = 1;
        btnChoose_->layer().cornerRadius = 5;
        btnChoose_->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->chooseFile();
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(btnChoose_);
    }
    lblError_ = std::make_shared<ui::Label>();
    lblError_->setNumberOfLines(0);
    view()->addSubview(lblError_);
    navigationItem()->setLeftBarButtonItem(
        ui::BarButtonItem::withTitle(xml("cancel_text"), [weak](ui::BarButtonItem&) {
            if (auto s = weak.lock()) s->cancel();
        }));
}

void PhotoFilePickerViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    setTitle(xml("gallery"));
}

void PhotoFilePickerViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    pathField_->setFrame({20, 30, w - 40, 44});
    pathField_->setTextColor(AppTheme::reversal());
    btnAdd_->setFrame({20, 90, w - 40, 44});
    btnAdd_->setBackgroundColor(AppTheme::activeFill());
    btnAdd_->setTitleColor(AppTheme::white());
    // The error label starts at 150, or at 210 when the file dialog button takes that row.
    double y = 150;
    if (btnChoose_) {
        btnChoose_->setFrame({20, y, w - 40, 44});
        btnChoose_->setTitleColor(AppTheme::reversal());
        btnChoose_->layer().borderColor = AppTheme::BorderMain();
        y += 60;
    }
    lblError_->setFrame({20, y, w - 40, lblError_->sizeThatFits({w - 40, 1000}).height});
    lblError_->setTextColor(AppTheme::colorOutMoney());
    lblError_->setFont(AppTheme::fontR(14));
}

bool PhotoFilePickerViewCon::pickFile(const std::string& rawPath) {
    const std::string path = trimmed(rawPath);
    std::optional<std::string> bytes;
    // With an error code these calls report a missing or unreadable path instead of throwing.
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        // The size is checked before reading, so a file over the limit of 67,108,864 bytes is not
        // loaded; one of exactly that size is.
        if (!ec && size <= kMaxFileBytes) bytes = fnd::FileUtil::readAll(path);
    }
    std::optional<Bitmap> image = bytes ? Bitmap::decode(*bytes) : std::nullopt;
    std::optional<std::string> identifier;
    // An unread, undecodable or empty picture, and a refusal by the library, leave the identifier
    // unset and share the one failure branch below.
    if (image && !image->empty())
        identifier = photos::PhotoLibrary::shared().addAsset(*bytes, extensionOf(*bytes));
    if (!identifier) {
        errorText_ = xml("photo_file_unreadable");
        // The fields exist from viewDidLoad on; before that the error is kept in errorText_ alone.
        if (isViewLoaded()) {
            // Ending the edit lets the next tap begin a new one, which is what clears the refused
            // path.
            pathField_->resignFirstResponder();
            lblError_->setText(errorText_);
            view()->setNeedsLayout();
        }
        return false;
    }
    errorText_.clear();
    finish(std::move(image), std::move(identifier));
    return true;
}

void PhotoFilePickerViewCon::chooseFile() {
    if (!chooser_) return;
    std::weak_ptr<PhotoFilePickerViewCon> weak =
        std::static_pointer_cast<PhotoFilePickerViewCon>(shared_from_this());
    chooser_->choose([weak](std::optional<std::string> path) {
        auto s = weak.lock();
        // The answer may come after the screen is gone or closed; without the finished_ test a
        // picture would still be added to the library after a cancel.
        if (!s || !path || s->finished_) return;
        if (s->pathField_) s->pathField_->setText(*path);
        s->pickFile(*path);
    });
}

void PhotoFilePickerViewCon::cancel() {
    finish(std::nullopt, std::nullopt);
}

void PhotoFilePickerViewCon::finish(std::optional<Bitmap> image,
                                    std::optional<std::string> identifier) {
    if (finished_) return;
    finished_ = true;
    // The closure owns copies of the completion and the result, so it does not need this screen to
    // live until the dismissal ends.
    auto completion = completion_;
    auto done = [completion, image = std::move(image), identifier = std::move(identifier)] {
        if (completion) completion(image, identifier);
    };
    // A presented picker reports through the dismissal; one that was not presented reports at
    // once.
    if (presentingViewController())
        dismissViewControllerAnimated(true, done);
    else
        done();
}
