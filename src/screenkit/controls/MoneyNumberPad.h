#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/View.h"

// The key grid of the amount keypad: a row of four operator keys over a
// 4 × 4 grid of digits and function keys. It keeps nothing but its settings;
// every key calls one of the handlers its panel sets, with the key's tag
// where there is one. The owner sets the frame and the settings, then lays
// the grid out.
class MoneyNumberPad : public ui::View {
  public:
    using TagHandler = std::function<void(int tag)>;
    using Handler = std::function<void()>;

    explicit MoneyNumberPad(const ui::Rect& frame = {});

    double widthButton = 0;
    ui::Color colorNumberPadBg = ui::Color::clear();
    ui::Color colorNumberBtnBg = ui::Color::clear();
    ui::Color colorNumberBtnSelectedBg = ui::Color::clear();
    std::string subDotStr = ".";
    bool isShowOkBtn = true;
    bool isHideCalButton = false;
    bool isHideDotButton = false;

    TagHandler moneyNumberPadNumberHandler;
    TagHandler moneyNumberPadCalHandler;
    Handler moneyNumberPadResultHandler;
    Handler moneyNumberPadBackHandler;
    Handler moneyNumberPadOkHandler;

    // The key actions: the handler when one is set.
    void numberSelected(ui::Control& sender);
    void calcButtonSelected(ui::Control& sender);
    void getResult();
    void backButtonSelected();
    void okButtonSelected();

    // The sixteen grid keys row by row, then the four operator keys.
    const std::vector<std::shared_ptr<CommonButton>>& gridKeys() const { return grid_; }
    const std::vector<std::shared_ptr<CommonButton>>& operatorKeys() const { return operators_; }
    const std::shared_ptr<ui::View>& operatorRow() const { return operatorRow_; }

    void layoutSubviews() override;
    std::string className() const override { return "MoneyNumberPad"; }

  private:
    enum class Role { Digit, Result, Separator, Erase, Ok };
    struct Cell {
        Role role;
        int tag;
        const char* title;
    };
    static const Cell kCells[16];

    void styleKey(CommonButton& key, const ui::Color& background, const ui::Color& pressed);

    std::shared_ptr<ui::View> operatorRow_;
    std::vector<std::shared_ptr<CommonButton>> operators_;
    std::vector<std::shared_ptr<CommonButton>> grid_;
};
