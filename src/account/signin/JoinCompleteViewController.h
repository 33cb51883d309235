#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/SWBaseViewController.h"

class CommonButton;
namespace ui {
class Label;
}

// The last screen of a sign-up. While it shows, the new account's first
// full sync runs on an engine of its own; its only button, which ends the
// sign-up, can be pressed once that sync is over.
class JoinCompleteViewController : public SWBaseViewController {
  public:
    void setNickName(std::optional<std::string> nickName) { nickName_ = std::move(nickName); }
    const std::optional<std::string>& nickName() const { return nickName_; }

    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<ui::Label>& lblTitle() const { return lblTitle_; }
    bool isSyncFinished() const { return syncFinished_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void didTabNext();

  private:
    std::optional<std::string> nickName_;
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<CommonButton> btnNext_;
    bool syncFinished_ = false;
    bool syncRunning_ = false;
};
