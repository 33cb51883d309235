/*
 * Shows the passcode prompt with its row of dots and acts on the entry according to mode_. Digits
 * from the on-screen pad and the keyboard field meet in keyTapped(), which collects them until the
 * last one blocks further input and schedules judge(); that leads to matchReaction() or
 * mismatchReaction(). Biometrics join at touchIdSuccessAction(), which ends in the same unlock,
 * confirm and remove steps. Setting a passcode takes two entries: mode_ moves from Create or
 * Change to CreateAgain, and falls back to Create when the second entry differs or saving fails.
 */
#include "settings/PasswordViewCon.h"

#include <algorithm>
#include <cmath>

#include "foundation/LocalizedText.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/HNumberPad.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/biometrics/LAContext.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "settings/PasscodeRetryRule.h"
#include "settings/SettingsCodes.h"
#include "storage/EtcRepository.h"

namespace {

namespace Mode = mb::settings::PasswordViewType;
namespace TouchId = mb::settings::TouchIdType;
using mb::settings::PasscodeRetryRule;

constexpr uint32_t kGlyphClose = 0xF00D;
constexpr double kBoxSide = 14;
constexpr double kBoxStep = 32;

// Runs work on the main loop after the delay, unless the screen is gone by then. The weak pointer
// keeps a pending call from holding the screen alive; the cast is unchecked, so only a
// PasswordViewCon may be passed.
template <class F>
void later(const std::weak_ptr<ui::ViewController>& weak, double seconds, F work) {
    fnd::RunLoop::main().after(seconds, [weak, work = std::move(work)] {
        if (auto self = std::static_pointer_cast<PasswordViewCon>(weak.lock())) work(*self);
    });
}

using LocalizedText::xml;

// Relies on the order of the mode values: those between these two must all be confirmations.
// ConfirmCurrent is tested for separately in matchReaction().
bool isConfirmation(int mode) {
    return mode >= Mode::ResetAll && mode <= Mode::ResetAndChangeMainCurrency;
}

// The modes listed here are the ones touchIdSuccessAction() has a branch for; a mode added to one
// needs the other.
bool offersBiometrics(int mode) {
    return mode == Mode::ConfirmCurrent || mode == Mode::Remove || mode == Mode::UnlockApp;
}

bool biometricsSwitchedOff() {
    return fnd::UserDefaults::standardUserDefaults().integerForKey(mb::settings::kTouchIdSetKey) == 1;
}

void titleBiometricButton(ui::Button& button, const std::string& title) {
    ui::TextAttributes underlined;
    underlined.underline = true;
    underlined.foregroundColor = AppTheme::white();
    button.setTitle(title);
    button.setAttributedTitle(ui::AttributedString(title, underlined));
}

bool isSmallPhone() {
    return ScreenHeight() <= 568;
}

}  // namespace

std::shared_ptr<PasswordViewCon> PasswordViewCon::initPasswordViewCon(int mode) {
    return std::make_shared<PasswordViewCon>(mode);
}

// The argument is only the starting mode; matchReaction() and mismatchReaction() change mode_
// while a new passcode is being set.
PasswordViewCon::PasswordViewCon(int mode) : mode_(mode) {
    etcRepository = std::make_shared<EtcRepository>();
}

bool PasswordViewCon::hasPasscode() const {
    return etcRepository->passcodeRow() != nullptr;
}

// Every confirmation asks for the passcode while one is set; the number the
// prompt shows stands in only while none is.
bool PasswordViewCon::comparesWithStoredPasscode() const {
    // These modes take a new passcode, so no stored one is compared and the retry rule does not
    // apply to them.
    if (mode_ == Mode::Create || mode_ == Mode::Change || mode_ == Mode::CreateAgain) return false;
    return hasPasscode();
}

void PasswordViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    baseView_ = std::make_shared<ui::View>();
    view()->addSubview(baseView_);
    appIcon_ = std::make_shared<ui::ImageView>();
    const char* icon = Config::IsTurkish()     ? "trNotiIconPigWhite.png"
                       : Config::IsIndonesia() ? "idNotiIconPigWhite.png"
                                               : "imgPig.png";
    appIcon_->setImage(ui::Image::named(icon));
    baseView_->addSubview(appIcon_);
    topLabel_ = std::make_shared<ui::Label>();
    topLabel_->setTextAlignment(ui::TextAlignment::Center);
    topLabel_->setNumberOfLines(2);
    topLabel_->setTextColor(AppTheme::white());
    topLabel_->setAccessibilityIdentifier("passcodePrompt");
    baseView_->addSubview(topLabel_);
    for (int i = 0; i < mb::settings::kPasscodeDigits; ++i) {
        auto box = std::make_shared<ui::View>();
        box->layer().cornerRadius = kBoxSide / 2;
        box->layer().borderWidth = 1;
        box->layer().borderColor = AppTheme::white();
        box->setAccessibilityIdentifier("passcodeBox" + std::to_string(i));
        boxes_.push_back(box);
        baseView_->addSubview(box);
    }
    // Digits typed on the keyboard go through the same entry as the pad's.
    keyField_ = std::make_shared<ui::TextField>();
    keyField_->setSecureTextEntry(true);
    keyField_->setKeyboardType(ui::KeyboardType::NumberPad);
    keyField_->setAccessibilityLabel("passcode");
    // Text, cursor and background are clear because viewDidLayoutSubviews() lays the field over
    // the dots, which must show through.
    keyField_->setTextColor(ui::Color::clear());
    keyField_->setTintColor(ui::Color::clear());
    keyField_->setBackgroundColor(ui::Color::clear());
    // The screen owns these controls, so a strong pointer in their actions would form a cycle and
    // neither would be freed.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    keyField_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<PasswordViewCon>(weak.lock())) self->fieldChanged();
        },
        ui::ControlEvents::EditingChanged);
    baseView_->addSubview(keyField_);
    bottomLabel_ = std::make_shared<ui::Label>();
    bottomLabel_->setTextAlignment(ui::TextAlignment::Center);
    bottomLabel_->setTextColor(AppTheme::white());
    bottomLabel_->setFont(AppTheme::fontR(16));
    bottomLabel_->setAdjustsFontSizeToFitWidth(true);
    bottomLabel_->setMinimumScaleFactor(0.5);
    baseView_->addSubview(bottomLabel_);
    touchIdBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    touchIdBtn_->setTitleColor(AppTheme::white());
    touchIdBtn_->titleLabel()->setFont(AppTheme::fontR(15));
    touchIdBtn_->setHidden(true);
    touchIdBtn_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<PasswordViewCon>(weak.lock())) self->touchIdAction();
        },
        ui::ControlEvents::TouchUpInside);
    baseView_->addSubview(touchIdBtn_);
    // Comes last because it uses the labels, dots and button made above. The unlock screen is
    // prepared here already and again in viewWillAppear().
    if (mode_ == Mode::UnlockApp) prepareForShowing();
}

void PasswordViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationPassword(nav);
    baseRegistNotification();
    prepareForShowing();
}

void PasswordViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    keyField_->becomeFirstResponder();
}

// Puts the screen in its starting state, also when it is shown again: the entry is emptied, the
// pad is built only once, and the biometric state is read anew, as the setting may have changed in
// between.
void PasswordViewCon::prepareForShowing() {
    passwordCount_ = 0;
    inputPassword_.clear();
    clearBoxes();
    showPrompt();
    if (!numberPad_) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        numberPad_ = std::make_shared<HNumberPad>([weak](HNumberPad&, ui::Button& key) {
            if (auto self = std::static_pointer_cast<PasswordViewCon>(weak.lock()))
                self->keyTapped(key.tag());
        });
    }
    numberPad_->showNumberPad(shared_from_this());
    touchIdValidation();
    touchIdBtn_->setHidden(!isCanTouchId_);
    titleBiometricButton(*touchIdBtn_, touchIdFaceId_);
    view()->setNeedsLayout();
    // Without a window the field cannot take focus; viewDidAppear() asks for it later.
    if (view()->window()) keyField_->becomeFirstResponder();
}

void PasswordViewCon::showPrompt() {
    setTitle(xml(mode_ == Mode::Create                          ? "config4_text1"
                 : mode_ == Mode::Change                        ? "config4_text5"
                 : mode_ == Mode::Remove                        ? "config4_text2"
                 : mode_ == Mode::ResetAll || mode_ == Mode::ResetAllAndPhotos ? "reset_all"
                                                                : "config_button_text4"));
    // Back to the plain layout first, because the number prompt below shrinks the label to one
    // line.
    topLabel_->setNumberOfLines(2);
    topLabel_->setAdjustsFontSizeToFitWidth(false);
    bottomLabel_->setFont(AppTheme::fontR(16));
    bottomLabel_->setText("");
    if (mode_ == Mode::Create) {
        topLabel_->setText(xml("config4_text3"));
    } else if (mode_ == Mode::Change) {
        topLabel_->setText(xml("config4_text5"));
    } else if (isConfirmation(mode_)) {
        bottomLabel_->setText(message);
        bottomLabel_->setFont(AppTheme::fontB(16));
        if (hasPasscode()) {
            topLabel_->setText(xml("config4_text4"));
        } else {
            topLabel_->setNumberOfLines(1);
            topLabel_->setAdjustsFontSizeToFitWidth(true);
            topLabel_->setMinimumScaleFactor(0.5);
            topLabel_->setText(fnd::format(NSStringEasy::localized("Enter the number '%@' to confirm."),
                                           std::string(mb::settings::kConfirmNumber)));
        }
    } else {
        topLabel_->setText(xml("config4_text4"));
    }
    // The unlock screen gets no close button: it is meant to be left through unlock().
    if (mode_ != Mode::UnlockApp && navigationController()) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
            },
            shared_from_this(), kGlyphClose);
    }
}

// Sets whether biometrics can be offered and the name for the button; the answer is no and the
// name empty when the mode or the user's setting rules them out. The type is read after
// canEvaluatePolicy() because LocalAuthentication sets it only then.
void PasswordViewCon::touchIdValidation() {
    isCanTouchId_ = false;
    touchIdFaceId_.clear();
    if (!offersBiometrics(mode_) || biometricsSwitchedOff()) return;
    la::LAContext context;
    std::optional<int> error;
    isCanTouchId_ = context.canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics, &error) &&
                    !error;
    if (context.biometryType() == la::BiometryType::FaceID) touchIdFaceId_ = "Face ID";
    else if (context.biometryType() == la::BiometryType::TouchID) touchIdFaceId_ = "Touch ID";
}

void PasswordViewCon::startTouchIdAction() {
    later(shared_from_this(), kTouchIdDelay, [](PasswordViewCon& self) { self.startTouchIdAction_(); });
}

// Runs for the unlock screen only, so the retry from touchIdAction() ends here for other modes.
// The state is checked again because it may have changed during the delay.
void PasswordViewCon::startTouchIdAction_() {
    if (mode_ != Mode::UnlockApp) return;
    touchIdValidation();
    if (!isViewLoaded()) return;
    if (view()->window()) keyField_->becomeFirstResponder();
    touchIdBtn_->setHidden(!isCanTouchId_);
    titleBiometricButton(*touchIdBtn_, touchIdFaceId_);
    if (isCanTouchId_) touchIdAction();
}

// On success the result goes to touchIdSuccessAction(). Cancelling or choosing the passcode counts
// as declined and leaves the user to type, while unavailable biometrics are tried again after
// kTouchIdRetryDelay plus the kTouchIdDelay that startTouchIdAction() adds.
void PasswordViewCon::touchIdAction() {
    la::LAContext context;
    if (!context.canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics)) return;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    context.evaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics,
                           [weak](bool success, int error) {
                               auto self = std::static_pointer_cast<PasswordViewCon>(weak.lock());
                               if (!self) return;
                               if (success) {
                                   self->touchIdType_ = TouchId::Passed;
                                   self->touchIdSuccessAction();
                                   return;
                               }
                               if (error == la::LAError::BiometryNotAvailable)
                                   self->touchIdType_ = TouchId::Unavailable;
                               else if (error == la::LAError::UserFallback ||
                                        error == la::LAError::UserCancel)
                                   self->touchIdType_ = TouchId::Declined;
                               if (self->touchIdType_ == TouchId::Unavailable)
                                   later(weak, kTouchIdRetryDelay,
                                         [](PasswordViewCon& s) { s.startTouchIdAction(); });
                           });
}

void PasswordViewCon::touchIdSuccessAction() {
    if (touchIdType_ != TouchId::Passed) return;
    PasscodeRetryRule::passed();
    if (mode_ == Mode::UnlockApp) unlock();
    else if (mode_ == Mode::ConfirmCurrent) finishConfirmation();
    else if (mode_ == Mode::Remove) removePasscode();
}

// Forgets a half typed entry and the last biometric result. The check matters because the dots and
// the label are built in viewDidLoad().
void PasswordViewCon::setDefalultPassword() {
    touchIdType_ = TouchId::None;
    passwordCount_ = 0;
    inputPassword_.clear();
    if (isViewLoaded()) {
        clearBoxes();
        bottomLabel_->setText("");
    }
}

// With a navigation controller the screen is dismissed as a presented one; without one it is
// treated as a bare view inside another and taken out.
void PasswordViewCon::close() {
    if (auto nav = navigationController()) {
        nav->dismissViewControllerAnimated(false);
        nav->setNavigationBarHidden(false, false);
        return;
    }
    if (isViewLoaded()) view()->removeFromSuperview();
}

void PasswordViewCon::baseDidEnterBackground() {
    // The lock screen stays; the shell resets it.
    if (mode_ != Mode::UnlockApp) close();
}

// Writes the remaining wait to the bottom label when it returns true. The fraction is cut: 29.6 s
// is shown as 29.
bool PasswordViewCon::blockedByRetryRule() {
    if (!comparesWithStoredPasscode()) return false;
    const double wait = PasscodeRetryRule::secondsToWait();
    if (wait <= 0) return false;
    bottomLabel_->setText(fnd::format(xml("passcode_try_later"), std::to_string(static_cast<long>(wait))));
    return true;
}

// The field is emptied at each change, so the next event brings just the new characters and no
// passcode stays in it. The text is copied first; a pasted "12a34" gives 1, 2, 3, 4.
void PasswordViewCon::fieldChanged() {
    const std::string typed = keyField_->text();
    keyField_->setText("");
    for (char c : typed)
        if (c >= '0' && c <= '9') keyTapped(c - '0');
}

void PasswordViewCon::keyTapped(int key) {
    if (isPasswordChecking_) return;
    if (key == HNumberPad::kDeleteTag) {
        passwordCount_ = std::max(passwordCount_ - 1, 0);
        if (!inputPassword_.empty()) inputPassword_.pop_back();
        fillBoxes();
        return;
    }
    if (key < 0 || key > 9 || passwordCount_ >= mb::settings::kPasscodeDigits) return;
    // The wait is checked at the first digit only, so an entry already begun can be finished.
    if (passwordCount_ == 0 && blockedByRetryRule()) return;
    inputPassword_ += static_cast<char>('0' + key);
    ++passwordCount_;
    fillBoxes();
    if (passwordCount_ < mb::settings::kPasscodeDigits) return;
    // Set before the delay, or a delete tapped in between would shorten the entry judge() is about
    // to read.
    isPasswordChecking_ = true;
    later(shared_from_this(), kJudgeDelay, [](PasswordViewCon& self) { self.judge(); });
}

// The fourth digit: the entry is compared (with the hash of the stored
// passcode, the first entry or the shown number) and forgotten at once.
void PasswordViewCon::judge() {
    const fnd::Secret typed(inputPassword_);
    inputPassword_.clear();
    passwordCount_ = 0;
    bool match = false;
    if (mode_ == Mode::Create || mode_ == Mode::Change) {
        firstEntry_ = typed;
        match = true;
    } else if (mode_ == Mode::CreateAgain) {
        match = typed == firstEntry_;
    } else if (comparesWithStoredPasscode()) {
        match = etcRepository->passcodeMatches(typed);
        // The count must be brought up to date before mismatchReaction(), which asks
        // secondsToWait().
        if (match) PasscodeRetryRule::passed();
        else PasscodeRetryRule::failed();
    } else {
        match = typed.reveal() == mb::settings::kConfirmNumber;
    }
    if (match) matchReaction();
    else mismatchReaction();
}

void PasswordViewCon::matchReaction() {
    bottomLabel_->setText("");
    if (mode_ == Mode::ConfirmCurrent || isConfirmation(mode_)) {
        finishConfirmation();
    } else if (mode_ == Mode::Create || mode_ == Mode::Change) {
        // Only the mode, prompt and dots change; the same screen then takes the second entry,
        // which judge() compares with firstEntry_.
        mode_ = Mode::CreateAgain;
        topLabel_->setText(xml("config4_text4"));
        clearBoxes();
    } else if (mode_ == Mode::Remove) {
        removePasscode();
    } else if (mode_ == Mode::CreateAgain) {
        // The length counts because removePasscode() clears the passcode through updatePassword()
        // with an empty Secret; two equal empty entries must not get that far.
        if (static_cast<int>(firstEntry_.reveal().size()) == mb::settings::kPasscodeDigits) {
            const fnd::Secret code = firstEntry_;
            firstEntry_ = {};
            if (!etcRepository->updatePassword(code)) {
                bottomLabel_->setText(xml("passcode_not_saved"));
                // After a failed save the user starts over with the first entry; a screen opened
                // with Change works in Create from here on.
                mode_ = Mode::Create;
                topLabel_->setText(xml("config4_text3"));
                clearBoxes();
                isPasswordChecking_ = false;
                return;
            }
            // Failures counted against the old passcode do not carry over to the new one.
            PasscodeRetryRule::passed();
            SyncService::current().cloudSync(this);
            dismissViewControllerAnimated(true);
        } else {
            mode_ = Mode::Create;
            firstEntry_ = {};
            later(shared_from_this(), kRestartCreateDelay, [](PasswordViewCon& self) { self.clearBoxes(); });
        }
    } else if (mode_ == Mode::UnlockApp) {
        touchIdType_ = TouchId::Passed;
        unlock();
    }
    isPasswordChecking_ = false;
}

void PasswordViewCon::mismatchReaction() {
    bottomLabel_->setText(mode_ == Mode::ResetAll
                              ? NSStringEasy::localized("Numbers did not match. Try again.")
                              : xml("passcode_error"));
    // A second entry that differs discards the first too, so both have to be typed again.
    if (mode_ == Mode::CreateAgain) {
        mode_ = Mode::Create;
        firstEntry_ = {};
        topLabel_->setText(xml("config4_text3"));
    }
    clearBoxes();
    // Keys stay blocked while the message is read. Then, if a wait is running, the message gives
    // way to the remaining seconds: after the fifth wrong passcode in a row that is at most 30.
    later(shared_from_this(), kInputBlockSeconds, [](PasswordViewCon& self) {
        self.isPasswordChecking_ = false;
        if (self.comparesWithStoredPasscode() && PasscodeRetryRule::secondsToWait() > 0)
            self.blockedByRetryRule();
    });
}

void PasswordViewCon::unlock() {
    if (!ShellServices::current().passwordPassed()) close();
}

// Nothing else changes when clearing fails: setting, delegates and screen stay as they were.
void PasswordViewCon::removePasscode() {
    if (!etcRepository->updatePassword(fnd::Secret())) {
        bottomLabel_->setText(xml("passcode_not_saved"));
        return;
    }
    SyncService::current().cloudSync(this);
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // 0 switches biometrics on again, so the next passcode does not inherit an old off.
    defaults.setInteger(0, mb::settings::kTouchIdSetKey);
    defaults.synchronize();
    const int mode = mode_;
    // The delegates hear of the removal before the dismissal starts, unlike in
    // finishConfirmation(), where they are called from its completion.
    if (auto d = delegate.lock()) d->didActionPassView(mode);
    if (ownDelegate) ownDelegate->didActionPassView(mode);
    dismissViewControllerAnimated(true);
}

// The completion holds copies and not the screen itself, which may be gone when it runs.
void PasswordViewCon::finishConfirmation() {
    std::weak_ptr<PasswordViewDelegate> weakDelegate = delegate;
    auto own = ownDelegate;
    const int mode = mode_;
    dismissViewControllerAnimated(true, [weakDelegate, own, mode] {
        if (auto d = weakDelegate.lock()) d->didActionPassView(mode);
        if (own) own->didActionPassView(mode);
    });
}

void PasswordViewCon::clearBoxes() {
    passwordCount_ = 0;
    inputPassword_.clear();
    fillBoxes();
}

void PasswordViewCon::fillBoxes() {
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setBackgroundColor(static_cast<int>(i) < passwordCount_ ? AppTheme::white()
                                                                            : ui::Color::clear());
}

// Each frame is placed from the one above, so the order matters. On a larger phone without a
// navigation controller the icon starts at 104, the top label at 104 + 27 + 18 = 149, the dots at
// 149 + 29 + 30 = 208 and the bottom label at 208 + 14 + 25 = 247.
void PasswordViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double w = b.width();
    baseView_->setFrame(b);
    const ui::Color back = AppTheme::modeType() == 1 ? AppTheme::background() : AppTheme::introRed();
    view()->setBackgroundColor(back);
    baseView_->setBackgroundColor(back);
    double iconTop = isSmallPhone() ? 50 : 104;
    if (navigationController()) iconTop -= Config::NaviBarHeight();
    iconTop = std::max(iconTop, 10.0);
    appIcon_->setFrame({std::floor(w / 2 - 18), iconTop, 36, 27});
    topLabel_->setFont(AppTheme::fontM(isSmallPhone() ? 15 : 24));
    topLabel_->setFrame({15, appIcon_->frame().maxY() + 18, w - 30, 29});
    const double boxTop = topLabel_->frame().maxY() + 30;
    // Four dots span 3 * 32 + 14 = 110, so starting 55 left of the middle centres them; a width of
    // 375 gives 132. The 55 must follow any change of kBoxStep, kBoxSide or the digit count.
    const double firstX = std::trunc(w / 2 - 55);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i]->setFrame({firstX + kBoxStep * static_cast<double>(i), boxTop, kBoxSide, kBoxSide});
        boxes_[i]->layer().borderColor = AppTheme::white();
    }
    keyField_->setFrame({firstX - 10, boxTop - 8, kBoxStep * 3 + kBoxSide + 20, kBoxSide + 16});
    bottomLabel_->setFrame({15, boxTop + kBoxSide + 25, w - 30, 20});
    if (numberPad_) {
        // The pad has to be laid out first, as the button is placed 50 above its top edge.
        numberPad_->setNeedsLayout();
        numberPad_->layoutIfNeeded();
        touchIdBtn_->setFrame({w / 2 - 140, numberPad_->frame().minY() - 50, 280, 40});
    }
}
