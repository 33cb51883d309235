/*
 * Builds the sign-in form once in viewDidLoad, without positions, and gives it frames, fonts and
 * theme colours on each layout pass. A tap starts a request to CloudCore, directly for e-mail or
 * after a provider or its web page has answered, and the reply comes back to a callback that holds
 * the screen weakly. From there control goes to successLogin, to a message, or to pushAgree when
 * the person has no account yet. The sign-up stop, fetched when the screen appears, is shared
 * through CurrentUser and joinStopMsg_ and decides whether the sign-up branches may go on.
 */
#include "account/signin/WelComeViewController.h"

#include <nlohmann/json.hpp>

#include "account/signin/AgreeViewController.h"
#include "account/signin/EmailViewController.h"
#include "account/signin/JoinTypeSelectViewController.h"
#include "account/signin/SignInSettings.h"
#include "account/signin/SignInViews.h"
#include "account/signin/SocialWeblLoginViewController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/Util.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/signin/ProviderSignIn.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"

using SignInViews::xml;

namespace {

constexpr std::string_view kTag = "WelComeViewController";
constexpr uint32_t kGlyphEye = 0xF06E, kGlyphEyeSlash = 0xF070;
constexpr double kSide = 30;
constexpr double kProviderSize = 40;

// The domain is the word by which the callbacks below tell failures apart, such as USER_LOCKED, so
// the log line is enough to find the branch that ran.
void logError(const char* what, const net::Error& error) {
    // Domain and code only: an error's text may repeat what was sent.
    fnd::Log::info(kTag, std::string(what) + " failed: " + error.domain + " " + std::to_string(error.code));
}

// A provider button: its picture, or its first letter in a ring where the
// picture is not installed.
std::shared_ptr<CommonButton> providerButton(const char* image, const char* letter, const char* name) {
    auto b = std::make_shared<CommonButton>(ui::Rect{0, 0, kProviderSize, kProviderSize});
    // layoutProviderButtons later asks for the normal image again and draws the ring only where
    // there is none, so the letter and the ring go together.
    if (auto picture = ui::Image::named(image)) b->setImage(picture);
    else b->setTitle(letter);
    // A button with only a picture has no text to read out, so the name is given separately.
    b->setAccessibilityLabel(name);
    return b;
}

}  // namespace

void WelComeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    setTitle(xml("cloud_login"));
    if (Config::IS_IPAD()) setPreferredContentSize({428, 600});
    // The screen owns its buttons and they own their actions. A strong pointer in an action would
    // close that circle and keep the screen alive after it is dismissed.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<WelComeViewController>(weak.lock()); };
    // Turns a method without parameters into a control handler. The handler drops the control
    // argument and does nothing once the screen is gone, because casting an empty locked pointer
    // gives an empty pointer.
    auto on = [self](void (WelComeViewController::*action)()) {
        return [self, action](ui::Control&) {
            if (auto s = self()) (s.get()->*action)();
        };
    };
    ViewGlobal().setNaviLeftClose(on(&WelComeViewController::close), shared_from_this());

    myScrollView_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(myScrollView_);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(xml("sign_start_welcome"));
    lblTitle_->setNumberOfLines(0);  // as many lines as the language needs
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    myScrollView_->addSubview(lblTitle_);

    auto me = std::static_pointer_cast<WelComeViewController>(shared_from_this());
    fieldEmail_ = SignInViews::makeField(kTagEmail, xml("sign_email_short_title"));
    fieldEmail_->setKeyboardType(ui::KeyboardType::EmailAddress);
    fieldEmail_->setReturnKeyType(ui::ReturnKeyType::Next);
    fieldPw_ = SignInViews::makeField(kTagPassword, xml("sign_email_password_short_title"));
    fieldPw_->setSecureTextEntry(true);
    fieldPw_->setReturnKeyType(ui::ReturnKeyType::Go);
    for (const auto& f : {fieldEmail_, fieldPw_}) {
        // Points at the screen's delegate base but shares the ownership count of the screen
        // itself. A second, independent count on the same object would destroy it twice.
        f->setDelegate(std::shared_ptr<ui::TextFieldDelegate>(me, me.get()));
        // Each edit restyles the login button, so it follows the moment when both fields have text
        // or one becomes empty again.
        f->addAction([self](ui::Control&) {
            if (auto s = self()) s->layOutBtnLogin();
        }, ui::ControlEvents::EditingChanged);
        myScrollView_->addSubview(f);
    }
    btnShowPw_ = std::make_shared<CommonButton>();
    // The eye glyphs lie in Unicode's private use area, where an ordinary font has no agreed
    // picture, so this title needs the icon font.
    btnShowPw_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    // The starting icon has to agree with isSecureTextEntry_, which begins as true: password
    // hidden, eye crossed out.
    btnShowPw_->setTitle(NSStringAwesome::awesomeIcon(kGlyphEyeSlash));
    btnShowPw_->addAction(on(&WelComeViewController::didTabBtnShowPw), ui::ControlEvents::TouchUpInside);
    myScrollView_->addSubview(btnShowPw_);
    lblError_ = std::make_shared<ui::Label>();
    lblError_->setNumberOfLines(2);
    lblError_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    myScrollView_->addSubview(lblError_);

    btnLogin_ = std::make_shared<CommonButton>();
    btnLogin_->setTitle(xml("cloud_login"));
    btnLogin_->addAction(on(&WelComeViewController::didTabBtnLogin), ui::ControlEvents::TouchUpInside);
    btnFindPw_ = std::make_shared<CommonButton>();
    btnFindPw_->setTitle(xml("sign_email_password_search"));
    btnFindPw_->addAction(on(&WelComeViewController::didTabBtnFindPw), ui::ControlEvents::TouchUpInside);
    btnJoin_ = std::make_shared<CommonButton>();
    btnJoin_->setTitle(xml("sign_up"));
    btnJoin_->addAction(on(&WelComeViewController::didTabBtnJoin2), ui::ControlEvents::TouchUpInside);
    for (const auto& b : {btnLogin_, btnFindPw_, btnJoin_}) myScrollView_->addSubview(b);
    lblSimpLogin_ = std::make_shared<ui::Label>();
    lblSimpLogin_->setText(xml("sign_in_another_account"));
    lblSimpLogin_->setTextAlignment(ui::TextAlignment::Center);
    myScrollView_->addSubview(lblSimpLogin_);
    lineJoin_ = std::make_shared<ui::View>();
    lineLeft_ = std::make_shared<ui::View>();
    lineRight_ = std::make_shared<ui::View>();
    for (const auto& l : {lineJoin_, lineLeft_, lineRight_}) myScrollView_->addSubview(l);

    btnGoogle_ = providerButton("loginGoogle.png", "G", "google");
    btnGoogle_->addAction(on(&WelComeViewController::didTabBtnGoogle), ui::ControlEvents::TouchUpInside);
    btnKakao_ = providerButton("loginKakao.png", "K", "kakao");
    btnKakao_->addAction(on(&WelComeViewController::didTabBtnKakao), ui::ControlEvents::TouchUpInside);
    // The picture is picked once, at load, while the colours of the screen are read from the theme
    // again on each layout.
    btnApple_ = providerButton(AppTheme::modeType() == 1 ? "loginApple_dark.png" : "loginApple.png", "A", "apple");
    btnApple_->addAction(on(&WelComeViewController::didTabBtnApple), ui::ControlEvents::TouchUpInside);
    for (const auto& b : {btnGoogle_, btnKakao_, btnApple_}) myScrollView_->addSubview(b);
    // layoutProviderButtons asks the same question when it spaces the row. The two must agree, or
    // the row would show a hole or leave a visible button without a place.
    btnKakao_->setHidden(!Config::IsKorean());

    // Lets a hardware keyboard's Tab key move between the two fields.
    addKeyCommand(ui::KeyCommand(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                                 "tabKeyPressed:", [self](const ui::KeyCommand&) {
                                     if (auto s = self()) s->tabKeyPressed();
                                 }));
}

void WelComeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Paired with the removal in viewWillDisappear, so the screen follows the keyboard only while
    // it is showing.
    baseKeyboardWiilShowAddNotification();
    AppTheme::NavigationLogin(navigationController());
    // For a cloud language the stop is lifted without asking the server; otherwise it is fetched
    // anew at each appearance, including the return from a pushed screen.
    if (CurrentUser::isCloudLanguage()) CurrentUser::setIsJoinStop(false);
    else loadJoinStopInfo();
}

void WelComeViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    baseKeyboardWiilShowRemoveNotification();
    view()->endEditing(true);
}

// Works from top to bottom: each frame starts from the bottom edge of one set before it, so moving
// a block means keeping that order. Fonts and colours are set here too, so a new layout pass is
// enough to take over a changed theme. With a screen 390 wide, w is 330 and the content runs from
// 30 to 360.
void WelComeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double W = b.width(), w = W - 2 * kSide;
    view()->setBackgroundColor(AppTheme::base());
    myScrollView_->setFrame(b);
    // The font comes before the measuring below, since the height of the wrapped title depends on
    // it and everything underneath hangs on that height.
    lblTitle_->setFont(AppTheme::fontB(24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kSide, Config::IS_IPHONE_5() ? 20.0 : 40.0, w, lblTitle_->sizeThatFits({w, 0}).height});
    fieldEmail_->setFrame({kSide, lblTitle_->frame().maxY() + (Config::IS_IPHONE_5() ? 15 : 30), w, 44});
    // The password field gives up 40 points for the eye button. At a width of 390 the field covers
    // 30 to 320 and the button 320 to 360, flush with the e-mail field above.
    fieldPw_->setFrame({kSide, fieldEmail_->frame().maxY() + 8, w - 40, 44});
    btnShowPw_->setFrame({kSide + w - 40, fieldPw_->frame().minY(), 40, 44});
    btnShowPw_->setTitleColor(AppTheme::textLight());
    lblError_->setFont(AppTheme::fontR(12));
    lblError_->setTextColor(AppTheme::fail());
    // The room for two lines is kept even while there is no error, so the buttons below do not
    // jump when a text appears.
    lblError_->setFrame({kSide, fieldPw_->frame().maxY() + 4, w, 32});
    btnLogin_->setFrame({kSide, lblError_->frame().maxY() + 6, w, 48});
    layOutBtnLogin();
    const double rowY = btnLogin_->frame().maxY() + 14;
    for (const auto& btn : {btnFindPw_, btnJoin_}) {
        btn->titleLabel()->setFont(AppTheme::fontR(13));
        btn->setTitleColor(AppTheme::textMedium());
    }
    // The two links meet around the middle line. At a width of 390 the left one covers 30 to 185,
    // the line stands at 195 and the right one covers 205 to 360; the texts are aligned towards
    // the line.
    btnFindPw_->setFrame({kSide, rowY, w / 2 - 10, 30});
    btnFindPw_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    lineJoin_->setFrame({W / 2, rowY + 8, 1, 14});
    btnJoin_->setFrame({W / 2 + 10, rowY, w / 2 - 10, 30});
    btnJoin_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    lblSimpLogin_->setFont(AppTheme::fontR(12));
    lblSimpLogin_->setTextColor(AppTheme::textLight());
    // The cap of w - 40 leaves each side line at least 20 points. At a width of 390, a text of 100
    // gives a label of 120 from 135 to 255 and two lines of 105; a very long text gives a label of
    // 290 and lines of 20.
    const double textWidth = std::min(w - 40, lblSimpLogin_->sizeThatFits({0, 0}).width + 20);
    lblSimpLogin_->setFrame({(W - textWidth) / 2, btnJoin_->frame().maxY() + 40, textWidth, 16});
    lineLeft_->setFrame({kSide, lblSimpLogin_->frame().midY(), lblSimpLogin_->frame().minX() - kSide, 0.5});
    lineRight_->setFrame({lblSimpLogin_->frame().maxX(), lblSimpLogin_->frame().midY(),
                          W - kSide - lblSimpLogin_->frame().maxX(), 0.5});
    for (const auto& l : {lineJoin_, lineLeft_, lineRight_}) l->setBackgroundColor(AppTheme::BorderMain());
    layoutProviderButtons(lblSimpLogin_->frame().maxY() + 15);
    const double extra = Config::IS_IPAD() ? 50 : 0;
    // The content is at least one point taller than the view, so the form can be dragged even when
    // it fits: a height of 800 gives 801, or 851 on an iPad. The Apple button can stand for the
    // bottom of the row because it is placed in every language, but only after
    // layoutProviderButtons has run.
    myScrollView_->setContentSize({W, std::max(b.height() + 1 + extra, btnApple_->frame().maxY() + 40)});
}

// Spreads the row with equal gaps between the buttons and at both edges. It reads the scroll
// view's width, so that frame must be set first. At 390, three buttons have gaps of 67.5 and start
// at 67.5, 175 and 282.5; two have gaps of about 103.3 and start at about 103.3 and 246.7.
void WelComeViewController::layoutProviderButtons(double top) {
    const double width = myScrollView_->bounds().width();
    const bool kakao = Config::IsKorean();
    const double gap = kakao ? (width - 3 * kProviderSize) / 4 : (width - 2 * kProviderSize) / 3;
    double x = gap;
    for (const auto& b : {btnKakao_, btnGoogle_, btnApple_}) {
        // Skipping before x moves on lets Google take the first place.
        if (b == btnKakao_ && !kakao) continue;
        b->setFrame({x, top, kProviderSize, kProviderSize});
        b->layer().cornerRadius = kProviderSize / 2;
        if (!b->image(ui::ControlState::Normal)) {
            b->layer().borderWidth = 1;
            b->layer().borderColor = AppTheme::BorderMain();
            b->titleLabel()->setFont(AppTheme::fontB(17));
            b->setTitleColor(AppTheme::reversal());
        }
        x += kProviderSize + gap;
    }
}

void WelComeViewController::layOutBtnLogin() {
    // The check only feeds the style here. didTabBtnLogin repeats it, because the keyboard's Go
    // key gets there without the button.
    SignInViews::styleMainButton(*btnLogin_, checkValidation());
}

bool WelComeViewController::checkValidation() const {
    // Only emptiness is tested. Whether the address is well formed or the password right is left
    // to the server's answer.
    return !fieldEmail_->text().empty() && !fieldPw_->text().empty();
}

// Runs before the screen is closed or another way in is taken, so a typed password does not stay
// behind in the form. The button is restyled explicitly because both fields are now empty.
void WelComeViewController::clearFields() {
    fieldEmail_->setText("");
    fieldPw_->setText("");
    layOutBtnLogin();
}

// ---- e-mail sign-in

void WelComeViewController::didTabBtnLogin() {
    view()->endEditing(true);
    if (!checkValidation()) return;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CloudCore::sharedCloudCore().loginEmail(fieldEmail_->text(), fieldPw_->text(),
                                            [weak](std::optional<net::Error> error) {
        auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
        // The loading overlay is raised through CommonView and not through this screen, so it has
        // to be taken down even if the screen has gone meanwhile.
        if (!s) return CommonView::HideLoadingWaiting();
        // Success leaves before the hide at the end, so the overlay stays up while successLogin
        // closes the screen.
        if (!error) return s->successLogin();
        logError("e-mail sign-in", *error);
        // The server's code arrives in the domain, not in the number. The codes named here are
        // explained under the password field; any other becomes a toast.
        const std::string& code = error->domain;
        if (code == "USER_NOT_FOUND_OR_WRONG_PW" || code == "USER_ERROR")
            s->lblError_->setText(xml("cloud_fail_login"));
        else if (code == "USER_LOCKED")
            s->lblError_->setText(xml("cloud_fail_login_lock"));
        else if (code == "USER_LOGIN_SOCIAL")
            s->lblError_->setText(xml("cloud_fail_login_social_provider"));
        else
            CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
        CommonView::HideLoadingWaiting();
    });
}

// ---- provider sign-ins

void WelComeViewController::providerSignedIn(const std::optional<net::Error>& error, int agreeType,
                                             const std::string& email, const std::string& token) {
    // Ends the overlay that the Google or Apple path raised, so no failure branch has to. Success
    // raises it again, to match the e-mail path, where it stays up during the closing.
    CommonView::HideLoadingWaiting();
    if (!error) {
        CommonView::ShowLoadingWaiting();
        successLogin();
        return;
    }
    logError("provider sign-in", *error);
    const std::string& code = error->domain;
    if (code == "USER_LOGIN_LOCAL") {
        SignInViews::alertOk(*this, xml("cloud_fail_login_only_email"));
    } else if (code == "USER_NEED_SIGN_UP") {
        // The provider knows the person but the server has no account. The address and the token
        // travel on to the agreement screen, so the provider need not be asked a second time;
        // during a stop the way ends with the server's message instead.
        if (CurrentUser::isJoinStop()) alertJsoinStopMsg();
        else pushAgree(agreeType, email, token, "");
    } else if (code == "USER_ONLY_SOCIAL" || code == "USER_DIFFERENT_PROVIDER") {
        SignInViews::alertOk(*this, xml("cloud_fail_login_diff_provider"));
    } else {
        CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
    }
}

void WelComeViewController::pushAgree(int agreeType, const std::string& email,
                                      const std::string& providerToken, const std::string& signUpToken) {
    // The callers fill at most one token: providerToken after Google or Apple, signUpToken after
    // the web pages, neither for e-mail. All values are set before the push, so the screen has
    // them when it loads. Without a navigation controller nothing is shown.
    auto agree = std::make_shared<AgreeViewController>();
    agree->agreeViewType = agreeType;
    agree->emailAddress = email;
    agree->providerToken = providerToken;
    agree->signUpToken = signUpToken;
    if (auto nav = navigationController()) nav->pushViewController(agree, true);
}

void WelComeViewController::didTabBtnGoogle() {
    clearFields();
    auto& google = auth::GoogleSignIn::sharedInstance();
    // The client ids must be in place before signIn starts.
    google.setConfiguration(SignInSettings::googleClientId(), SignInSettings::googleServerClientId());
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    google.signIn([weak](std::optional<auth::GoogleSignIn::User> user,
                         std::optional<auth::GoogleSignIn::Error> error) {
        auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
        if (!s) return;
        // An answer with neither error nor user counts as a failure with the unknown code, so the
        // code below can rely on the user.
        if (error || !user) {
            const int code = error ? error->code : auth::GoogleSignIn::kErrorCodeUnknown;
            fnd::Log::info(kTag, "Google sign-in error " + std::to_string(code));
            // Cancelling is a choice, not a failure: the provider's session is dropped and no
            // message appears.
            if (code == auth::GoogleSignIn::kErrorCodeCanceled) auth::GoogleSignIn::sharedInstance().signOut();
            else CommonView::ShowToastView(error ? error->description : std::string());
            return;
        }
        // Raised only now that the provider has answered, so a cancelled sign-in has no overlay to
        // take down.
        CommonView::ShowLoadingWaiting();
        const std::string email = user->email, token = user->idToken;
        CloudCore::sharedCloudCore().loginProvider("google", token, [weak, email, token](auto error) {
            if (auto s = std::static_pointer_cast<WelComeViewController>(weak.lock()))
                s->providerSignedIn(error, AgreeViewController::kTypeGoogle, email, token);
            else CommonView::HideLoadingWaiting();
        });
    });
}

void WelComeViewController::didTabBtnApple() {
    clearFields();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auth::AppleIDAuthorization::performRequest(
        {auth::AppleIDAuthorization::kScopeFullName, auth::AppleIDAuthorization::kScopeEmail},
        [weak](std::optional<auth::AppleIDAuthorization::Credential> credential, std::optional<int> error) {
            auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
            if (!s) return;
            // Errors of the authorisation are logged and end here without a message, unlike
            // Google's.
            if (error) {
                fnd::Log::info(kTag, "Apple authorisation error " + std::to_string(*error));
                return;
            }
            if (!credential || !credential->isAppleID) return;
            const std::string token = credential->identityToken;
            std::string email = credential->email;
            // Apple passes the address on only when a person first authorises the app, so an empty
            // one is normal for anyone who comes back.
            if (email.empty()) {
                // The token's own claim, read unchecked: it only pre-fills
                // the form; the server checks the token it is sent with.
                if (const auto claims = Util::DictionaryWithToken(token)) {
                    const auto it = claims->find("email");
                    // The type is tested first because get throws on a claim that is not a string.
                    if (it != claims->end() && it->is_string()) email = it->get<std::string>();
                }
            }
            // With no address from either source the token is not sent at all; the toast carries
            // the code kNoAppleEmailCode.
            if (email.empty()) {
                CommonView::ShowToastView(fnd::format(xml("error_msg_template"), kNoAppleEmailCode));
                return;
            }
            CloudCore::sharedCloudCore().loginProvider("apple", token, [weak, email, token](auto error) {
                if (auto s = std::static_pointer_cast<WelComeViewController>(weak.lock()))
                    s->providerSignedIn(error, AgreeViewController::kTypeApple, email, token);
                else CommonView::HideLoadingWaiting();
            });
        });
}

void WelComeViewController::didTabBtnKakao() {
    clearFields();
    socialWeblLogin("kakao");
}

// Opens the provider's web page in a modal screen and acts on the result it reports. The callback
// catches this screen weakly and the provider's name by value, since it runs long after this
// method has returned.
void WelComeViewController::socialWeblLogin(const std::string& providerName) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto web = std::make_shared<SocialWeblLoginViewController>(
        [weak, providerName](SocialWeblLoginViewController& screen, int result) {
            CommonView::HideLoadingWaiting();
            auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
            if (!s) return;
            switch (result) {
                case WebSignIn::kResultCode:
                    // The page yields a code, which the server still has to accept. The inner
                    // callback locks the screen anew: the outer pointer is not captured, and the
                    // screen may close during the request.
                    CloudCore::sharedCloudCore().loginCode(screen.authCode().value_or(""), [weak](auto error) {
                        auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
                        if (!s) return;
                        if (error) {
                            logError("code sign-in", *error);
                            return CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
                        }
                        CommonView::ShowLoadingWaiting();
                        s->successLogin();
                    });
                    break;
                // Here the server has already issued a sign-up token through the web page, so that
                // is passed on and the provider token stays empty. Any provider name other than
                // "apple" gets the Kakao type.
                case WebSignIn::kResultNeedSignUp:
                    if (CurrentUser::isJoinStop()) s->alertJsoinStopMsg();
                    else
                        s->pushAgree(providerName == "apple" ? AgreeViewController::kTypeApple
                                                             : AgreeViewController::kTypeKakao,
                                     screen.email().value_or(""), "", screen.signUpToken().value_or(""));
                    break;
                case WebSignIn::kResultLoginLocal:
                    SignInViews::alertOk(*s, xml("cloud_fail_login_only_email"));
                    break;
                case WebSignIn::kResultOtherProvider:
                    SignInViews::alertOk(*s, xml("cloud_fail_login_diff_provider"));
                    break;
                // Any other result leaves the form as it was.
                default:
                    break;
            }
        });
    web->providerName = providerName;
    web->presentingScreen = weak;
    auto nav = BaseViewController::getModalNavi(web);
    nav->setModalPresentationStyle(Config::IS_IPAD() ? ui::ModalPresentationStyle::FormSheet
                                                     : ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(nav, true);
}

// ---- after a sign-in

void WelComeViewController::successLogin() {
    // Expects CurrentUser to be filled already, as the user id is logged from it. The shell's
    // reload and the cloud start wait for the end of the dismissal, and their callback captures
    // nothing, so it does not depend on this screen still existing.
    CloudLog::cloudAddSyncLogWithLog("login success : " + CurrentUser::userId().value_or(""));
    fnd::NotificationCenter::defaultCenter().post("PCHelpViewReload");
    dismissViewControllerAnimated(true, [] {
        ShellServices::current().reloadViewControllerAll();
        SyncService::current().cloudStart();
    });
}

// ---- sign-up and its stop

void WelComeViewController::loadJoinStopInfo() {
    CommonView::ShowLoadingWaiting("", false, false);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CloudCore::sharedCloudCore().joinStop([weak](std::shared_ptr<const nlohmann::json> reply, auto error) {
        // Comes before the checks, so a failed request or a closed screen does not leave the
        // overlay up.
        CommonView::HideLoadingWaiting();
        auto s = std::static_pointer_cast<WelComeViewController>(weak.lock());
        // On a failed or malformed reply the earlier stop setting and message stay in force.
        if (!s || error || !reply || !reply->is_object()) return;
        const auto stop = reply->find("isJoinStop");
        // A missing or null value also keeps the earlier setting. Otherwise true and 1 mean
        // stopped, false and 0 mean open, and another type, such as the text "true", counts as
        // open.
        if (stop != reply->end() && !stop->is_null())
            CurrentUser::setIsJoinStop(stop->is_boolean() ? stop->get<bool>()
                                       : stop->is_number() ? stop->get<double>() != 0
                                                           : false);
        if (!CurrentUser::isJoinStop()) return;
        const auto msg = reply->find("joinStopMsg");
        s->joinStopMsg_ = msg != reply->end() && msg->is_string() ? msg->get<std::string>() : std::string();
        // The layout is asked for a little later and through the weak pointer, as the screen may
        // be closed within that time.
        fnd::RunLoop::main().after(0.1, [weak] {
            if (auto s = weak.lock()) s->view()->setNeedsLayout();
        });
    });
}

void WelComeViewController::alertJsoinStopMsg() {
    SignInViews::alertOk(*this, joinStopMsg_.value_or(""));
}

void WelComeViewController::didTabBtnJoin2() {
    view()->endEditing(true);
    // During a stop the tap ends here, with the server's message if there is one and silently if
    // not. The fields are cleared only after this, so a refused sign-up keeps what was typed.
    if (CurrentUser::isJoinStop()) {
        if (!joinStopMsg_.value_or("").empty()) alertJsoinStopMsg();
        return;
    }
    clearFields();
    auto popup = std::make_shared<JoinTypeSelectViewController>();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<WelComeViewController>(weak.lock()); };
    // The provider choices reuse the sign-in buttons: signing up starts as a sign-in, and the
    // server's answer that no account exists leads to the agreement screen. Someone who already
    // has an account is simply signed in. Only e-mail goes to the agreement screen directly.
    popup->kakaoButtonAction = [self] {
        if (auto s = self()) s->didTabBtnKakao();
    };
    popup->googleButtonAction = [self] {
        if (auto s = self()) s->didTabBtnGoogle();
    };
    popup->appleButtonAction = [self] {
        if (auto s = self()) s->didTabBtnApple();
    };
    popup->emailButtonAction = [self] {
        if (auto s = self()) s->pushAgree(AgreeViewController::kTypeEmail, "", "", "");
    };
    popup->show(*this);
}

void WelComeViewController::didTabBtnJoin() {
    clearFields();
    pushAgree(AgreeViewController::kTypeEmail, "", "", "");
}

void WelComeViewController::didTabBtnFindPw() {
    clearFields();
    auto reset = std::make_shared<EmailViewController>();
    // Set before the push, so the e-mail screen already knows its purpose when it loads.
    reset->emailViewType = EmailViewController::kTypePasswordReset;
    if (auto nav = navigationController()) nav->pushViewController(reset, true);
}

void WelComeViewController::didTabBtnShowPw() {
    // The flag, the field and the icon change together. The icon shows the present state, not what
    // a tap would do: after the first tap the password is readable and the eye is open.
    isSecureTextEntry_ = !isSecureTextEntry_;
    fieldPw_->setSecureTextEntry(isSecureTextEntry_);
    btnShowPw_->setTitle(NSStringAwesome::awesomeIcon(isSecureTextEntry_ ? kGlyphEyeSlash : kGlyphEye));
    view()->setNeedsLayout();
}

void WelComeViewController::close() {
    clearFields();
    dismissViewControllerAnimated(true);
}

// ---- keyboard

void WelComeViewController::tabKeyPressed() {
    // Tab goes round: from e-mail to password, and from the password or from no field at all to
    // e-mail.
    if (fieldEmail_->isFirstResponder()) fieldPw_->becomeFirstResponder();
    else fieldEmail_->becomeFirstResponder();
}

void WelComeViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    // The cast holds because this screen is the delegate of its own two fields only, and both are
    // HTextField. Using it as delegate for a plain text field would break that.
    auto& field = static_cast<HTextField&>(textField);
    field.isFocus = true;
    field.setNeedsLayout();
    reOffsetScroll(textField.shared_from_this(), btnJoin_, nullptr, 40, 10);
}

void WelComeViewController::textFieldDidEndEditing(ui::TextField& textField) {
    auto& field = static_cast<HTextField&>(textField);
    field.isFocus = false;
    // The focus flag alone changes nothing on the screen; the field needs a layout pass to show
    // it.
    field.setNeedsLayout();
}

bool WelComeViewController::textFieldShouldReturn(ui::TextField& textField) {
    // Next in the e-mail field moves on, Go in the password field signs in. With a field still
    // empty, didTabBtnLogin only closes the keyboard.
    if (textField.tag() == kTagEmail) fieldPw_->becomeFirstResponder();
    else didTabBtnLogin();
    return true;
}
