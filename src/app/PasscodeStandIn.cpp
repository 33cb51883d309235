/*
 * Provides a minimal lock screen: a title and a masked field whose fourth character triggers the
 * comparison with the stored passcode. PasscodeStandIn is the face the app talks to and creates
 * the controller on first demand; the controller reports a match straight to the app delegate
 * through passwordPassed().
 */
#include "app/PasscodeScreen.h"
#include "app/quentaAppDelegate.h"
#include "foundation/AppTheme.h"
#include "foundation/NSStringLocalized.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"

namespace {

class PasscodeStandInController : public ui::ViewController {
  public:
    void viewDidLoad() override {
        view()->setBackgroundColor(AppTheme::background());
        label_ = std::make_shared<ui::Label>();
        label_->setText(NSStringLocalized::localizedXml("password_title", "Passcode"));
        label_->setTextAlignment(ui::TextAlignment::Center);
        label_->setAccessibilityLabel("passcodeTitle");
        view()->addSubview(label_);
        field_ = std::make_shared<ui::TextField>();
        field_->setSecureTextEntry(true);
        field_->setAccessibilityLabel("passcode");
        field_->setTextAlignment(ui::TextAlignment::Center);
        // check() is static and works on the sender, so the action captures no controller. The
        // cast holds because the action is attached to a text field only.
        field_->addAction([](ui::Control& sender) { check(static_cast<ui::TextField&>(sender)); },
                          ui::ControlEvents::EditingChanged);
        view()->addSubview(field_);
    }
    void viewDidLayoutSubviews() override {
        const double w = view()->bounds().size.width;
        const double mid = view()->bounds().size.height / 3;
        label_->setFrame({20, mid, w - 40, 24});
        field_->setFrame({w / 2 - 80, mid + 40, 160, 36});
    }
    void clear() {
        // The field is made in viewDidLoad(), so a clear before the view has loaded finds none.
        if (field_) field_->setText("");
    }

  private:
    // Passcodes are four digits: the fourth one is checked.
    static void check(ui::TextField& field) {
        auto* app = quentaAppDelegate::shared();
        // The comparison needs the delegate's store, so until delegate, pass object and store
        // stack are all there, an edit has no effect.
        if (!app || !app->passObject() || !app->storeStack()) return;
        if (field.text().size() != 4) return;
        // A wrong code stays in the field, and the next edit changes the length and so leads to a
        // new try.
        if (!EtcRepository(*app->storeStack()).passcodeMatches(fnd::Secret(field.text()))) return;
        // Emptied before the delegate goes on, so the code is not left in the field if the same
        // controller is shown again.
        field.setText("");
        app->passwordPassed();
    }

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::TextField> field_;
};

class PasscodeStandIn : public PasscodeScreen {
  public:
    std::shared_ptr<ui::ViewController> viewController() override {
        // Kept after the first call, so callers get the same screen each time and
        // setDefalultPassword() clears the one in use.
        if (!controller_) controller_ = std::make_shared<PasscodeStandInController>();
        return controller_;
    }
    // Does nothing, which leaves typing as the only way through this screen.
    void startTouchIdAction() override {}
    int getTouchIDType() const override { return kTouchIdReset; }
    void setDefalultPassword() override {
        // Before the first viewController() call there is no screen and nothing to clear.
        if (controller_) controller_->clear();
    }

  private:
    std::shared_ptr<PasscodeStandInController> controller_;
};

}  // namespace

// The type makes no difference here; each call returns a new, independent object.
std::shared_ptr<PasscodeScreen> makePasscodeStandIn(int /*type*/) {
    return std::make_shared<PasscodeStandIn>();
}
