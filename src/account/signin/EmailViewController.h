/*
 * Declares one form that serves three flows, told apart by emailViewType, which starts as the
 * password reset. The creator fills the public members; the typed values, validity flags and error
 * texts stay private, and outsiders read most of them through const accessors. The fields and
 * their sub-labels sit in parallel arrays indexed by the same tag, so one tag reaches both halves
 * of a row.
 */
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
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

// The form that finishes every sign-up (e-mail, password, nickname, checked
// while typed and for duplicates on the server) and that sends the
// password-reset mail. A successful sign-up signs the person in and goes on
// to the completed screen, or to the verification while the address is
// not verified yet.
class EmailViewController : public BaseViewController, public ui::TextFieldDelegate {
  public:
    static constexpr int kTypePasswordReset = 0, kTypeEmailSignUp = 1, kTypeProviderSignUp = 2;
    // The tags double as indexes into fields_ and subLabels_, so they must stay 0 to 2 without
    // gaps. For example, kTagPassword reaches fields_[1] and subLabels_[1]; a further tag needs
    // larger arrays.
    static constexpr int kTagEmail = 0, kTagPassword = 1, kTagNickName = 2;

    // Set by the creator.
    int emailViewType = kTypePasswordReset;
    std::string emailAddress;
    std::string provider;
    std::string providerToken;
    std::string signUpToken;
    int privacyPolicyVersion = 0, servicePolicyVersion = 0;
    std::string privacyPolicyLang, servicePolicyLang;
    bool marketingConsent = false;

    // Filled on Next from the fields.
    const std::string& nickName() const { return nickName_; }
    bool isJoinSuccess() const { return isJoinSuccess_; }
    const std::string& emailError() const { return emailError_; }
    const std::string& passwordError() const { return passwordError_; }
    const std::string& nickNameError() const { return nickNameError_; }

    // These accessors return references to this controller's own pointers, which are null until
    // the controls are created. Copy the shared_ptr to hold a control beyond the controller's
    // life.
    const std::shared_ptr<HTextField>& fieldEmail() const { return fields_[kTagEmail]; }
    const std::shared_ptr<HTextField>& fieldPassword() const { return fields_[kTagPassword]; }
    const std::shared_ptr<HTextField>& fieldNickName() const { return fields_[kTagNickName]; }
    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<CommonButton>& btnShowPw() const { return btnShowPw_; }
    // The tag must be 0, 1 or 2, as it indexes the array unchecked.
    const std::shared_ptr<ui::Label>& subLabel(int tag) const { return subLabels_[tag]; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    bool checkValidation() const;
    void didCreateUserEamil();
    void joinEamilUser();
    void didRequestPasswordReset();
    void didTabBtnShowPw();
    void textFieldDidChange(ui::TextField& field);
    void close();

    // Text fields.
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    // The match is exact and case-sensitive, and an empty provider gives false.
    bool isApple() const { return provider == "apple"; }
    bool isEmailEditable() const;
    void showErrors();
    void clearFocusErrors();
    void signUpFinished(std::shared_ptr<const nlohmann::json> reply, std::optional<net::Error> error);

    std::string password_, nickName_;
    // The flags start true, so before the first check they mean that no fault was found, not that
    // the fields are filled.
    bool isEmailVal_ = true, isPasswordVal_ = true, isNickNameVal_ = true;
    std::string emailError_, passwordError_, nickNameError_, nicNameDefault_;
    bool isSecureTextEntry_ = true;
    bool isJoinSuccess_ = false;

    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<ui::Label> lblTitle_, lblDes_;
    std::shared_ptr<ui::View> steps_;
    std::shared_ptr<ui::Label> labels_[3];
    std::shared_ptr<HTextField> fields_[3];
    std::shared_ptr<ui::Label> subLabels_[3];
    std::shared_ptr<CommonButton> btnShowPw_, btnNext_;
};
