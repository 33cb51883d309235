#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

class CommonButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One server notice as a strip: a title, up to two lines of description, a
// picture of the notice's kind at the right and a close control. The whole
// strip is the tap target. Types: 0 maintenance warning, 1 maintenance
// under way, anything else a general notice.
class NoticeBanner : public ui::View {
  public:
    NoticeBanner(int type, std::function<void()> tapAction);

    // The type a notice's "icon" field names.
    static int typeOfIcon(const std::string& icon);
    // The picture of a type.
    static std::string imageName(int type);

    void setNoticeBannerCloseHandler(std::function<void()> handler) {
        closeHandler_ = std::move(handler);
    }
    // Hides the banner, takes it off its superview and runs the close block.
    void didTabBtnClose();
    void didTabSelf();

    // The height at a width: the description's bottom plus 16.
    ui::Size sizeThatFits(ui::Size size) const override;
    void layoutSubviews() override;
    std::string className() const override { return "NoticeBanner"; }

    int noticeBannerType = 2;
    std::shared_ptr<ui::Label> lblTitle, lblDescription;
    std::shared_ptr<ui::ImageView> rightImageView;
    std::shared_ptr<CommonButton> tapButton, btnClose;
    std::shared_ptr<ui::View> bottomLine;

  private:
    void styleLabels() const;

    std::function<void()> tapAction_;
    std::function<void()> closeHandler_;
};
