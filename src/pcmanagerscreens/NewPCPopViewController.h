#pragma once

#include <memory>

#include "screenkit/base/BaseViewController.h"

class CommonButton;
namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// The announcement of the desktop version, presented over the current
// screen: a card with a title, a short text, a picture, a start button that
// opens the installation article and a close button. Each appearance stamps
// the time under kLastShownKey.
class NewPCPopViewController : public BaseViewController {
  public:
    static constexpr const char* kLastShownKey = "lastDateShowNewPCPop2.8.25";
    static constexpr double kEntrySeconds = 0.2;
    static constexpr double kArticleDelay = 0.5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void didTabBtnClose();
    void didTabBtnStart();

    const std::shared_ptr<ui::View>& firstBgView() const { return firstBgView_; }
    const std::shared_ptr<CommonButton>& btnStart() const { return btnStart_; }
    const std::shared_ptr<CommonButton>& btnClose() const { return btnClose_; }
    bool isAnimationFinish() const { return isAnimationFinish_; }

  private:
    std::shared_ptr<ui::View> clearBgView_, firstBgView_;
    std::shared_ptr<ui::Label> lblDes1_, lblDes2_;
    std::shared_ptr<ui::ImageView> imageViewCenter_;
    std::shared_ptr<CommonButton> btnClose_, btnStart_;
    double firstBgOrgMinY_ = 0;
    bool isAnimationFinish_ = false;
};
