#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The red "NEW" strip at the bottom of the settings menu that announces the
// new PC manager. The whole strip is a button; its close cross removes it
// from its superview before the close handler runs, so the handler can lay
// its screen out without it. The creator gives it its frame.
class UpdateNewsBanner : public ui::Button {
  public:
    static constexpr int kTypeNewPCManager = 1;
    static constexpr double kHeight = 65;

    UpdateNewsBanner(int updateNewsBannerType, std::function<void()> updateNewsBannerTabHandler);

    int updateNewsBannerType() const { return type_; }
    void setUpdateNewsBannerCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    void didTabSelf();
    void didTabBtnClose();

    const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<ui::Label>& titleNew() const { return titleNew_; }
    const std::shared_ptr<ui::Label>& title() const { return title_; }
    const std::shared_ptr<ui::Label>& subTitle() const { return subTitle_; }

    void layoutSubviews() override;
    std::string className() const override { return "UpdateNewsBanner"; }

  private:
    void build();

    int type_;
    std::function<void()> tapHandler_;
    std::function<void()> closeHandler_;
    bool built_ = false;
    std::shared_ptr<ui::Button> btnClose_;
    std::shared_ptr<ui::ImageView> rightImageView_;
    std::shared_ptr<ui::Label> titleNew_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subTitle_;
};
