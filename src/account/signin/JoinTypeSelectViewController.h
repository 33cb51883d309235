#pragma once

#include <functional>
#include <memory>

#include "screenkit/base/BaseViewController.h"

class CommonButton;
namespace ui {
class Label;
}

// The pop-up in which a new person chooses how to sign up. It holds no
// logic of its own: each choice closes it and then runs the action its
// creator set.
class JoinTypeSelectViewController : public BaseViewController {
  public:
    using Action = std::function<void()>;
    // How long after the pop-up has gone a choice's action runs.
    static constexpr double kActionDelay = 0.3;

    Action kakaoButtonAction, googleButtonAction, appleButtonAction, emailButtonAction;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Presents itself from `presenter` and slides the sheet in.
    void show(ui::ViewController& presenter);
    void dismiss();

    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<CommonButton>& btnKakao() const { return btnKakao_; }
    const std::shared_ptr<CommonButton>& btnGoogle() const { return btnGoogle_; }
    const std::shared_ptr<CommonButton>& btnApple() const { return btnApple_; }
    const std::shared_ptr<CommonButton>& btnEmail() const { return btnEmail_; }
    const std::shared_ptr<CommonButton>& btnClear() const { return btnClear_; }

  private:
    void choose(const Action& action);
    double sheetHeight() const;

    std::shared_ptr<ui::View> containerView_, lineMiddle_;
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<CommonButton> btnKakao_, btnGoogle_, btnApple_, btnEmail_, btnClear_;
    bool sheetShown_ = false;
};
