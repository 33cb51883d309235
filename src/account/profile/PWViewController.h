#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TextField.h"

class CommonButton;
class HTextField;
namespace ui {
class Label;
}

// One screen, two modes. Change: the signed-in person sets a new cloud
// password (the current one first, for an account that signs in with an
// e-mail address), then chooses whether every device is signed out. Deletion:
// the last step of deleting the account: the password again (or the word
// "delete" for an account without one), then the server deletes the
// account, this person's iCloud backups go and the device signs out. Input
// is checked while it is typed; the server's answers become messages.
// Passwords are never logged.
class PWViewController : public BaseViewController, public ui::TextFieldDelegate {
  public:
    static constexpr int kTypeChange = 0;
    static constexpr int kTypeDeleteMe = 1;
    static constexpr int kTagCurrent = 0;
    static constexpr int kTagNew = 1;
    static constexpr int kTagThird = 2;
    // What an account without a password types to delete it (any case).
    static constexpr const char* kDeleteWord = "delete";
    static constexpr const char* kCodePasswordSame = "USER_PASSWORD_SAME";
    static constexpr const char* kCodePasswordNotCorrect = "USER_PASSWORD_NOT_CORRECT";
    static constexpr uint32_t kGlyphEyeSlash = 0xF070;
    static constexpr uint32_t kGlyphEye = 0xF06E;

    explicit PWViewController(int type);
    static std::shared_ptr<PWViewController> init(int type);

    int passwordViewControllerType() const { return type_; }
    bool isSecureTextEntry() const { return isSecureTextEntry_; }
    const std::string& passwordErrorValidation() const { return passwordErrorValidation_; }
    const std::string& passwordErrorNotSame() const { return passwordErrorNotSame_; }
    const std::shared_ptr<HTextField>& currentField() const { return fields_[kTagCurrent]; }
    const std::shared_ptr<HTextField>& newField() const { return fields_[kTagNew]; }
    const std::shared_ptr<HTextField>& thirdField() const { return fields_[kTagThird]; }
    const std::shared_ptr<ui::Label>& lblTitle() const { return lblTitle_; }
    const std::shared_ptr<ui::Label>& lbl1_sub() const { return lbl1Sub_; }
    const std::shared_ptr<ui::Label>& lbl2_sub() const { return lbl2Sub_; }
    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<CommonButton>& btnShowPw() const { return btnShowPw_; }

    bool checkValidation() const;
    bool checkValidationDeleteMe() const;
    void checkValTextField2();
    void checkValTextField3();
    void layoutLabelSub();
    void completeChangePw();
    void hideKeyBoard();

    void didTabBtnChangePw();
    void didTabBtnDeleteMe();
    void didTabBtnShowPw();
    void dismissViewController();
    void textFieldDidChange(ui::TextField& textField);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldEndEditing(ui::TextField&) override { return true; }
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    bool isChange() const { return type_ == kTypeChange; }
    void layoutFields(double width);
    void deleted();

    int type_;
    bool isEmailAccount_ = false;
    bool isSecureTextEntry_ = true;
    std::string passwordErrorValidation_;
    std::string passwordErrorNotSame_;
    std::shared_ptr<HTextField> fields_[3];
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<ui::Label> lbl1Sub_;
    std::shared_ptr<ui::Label> lbl2Sub_;
    std::shared_ptr<CommonButton> btnNext_;
    std::shared_ptr<CommonButton> btnShowPw_;
};
