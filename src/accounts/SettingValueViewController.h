#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

class Asset;
class Currency;

// The usage target of one card: the keypad under the card's name and the
// amount; the keypad's result is stored on the card and the screen closes.
// A failed save keeps the screen open with the error toast.
class SettingValueViewController : public BaseViewController, public MoneyCalcViewDelegate {
  public:
    SettingValueViewController();

    void setAsset(std::shared_ptr<Asset> card) { asset = std::move(card); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;

    std::shared_ptr<Asset> asset;
    std::shared_ptr<MoneyCalcView> moneyCalcView;
    std::shared_ptr<ui::View> viewTemp;
    std::shared_ptr<ui::Label> tempTitleLabel;
    std::shared_ptr<ui::TextField> contentField;
    std::shared_ptr<ui::View> lineTextFieldBottom;

  private:
    std::shared_ptr<Currency> currency_;
};
