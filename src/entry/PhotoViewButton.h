#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "storage/AddPhoto.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

// A photo thumbnail of the entry screen: shows its photo's image (read from
// the photo folder, or the cloud photo folder when signed in), a crossed-out
// picture when there is none, and a remove button in the corner once
// showCloseButton was called. Taps, long presses (0.8 s) and the remove
// button call the handlers.
class PhotoViewButton : public ui::Button {
  public:
    PhotoViewButton();
    // Builds the inner views; call once after making the button.
    void initViews();

    std::optional<AddPhoto> addPhoto;
    std::shared_ptr<ui::Button> btnRemove;

    void tabHandler(std::function<void(PhotoViewButton&)> handler) { tabHandler_ = std::move(handler); }
    void longTouchHandler(std::function<void(PhotoViewButton&)> handler);
    void closeButtonHandler(std::function<void(ui::Button&)> handler) {
        closeButtonHandler_ = std::move(handler);
    }

    // Reads addPhoto's file into its thumNailImage (when it has none yet) and
    // shows it; a signed-in user's missing file is first fetched from the
    // cloud (loading state meanwhile). `completion` always runs, also when
    // there is nothing to load or the fetch failed.
    void loadPhotoImage(const std::function<void()>& completion);
    // The bytes of a stored photo file; nothing for an unsafe name or a
    // missing file.
    static std::optional<std::string> dataPhotoWithFileName(const std::string& fileName);
    // Sets the thumbnail (the image scaled to fill and cropped to the
    // button) or, without an image, the no-photo state.
    void layoutPhotoImage();
    void showLoadingView();
    void hideLoadingView();
    void layoutNoPhoto();
    void showNoPhoto();
    void hideNoPhoto();
    void showCloseButton();
    bool showsNoPhoto() const;

    void layoutSubviews() override;
    std::string className() const override { return "PhotoViewButton"; }

  private:
    void downloadPhotoImage(const std::function<void()>& completion);
    std::function<void(PhotoViewButton&)> tabHandler_, longTouchHandler_;
    std::function<void(ui::Button&)> closeButtonHandler_;
    std::shared_ptr<ui::Label> lblNoPhoto_, lblNoPhotoSlash_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
