#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "storage/BudgetModel.h"

class BudgetAmount;
class CommonButton;

// Amount entry of one budget target (category, sub-category, account,
// account group or the total) on the keypad. Action kActionOnePeriod edits
// the amount of the period holding the day, which then holds for that
// period only (the next period keeps the amount it had); with day 0 it
// makes a new budget whose amount holds from the beginning. Action
// kActionDefault changes the default amount from the next period on.
//
// Save writes through the budget store and pops the screen; a refused
// write keeps the screen open with the save-failure toast and starts no
// sync. A second save while the first is under way does nothing.
class BudgetInputViewController : public BaseViewController, public MoneyCalcViewDelegate {
  public:
    static constexpr double kKeypadDelay = 0.1;
    static constexpr double kSaveDelay = 0.2;

    static std::shared_ptr<BudgetInputViewController> make(int action, const BudgetModel& model,
                                                           int pInOutType, int pDayInt,
                                                           int pDpType);
    BudgetInputViewController(int action, const BudgetModel& model, int pInOutType, int pDayInt,
                              int pDpType);

    int budgetActionType = 0;
    BudgetModel budgetModel;
    int inOutType = 1;
    int dayCalcInt = 0;
    int dpType = 6;
    std::shared_ptr<BudgetAmount> modiBudgetAmount;
    double thisBudgetAmount = 0;

    const std::shared_ptr<MoneyCalcView>& moneyCalcView() const { return moneyCalcView_; }
    const std::shared_ptr<ui::Button>& amountBtn() const { return amountBtn_; }
    const std::shared_ptr<CommonButton>& btnSave() const { return btnSave_; }
    // The title for the action and day (a target's name, or the period).
    std::string screenTitle() const;

    void didTabBtnSave();
    // Writes the amount as the action says; false when the store refused.
    [[nodiscard]] bool saveBudget(double amount);

    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

  private:
    std::vector<ui::KeyCommand> numberPadKeyCommands();
    void addNumberPadKeyCustom();
    void removeNumberPadKyeCustom();
    void calcButtonPressed(const ui::KeyCommand& command);
    void showKeypad();
    void finishSave();
    std::string startText() const;
    int totalType() const;

    std::shared_ptr<MoneyCalcView> moneyCalcView_;
    std::shared_ptr<ui::Button> amountBtn_;
    std::shared_ptr<ui::View> lineTextFieldBottom_;
    std::shared_ptr<CommonButton> btnSave_;
    bool keysAdded_ = false;
    // A save is under way (between the tap and the pop).
    bool saving_ = false;
};
