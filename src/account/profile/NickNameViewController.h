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

// Changes the cloud nickname: checks it locally while it is typed, asks
// the server whether it is taken, stores it there and in the sign-in state,
// and goes back. Save is enabled only for a valid name other than the
// current one.
class NickNameViewController : public BaseViewController, public ui::TextFieldDelegate {
  public:
    NickNameViewController();

    const std::shared_ptr<HTextField>& nickNameField() const { return field_; }
    const std::shared_ptr<ui::Label>& lbl1_sub() const { return lblSub_; }
    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::string& errorText() const { return errorText_; }
    // Whether the save button takes the typed name.
    bool canSave() const;

    void didTabBtnUpdateNickName();
    void textFieldDidChange();
    void hideKeyBoard();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField&) override { return true; }
    bool textFieldShouldEndEditing(ui::TextField&) override { return true; }

  private:
    void showTaken();

    std::shared_ptr<HTextField> field_;
    std::shared_ptr<ui::Label> lblSub_;
    std::shared_ptr<CommonButton> btnNext_;
    std::string errorText_;
};
