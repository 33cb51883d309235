#pragma once

#include <memory>
#include <string>

#include "screenkit/base/SWBaseViewController.h"

class CommonButton;
namespace ui {
class Label;
}

// The dormant account: the cloud put the account to sleep. It says since
// when, offers the wake-up and, once the server confirmed it and the profile
// came back, greets the person and hands back to the cloud start-up. Closing
// it before the wake-up offers the sign-out.
class SleepUserViewController : public SWBaseViewController {
  public:
    static constexpr const char* kNotificationName = "SleepUserViewController";
    static constexpr double kConfirmDelay = 1.0;

    SleepUserViewController();
    // Asks the shell to present the screen over the tabs (what the cloud
    // start-up does for a sleeping account; a sign-in may call it too).
    static void showDormantAccount();

    bool isRestoreDone() const { return isRestoreDone_; }
    const std::shared_ptr<ui::Label>& lblTitle() const { return lblTitle_; }
    const std::shared_ptr<ui::Label>& lblItem2() const { return lblItem2_; }
    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<ui::View>& mainView() const { return mainView_; }
    // Which of the two button positions is active (before the wake-up: 1).
    bool btnTop1Active() const { return !isRestoreDone_; }

    void didTabBtnNext();
    void close();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void showState();
    void wakeUp();
    void goOn();
    void finishGoingOn();

    bool isRestoreDone_ = false;
    std::shared_ptr<ui::Label> lblTitle_, lblDes1_, lblItem1_, lblItem2_, lblDes2_;
    std::shared_ptr<ui::View> mainView_;
    std::shared_ptr<CommonButton> btnNext_;
};
