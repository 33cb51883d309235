#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/PasscodeScreen.h"
#include "platform/foundation/Log.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace ui
class HNumberPad;

// Told the outcome of a confirmation or a removal.
class PasswordViewDelegate {
  public:
    virtual ~PasswordViewDelegate() = default;
    virtual void didActionPassView(int mode) = 0;
};

// The one screen the four-digit passcode is typed on, by the number pad or
// the keyboard. Its mode (mb::settings::PasswordViewType) says whether it
// locks the app, creates, changes or removes the passcode, or confirms a
// destructive action. Typed codes are compared with the stored hash only;
// nothing typed is logged or shown. After five wrong codes in a row each
// further try waits (PasscodeRetryRule). Biometrics may stand in for the
// code when unlocking, confirming the current code and removing it.
class PasswordViewCon : public BaseViewController, public PasscodeScreen {
  public:
    static constexpr double kJudgeDelay = 0.1;
    static constexpr double kInputBlockSeconds = 0.35;
    static constexpr double kRestartCreateDelay = 0.3;
    static constexpr double kTouchIdDelay = 0.2;
    static constexpr double kTouchIdRetryDelay = 0.1;

    static std::shared_ptr<PasswordViewCon> initPasswordViewCon(int mode);
    explicit PasswordViewCon(int mode);

    std::weak_ptr<PasswordViewDelegate> delegate;
    // A delegate that lives only as long as this screen (openers that are
    // not screens themselves); it is told as `delegate` is.
    std::shared_ptr<PasswordViewDelegate> ownDelegate;
    // A note the opener shows in the lower label of the confirmations.
    std::string message;

    int passWordViewType() const { return mode_; }
    int passwordCount() const { return passwordCount_; }
    bool isCanTouchId() const { return isCanTouchId_; }
    const std::string& touchIdFaceId() const { return touchIdFaceId_; }

    // A key of the pad: a digit 0-9, or -1 for delete.
    void keyTapped(int key);
    // The biometric prompt (its button, or the lock's automatic start).
    void touchIdAction();
    void close();

    // PasscodeScreen.
    std::shared_ptr<ui::ViewController> viewController() override { return shared_from_this(); }
    void startTouchIdAction() override;
    int getTouchIDType() const override { return touchIdType_; }
    void setDefalultPassword() override;

    // Views.
    const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
    const std::shared_ptr<ui::Label>& bottomLabel() const { return bottomLabel_; }
    const std::vector<std::shared_ptr<ui::View>>& boxes() const { return boxes_; }
    const std::shared_ptr<ui::Button>& touchIdBtn() const { return touchIdBtn_; }
    const std::shared_ptr<HNumberPad>& numberPad() const { return numberPad_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void baseDidEnterBackground() override;

  private:
    bool hasPasscode() const;
    bool comparesWithStoredPasscode() const;
    void prepareForShowing();
    void showPrompt();
    void touchIdValidation();
    void startTouchIdAction_();
    void judge();
    void matchReaction();
    void mismatchReaction();
    void unlock();
    void removePasscode();
    void finishConfirmation();
    void touchIdSuccessAction();
    void clearBoxes();
    void fillBoxes();
    bool blockedByRetryRule();
    void fieldChanged();

    int mode_;
    fnd::Secret firstEntry_;  // the first entry of a new passcode
    std::string inputPassword_;
    int passwordCount_ = 0;
    bool isPasswordChecking_ = false;
    int touchIdType_ = 0;
    bool isCanTouchId_ = false;
    std::string touchIdFaceId_;

    std::shared_ptr<ui::View> baseView_;
    std::shared_ptr<ui::ImageView> appIcon_;
    std::shared_ptr<ui::Label> topLabel_;
    std::shared_ptr<ui::Label> bottomLabel_;
    std::vector<std::shared_ptr<ui::View>> boxes_;
    std::shared_ptr<ui::TextField> keyField_;
    std::shared_ptr<ui::Button> touchIdBtn_;
    std::shared_ptr<HNumberPad> numberPad_;
};
