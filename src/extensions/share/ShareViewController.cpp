/*
 * Drives the share sheet from the shared item to a stored text or file. viewDidLoad picks either a
 * text or an attachment, and from then on attachmentItem_ being set or null selects the file or
 * the text path in the later steps. The save button starts disabled and is enabled by
 * isContentValid for text or by checkFile for a file. Saving writes to the app group's storage,
 * and the request ends either after a stored text or through the close button.
 */
#include "extensions/share/ShareViewController.h"

#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/host/PlugIn.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kShareViewControllerTag = "ShareIntake";
constexpr std::string_view kBundleName = "ShareIntake";

// The name a shared file is stored under: the last component of its path,
// never one that could leave the container's top level.
std::optional<std::string> storedName(const fs::path& url) {
    // A path that ends in a slash has an empty file name and is refused with the dot names.
    std::string name = url.filename().string();
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

// The text after the name's last dot, lower-cased; "" without a dot.
std::string lowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // "Notes.TXT" gives "txt" and "a.b.tsv" gives "tsv"; a name ending in a dot gives "".
    return dot == std::string::npos ? std::string() : fnd::text::lowercase(name.substr(dot + 1));
}

}  // namespace

ShareViewController::ShareViewController(std::shared_ptr<host::ExtensionContext> context)
    : context_(std::move(context)) {
    Config::SharedInstance();
}

fnd::Bundle& ShareViewController::bundle() {
    return host::PlugIn::bundle(kBundleName);
}

std::string ShareViewController::localized(const std::string& key) {
    return bundle().localizedString(key, "");
}

// Builds the whole view tree in code, and must run before viewDidLoad, which uses these outlets.
// The frames depend on each other: the text view ends at 36 + 204 = 240, ten points above the
// toolbar, and the toolbar ends at 250 + 50 = 300, the height of the panel.
void ShareViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    root->setBackgroundColor(ui::Color::black().withAlpha(0.4));
    viewShare_ = std::make_shared<ui::View>(ui::Rect{20, 120, 335, 300});
    viewShare_->setBackgroundColor(ui::Color::white());
    lblMessage_ = std::make_shared<ui::Label>(ui::Rect{15, 10, 305, 20});
    lblMessage_->setTextColor(ui::Color::rgba(0.9, 0.2, 0.2));
    textView_ = std::make_shared<ui::TextView>(ui::Rect{15, 36, 305, 204});
    textView_->setBackgroundColor(ui::Color::white(0.95));
    toolbar_ = std::make_shared<ui::View>(ui::Rect{0, 250, 335, 50});
    toolbar_->setBackgroundColor(ui::Color::white(0.97));
    btnClose_ = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect{10, 5, 120, 40});
    btnSavePaste_ = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect{205, 5, 120, 40});
    toolbar_->addSubview(btnClose_);
    toolbar_->addSubview(btnSavePaste_);
    viewShare_->addSubview(lblMessage_);
    viewShare_->addSubview(textView_);
    viewShare_->addSubview(toolbar_);
    root->addSubview(viewShare_);
    setView(root);
}

void ShareViewController::viewDidLoad() {
    viewShare_->layer().cornerRadius = 10;
    toolbar_->layer().cornerRadius = 10;
    toolbar_->setClipsToBounds(true);
    btnClose_->setTitle(localized("Close"));
    for (const auto& button : {btnClose_, btnSavePaste_})
        button->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    btnSavePaste_->setEnabled(false);

    // The controller owns the buttons, so a strong pointer in their actions would form a cycle and
    // keep both alive. shared_from_this needs a shared_ptr owner, which is why this is done here
    // and not in the constructor.
    std::weak_ptr<ShareViewController> weak =
        std::static_pointer_cast<ShareViewController>(shared_from_this());
    btnClose_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->close();
        },
        ui::ControlEvents::TouchUpInside);
    btnSavePaste_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->savePaste();
        },
        ui::ControlEvents::TouchUpInside);
    textView_->setDelegate(weak);

    // The first item that has a text or attachments decides.
    std::string text;
    for (const host::ExtensionItem& item : context_->inputItems()) {
        // Within one item a text wins over attachments, and a text that is present but empty still
        // ends the search.
        if (item.attributedContentText) {
            text = *item.attributedContentText;
            break;
        }
        if (!item.attachments.empty()) {
            attachmentItem_ = item.attachments.front();
            break;
        }
    }
    textView_->setText(text);
    // Read-only until isContentValid finds a text; a file's name stays read-only.
    textView_->setEditable(false);
}

void ShareViewController::viewWillAppear(bool) {
    if (attachmentItem_)
        checkFile();
    else
        isContentValid();
}

void ShareViewController::viewDidAppear(bool) {
    if (!attachmentItem_) showKeyBoard();
}

void ShareViewController::viewDidLayoutSubviews() {
    textView_->layer().cornerRadius = 5;
    if (attachmentItem_) textView_->setBackgroundColor(ui::Color::clear());
}

void ShareViewController::showKeyBoard() {
    textView_->becomeFirstResponder();
}

// Turns editing on but not off again: when the user deletes the whole text the button is disabled,
// yet the view stays editable so that a new text can be typed.
void ShareViewController::isContentValid() {
    if (!textView_->text().empty()) {
        btnSavePaste_->setEnabled(true);
        btnSavePaste_->setTitle(localized("SavePaste"));
        textView_->setEditable(true);
    } else {
        btnSavePaste_->setEnabled(false);
    }
}

void ShareViewController::textViewDidChange(ui::TextView&) {
    isContentValid();
}

// Looks at the name alone and shows it in place of a text; the content is not read until saveFile.
void ShareViewController::checkFile() {
    attachmentItem_->loadItemForTypeIdentifier(
        host::ItemProvider::kFileURLType, [this](const host::ItemProvider::FileURL& url) {
            if (!url) return;
            fnd::Log::info(kShareViewControllerTag, "loaded a shared file");
            std::optional<std::string> name = storedName(*url);
            const std::string extension = name ? lowerExtension(*name) : std::string();
            if (name && Util::isRecoverFileByPathExtension(extension)) {
                btnSavePaste_->setEnabled(true);
                btnSavePaste_->setTitle(localized("Save"));
                textView_->setText(*name);
            } else {
                attachmentItem_.reset();
            }
            // Asks for a layout pass, in which viewDidLayoutSubviews looks at attachmentItem_
            // again to choose the background.
            view()->setNeedsLayout();
        });
}

void ShareViewController::savePaste() {
    fnd::Log::info(kShareViewControllerTag, "savePaste");
    didSelectPost();
}

void ShareViewController::didSelectPost() {
    if (attachmentItem_)
        saveFile();
    else
        saveText();
}

// Has three outcomes: a failed write and a text already in the list each leave the sheet open with
// a message, and a newly kept text ends the request.
void ShareViewController::saveText() {
    const Util::SmsPasteKept kept = Util::keepSmsPaste(textView_->text());
    if (kept == Util::SmsPasteKept::WriteFailed) {
        // Stay open rather than close as if the text were kept.
        fnd::Log::error(kShareViewControllerTag, "the message list could not be written");
        lblMessage_->setText(kFailSaveFile);
        return;
    }
    if (kept == Util::SmsPasteKept::AlreadyPending) {
        lblMessage_->setText(localized("SavePasteExist"));
        return;
    }
    context_->completeRequestReturningItems({});
}

// Loads the URL again because checkFile stores none. Unlike saveText it leaves the request open,
// so that the result can be read before the user closes the sheet.
void ShareViewController::saveFile() {
    attachmentItem_->loadItemForTypeIdentifier(
        host::ItemProvider::kFileURLType, [this](const host::ItemProvider::FileURL& url) {
            if (!url) return;
            std::optional<std::string> name = storedName(*url);
            if (!name) return;
            std::optional<std::string> bytes = fnd::FileUtil::readAll(*url);
            if (!bytes) return;
            // Just the last path component is used, so "/tmp/in/a.tsv" lands as "a.tsv" directly
            // in the group container.
            const fs::path target = fnd::DataHome::group() / *name;
            // The layout has to exist before the write; if it cannot be made, the write is not
            // tried and the failure message is shown.
            if (fnd::DataHome::ensureLayout() && fnd::FileUtil::writeAtomically(target, *bytes)) {
                fnd::Log::info(kShareViewControllerTag, "success");
                textView_->setText(Config::IsKorean() ? kSavedTextKorean : kSavedText);
                // A stored file cannot be saved a second time from this sheet, whereas after a
                // failure the button stays enabled for another try.
                btnSavePaste_->setEnabled(false);
            } else {
                fnd::Log::error(kShareViewControllerTag, "fail");
                lblMessage_->setText(kFailSaveFile);
            }
        });
}

void ShareViewController::close() {
    fnd::Log::info(kShareViewControllerTag, "close");
    context_->completeRequestReturningItems({});
}
