#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/Error.h"
#include "platform/ui/TextField.h"
#include "screenkit/base/BaseViewController.h"

class CommonButton;
class HTextField;
namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The entry screen of the cloud account: sign-in by e-mail and password,
// with Google, with Apple or (in Korean) with Kakao through the server's
// web pages; the way to the sign-up paths and to the password reset. A
// successful sign-in leaves the state in CurrentUser, closes the screen
// and hands over to the shell's cloud start.
class WelComeViewController : public BaseViewController, public ui::TextFieldDelegate {
  public:
    static constexpr int kTagEmail = 0, kTagPassword = 1;
    // The code of the toast when Apple gave no address at all.
    static constexpr const char* kNoAppleEmailCode = "-8793";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void didTabBtnLogin();
    void didTabBtnJoin2();
    void didTabBtnJoin();
    void didTabBtnFindPw();
    void didTabBtnShowPw();
    void didTabBtnGoogle();
    void didTabBtnApple();
    void didTabBtnKakao();
    void socialWeblLogin(const std::string& providerName);
    void successLogin();
    void loadJoinStopInfo();
    void alertJsoinStopMsg();
    void close();

    const std::shared_ptr<HTextField>& fieldEmail() const { return fieldEmail_; }
    const std::shared_ptr<HTextField>& fieldPw() const { return fieldPw_; }
    const std::shared_ptr<ui::Label>& lblError() const { return lblError_; }
    const std::shared_ptr<CommonButton>& btnLogin() const { return btnLogin_; }
    const std::shared_ptr<CommonButton>& btnJoin() const { return btnJoin_; }
    const std::shared_ptr<CommonButton>& btnKakao() const { return btnKakao_; }
    const std::shared_ptr<CommonButton>& btnGoogle() const { return btnGoogle_; }
    const std::shared_ptr<CommonButton>& btnApple() const { return btnApple_; }
    const std::optional<std::string>& joinStopMsg() const { return joinStopMsg_; }

    // Text fields.
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    bool checkValidation() const;
    void clearFields();
    void layOutBtnLogin();
    void layoutProviderButtons(double top);
    void providerSignedIn(const std::optional<net::Error>& error, int agreeType,
                          const std::string& email, const std::string& token);
    void pushAgree(int agreeType, const std::string& email, const std::string& providerToken,
                   const std::string& signUpToken);
    void tabKeyPressed();

    bool isSecureTextEntry_ = true;
    std::optional<std::string> joinStopMsg_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::Label> lblTitle_, lblError_, lblSimpLogin_;
    std::shared_ptr<HTextField> fieldEmail_, fieldPw_;
    std::shared_ptr<CommonButton> btnShowPw_, btnLogin_, btnFindPw_, btnJoin_;
    std::shared_ptr<CommonButton> btnGoogle_, btnKakao_, btnApple_;
    std::shared_ptr<ui::View> lineJoin_, lineLeft_, lineRight_;
};
