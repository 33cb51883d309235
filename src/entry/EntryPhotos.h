#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entry/PhotoViewButton.h"
#include "platform/ui/View.h"
#include "storage/AddPhoto.h"

class InOutCome;
class MoneyInputViewCon;
class Photo;

// The entry form's photos: the strip of up to kMaxPhotos thumbnails under
// the memo, adding from the camera or the photo library, removing, fetching
// a lost picture again, and the rows handed to storage when the record is
// saved. The form holds one and lays the strip out in its column.
class EntryPhotos {
  public:
    static constexpr int kMaxPhotos = 3;

    explicit EntryPhotos(MoneyInputViewCon& form);

    // The strip view, added to `parent` (made once, when the form loads).
    void makeStrip(ui::View& parent);
    const ui::View& strip() const { return *photoView_; }
    // Every photo of the form, removed ones included (they are stored as
    // deleted at save), and the thumbnails shown.
    const std::vector<AddPhoto>& all() const { return arrayAddPhoto_; }
    const std::vector<std::shared_ptr<PhotoViewButton>>& buttons() const {
        return arrayPhotoViewButton_;
    }
    // Kept (not removed) photos, in strip order.
    std::vector<AddPhoto*> keptPhotos();

    // Forgets the photos and the thumbnails.
    void initPhotoView();
    // Rebuilds the strip from the shown (or copied) record's photos.
    void showImages();
    void getImages(const InOutCome& record);
    // Lays the strip out below the memo line.
    void photoImageViewFrame();
    void loadPhotoOf(const std::shared_ptr<PhotoViewButton>& button);
    // The read-only state ends: no remove buttons were offered yet.
    void hideRemoveButtons() { isShowPhotoRemoveButton_ = false; }
    // The count of photos taken so far starts again (a fresh form).
    void resetIndex() { photoIndex_ = 0; }

    // The camera button: the sheet of camera and photo library.
    void imagePicker();
    void showCamera();
    void showGallery();
    // Adds a picked picture; nothing without a library identifier or when
    // the strip is full.
    void imagePickComplete(const Bitmap& image, const std::optional<std::string>& localIdentifier);
    // Flags the kept photo at the strip position as removed (stored at save).
    void removePhoto(int position);
    // A tapped thumbnail: the browser when it has its image; else fetch
    // the original again, or delete.
    void photoViewer(int position);
    // The full-screen browser on the kept photos, opened on `position`.
    void _photoViewer(int position);
    void _noPhoto(int position);

    // Numbers the photos and stores the files of the new pictures, before
    // the record's transaction (their rows go with the record); the files
    // it made. A picture that cannot be stored is left out, and the person
    // told.
    std::vector<std::string> storePhotoFiles();
    // After a save the store refused: the files storePhotoFiles made go and
    // the photos are as they were before it.
    void dropPhotoFiles(const std::vector<std::string>& made, std::vector<AddPhoto> before);
    // The rows the record's save wrote, in the photos' order: the photos
    // are stored rows now.
    void takeStoredRows(const std::vector<std::shared_ptr<Photo>>& rows);

  private:
    MoneyInputViewCon& form_;
    int photoIndex_ = 0;
    std::vector<AddPhoto> arrayAddPhoto_;
    bool isShowPhotoRemoveButton_ = false;
    std::vector<std::shared_ptr<PhotoViewButton>> arrayPhotoViewButton_;
    std::shared_ptr<ui::View> photoView_;
    double widthPhotoView_ = 0;
    double photoHeight_ = 0;
};
