/*
 * Runs one form in three modes: sign-up by e-mail, sign-up through a provider, and the request for
 * a password reset mail. The three fields, their labels and their message lines sit in parallel
 * arrays indexed by tag, and modes differ by hiding rows. Handlers store messages and flags and
 * request a layout, which draws them and restyles the button. A sign-up runs in order through
 * field checks, e-mail check, nickname check, account creation and the next screen, using values
 * saved at the tap; a refusal ends the chain. Replies hold the screen weakly.
 */
#include "account/signin/EmailViewController.h"

#include <nlohmann/json.hpp>

#include "account/signin/JoinCompleteViewController.h"
#include "account/signin/SignInSettings.h"
#include "account/signin/SignInViews.h"
#include "account/signin/SignUpModel.h"
#include "account/signin/VerifiedEmailViewController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

using SignInViews::xml;

namespace {

constexpr std::string_view kTag = "EmailViewController";
constexpr uint32_t kGlyphEye = 0xF06E, kGlyphEyeSlash = 0xF070;
constexpr double kSide = 30;

// The device's locale as language and country ("ko_KR" → ko, KR).
std::pair<std::string, std::string> localeParts() {
    const std::string locale = fnd::Device::current()->locale;
    // The first separator ends the language, and the region runs up to the next separator, so
    // "en_US.UTF-8" gives en and US. A locale without a separator, such as "ko", becomes the
    // language with an empty region.
    const auto cut = locale.find_first_of("_-");
    if (cut == std::string::npos) return {locale, {}};
    std::string region = locale.substr(cut + 1);
    return {locale.substr(0, cut), region.substr(0, region.find_first_of("_-@."))};
}

void logFailure(const std::string& what, const net::Error& error) {
    fnd::Log::info(kTag, what + " failed: " + error.domain + " " + std::to_string(error.code));
}

// Whether a check answered; otherwise the wait ends and the person is told
// (neither an answer nor an error: nothing is known, so nothing is sent).
bool answered(const std::string& what, const nlohmann::json* reply,
              const std::optional<net::Error>& error) {
    // A true result guarantees a non-null reply, which the callers rely on when they dereference
    // it straight away.
    if (!error && reply) return true;
    if (error) logFailure(what, *error);
    // The overlay is taken down here, so a caller that gets false just returns.
    CommonView::HideLoadingWaiting();
    CommonView::ShowToastView(CloudErrorText::errorMsg(error ? &*error : nullptr));
    return false;
}

}  // namespace

// The address is open to typing in the e-mail and reset modes. In provider mode it is locked
// unless it lies in the private relay domain; viewDidLoad applies the answer to the field.
bool EmailViewController::isEmailEditable() const {
    if (emailViewType != kTypeProviderSignUp) return true;
    return SignUpModel::isPrivateRelayAddress(emailAddress, SignInSettings::applePrivateRelayDomain());
}

// emailViewType and, for a provider, emailAddress must be set before this runs, since titles,
// visible rows and the prefilled address depend on them. The three rows are created in each mode
// and hidden where not needed, so the other methods can index the arrays without null tests.
void EmailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    const bool reset = emailViewType == kTypePasswordReset;
    setTitle(xml(reset ? "sign_email_password_find" : "sign_up"));
    nicNameDefault_ = xml("sign_email_nickname_guide");
    // The nickname line starts with the guide text in place of an error, so the rules can be read
    // before anything is typed.
    nickNameError_ = nicNameDefault_;
    scroll_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scroll_);
    // steps_ stays null in the other two modes, and the layout tests for that.
    if (emailViewType == kTypeEmailSignUp) {
        steps_ = SignInViews::makeStepBars(1, kSide, 20);
        scroll_->addSubview(steps_);
    }
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(xml(reset ? "sign_email_password_find" : "sign_email_fill_in_information"));
    lblTitle_->setNumberOfLines(2);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    scroll_->addSubview(lblTitle_);
    lblDes_ = std::make_shared<ui::Label>();
    lblDes_->setText(xml("sign_email_password_find_desc"));
    lblDes_->setNumberOfLines(0);
    lblDes_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    lblDes_->setHidden(!reset);
    scroll_->addSubview(lblDes_);

    auto self = std::static_pointer_cast<EmailViewController>(shared_from_this());
    std::weak_ptr<EmailViewController> weak = self;
    const char* labelKeys[3] = {"sign_email_short_title", "sign_email_password_short_title",
                                "sign_email_nickname_short_title"};
    const char* placeholderKeys[3] = {"sign_email_short_title", "sign_email_password_short_title",
                                      "sign_email_nickname_big_title"};
    // The tag doubles as the index into labels_, fields_ and subLabels_, and textFieldDidChange
    // switches on it. The order of the key arrays above must therefore stay e-mail, password,
    // nickname.
    for (int tag = 0; tag < 3; ++tag) {
        labels_[tag] = std::make_shared<ui::Label>();
        labels_[tag]->setText(xml(labelKeys[tag]));
        scroll_->addSubview(labels_[tag]);
        fields_[tag] = SignInViews::makeField(tag, xml(placeholderKeys[tag]));
        fields_[tag]->setDelegate(std::shared_ptr<ui::TextFieldDelegate>(self, self.get()));
        fields_[tag]->addAction([weak](ui::Control& c) {
            if (auto s = weak.lock()) s->textFieldDidChange(static_cast<ui::TextField&>(c));
        }, ui::ControlEvents::EditingChanged);
        scroll_->addSubview(fields_[tag]);
        subLabels_[tag] = std::make_shared<ui::Label>();
        subLabels_[tag]->setAdjustsFontSizeToFitWidth(true);
        subLabels_[tag]->setMinimumScaleFactor(0.2);
        scroll_->addSubview(subLabels_[tag]);
    }
    fieldEmail()->setKeyboardType(ui::KeyboardType::EmailAddress);
    fieldEmail()->setReturnKeyType(reset ? ui::ReturnKeyType::Go : ui::ReturnKeyType::Next);
    fieldPassword()->setSecureTextEntry(true);
    fieldPassword()->setReturnKeyType(ui::ReturnKeyType::Next);
    fieldNickName()->setReturnKeyType(ui::ReturnKeyType::Join);
    subLabels_[kTagNickName]->setNumberOfLines(2);
    subLabels_[kTagNickName]->setLineBreakMode(ui::LineBreakMode::WordWrapping);

    if (emailViewType == kTypeProviderSignUp) {
        fieldEmail()->setText(emailAddress);
        fieldEmail()->setEnabled(isEmailEditable());
    }
    // Which rows show in each mode.
    labels_[kTagEmail]->setHidden(reset);
    const bool hideEmail = emailViewType == kTypeProviderSignUp && isApple();
    // This loop hides but does not show: calling setHidden(hideEmail) with false in reset mode
    // would bring back the e-mail label that was hidden just above.
    for (const auto& v : {std::static_pointer_cast<ui::View>(labels_[kTagEmail]),
                          std::static_pointer_cast<ui::View>(fieldEmail()),
                          std::static_pointer_cast<ui::View>(subLabels_[kTagEmail])})
        if (hideEmail) v->setHidden(true);
    // A reset needs the address alone, and a provider sign-up for which isApple() holds has no
    // password; checkValidation skips the password under the same isApple() test.
    const bool hidePassword = reset || (emailViewType == kTypeProviderSignUp && isApple());
    for (const auto& v : {std::static_pointer_cast<ui::View>(labels_[kTagPassword]),
                          std::static_pointer_cast<ui::View>(fieldPassword()),
                          std::static_pointer_cast<ui::View>(subLabels_[kTagPassword])})
        v->setHidden(hidePassword);
    for (const auto& v : {std::static_pointer_cast<ui::View>(labels_[kTagNickName]),
                          std::static_pointer_cast<ui::View>(fieldNickName()),
                          std::static_pointer_cast<ui::View>(subLabels_[kTagNickName])})
        v->setHidden(reset);

    btnShowPw_ = std::make_shared<CommonButton>();
    btnShowPw_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    btnShowPw_->setTitle(NSStringAwesome::awesomeIcon(kGlyphEyeSlash));
    btnShowPw_->setHidden(hidePassword);
    btnShowPw_->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->didTabBtnShowPw();
    }, ui::ControlEvents::TouchUpInside);
    scroll_->addSubview(btnShowPw_);

    // A hardware keyboard's Tab goes e-mail → password → nickname → e-mail,
    // past the rows that are hidden or cannot be edited.
    addKeyCommand(ui::KeyCommand(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                                 "tabKeyPressed:", [weak](const ui::KeyCommand&) {
                                     auto s = weak.lock();
                                     if (!s) return;
                                     // With no field focused, from stays -1, and the first step
                                     // gives (-1 + 1 + 3) % 3 = 0, the e-mail field.
                                     int from = -1;
                                     for (int tag = 0; tag < 3; ++tag)
                                         if (s->fields_[tag]->isFirstResponder()) from = tag;
                                     // From the nickname, tag 2, the first step gives (2 + 1 + 3)
                                     // % 3 = 0 and wraps round to the e-mail. Three steps visit
                                     // each field once and end at the starting one, so the search
                                     // stops even if no other field takes the focus.
                                     for (int step = 1; step <= 3; ++step) {
                                         auto& next = s->fields_[(from + step + 3) % 3];
                                         if (!next->isHidden() && next->isEnabled() && next->becomeFirstResponder()) return;
                                     }
                                 }));

    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->setTitle(xml(reset ? "sign_email_password_find_email" : "next_text"));
    btnNext_->addAction([weak](ui::Control&) {
        auto s = weak.lock();
        if (!s) return;
        if (s->emailViewType == kTypePasswordReset) s->didRequestPasswordReset();
        else s->didCreateUserEamil();
    }, ui::ControlEvents::TouchUpInside);
    scroll_->addSubview(btnNext_);
}

// The keyboard notification is added here and removed in viewWillDisappear, so the two stay paired
// while other screens cover the form.
void EmailViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    baseKeyboardWiilShowAddNotification();
}

void EmailViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    view()->endEditing(true);
    baseKeyboardWiilShowRemoveNotification();
    // Leaving the form before the sign-up took forgets what was typed.
    if (!isJoinSuccess_) {
        // A provider sign-up gets its address back instead of an empty field, because the person
        // may have no way to type it again.
        fieldEmail()->setText(emailViewType == kTypeProviderSignUp ? emailAddress : std::string());
        fieldPassword()->setText("");
    }
}

// y runs down the form as the place for the next view, so a hidden row that is skipped leaves no
// gap.
void EmailViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(AppTheme::base());
    scroll_->setFrame(b);
    const double w = b.width() - 2 * kSide;
    double y = steps_ ? steps_->frame().maxY() + 20 : 30;
    lblTitle_->setFont(AppTheme::fontB(24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kSide, y, w, lblTitle_->sizeThatFits({w, 0}).height});
    y = lblTitle_->frame().maxY() + 10;
    if (!lblDes_->isHidden()) {
        lblDes_->setFont(AppTheme::fontR(13));
        lblDes_->setTextColor(AppTheme::textMedium());
        lblDes_->setFrame({kSide, y, w, lblDes_->sizeThatFits({w, 0}).height});
        y = lblDes_->frame().maxY() + 10;
    }
    y += 20;
    const double subSize = Config::IsKorean() ? 11 : 8;
    // A labelled e-mail or password row takes 22 + 42 + 16 + 14 = 94 points; the nickname row
    // takes 108, because its message line is 30 high for two lines of text.
    for (int tag = 0; tag < 3; ++tag) {
        if (fields_[tag]->isHidden()) continue;
        if (!labels_[tag]->isHidden()) {
            labels_[tag]->setFont(AppTheme::fontM(13));
            labels_[tag]->setTextColor(AppTheme::textStrong());
            labels_[tag]->setFrame({kSide, y, w, 18});
            y += 22;
        }
        auto& field = fields_[tag];
        const bool editable = field->isEnabled();
        field->setTextColor(editable ? AppTheme::reversal() : AppTheme::textPlaceholder());
        field->setBackgroundColor(editable ? ui::Color::clear() : AppTheme::background());
        // The password field is 40 points narrower to make room for the eye button beside it: with
        // a form width of 315 it gets 275.
        field->setFrame({kSide, y, tag == kTagPassword ? w - 40 : w, 40});
        if (tag == kTagPassword) btnShowPw_->setFrame({kSide + w - 40, y, 40, 40});
        y += 42;
        subLabels_[tag]->setFont(AppTheme::fontR(tag == kTagNickName ? 11 : subSize));
        subLabels_[tag]->setFrame({kSide, y, w, tag == kTagNickName ? 30.0 : 16.0});
        y = subLabels_[tag]->frame().maxY() + 14;
    }
    btnShowPw_->setTitleColor(AppTheme::textLight());
    // The loop has already added 14 below the last row, so in reset mode the gap of 35 - 14 = 21
    // puts the button 35 points below the message line.
    const double gap = emailViewType == kTypePasswordReset ? 35 - 14 : isApple() ? 60 : 20;
    btnNext_->setFrame({kSide, y + gap, w, 48});
    // The button style and the messages are refreshed as part of layout, which is why the handlers
    // end with setNeedsLayout instead of updating the labels themselves.
    SignInViews::styleMainButton(*btnNext_, checkValidation());
    showErrors();
    scroll_->setContentSize({b.width(), std::max(b.height() + 1, btnNext_->frame().maxY() + 40)});
}

void EmailViewController::showErrors() {
    subLabels_[kTagEmail]->setText(emailError_);
    subLabels_[kTagPassword]->setText(passwordError_);
    for (int tag : {kTagEmail, kTagPassword}) subLabels_[tag]->setTextColor(AppTheme::fail());
    auto& nick = subLabels_[kTagNickName];
    // An empty nickname message falls back to the guide text, whereas the e-mail and password
    // lines simply go blank.
    nick->setText(nickNameError_.empty() ? nicNameDefault_ : nickNameError_);
    // A name already in use has passed the format check, so isNickNameVal_ alone would leave its
    // message in the light colour; the focus error turns it red.
    nick->setTextColor(fieldNickName()->isFocusError || !isNickNameVal_ ? AppTheme::fail() : AppTheme::textLight());
    for (auto& f : fields_) f->setNeedsLayout();
}

void EmailViewController::clearFocusErrors() {
    for (auto& f : fields_) f->isFocusError = false;
}

// Typing in one field removes the error marks from all three, since a mark set after a server
// reply speaks of the text as it was sent. The message text is renewed for the edited field alone.
void EmailViewController::textFieldDidChange(ui::TextField& field) {
    clearFocusErrors();
    const std::string& text = field.text();
    switch (field.tag()) {
        case kTagEmail:
            isEmailVal_ = CloudCore::validationCheckEmail(text);
            emailError_ = isEmailVal_ ? "" : xml("sign_email_error");
            break;
        case kTagPassword:
            isPasswordVal_ = CloudCore::validationPassword(text);
            passwordError_ = isPasswordVal_ ? "" : xml("sign_email_password_guide");
            break;
        case kTagNickName:
            isNickNameVal_ = CloudCore::validationNickName(text);
            // A valid name brings back the guide text rather than an empty line.
            nickNameError_ = isNickNameVal_ ? nicNameDefault_ : xml("sign_email_nickname_alert");
            break;
        default:
            break;
    }
    view()->setNeedsLayout();
}

// Tests the texts in the fields themselves, so a prefilled provider address counts without any
// typing. The e-mail has to be valid in each mode, even where its row is hidden. A reset stops
// there, and isApple() leaves out just the password.
bool EmailViewController::checkValidation() const {
    if (!CloudCore::validationCheckEmail(fieldEmail()->text())) return false;
    if (emailViewType == kTypePasswordReset) return true;
    if (!isApple() && !CloudCore::validationPassword(fieldPassword()->text())) return false;
    return CloudCore::validationNickName(fieldNickName()->text());
}

// Cleans the three values and writes them back into the fields before validating, because
// checkValidation reads the fields; what is checked, shown and sent is then the same text. The
// requests are nested so that each starts only after the one before has succeeded.
void EmailViewController::didCreateUserEamil() {
    emailAddress = SignUpModel::cleanEmail(fieldEmail()->text());
    password_ = SignUpModel::cleanTrimmed(fieldPassword()->text());
    nickName_ = SignUpModel::cleanTrimmed(fieldNickName()->text());
    fieldEmail()->setText(emailAddress);
    fieldPassword()->setText(password_);
    fieldNickName()->setText(nickName_);
    // The Return key on the nickname leads here as well as the button, so the form can arrive
    // incomplete; nothing is sent then.
    if (!checkValidation()) return;
    view()->endEditing(true);
    clearFocusErrors();
    view()->setNeedsLayout();
    // One overlay spans the whole chain of requests, which is why the early ends below take it
    // down and a successful step leaves it up for the next.
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<EmailViewController> weak = std::static_pointer_cast<EmailViewController>(shared_from_this());
    CloudCore::sharedCloudCore().checkEmail(emailAddress, [weak](auto reply, auto error) {
        auto s = weak.lock();
        if (!s) return CommonView::HideLoadingWaiting();
        if (!answered("e-mail check", reply.get(), error)) return;
        // A reply without the isDuplicated key counts as not duplicated, and the chain goes on.
        if (reply->value("isDuplicated", false)) {
            s->emailError_ = xml("sign_email_duplicated");
            s->fieldEmail()->isFocusError = true;
            s->view()->setNeedsLayout();
            return CommonView::HideLoadingWaiting();
        }
        CloudCore::sharedCloudCore().checkNickName(s->nickName_, [weak](auto reply, auto error) {
            auto s = weak.lock();
            if (!s) return CommonView::HideLoadingWaiting();
            if (!answered("nickname check", reply.get(), error)) return;
            // Here reply is the inner callback's own parameter, the nickname answer, and hides the
            // e-mail answer of the same name.
            if (reply->value("isDuplicated", false)) {
                s->nickNameError_ = xml("sign_email_nickname_already");
                s->fieldNickName()->isFocusError = true;
                s->view()->setNeedsLayout();
                return CommonView::HideLoadingWaiting();
            }
            s->joinEamilUser();
        });
    });
}

// Sends the members saved at the tap, not the current field texts, so edits made while the checks
// were running cannot slip in unchecked.
void EmailViewController::joinEamilUser() {
    SignUpModel::SignUp s;
    s.emailAddress = emailAddress;
    s.password = password_;
    s.nickName = nickName_;
    s.provider = provider;
    s.providerToken = providerToken;
    s.signUpToken = signUpToken;
    s.privacyPolicyVersion = privacyPolicyVersion;
    s.servicePolicyVersion = servicePolicyVersion;
    s.privacyPolicyLang = privacyPolicyLang;
    s.servicePolicyLang = servicePolicyLang;
    s.marketingConsent = marketingConsent;
    // The pair is unpacked in order: for "ko_KR", lang becomes ko and locale becomes KR, the
    // country part alone.
    std::tie(s.lang, s.locale) = localeParts();
    const nlohmann::json body = SignUpModel::signUpBody(s, CloudCore::sharedCloudCore().deviceInfo(""));
    std::weak_ptr<EmailViewController> weak = std::static_pointer_cast<EmailViewController>(shared_from_this());
    CloudCore::sharedCloudCore().addEmailUser(body, [weak](auto reply, auto error) {
        if (auto s = weak.lock()) s->signUpFinished(std::move(reply), std::move(error));
    });
}

void EmailViewController::signUpFinished(std::shared_ptr<const nlohmann::json> reply,
                                         std::optional<net::Error> error) {
    CommonView::HideLoadingWaiting();
    // The address can be taken between the e-mail check and this request, so the server's own
    // verdict is shown at the field just as the earlier check would show it.
    if (error && error->domain == "USER_DUPLICATED") {
        emailError_ = xml("sign_email_duplicated");
        fieldEmail()->isFocusError = true;
        view()->setNeedsLayout();
        return;
    }
    if (error || !reply) {
        if (error) logFailure("sign-up", *error);
        CommonView::ShowToastView(CloudErrorText::errorMsg(error ? &*error : nullptr));
        return;
    }
    // A reply whose ids cannot be used signs nobody in: it is a failure.
    if (!CurrentUser::setLoginInfo(*reply)) {
        CommonView::ShowToastView(CloudErrorText::errorMsg(nullptr));
        return;
    }
    // Must be set before a push: the push makes this screen disappear, and viewWillDisappear
    // empties the e-mail and password fields while the flag is false.
    isJoinSuccess_ = true;
    auto nav = navigationController();
    // The login information is already stored at this point; without a navigation controller there
    // is just no next screen to push.
    if (!nav) return;
    if (CurrentUser::isVerifiedEmail()) {
        auto done = std::make_shared<JoinCompleteViewController>();
        done->setNickName(nickName_);
        nav->pushViewController(done, true);
        return;
    }
    // The delayed push needs the navigation controller and not this screen, so it holds that one,
    // and weakly.
    std::weak_ptr<ui::NavigationController> weakNav = nav;
    fnd::RunLoop::main().after(0.1, [weakNav] {
        if (auto n = weakNav.lock())
            n->pushViewController(std::make_shared<VerifiedEmailViewController>(), true);
    });
}

// The cleaned address is shown in the field and also sent, and an address that fails the format
// check sends nothing.
void EmailViewController::didRequestPasswordReset() {
    emailAddress = SignUpModel::cleanEmail(fieldEmail()->text());
    fieldEmail()->setText(emailAddress);
    if (!CloudCore::validationCheckEmail(emailAddress)) return;
    view()->endEditing(true);
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<EmailViewController> weak = std::static_pointer_cast<EmailViewController>(shared_from_this());
    CloudCore::sharedCloudCore().findPassword(emailAddress, [weak](std::optional<net::Error> error) {
        // Comes before the test of the weak pointer, so the overlay goes away even if the screen
        // was closed during the request.
        CommonView::HideLoadingWaiting();
        auto s = weak.lock();
        if (!s) return;
        // An unknown address is something the person can correct, so it is marked at the field;
        // other errors become a toast.
        if (error && error->domain == "NOT_EXIST_EMAIL") {
            s->emailError_ = xml("sign_email_password_not_exist_email");
            s->fieldEmail()->isFocusError = true;
            s->view()->setNeedsLayout();
            return;
        }
        if (error) {
            logFailure("reset mail", *error);
            s->view()->endEditing(true);
            CommonView::ShowToastView(xml("sign_email_password_send_fail"));
            return;
        }
        // Going back is left to the alert's callback, so the confirmation is not swept away
        // together with the form.
        SignInViews::alertOk(*s, xml("sign_email_password_send_done"), [weak] {
            auto screen = weak.lock();
            if (auto n = screen ? screen->navigationController() : nullptr) n->popViewControllerAnimated(true);
        });
    });
}

// The icon shows the present state: a slashed eye while the password is concealed, an open one
// while it is readable. viewDidLoad sets up the concealed state, so isSecureTextEntry_ has to
// start as true for the first tap to reveal the text.
void EmailViewController::didTabBtnShowPw() {
    isSecureTextEntry_ = !isSecureTextEntry_;
    fieldPassword()->setSecureTextEntry(isSecureTextEntry_);
    btnShowPw_->setTitle(NSStringAwesome::awesomeIcon(isSecureTextEntry_ ? kGlyphEyeSlash : kGlyphEye));
    view()->setNeedsLayout();
}

void EmailViewController::close() {
    dismissViewControllerAnimated(true);
}

void EmailViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    // The cast relies on this delegate being set just on the fields in fields_, which carry
    // isFocus.
    auto& field = static_cast<HTextField&>(textField);
    field.isFocus = true;
    field.setNeedsLayout();
    // The eye button is out of sight while the password is being edited; textFieldDidEndEditing
    // brings it back.
    if (textField.tag() == kTagPassword) btnShowPw_->setHidden(true);
    // The e-mail field is the topmost row, so the scroll offset is adjusted just for the two rows
    // below it.
    if (textField.tag() != kTagEmail)
        reOffsetScroll(textField.shared_from_this(), btnNext_, nullptr, 20, 10);
}

void EmailViewController::textFieldDidEndEditing(ui::TextField& textField) {
    // Clearing the flag on all three fields leaves no stale focus frame, whichever field reported
    // the end.
    for (auto& f : fields_) {
        f->isFocus = false;
        f->setNeedsLayout();
    }
    (void)textField;
    // Follows the visibility of the password field, so the button does not appear in modes that
    // have no password row.
    btnShowPw_->setHidden(fieldPassword()->isHidden());
}

// In reset mode Return sends the request. In e-mail sign-up it moves to the next field and submits
// from the last. A provider sign-up gets no extra action, as some of its rows may be hidden or
// locked.
bool EmailViewController::textFieldShouldReturn(ui::TextField& textField) {
    if (emailViewType == kTypePasswordReset) {
        if (textField.tag() == kTagEmail) didRequestPasswordReset();
        return true;
    }
    if (emailViewType != kTypeEmailSignUp) return true;
    // The nickname has the highest tag and is handled first, so tag + 1 stays within the array: 0
    // leads to 1 and 1 to 2.
    if (textField.tag() == kTagNickName) didCreateUserEamil();
    else fields_[textField.tag() + 1]->becomeFirstResponder();
    return true;
}
