#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

class Currency;

// One currency of the book: the main currency (how amounts show, and the
// way to choose another main currency), a sub-currency of the catalogue (its
// rate and how amounts show) or one of the user's own (name, symbol, rate
// and display); without a currency it makes a new one of the user's own.
// The rate is typed on the entry keypad in its rate mode. A rate that is
// not above zero is refused, as is a save the store refuses: the screen
// stays open with a toast.
class CurrencyInputViewController : public BaseViewController,
                                    public ui::TextFieldDelegate,
                                    public ui::ScrollViewDelegate,
                                    public MoneyCalcViewDelegate {
  public:
    // The kinds of currency the screen edits.
    enum class Kind { Main, Catalogue, Custom };

    static constexpr double kRowHeight = 39;
    static constexpr double kRowGap = 5;
    static constexpr double kFirstRowTop = 105;
    static constexpr double kPanelTop = 90;
    static constexpr double kKeypadScrollDelay = 0.3;
    // The decimal places offered, by row of the sheet.
    static constexpr int kDotChoices[] = {0, 1, 2, 3, 4, 5, 8};

    CurrencyInputViewController();

    void setCurrency(std::shared_ptr<Currency> currency) { currency_ = std::move(currency); }
    const std::shared_ptr<Currency>& currency() const { return currency_; }
    Kind kind() const;

    // ---- state
    std::string rateText = "1";
    std::string symbolposition = "S";
    int dotCount = 0;
    std::string decimalSeparator;

    const std::shared_ptr<ui::TextField>& txtFieldMemo() const { return txtFieldMemo_; }
    const std::shared_ptr<ui::TextField>& txtFieldSymbol() const { return txtFieldSymbol_; }
    const std::shared_ptr<PlaceholderButton>& btnCode() const { return btnCode_; }
    const std::shared_ptr<PlaceholderButton>& btnSymbol() const { return btnSymbol_; }
    const std::shared_ptr<PlaceholderButton>& btnRate() const { return btnRate_; }
    const std::shared_ptr<PlaceholderButton>& btnPosition() const { return btnPosition_; }
    const std::shared_ptr<PlaceholderButton>& btnDotNumber() const { return btnDotNumber_; }
    const std::shared_ptr<ui::Label>& lbl(int index) const { return labels_[index - 1]; }
    const std::shared_ptr<MoneyCalcView>& keypad() const { return keypad_; }
    const std::shared_ptr<ui::ScrollView>& inputScrollView() const { return inputScrollView_; }
    const std::shared_ptr<HButton>& btnSave() const { return btnSave_; }

    // ---- actions
    void inputRate();
    void btnPosition();
    void btnDotNumber();
    void saveData();
    void goChangeCurrency();
    void textFieldDidChange(ui::TextField& field);
    void showResult();
    void closeInputSubView();

    // The row titles of the two choices.
    static std::string getStrPosition(const std::string& position);
    static std::string getStrNumber(int dots);

    // The text that switches developer mode when typed into either field:
    // a build setting of debug builds only, none otherwise.
    static std::optional<std::string> developerCode();
    static void setDeveloperCode(std::optional<std::string> code);

    // ---- keypad
    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;
    void doneMoneyCalcClose(bool closedByButton) override;

    // ---- text fields and scrolling
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;


  private:
    void drawBaseView();
    void openKeypad();
    void enableDevMode();
    bool rowShown(const PlaceholderButton* row) const;
    void refreshRateTitle();

    std::shared_ptr<Currency> currency_;
    std::shared_ptr<ui::TextField> txtFieldMemo_;
    std::shared_ptr<ui::TextField> txtFieldSymbol_;
    std::shared_ptr<PlaceholderButton> btnCode_;
    std::shared_ptr<PlaceholderButton> btnSymbol_;
    std::shared_ptr<PlaceholderButton> btnRate_;
    std::shared_ptr<PlaceholderButton> btnPosition_;
    std::shared_ptr<PlaceholderButton> btnDotNumber_;
    std::shared_ptr<ui::Label> labels_[5];
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::View> panelLine_;
    std::shared_ptr<MoneyCalcView> keypad_;
    std::shared_ptr<ui::ScrollView> inputScrollView_;
    std::shared_ptr<HButton> btnSave_;
    bool focusNameOnAppear_ = false;
};
