/*
 * Builds one form for two jobs, chosen by the type given at construction: changing a password or
 * confirming the deletion of an account. viewDidLoad creates three tagged fields for both modes
 * and hides those the mode doesn't use. Each keystroke goes through textFieldDidChange, which
 * updates the error texts and flags and then lays the screen out again, so messages, heights and
 * button colours follow the input. A tap on the button, or Return in the last field, checks the
 * input once more before the request is sent. Replies hold the screen weakly: the loading
 * indicator goes away even when the screen has already gone.
 */
#include "account/profile/PWViewController.h"

#include <nlohmann/json.hpp>

#include "account/profile/AccountTexts.h"
#include "backup/BackupUtil.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/CurrentUser.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kPwTag = "PWViewController";
constexpr double kPwSide = 20;
constexpr double kPwTop = 30;
constexpr double kPwFieldHeight = 44;
constexpr double kPwSpacer = 30;
constexpr double kPwSubHeight = 15;
constexpr double kPwButtonHeight = 48;
constexpr double kPwShowSide = 30;

// What reaches the log of a failed request: never what was typed.
void logFailure(const char* what, const net::Error& error) {
    fnd::Log::info(kPwTag, std::string(what) + " failed: " + error.domain + " " + error.description);
}

}  // namespace

PWViewController::PWViewController(int type) : type_(type) { isShowAd = false; }

// The screen has to be owned by a shared_ptr before its view loads, because viewDidLoad and the
// request methods call shared_from_this.
std::shared_ptr<PWViewController> PWViewController::init(int type) {
    return std::make_shared<PWViewController>(type);
}

void PWViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isEmailAccount_ = CurrentUser::isPorviderEmail();
    isSecureTextEntry_ = true;
    // The first message starts as the password rules, shown as a hint. layoutLabelSub turns the
    // same label red once the new field is flagged, so this text is both guidance and error.
    passwordErrorValidation_ = AccountTexts::xml("sign_email_password_guide");
    passwordErrorNotSame_.clear();
    AppTheme::NavigationLogin(navigationController());
    // The account's password, in the password wording (not the passcode's).
    setTitle(AccountTexts::xml(isChange() ? "sign_email_password_change" : "deleteMe"));
    auto self = std::static_pointer_cast<PWViewController>(shared_from_this());
    // The handlers below are kept by controls that this screen owns. Capturing the screen weakly
    // avoids a cycle that would keep both alive.
    std::weak_ptr<PWViewController> weak = self;

    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setNumberOfLines(0);
    lblTitle_->setHidden(isChange());
    lblTitle_->setText(AccountTexts::xml(isEmailAccount_ ? "cloud_delete_me_popup_title"
                                                         : "cloud_delete_me_popup_title_no_pw"));
    view()->addSubview(lblTitle_);

    const char* placeholders[3] = {"sign_email_password_current", "sign_email_password_new",
                                   isChange() ? "sign_email_password_new_again" : "sign_email_password_short_title"};
    // The loop index is at once the tag and the position in fields_, and currentField, newField
    // and thirdField rely on that match. All three fields exist in both modes, so the layout and
    // focus loops need no null checks.
    for (int tag = 0; tag < 3; ++tag) {
        auto field = std::make_shared<HTextField>();
        field->setTag(tag);
        field->setDelegate(self);
        field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
        field->setAutocorrectionType(ui::TextAutocorrectionType::No);
        // True only for the third field when an account without a password is being deleted. That
        // field takes a word, not a secret, so it shows its text and gets no placeholder;
        // layoutFields skips the placeholder styling for it because the placeholder is empty.
        const bool plain = !isChange() && tag == kTagThird && !isEmailAccount_;
        field->setSecureTextEntry(!plain);
        if (!plain) {
            field->setPlaceholder(AccountTexts::xml(placeholders[tag]));
            field->setAccessibilityLabel(field->placeholder());
        }
        field->addAction(
            [weak](ui::Control& sender) {
                if (auto s = weak.lock()) s->textFieldDidChange(static_cast<ui::TextField&>(sender));
            },
            ui::ControlEvents::EditingChanged);
        fields_[tag] = field;
        view()->addSubview(field);
    }
    currentField()->setHidden(!isChange() || !isEmailAccount_);
    newField()->setHidden(!isChange());

    lbl1Sub_ = std::make_shared<ui::Label>();
    lbl1Sub_->setNumberOfLines(0);
    lbl1Sub_->setHidden(!isChange() && !isEmailAccount_);
    view()->addSubview(lbl1Sub_);
    lbl2Sub_ = std::make_shared<ui::Label>();
    lbl2Sub_->setNumberOfLines(0);
    view()->addSubview(lbl2Sub_);

    btnShowPw_ = std::make_shared<CommonButton>();
    // Hidden until layoutFields decides: the eye appears only when an e-mail account is being
    // deleted.
    btnShowPw_->setHidden(true);
    btnShowPw_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    btnShowPw_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTabBtnShowPw();
    });
    view()->addSubview(btnShowPw_);

    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->setTitle(AccountTexts::xml(isChange() ? "main_currency_exchange" : "ok_text"));
    btnNext_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        auto s = weak.lock();
        if (!s) return;
        // The mode is read at the time of the tap, so one button serves both actions.
        if (s->isChange()) s->didTabBtnChangePw();
        else s->didTabBtnDeleteMe();
    });
    view()->addSubview(btnNext_);

    // In the deletion mode the screen is dismissed, so it needs its own close button. The change
    // mode leaves by popping the navigation stack instead.
    if (!isChange()) {
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->dismissViewController();
            },
            self, ViewGlobal::kGlyphClose);
    }
}

void PWViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The keyboard opens on the first visible field. An account without an e-mail sign-in has no
    // current password field, so it starts at the new password.
    if (isChange()) (isEmailAccount_ ? currentField() : newField())->becomeFirstResponder();
    else thirdField()->becomeFirstResponder();
}

void PWViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    view()->setBackgroundColor(AppTheme::base());
    layoutFields(view()->bounds().width());
}

// Places everything from top to bottom with a running y, so a message that wraps to more lines
// pushes down what follows. It runs again after each edit and must therefore depend only on the
// present state. It also sets fonts and colours, which lets a theme change take effect at the next
// layout.
void PWViewController::layoutFields(double W) {
    const double w = W - 2 * kPwSide;
    double y = kPwTop;
    // The messages first: their heights place what lies below them.
    layoutLabelSub();
    if (!isChange()) {
        lblTitle_->setFont(AppTheme::fontR(15));
        lblTitle_->setTextColor(AppTheme::reversal());
        const double h = lblTitle_->sizeThatFits({w, 1000}).height;
        lblTitle_->setFrame({kPwSide, y, w, h});
        y += h;
    }
    for (auto& field : fields_) {
        field->setFont(AppTheme::fontR(15));
        field->setTextColor(AppTheme::reversal());
        if (!field->placeholder().empty()) {
            ui::TextAttributes placeholder;
            placeholder.foregroundColor = AppTheme::textPlaceholder();
            field->setAttributedPlaceholder(ui::AttributedString(field->placeholder(), placeholder));
        }
        field->isShowBottomLine = true;
        field->setNeedsLayout();
    }
    // Current password: a field for an e-mail account in the change mode, a
    // spacer in the deletion mode, nothing otherwise.
    const double currentH = isChange() ? (isEmailAccount_ ? kPwFieldHeight : 0) : kPwSpacer;
    currentField()->setFrame({kPwSide, y, w, currentH});
    y += currentH;
    lbl1Sub_->setFont(AppTheme::fontR(11));
    lbl2Sub_->setFont(AppTheme::fontR(11));
    if (isChange()) {
        newField()->setFrame({kPwSide, y, w, kPwFieldHeight});
        y += kPwFieldHeight;
        // The label starts 4 below the new field and the next field 4 below the label. With y at
        // 118 and a label 14 high, the label covers 122 to 136 and the third field starts at 140.
        // An empty message adds 15, so the two fields don't close up.
        lbl1Sub_->setFrame({kPwSide, y + 4, w, lbl1Sub_->sizeThatFits({w, 100}).height});
        y = lbl1Sub_->frame().maxY() + 4;
        if (lbl1Sub_->text().empty()) y += kPwSubHeight;
    } else {
        // Zero height and no change to y: the hidden field takes no room in the deletion mode.
        newField()->setFrame({kPwSide, y, w, 0});
    }
    thirdField()->setFrame({kPwSide, y, w, kPwFieldHeight});
    y += kPwFieldHeight;
    const bool showsEye = !isChange() && isEmailAccount_;
    btnShowPw_->setHidden(!showsEye);
    if (showsEye) {
        thirdField()->setSecureTextEntry(isSecureTextEntry_);
        btnShowPw_->setTitle(NSStringAwesome::awesomeIcon(isSecureTextEntry_ ? kGlyphEyeSlash : kGlyphEye));
        btnShowPw_->setTitleColor(AppTheme::textPlaceholder());
        // The eye sits at the right end of the third field. Its offset of 7 centres a height of 30
        // in the field's 44. At a width of 320 it starts at x 270 and ends at 300, level with the
        // field's right edge.
        btnShowPw_->setFrame({W - kPwSide - kPwShowSide, thirdField()->frame().y() + 7, kPwShowSide, kPwShowSide});
        lbl1Sub_->setFrame({kPwSide, y + 4, w, lbl1Sub_->sizeThatFits({w, 100}).height});
        y = lbl1Sub_->frame().maxY();
    }
    // The second message keeps at least 15 of height even when it is empty, so the button doesn't
    // jump when a one-line error that fits in it appears or goes.
    lbl2Sub_->setFrame({kPwSide, y + 4, w, std::max(kPwSubHeight, lbl2Sub_->sizeThatFits({w, 100}).height)});
    y = lbl2Sub_->frame().maxY() + 20;
    btnNext_->setFrame({kPwSide, y, w, kPwButtonHeight});
    btnNext_->titleLabel()->setFont(AppTheme::fontR(14));
    btnNext_->layer().cornerRadius = 8;
    // The button stays tappable in both looks; its action checks again.
    const bool passes = isChange() ? checkValidation() : checkValidationDeleteMe();
    btnNext_->setBackgroundColor(passes ? AppTheme::activeFill() : AppTheme::highlightWhite());
    btnNext_->setTitleColor(passes ? AppTheme::white() : AppTheme::textLight());
}

// The complete test for the change mode, used for the button's look and again before sending. It
// reads the fields directly rather than the error flags, because the checkVal methods return early
// on an empty field and leave the flags as they were. Without an e-mail account, current is empty,
// so the last comparison matters only for an empty new password.
bool PWViewController::checkValidation() const {
    const std::string current = isEmailAccount_ ? currentField()->text() : std::string();
    const std::string& fresh = newField()->text();
    if (isEmailAccount_ && current.empty()) return false;
    if (!CloudCore::validationPassword(fresh)) return false;
    if (thirdField()->text() != fresh) return false;
    return fresh != current;
}

// A password is only tested for a length of two or more; whether it is right is for the server to
// say. For the typed word, case is ignored but nothing else is: "DELETE" passes, while "delet"
// doesn't.
bool PWViewController::checkValidationDeleteMe() const {
    const std::string& typed = thirdField()->text();
    if (isEmailAccount_) return fnd::text::length(typed) >= 2;
    return fnd::text::lowercase(typed) == kDeleteWord;
}

void PWViewController::checkValTextField2() {
    const std::string& fresh = newField()->text();
    if (fresh.empty()) return;
    if (!CloudCore::validationPassword(fresh)) {
        newField()->isFocusError = true;
    } else if (isEmailAccount_ && fresh == currentField()->text()) {
        // The rules text is replaced here because the password keeps the rules and yet equals the
        // current one. The branch below puts the rules back once the two differ.
        passwordErrorValidation_ = AccountTexts::xml("sign_email_password_same");
        newField()->isFocusError = true;
    } else {
        passwordErrorValidation_ = AccountTexts::xml("sign_email_password_guide");
        newField()->isFocusError = false;
    }
    newField()->setNeedsLayout();
}

void PWViewController::checkValTextField3() {
    const std::string& confirmation = thirdField()->text();
    if (confirmation.empty()) return;
    if (confirmation == newField()->text()) {
        passwordErrorNotSame_.clear();
        thirdField()->isFocusError = false;
    } else {
        passwordErrorNotSame_ = AccountTexts::xml("sign_email_password_incorrect");
        thirdField()->isFocusError = true;
    }
    thirdField()->setNeedsLayout();
}

void PWViewController::layoutLabelSub() {
    lbl1Sub_->setText(passwordErrorValidation_);
    lbl1Sub_->setTextColor(newField()->isFocusError ? AppTheme::fail() : AppTheme::textLight());
    lbl2Sub_->setText(passwordErrorNotSame_);
    lbl2Sub_->setTextColor(AppTheme::fail());
}

void PWViewController::textFieldDidChange(ui::TextField& textField) {
    if (isChange()) {
        // Each field reruns the checks that depend on it. Editing the current password can make
        // the new one equal to it or stop it being so; editing the new one affects both its own
        // check and the match with the confirmation.
        switch (textField.tag()) {
            case kTagCurrent: checkValTextField2(); break;
            case kTagNew:
                checkValTextField2();
                checkValTextField3();
                break;
            default: checkValTextField3(); break;
        }
        layoutLabelSub();
    } else if (!isEmailAccount_) {
        // Only the typed word gets an error while typing, and an emptied field counts as wrong
        // too. For a password nothing is said before the server answers; only the button's look
        // changes.
        if (checkValidationDeleteMe()) {
            passwordErrorNotSame_.clear();
            thirdField()->isFocusError = false;
        } else {
            passwordErrorNotSame_ = AccountTexts::xml("cloud_delete_me_popup_title_no_pw_error");
            thirdField()->isFocusError = true;
        }
        thirdField()->setNeedsLayout();
    }
    view()->setNeedsLayout();
    // Called directly as well as requested, so the new message and button colours are in place
    // before this method returns.
    viewWillLayoutSubviews();
}

void PWViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    for (auto& field : fields_) {
        // Moves the highlight by tag: the loop sets it on the field being edited and clears it on
        // the other two.
        field->isFocus = field->tag() == textField.tag();
        field->setNeedsLayout();
    }
}

void PWViewController::textFieldDidEndEditing(ui::TextField&) {
    for (auto& field : fields_) {
        field->isFocus = false;
        field->setNeedsLayout();
    }
}

// Return walks from the current password to the new one, then to the third field, where it does
// the same as the button. In the deletion mode only the third field is visible, so Return submits
// at once.
bool PWViewController::textFieldShouldReturn(ui::TextField& textField) {
    switch (textField.tag()) {
        case kTagCurrent: newField()->becomeFirstResponder(); break;
        case kTagNew: thirdField()->becomeFirstResponder(); break;
        default:
            if (isChange()) didTabBtnChangePw();
            else didTabBtnDeleteMe();
            break;
    }
    return false;
}

void PWViewController::hideKeyBoard() {
    for (auto& field : fields_) field->resignFirstResponder();
}

void PWViewController::didTabBtnShowPw() {
    isSecureTextEntry_ = !isSecureTextEntry_;
    view()->setNeedsLayout();
    viewWillLayoutSubviews();
}

void PWViewController::dismissViewController() { dismissViewControllerAnimated(true); }

void PWViewController::didTabBtnChangePw() {
    if (!checkValidation()) return;
    hideKeyBoard();
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<PWViewController> weak = std::static_pointer_cast<PWViewController>(shared_from_this());
    const std::string current = isEmailAccount_ ? currentField()->text() : std::string();
    CloudCore::sharedCloudCore().updatePasswordWithToken(
        current, newField()->text(), [weak](auto, std::optional<net::Error> error) {
            // Comes before the error and lifetime checks, so that no outcome leaves the indicator
            // up.
            CommonView::HideLoadingWaiting();
            if (error) {
                logFailure("password change", *error);
                // The server's code arrives in the error's domain. The two password codes get
                // their own texts and the rest go to the general error text. The fields stay
                // filled in, so the person can correct them and try again.
                const std::string text = error->domain == kCodePasswordSame
                                             ? AccountTexts::xml("sign_email_password_same")
                                         : error->domain == kCodePasswordNotCorrect
                                             ? AccountTexts::xml("sign_email_password_incorrect")
                                             : CloudErrorText::errorMsg(&*error);
                CommonView::ShowToastView(text);
                return;
            }
            if (auto s = weak.lock()) s->completeChangePw();
        });
}

void PWViewController::completeChangePw() {
    std::weak_ptr<PWViewController> weak = std::static_pointer_cast<PWViewController>(shared_from_this());
    auto pop = [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    };
    CommonView::ShowNewAlert(
        shared_from_this(), AccountTexts::xml("cloud_logout_all_desc"), AccountTexts::xml("no_text"),
        AccountTexts::xml("yes_text"), [pop](int answer) {
            CloudCore& core = CloudCore::sharedCloudCore();
            if (answer == 1) {
                // Both requests and the return to the previous screen start without waiting for
                // each other. The reply's handler captures nothing and only reports a failure, so
                // it can run after the screen has gone.
                core.logOutAll([](auto, std::optional<net::Error> error) {
                    if (error) CommonView::ShowToastView(AccountTexts::xml("cloud_logout_all_failed"));
                });
                CloudLog::cloudAddLogWithLog("completeChangePw logOut");
                core.cloudLogOut();
                pop();
                return;
            }
            // After a "no" the person stays signed in, and the screen is popped once userData has
            // answered, whether or not it brought an error.
            core.userData([pop](auto, auto) { pop(); });
        });
}

void PWViewController::didTabBtnDeleteMe() {
    if (!checkValidationDeleteMe()) return;
    hideKeyBoard();
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<PWViewController> weak = std::static_pointer_cast<PWViewController>(shared_from_this());
    // The field's text is sent as typed: the password for an e-mail account, otherwise the
    // confirming word in whatever case was used.
    CloudCore::sharedCloudCore().deleteMe(thirdField()->text(), [weak](auto, std::optional<net::Error> error) {
        CommonView::HideLoadingWaiting();
        if (error) {
            logFailure("account deletion", *error);
            CommonView::ShowToastView(error->domain == kCodePasswordNotCorrect
                                          ? AccountTexts::xml("sign_email_password_incorrect")
                                          : CloudErrorText::errorMsg(&*error));
            return;
        }
        if (auto s = weak.lock()) s->deleted();
    });
}

void PWViewController::deleted() {
    // The iCloud folder names the user's backups by id, so they go while it
    // is still known.
    BackupUtil().removeDeleteUseriCloudFile();
    std::weak_ptr<PWViewController> weak = std::static_pointer_cast<PWViewController>(shared_from_this());
    CommonView::ShowNewAlert(shared_from_this(), AccountTexts::xml("cloud_delete_me_complete"), "",
                             AccountTexts::xml("ok_text"), [weak](int) {
                                 auto s = weak.lock();
                                 // Captures nothing, so it can run without the screen. If the
                                 // screen is gone the sign-out happens at once; otherwise it is
                                 // the completion of the dismissal and runs after it. Either way
                                 // the answer from the alert isn't needed.
                                 auto signOut = [] {
                                     CloudLog::cloudAddLogWithLog("deleteMe logOut");
                                     CloudCore::sharedCloudCore().cloudLogOut();
                                 };
                                 if (!s) {
                                     signOut();
                                     return;
                                 }
                                 s->dismissViewControllerAnimated(true, signOut);
                             });
}
