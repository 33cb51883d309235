// The entry screen's photos: the strip of up to three thumbnails under the
// memo, adding from the camera or the photo library, removing, fetching a
// lost picture again, and handing them to storage when the record is saved.

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "entry/EntryPhotos.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/PhotoBrowserViewCon.h"
#include "entry/PhotoFilePickerViewCon.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "storage/BaseRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/Photo.h"

namespace Mode = mb::entry::Mode;
namespace Editor = mb::entry::Editor;

namespace {

// Wait before the second layout pass that follows adding a picture.
constexpr double kLayoutDelay = 0.1;
// The tap shows on the thumbnail before the browser or the sheet opens.
constexpr double kViewerDelay = 0.2;

using LocalizedText::text;
using LocalizedText::bundleText;

// The "order" of a photo's orgFileName text; photos without one go last.
int photoOrder(const std::string& orgFileName) {
    // Parsing with exceptions switched off turns malformed text into a discarded value, which
    // fails the object test below. So {"order":2} gives 2, while plain text, an empty string or a
    // non-integer order sorts last.
    const auto json = nlohmann::json::parse(orgFileName, nullptr, false);
    if (!json.is_object() || !json.contains("order") || !json["order"].is_number_integer())
        return std::numeric_limits<int>::max();
    return json["order"].get<int>();
}

}  // namespace

EntryPhotos::EntryPhotos(MoneyInputViewCon& form) : form_(form) {}

// Has to run before any layout pass, since photoImageViewFrame uses photoView_ without a null
// check.
void EntryPhotos::makeStrip(ui::View& parent) {
    photoView_ = std::make_shared<ui::View>();
    parent.addSubview(photoView_);
}

// The pointers lead into arrayAddPhoto_, so they go stale once that vector grows or is cleared;
// take a fresh list after such a change. A strip position is an index into this list, not into the
// array: with three photos and the middle one removed, position 1 is the third entry.
std::vector<AddPhoto*> EntryPhotos::keptPhotos() {
    std::vector<AddPhoto*> kept;
    for (auto& photo : arrayAddPhoto_)
        if (photo.isDel == 0) kept.push_back(&photo);
    return kept;
}

// ---- the strip

void EntryPhotos::initPhotoView() {
    // The strip view holds the buttons as subviews too, so clearing the vector alone would leave
    // them on screen.
    for (const auto& button : arrayPhotoViewButton_) button->removeFromSuperview();
    arrayPhotoViewButton_.clear();
    arrayAddPhoto_.clear();
    photoIndex_ = 0;
}

// The form's own record wins over the one being copied. With neither, or with a record without
// photos, the strip ends up empty, and the layout pass still runs so that it collapses.
void EntryPhotos::showImages() {
    initPhotoView();
    const auto& source = form_.record() ? form_.record() : form_.copiedFrom();
    if (source && source->countPhoto() > 0) getImages(*source);
    form_.viewWillLayoutSubviews();
}

// Appends to the array and counts up photoIndex_, so it relies on initPhotoView having reset both,
// as showImages does.
void EntryPhotos::getImages(const InOutCome& record) {
    // In the order they were saved in (rows saved in one instant would
    // otherwise come by file name).
    auto rows = record.listPhoto();
    // A stable sort keeps rows with equal order values, including those without one, in the
    // sequence listPhoto gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return photoOrder(a->orgFileName()) < photoOrder(b->orgFileName());
    });
    for (const auto& row : rows) {
        // Rows beyond the third are not loaded into the form.
        if (photoIndex_ >= kMaxPhotos) break;
        AddPhoto photo;
        photo.photoFileName = row->fileName();
        photo.photoOrgFileName = row->orgFileName();
        photo.photoOrgFilePath = row->orgFilePath();
        photo.fileSize = row->fileSize();
        // A copy stores its photos as new rows (naming the same files).
        if (form_.mode() != Mode::Copy) photo.uid = row->uid();
        photo.utime = row->utime();
        // The image stays empty when the file is missing or its bytes do not decode; the photo
        // still takes its place in the strip, and layout then tries to load it by name.
        if (auto bytes = PhotoViewButton::dataPhotoWithFileName(photo.photoFileName))
            photo.thumNailImage = Bitmap::decode(*bytes);
        photo.isNoPhoto = !photo.thumNailImage;
        arrayAddPhoto_.push_back(std::move(photo));
        ++photoIndex_;
    }
}

// Sizes the strip and matches its buttons to the kept photos, reusing those already there. It is
// safe to repeat: a button takes over picture data when its photo differs, not on each pass.
void EntryPhotos::photoImageViewFrame() {
    const double width = form_.view()->bounds().width();
    widthPhotoView_ = Config::IS_IPAD() ? 400 : width - 40;
    // On a phone the height grows with the screen from 120 at 320 points wide; a 375 point screen
    // gives 140.625.
    photoHeight_ = Config::IS_IPAD() ? 150 : 120 * (ui::Screen::mainScreen().bounds().width() / 320);
    const auto kept = keptPhotos();
    const double memoBottom = form_.controls().memoLine->frame().maxY();
    if (kept.empty()) {
        // An empty strip keeps its place at zero height, with a gap of 4 instead of 15 below the
        // memo line.
        photoView_->setFrame({(width - widthPhotoView_) / 2, memoBottom + 4, widthPhotoView_, 0});
    } else {
        photoView_->setFrame({(width - widthPhotoView_) / 2, memoBottom + 15, widthPhotoView_, photoHeight_});
    }
    photoView_->setBackgroundColor(ui::Color::clear());

    // One button per kept photo, made on demand and kept between passes.
    const size_t n = kept.size();
    // Surplus buttons go from the end, whichever photo was removed; the loop further down binds
    // the remaining ones to their new photos.
    while (arrayPhotoViewButton_.size() > n) {
        arrayPhotoViewButton_.back()->removeFromSuperview();
        arrayPhotoViewButton_.pop_back();
    }
    // The handlers live inside the buttons, so they hold the form and the button weakly; strong
    // pointers would form a cycle and keep both alive.
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    while (arrayPhotoViewButton_.size() < n) {
        auto button = std::make_shared<PhotoViewButton>();
        button->initViews();
        button->closeButtonHandler([weak, button = std::weak_ptr<PhotoViewButton>(button)](ui::Button&) {
            auto s = weak.lock();
            auto b = button.lock();
            // The tag is read at the moment of the tap, so it matches the position given by the
            // latest layout pass, even after earlier photos were removed.
            if (s && b) s->photos().removePhoto(b->tag());
        });
        button->tabHandler([weak](PhotoViewButton& b) {
            if (auto s = weak.lock()) s->photos().photoViewer(b.tag());
        });
        // A long press on a saved record in its read-only state starts editing; once the form has
        // been touched it does nothing.
        button->longTouchHandler([weak](PhotoViewButton&) {
            auto s = weak.lock();
            if (s && s->mode() == Mode::Show && !s->isTouched() && !s->photos().isShowPhotoRemoveButton_)
                s->modifySubFunc();
        });
        photoView_->addSubview(button);
        arrayPhotoViewButton_.push_back(button);
    }
    // The width below divides by n, so an empty strip must stop here.
    if (n == 0) return;
    const double gap = 10;
    // The photos share the width left after the gaps between them. With a strip of 335, three
    // photos get (335 - 20) / 3 = 105 each and two get 162.5.
    const double w = (widthPhotoView_ - (gap * static_cast<double>(n) - gap)) / static_cast<double>(n);
    const bool editable = form_.mode() != Mode::Show || form_.isTouched();
    for (size_t i = 0; i < n; ++i) {
        auto& button = arrayPhotoViewButton_[i];
        // Compared before setFrame overwrites the old size. The half-point tolerance keeps
        // rounding differences from causing another picture layout.
        const bool resized = std::abs(button->frame().width() - w) > 0.5 ||
                             std::abs(button->frame().height() - photoHeight_) > 0.5;
        button->setTag(static_cast<int>(i));
        button->setFrame({(w + gap) * static_cast<double>(i), 0, w, photoHeight_});
        button->layer().cornerRadius = 5;
        button->setAccessibilityLabel(fnd::format("%@ %d", text("photo_text"), static_cast<int>(i) + 1));
        // Identity is file name, original path and uid; the image itself is not compared. Code
        // that replaces a picture under the same three values has to drop the button to get it
        // redrawn.
        const bool changed = !button->addPhoto || button->addPhoto->photoFileName != kept[i]->photoFileName ||
                             button->addPhoto->photoOrgFilePath != kept[i]->photoOrgFilePath ||
                             button->addPhoto->uid != kept[i]->uid;
        // The button keeps its own copy of the photo (pictures are large):
        // copied only when it shows another photo.
        if (changed) button->addPhoto = *kept[i];
        // Loading starts when the button takes on a photo that has a file name but no image, so
        // later passes do not start it again for the same photo.
        if (changed && !kept[i]->thumNailImage && !kept[i]->photoFileName.empty())
            loadPhotoOf(button);
        else if (changed || resized)
            button->layoutPhotoImage();
        // A photo without a uid has no stored row yet, so it can be taken off even while the form
        // is read-only.
        if (editable || kept[i]->uid.empty())
            button->showCloseButton();
        else
            button->btnRemove->setHidden(true);
    }
}

// A stored photo whose file is not here (a signed-in user's may be fetched
// from the cloud); the image it ends with is kept for viewing and saving.
void EntryPhotos::loadPhotoOf(const std::shared_ptr<PhotoViewButton>& button) {
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    std::weak_ptr<PhotoViewButton> weakButton = button;
    button->loadPhotoImage([weak, weakButton] {
        auto s = weak.lock();
        auto b = weakButton.lock();
        if (!s || !b || !b->addPhoto || !b->addPhoto->thumNailImage) return;
        // The load may finish after the array was rebuilt, so the entry is looked up again by uid
        // and file name instead of through a kept pointer or index. No match means the image stays
        // with the button alone.
        for (auto& entry : s->photos().arrayAddPhoto_) {
            if (entry.uid != b->addPhoto->uid || entry.photoFileName != b->addPhoto->photoFileName) continue;
            entry.thumNailImage = b->addPhoto->thumNailImage;
            entry.isNoPhoto = false;
        }
    });
}

// ---- adding

void EntryPhotos::imagePicker() {
    // The limit counts kept photos, so removing one makes room for another.
    if (keptPhotos().size() >= static_cast<size_t>(kMaxPhotos)) return;
    form_.closeOpenAction(Editor::AllClosed);
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        if (row == 0) s->photos().showCamera();
        if (row == 1) s->photos().showGallery();
    });
    sheet->arrayNames = {text("camera"), text("gallery")};
    sheet->settingSelectedIndex(-1);
    form_.presentViewController(sheet, false);
}

void EntryPhotos::showCamera() {
    if (photoIndex_ > kMaxPhotos - 1) return;
    // This machine has no camera to take a photo with.
    CommonView::ShowNewAlert(form_.self(), bundleText("No Camera"), "", text("ok_text"), [](int) {});
}

void EntryPhotos::showGallery() {
    if (photoIndex_ > kMaxPhotos - 1) return;
    // The marker stands while the picker is open and is cleared in the completion, whether or not
    // a picture was chosen.
    form_.setReopenMarker("imagePicker");
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    auto picker = PhotoFilePickerViewCon::initWithCompletion(
        [weak](std::optional<Bitmap> image, std::optional<std::string> identifier) {
            auto s = weak.lock();
            if (!s) return;
            s->setReopenMarker("");
            if (image) s->photos().imagePickComplete(*image, identifier);
        });
    form_.presentViewController(form_.getModalNavi(picker), true);
}

void EntryPhotos::imagePickComplete(const Bitmap& image,
                                          const std::optional<std::string>& localIdentifier) {
    // The identifier is stored as the photo's original path, which _noPhoto later needs to fetch
    // the picture again.
    if (!localIdentifier) return;
    if (keptPhotos().size() >= static_cast<size_t>(kMaxPhotos)) return;
    AddPhoto photo;
    photo.thumNailImage = image;
    photo.photoOrgFilePath = *localIdentifier;
    // The new entry has neither uid nor file name yet; storePhotoFiles and takeStoredRows supply
    // them at save.
    arrayAddPhoto_.push_back(std::move(photo));
    // Recounted from the kept photos rather than incremented, because entries flagged as removed
    // are still in the array.
    photoIndex_ = static_cast<int>(keptPhotos().size());
    form_._modifySubFunc();
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // Layout runs at once below and again after this short delay.
    fnd::RunLoop::main().after(kLayoutDelay, [weak] {
        if (auto s = weak.lock()) s->viewWillLayoutSubviews();
    });
    form_.viewWillLayoutSubviews();
}

// ---- removing, viewing, a lost picture

void EntryPhotos::removePhoto(int position) {
    auto kept = keptPhotos();
    if (position < 0 || position >= static_cast<int>(kept.size())) return;
    // The entry stays in the array so that the save still sees it and can delete its row;
    // positions of the photos after it move down by one.
    kept[static_cast<size_t>(position)]->isDel = 1;
    photoIndex_ = std::max(0, photoIndex_ - 1);
    form_._modifySubFunc();
    form_.viewWillLayoutSubviews();
}

void EntryPhotos::photoViewer(int position) {
    auto kept = keptPhotos();
    if (position < 0 || position >= static_cast<int>(kept.size())) return;
    // Whether there is an image is settled at the tap, but the position is checked again in the
    // called method, as the photos may change during the delay.
    const bool hasImage = kept[static_cast<size_t>(position)]->thumNailImage.has_value();
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    fnd::RunLoop::main().after(kViewerDelay, [weak, position, hasImage] {
        auto s = weak.lock();
        if (!s) return;
        if (hasImage)
            s->photos()._photoViewer(position);
        else
            s->photos()._noPhoto(position);
    });
}

void EntryPhotos::_photoViewer(int position) {
    std::vector<Bitmap> photos;
    // A blank bitmap takes the place of a missing picture, so that page numbers in the browser
    // still equal strip positions.
    for (const auto* photo : keptPhotos()) photos.push_back(photo->thumNailImage.value_or(Bitmap()));
    if (position < 0 || position >= static_cast<int>(photos.size())) return;
    form_.setReopenMarker("_photoViewer");
    auto browser = PhotoBrowserViewCon::initWithPhotos(std::move(photos), position);
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    browser->onDone = [weak] {
        if (auto s = weak.lock()) s->setReopenMarker("");
    };
    form_.presentViewController(browser, true);
}

void EntryPhotos::_noPhoto(int position) {
    auto kept = keptPhotos();
    if (position < 0 || position >= static_cast<int>(kept.size())) return;
    // Copied by value because the actions run after the sheet is answered, when the pointers in
    // kept may no longer be valid.
    const AddPhoto photo = *kept[static_cast<size_t>(position)];
    std::vector<std::string> rows;
    std::vector<std::function<void()>> actions;
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // Rows and actions are pushed in pairs, so a row number picks its action. Without an original
    // path there is nothing to fetch from, and delete becomes row 0.
    if (!photo.photoOrgFilePath.empty()) {
        rows.push_back(text("photo_copy_original_file"));
        actions.push_back([weak, photo] {
            Util::galleryOriginalImageWithPath(
                photo.photoOrgFilePath, [weak, photo](std::optional<Bitmap> image) {
                    auto s = weak.lock();
                    if (!s || !image) return;
                    const bool newName = photo.photoFileName.empty();
                    const std::string name =
                        newName ? BaseRepository::newPhotoFileName() : photo.photoFileName;
                    // A negative result means nothing was saved, so the method leaves before the
                    // entry or its row takes the name.
                    if (Util::saveResizeImage(*image, name) < 0) {
                        CommonView::ShowToastView(text("photo_too_large"));
                        return;
                    }
                    for (auto& entry : s->photos().arrayAddPhoto_) {
                        // Matched against the values captured when the sheet opened, since the
                        // strip may have been rebuilt in the meantime.
                        if (entry.uid != photo.uid || entry.photoFileName != photo.photoFileName)
                            continue;
                        entry.photoFileName = name;
                        entry.thumNailImage = image;
                        entry.isNoPhoto = false;
                    }
                    // The stored row needs changing just when it had no file name; otherwise the
                    // picture was written under the name the row already has.
                    if (newName && !photo.uid.empty()) {
                        if (auto row = RecordPhotos(*s->inOutComeRepository).getPhotoByUid(photo.uid)) {
                            row->setFileName(name);
                            if (!RecordPhotos(*s->inOutComeRepository).updatePhoto(row))
                                CommonView::ShowToastView(text("inout_save_fail"));
                        }
                    }
                    // The layout pass does not notice a new image under an unchanged name, so the
                    // buttons are thrown away and made again with the fetched picture.
                    s->photos().arrayPhotoViewButton_.clear();
                    for (const auto& v : s->photos().photoView_->subviews()) v->removeFromSuperview();
                    s->viewWillLayoutSubviews();
                });
        });
    }
    rows.push_back(text("delete_text"));
    // Unlike removePhoto, this deletes the stored row right away instead of at save, then reloads
    // the strip from the record.
    actions.push_back([weak, photo] {
        auto s = weak.lock();
        if (!s) return;
        if (!photo.uid.empty()) RecordPhotos(*s->inOutComeRepository).deletePhotoByDeviceId(photo.uid);
        s->photos().showImages();
        if (s->record())
            ShellServices::current().setCashbookDate(fnd::format("%d", DateHelper::intDefault(s->record()->Date().value_or(fnd::Date::now()))));
    });
    // The sheet outlives this call, so it holds its own copy of the actions; a row outside the
    // list is ignored.
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [actions](int row) {
        if (row >= 0 && row < static_cast<int>(actions.size())) actions[static_cast<size_t>(row)]();
    });
    sheet->textTitle = bundleText("There is no image file.");
    sheet->arrayNames = rows;
    sheet->settingSelectedIndex(-1);
    form_.presentViewController(sheet, false);
}

// ---- saving

std::vector<std::string> EntryPhotos::storePhotoFiles() {
    std::vector<std::string> made;
    int order = 0;
    bool leftOut = false;
    RecordPhotos photos(*form_.inOutComeRepository);
    for (auto& photo : arrayAddPhoto_) {
        // Kept photos are numbered from 1 without holes: with the second of three removed, the
        // others become 1 and 2. Removed ones keep their old number but are still passed to
        // storage.
        if (photo.isDel == 0) photo.order = ++order;
        // The result has three cases: empty when the photo could not be stored, true when a file
        // was made, false when none was. Made files alone are listed, so that dropPhotoFiles
        // leaves earlier ones in place.
        auto stored = photos.storePhotoFile(photo);
        if (!stored && photo.isDel == 0) leftOut = true;
        if (stored && *stored) made.push_back(photo.photoFileName);
    }
    // A photo that could not be stored (too large even at the lowest
    // quality) is left out of the record, and the person is told.
    if (leftOut) CommonView::ShowToastView(text("photo_too_large"));
    return made;
}

// The caller has to copy the photos before storePhotoFiles runs and pass that copy here, because
// storing changes order numbers and file names in the array itself.
void EntryPhotos::dropPhotoFiles(const std::vector<std::string>& made, std::vector<AddPhoto> before) {
    RecordPhotos photos(*form_.inOutComeRepository);
    for (const auto& name : made) photos.removeMadePhotoFile(name);
    arrayAddPhoto_ = std::move(before);
}

void EntryPhotos::takeStoredRows(const std::vector<std::shared_ptr<Photo>>& rows) {
    // Rows and photos are paired by index, so the array must not be reordered or rebuilt between
    // the save and this call. A null row leaves its photo as it was.
    for (std::size_t i = 0; i < rows.size() && i < arrayAddPhoto_.size(); ++i) {
        const auto& row = rows[i];
        if (!row) continue;
        // With a uid the photo counts as stored: its remove button is hidden once the form is
        // read-only, and a further save can tell it from a new picture.
        if (arrayAddPhoto_[i].isDel == 0) arrayAddPhoto_[i].uid = row->uid();
        arrayAddPhoto_[i].photoFileName = row->fileName();
    }
}

