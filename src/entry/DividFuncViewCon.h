#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

// Receives the number of instalment months (0: none).
class DividFuncViewConDelegate {
  public:
    virtual ~DividFuncViewConDelegate() = default;
    virtual void doneDividReaction(int months) = 0;
};

// The small screen on which the number of monthly instalments of a card
// expense is typed: digits only, at most 240, shown with the unit.
class DividFuncViewCon : public BaseViewController, public ui::TextFieldDelegate {
  public:
    static constexpr int kMaxMonths = 240;

    static std::shared_ptr<DividFuncViewCon> initDividFuncViewCon();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void baseDidEnterBackground() override;

    bool shouldChangeCharactersInRange(ui::TextField& field, fnd::Range range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void settingTextFieldText(const std::string& text);
    void doneDividButton();

    std::shared_ptr<ui::TextField> titleTextField;
    std::string installmentStr;
    std::string installmentLastStr;
    std::shared_ptr<ui::Label> tempTitleLabel;
    std::shared_ptr<ui::View> lineTextFieldBottom;
    std::shared_ptr<CommonButton> btnSave;
    std::weak_ptr<DividFuncViewConDelegate> delegate;

  private:
    std::string digits() const;
};
