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

// The photo library's picker on this system: the person names a JPEG or PNG
// file; a file that reads as a picture is put into the photo library and
// handed back with its library identifier. A file that cannot be read
// shows why, hands nothing back and keeps the picker open.
class PhotoFilePickerViewCon : public BaseViewController {
  public:
    // The picture and its library identifier, or nothing on cancel.
    using Completion =
        std::function<void(std::optional<Bitmap> image, std::optional<std::string> identifier)>;
    // Files above this size are not read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    static std::shared_ptr<PhotoFilePickerViewCon> initWithCompletion(Completion completion);

    // Reads the named file; false (and the reason shown) when it is no
    // picture.
    bool pickFile(const std::string& path);
    void cancel();
    const std::string& errorText() const { return errorText_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void finish(std::optional<Bitmap> image, std::optional<std::string> identifier);

    Completion completion_;
    std::shared_ptr<HTextField> pathField_;
    std::shared_ptr<CommonButton> btnAdd_;
    std::shared_ptr<ui::Label> lblError_;
    std::string errorText_;
    bool finished_ = false;
};
