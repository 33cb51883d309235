#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class Currency;

// One transparent line with either an amount in its currency (show) or an
// exchange rate (showRate); a tap anywhere on it calls the handler given at
// creation. The owner sets value and currency, then show or showRate, and
// the frame.
class ViewCurrencyRateAmount : public ui::View {
  public:
    using TabHandler = std::function<void()>;

    explicit ViewCurrencyRateAmount(TabHandler handler);

    double value = 0;
    std::shared_ptr<Currency> currency;

    // The amount with its currency; 0 shows the symbol and a dash.
    void show();
    // "Rate : <rate>".
    void showRate();
    void didTabBtnBlank();

    const std::shared_ptr<ui::Label>& lblAmount() const { return lblAmount_; }
    const std::shared_ptr<ui::Label>& lblCurrencyRate() const { return lblCurrencyRate_; }
    const std::shared_ptr<CommonButton>& btnBlank() const { return btnBlank_; }

    void layoutSubviews() override;
    std::string className() const override { return "ViewCurrencyRateAmount"; }

  private:
    TabHandler viewCurrencyRateAmountTabHandler_;
    std::shared_ptr<ui::Label> lblAmount_;
    std::shared_ptr<ui::Label> lblCurrencyRate_;
    std::shared_ptr<CommonButton> btnBlank_;
};
