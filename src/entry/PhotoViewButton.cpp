/*
 * Keeps a photo button's picture, spinner and no-photo sign in step with the photo record it
 * holds. loadPhotoImage decodes the file from disk, or asks the cloud service for it and reads the
 * disk again once the answer comes; both ways end in layoutPhotoImage, which sets the background
 * image. The sign has no flag of its own: layoutNoPhoto works it out from the background image and
 * the spinner. initViews must run before the first layout or load, because the inner views are
 * null until then.
 */
#include "entry/PhotoViewButton.h"

#include "screenkit/base/CloudService.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UIImageEasy.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

namespace {

constexpr uint32_t kGlyphClose = 61453;
constexpr uint32_t kGlyphImage = 61502;
constexpr uint32_t kGlyphSlash = 63253;
constexpr double kLongPress = 0.8;
// A thumbnail never needs more pixels than this on its longer side.
constexpr int kThumbnailSide = 640;
// Stored photos are at most 2048 KiB; anything far larger is not ours.
constexpr std::uintmax_t kMaxPhotoFileBytes = 32u << 20;

std::optional<std::filesystem::path> fileIn(const std::optional<std::filesystem::path>& folder,
                                            const std::string& name) {
    // A name that fails the check is not joined, since an absolute path on the right of the slash
    // operator would replace the folder altogether.
    if (!folder || folder->empty() || !PathUtil::isSafeFileName(name)) return std::nullopt;
    return *folder / name;
}

}  // namespace

PhotoViewButton::PhotoViewButton() : ui::Button(ui::ButtonType::Custom) {}

// Kept apart from the constructor because shared_from_this needs a shared_ptr that already owns
// the button. A second call would add another tap action and another set of views.
void PhotoViewButton::initViews() {
    setClipsToBounds(true);
    auto self = std::static_pointer_cast<PhotoViewButton>(shared_from_this());
    std::weak_ptr<PhotoViewButton> weak = self;
    addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (s && s->tabHandler_) s->tabHandler_(*s);
        },
        ui::ControlEvents::TouchUpInside);

    btnRemove = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    btnRemove->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    btnRemove->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
    btnRemove->setClipsToBounds(true);
    btnRemove->setHidden(true);
    btnRemove->setAccessibilityLabel(fnd::Bundle::mainBundle().localizedString("Close", ""));
    btnRemove->addAction(
        [weak](ui::Control& sender) {
            auto s = weak.lock();
            if (s && s->closeButtonHandler_) s->closeButtonHandler_(static_cast<ui::Button&>(sender));
        },
        ui::ControlEvents::TouchUpInside);
    addSubview(btnRemove);

    lblNoPhoto_ = std::make_shared<ui::Label>();
    lblNoPhoto_->setText(NSStringAwesome::awesomeIcon(kGlyphImage));
    lblNoPhoto_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
    lblNoPhoto_->setTextAlignment(ui::TextAlignment::Center);
    lblNoPhoto_->setHidden(true);
    lblNoPhotoSlash_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 30, 30});
    lblNoPhotoSlash_->setText(NSStringAwesome::awesomeIcon(kGlyphSlash));
    lblNoPhotoSlash_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 24));
    lblNoPhotoSlash_->setTextAlignment(ui::TextAlignment::Center);
    // As a child of the picture sign, the slash is shown and hidden together with it.
    lblNoPhoto_->addSubview(lblNoPhotoSlash_);
    addSubview(lblNoPhoto_);

    spinner_ = std::make_shared<ui::ActivityIndicatorView>();
    spinner_->setHidden(true);
    addSubview(spinner_);
}

void PhotoViewButton::longTouchHandler(std::function<void(PhotoViewButton&)> handler) {
    longTouchHandler_ = std::move(handler);
    std::weak_ptr<PhotoViewButton> weak = std::static_pointer_cast<PhotoViewButton>(shared_from_this());
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        auto s = weak.lock();
        // A long press passes through several states; reacting to Began alone makes one press one
        // call.
        if (s && r.state() == ui::GestureRecognizerState::Began && s->longTouchHandler_)
            s->longTouchHandler_(*s);
    });
    press->setMinimumPressDuration(kLongPress);
    addGestureRecognizer(press);
}

std::optional<std::string> PhotoViewButton::dataPhotoWithFileName(const std::string& fileName) {
    auto local = fileIn(PathUtil::photoFolder(), fileName);
    if (!local) return std::nullopt;
    auto read = [](const std::filesystem::path& path) -> std::optional<std::string> {
        // A missing file makes file_size set the error code, and the size test comes before the
        // read so that an oversized file is not loaded.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size > kMaxPhotoFileBytes) return std::nullopt;
        return fnd::FileUtil::readAll(path);
    };
    if (auto bytes = read(*local)) return bytes;
    // The cloud folder is a second source for signed-in users; the photo folder wins when both
    // hold the name.
    if (!CurrentUser::isLogin()) return std::nullopt;
    auto cloud = fileIn(PathUtil::cloudPhotoDirectoryPath(), fileName);
    return cloud ? read(*cloud) : std::nullopt;
}

void PhotoViewButton::loadPhotoImage(const std::function<void()>& completion) {
    // Nothing to read: no record, no file name, or an image already decoded. The present state is
    // still drawn, and the completion runs before the method returns.
    if (!addPhoto || addPhoto->photoFileName.empty() || addPhoto->thumNailImage) {
        layoutPhotoImage();
        if (completion) completion();
        return;
    }
    if (auto bytes = dataPhotoWithFileName(addPhoto->photoFileName))
        addPhoto->thumNailImage = Bitmap::decode(*bytes);
    addPhoto->isNoPhoto = !addPhoto->thumNailImage;
    // A signed-out user has no further source, so a failed read is final here; a signed-in one
    // goes on to the download.
    if (addPhoto->thumNailImage || !CurrentUser::isLogin()) {
        layoutPhotoImage();
        if (completion) completion();
        return;
    }
    downloadPhotoImage(completion);
}

void PhotoViewButton::downloadPhotoImage(const std::function<void()>& completion) {
    showLoadingView();
    // The name is copied because addPhoto may be changed or cleared while the download runs.
    const std::string name = addPhoto->photoFileName;
    std::weak_ptr<PhotoViewButton> weak = std::static_pointer_cast<PhotoViewButton>(shared_from_this());
    auto answered = [weak, name, completion](bool ok) {
        auto s = weak.lock();
        if (s) {
            // The button may show another photo by now.
            if (ok && s->addPhoto && s->addPhoto->photoFileName == name && !s->addPhoto->thumNailImage) {
                // The answer says just whether the fetch worked, so the image is read back from
                // disk.
                if (auto bytes = dataPhotoWithFileName(name)) s->addPhoto->thumNailImage = Bitmap::decode(*bytes);
                s->addPhoto->isNoPhoto = !s->addPhoto->thumNailImage;
            }
            // The image must be in place before the spinner goes, because hideLoadingView decides
            // on the no-photo sign from the background image.
            s->layoutPhotoImage();
            s->hideLoadingView();
        }
        // Outside the check on s, so the caller hears back even when the button is gone.
        if (completion) completion();
    };
    CloudService::current().downloadPhoto(name, answered);
}

void PhotoViewButton::layoutPhotoImage() {
    if (!addPhoto || !addPhoto->thumNailImage || addPhoto->thumNailImage->empty()) {
        setBackgroundImage(nullptr);
        setNeedsLayout();
        return;
    }
    const ui::Size size = bounds().size;
    const Bitmap small = addPhoto->thumNailImage->resizedImageByWidth2(kThumbnailSide);
    auto image = ui::Image::fromRGBA(small.width(), small.height(), small.pixels(), "photo");
    // A button without a size yet has nothing to crop to and gets the reduced picture as it is; a
    // 100 by 80 button gets a 75 by 60 crop.
    if (size.width > 0 && size.height > 0)
        image = UIImageEasy::imageByScalingAndCroppingForSize(image, {size.width * 0.75, size.height * 0.75});
    setBackgroundImage(image);
    setNeedsLayout();
}

void PhotoViewButton::showLoadingView() {
    lblNoPhoto_->setHidden(true);
    spinner_->setHidden(false);
    spinner_->startAnimating();
    setNeedsLayout();
}

void PhotoViewButton::hideLoadingView() {
    // Must stop first: layoutNoPhoto keeps the sign hidden while the spinner is animating.
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    layoutNoPhoto();
}

void PhotoViewButton::layoutNoPhoto() {
    if (currentBackgroundImage() || spinner_->isAnimating())
        hideNoPhoto();
    else
        showNoPhoto();
}

void PhotoViewButton::showNoPhoto() {
    setBackgroundColor(AppTheme::background());
    lblNoPhoto_->setHidden(false);
}

void PhotoViewButton::hideNoPhoto() {
    lblNoPhoto_->setHidden(true);
    setBackgroundColor(AppTheme::background());
}

bool PhotoViewButton::showsNoPhoto() const {
    return !lblNoPhoto_->isHidden();
}

void PhotoViewButton::showCloseButton() {
    btnRemove->setHidden(false);
}

void PhotoViewButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    // Runs on each pass, so setNeedsLayout is enough to bring the sign up to date after an image
    // change.
    layoutNoPhoto();
    const double w = bounds().width(), h = bounds().height();
    btnRemove->setFrame({w - 25, 0, 25, 25});
    btnRemove->setBackgroundColor(AppTheme::black().withAlpha(0.3));
    btnRemove->setTitleColor(AppTheme::white());
    lblNoPhoto_->setFrame({w / 2 - 15, h / 2 - 15, 30, 30});
    lblNoPhoto_->setTextColor(AppTheme::textLight());
    lblNoPhotoSlash_->setTextColor(AppTheme::textLight());
    spinner_->setFrame({w / 2 - 10, h / 2 - 10, 20, 20});
}
