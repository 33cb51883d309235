#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

// Shows an image in its bounds, placed by the content mode.
class ImageView : public View {
  public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) {
        contentMode_ = mode;
        setNeedsDisplay();
    }

    // Where the image is drawn, in the view's coordinates.
    Rect imageRect() const;

    // The image's size, (0, 0) without one.
    Size sizeThatFits(Size size) const override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    std::shared_ptr<Image> image_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace ui
