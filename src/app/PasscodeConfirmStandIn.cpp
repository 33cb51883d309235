/*
 * Asks for a code in a modal screen and runs the caller's block once the right one is typed. The
 * constructor settles which code that is: the stored passcode if there is one, else a random
 * number shown above the field. Each edit of the field leads to check(), which waits for enough
 * characters, compares, and on a match dismisses the screen before the block runs.
 */
#include "app/PasscodeConfirmStandIn.h"

#include <memory>
#include <string>

#include "app/base/BaseViewController.h"
#include "controls/ViewGlobal.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/ui/AppTheme.h"
#include "foundation/ui/CustomNavigationController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "storage/EtcRepository.h"

namespace {

constexpr std::size_t kDigits = 4;

class PasscodeConfirmController : public BaseViewController {
  public:
    PasscodeConfirmController(std::function<void()> confirmed)
        : confirmed_(std::move(confirmed)) {
        // Read once, so title, masking and comparison agree for as long as the screen lives.
        hasPasscode_ = EtcRepository().passcodeRow() != nullptr;
        // Starting at 1000 gives the number four digits without a leading zero, matching kDigits.
        if (!hasPasscode_) number_ = std::to_string(fnd::Random::uniform(1000, 9999));
    }

    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        isShowAd = false;
        title_ = std::make_shared<ui::Label>();
        title_->setTextAlignment(ui::TextAlignment::Center);
        title_->setNumberOfLines(2);
        title_->setText(NSStringLocalized::localizedXml(hasPasscode_ ? "password_title"
                                                                     : "password_confirm_number"));
        view()->addSubview(title_);
        number_label_ = std::make_shared<ui::Label>();
        number_label_->setTextAlignment(ui::TextAlignment::Center);
        number_label_->setAccessibilityIdentifier("confirmNumber");
        // With a stored passcode number_ is empty and the label stays blank.
        number_label_->setText(number_);
        view()->addSubview(number_label_);
        field_ = std::make_shared<ui::TextField>();
        // Only a stored passcode is masked; the random number is on screen anyway.
        field_->setSecureTextEntry(hasPasscode_);
        field_->setKeyboardType(ui::KeyboardType::NumberPad);
        field_->setTextAlignment(ui::TextAlignment::Center);
        field_->setAccessibilityLabel("passcode");
        // Both actions below hold the controller weakly: it owns the field, so a strong pointer in
        // the field's action would keep the two alive forever.
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        field_->addAction(
            [weak](ui::Control&) {
                if (auto s = std::static_pointer_cast<PasscodeConfirmController>(weak.lock()))
                    s->check();
            },
            ui::ControlEvents::EditingChanged);
        view()->addSubview(field_);
        // Closing only dismisses; confirmed_ is not touched.
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->dismissViewControllerAnimated(true);
            },
            shared_from_this());
    }
    void viewDidAppear(bool animated) override {
        BaseViewController::viewDidAppear(animated);
        field_->becomeFirstResponder();
    }
    void viewDidLayoutSubviews() override {
        BaseViewController::viewDidLayoutSubviews();
        const double w = view()->bounds().size.width;
        // The three parts are stacked from a quarter of the height: at 800 high, the title starts
        // at 200, the number at 248 and the field at 296.
        const double mid = view()->bounds().size.height / 4;
        title_->setFrame({20, mid, w - 40, 44});
        title_->setFont(AppTheme::fontR(16));
        title_->setTextColor(AppTheme::reversal());
        number_label_->setFrame({20, mid + 48, w - 40, 34});
        number_label_->setFont(AppTheme::fontM(28));
        number_label_->setTextColor(AppTheme::active());
        field_->setFrame({w / 2 - 80, mid + 96, 160, 36});
        field_->setTextColor(AppTheme::reversal());
    }

  private:
    void check() {
        const std::string typed = field_->text();
        // Runs after every edit, so shorter entries are normal and just wait for more.
        if (typed.size() < kDigits) return;
        const bool right = hasPasscode_ ? EtcRepository().passcodeMatches(fnd::Secret(typed))
                                        : typed == number_;
        // Cleared after a wrong entry as well, so the next try starts empty. Should this raise the
        // edit event again, the empty text ends at the length check.
        field_->setText("");
        if (!right) return;
        // The completion gets its own copy of the block instead of the controller, so it doesn't
        // depend on the controller still existing after the dismissal.
        auto confirmed = confirmed_;
        dismissViewControllerAnimated(true, [confirmed] {
            if (confirmed) confirmed();
        });
    }

    std::function<void()> confirmed_;
    bool hasPasscode_ = false;
    // Empty when a passcode is stored; otherwise the number to be typed.
    std::string number_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> number_label_;
    std::shared_ptr<ui::TextField> field_;
};

}  // namespace

void confirmWithPasscodeStandIn(ui::ViewController& presenter, int /*mode*/,
                                std::function<void()> confirmed) {
    // The mode is ignored: every caller gets the same screen.
    auto screen = std::make_shared<PasscodeConfirmController>(std::move(confirmed));
    presenter.presentViewController(BaseViewController::getModalNavi(screen), true);
}
