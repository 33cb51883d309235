/*
 * Makes the settings screens for callers that know only their base types, and ties the passcode
 * screen's success to whatever step follows it. That tie is PasscodeOutcome, a delegate wrapping a
 * callback, which is handed to the screen before it is presented.
 */
#include "settings/SettingsServices.h"

#include <functional>

#include "screenkit/theme/CustomNavigationController.h"
#include "platform/ui/NavigationController.h"
#include "settings/MonthStartViewCon.h"
#include "settings/NotiSettingViewController.h"
#include "settings/PasswordSetViewCon.h"
#include "settings/PasswordViewCon.h"
#include "settings/SettingDayViewCon.h"
#include "settings/SettingViewController.h"
#include "settings/SettingsCodes.h"
#include "storage/EtcRepository.h"

namespace SettingsServices {

namespace {

namespace Mode = mb::settings::PasswordViewType;

// Runs `done` when the passcode screen reports a success in its mode.
class PasscodeOutcome : public PasswordViewDelegate {
  public:
    // An empty callback is allowed; a success then does nothing.
    explicit PasscodeOutcome(std::function<void(int)> done) : done_(std::move(done)) {}
    void didActionPassView(int mode) override {
        if (done_) done_(mode);
    }

  private:
    std::function<void(int)> done_;
};

}  // namespace

void confirmWithPasscode(ui::ViewController& presenter, int mode, std::function<void()> confirmed) {
    auto screen = PasswordViewCon::initPasswordViewCon(mode);
    // Nothing else here keeps the outcome object, so it is handed over as a shared pointer. The
    // reported mode is ignored because the caller chose it.
    screen->ownDelegate = std::make_shared<PasscodeOutcome>([confirmed](int) {
        if (confirmed) confirmed();
    });
    presenter.presentViewController(BaseViewController::getModalNavi(screen), true);
}

std::shared_ptr<PasscodeScreen> makePasswordViewCon(int type) {
    return PasswordViewCon::initPasswordViewCon(type);
}

std::shared_ptr<BaseViewController> makeTabRoot() {
    return std::make_shared<SettingViewController>();
}

// A null controller is ignored. The stored row decides the mode: only an existing passcode gets a
// delegate that pushes the passcode settings, and the weak capture drops that push if the
// controller has gone.
void openPasscodeSettings(const std::shared_ptr<ui::NavigationController>& nav) {
    if (!nav) return;
    std::weak_ptr<ui::NavigationController> weakNav = nav;
    const bool set = EtcRepository().passcodeRow() != nullptr;
    auto screen = PasswordViewCon::initPasswordViewCon(set ? Mode::ConfirmCurrent : Mode::Create);
    if (set)
        screen->ownDelegate = std::make_shared<PasscodeOutcome>([weakNav](int) {
            if (auto n = weakNav.lock())
                n->pushViewController(PasswordSetViewCon::initPasswordSetViewCon(), true);
        });
    nav->presentViewController(BaseViewController::getModalNavi(screen), true);
}

std::shared_ptr<BaseViewController> makeTransactionSettings() {
    return SettingDayViewCon::init();
}

std::shared_ptr<BaseViewController> makeDailyReminder() {
    return NotiSettingViewController::init();
}

}  // namespace SettingsServices
