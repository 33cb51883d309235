#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "foundation/Bitmap.h"

class HTextField;
class CommonButton;
namespace ui {
class Label;
}
namespace photos {
class FileChooser;
}

// The photo library's picker on this system: the person names a JPEG or PNG
// file, typed or chosen in the desktop's file dialog where there is one; a
// file that reads as a picture is put into the photo library and handed back
// with its library identifier. A file that cannot be read
// shows why, hands nothing back and keeps the picker open.
class PhotoFilePickerViewCon : public BaseViewController {
  public:
    // The picture and its library identifier, or nothing on cancel.
    using Completion =
        std::function<void(std::optional<Bitmap> image, std::optional<std::string> identifier)>;
    // Files above this size are not read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    // With the desktop's file dialog, when the session has one.
    static std::shared_ptr<PhotoFilePickerViewCon> initWithCompletion(Completion completion);
    // With the given dialog (none: the path is typed only).
    static std::shared_ptr<PhotoFilePickerViewCon> initWithCompletion(
        Completion completion, std::shared_ptr<photos::FileChooser> chooser);

    // Reads the named file; false (and the reason shown) when it is no
    // picture.
    bool pickFile(const std::string& path);
    void cancel();
    // Opens the file dialog; the file chosen there is read as if typed.
    void chooseFile();
    const std::string& errorText() const { return errorText_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void finish(std::optional<Bitmap> image, std::optional<std::string> identifier);

    Completion completion_;
    std::shared_ptr<HTextField> pathField_;
    std::shared_ptr<CommonButton> btnAdd_;
    std::shared_ptr<CommonButton> btnChoose_;
    std::shared_ptr<photos::FileChooser> chooser_;
    std::shared_ptr<ui::Label> lblError_;
    std::string errorText_;
    bool finished_ = false;
};
