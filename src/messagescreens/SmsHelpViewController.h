#pragma once

#include <memory>

#include "screenkit/base/BaseViewController.h"

class CommonButton;
class HelpTextImageView;
namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The copy-and-paste help: a card over the dimmed screen showing how a
// message is copied and pasted. Its confirm button closes it and asks the
// records tab for the paste ("widgetpaste").
class SmsHelpViewController : public BaseViewController {
  public:
    static constexpr const char* kPasteNotification = "widgetpaste";
    static constexpr double kPasteDelay = 0.3;

    SmsHelpViewController();

    void goMore();
    void hideScrollTextImageAlertView();

    const std::shared_ptr<CommonButton>& btnMore() const { return btnMore_; }
    const std::shared_ptr<CommonButton>& btnClose() const { return btnClose_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    std::shared_ptr<ui::View> viewCenter_, line_, line2_;
    std::shared_ptr<ui::Label> lblTitle_, messageLabel_, messageLabel2_;
    std::shared_ptr<ui::ScrollView> tempScrollView_;
    std::shared_ptr<HelpTextImageView> helpView_;
    std::shared_ptr<CommonButton> btnMore_, btnClose_;
};
