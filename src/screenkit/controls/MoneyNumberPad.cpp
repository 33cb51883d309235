/*
 * Draws the keys, a row of four operators over a grid of four by four, and turns each tap into a
 * call of one of the handlers set from outside. The constructor creates the buttons once, in table
 * order; layoutSubviews then gives them frames, colours and the titles that can change. Both walk
 * the same table, so a button's index links it to its role. The pad keeps no entry text. Its
 * flags, colours and key width are read at layout, so a change to them shows only after another
 * layout pass.
 */
#include "screenkit/controls/MoneyNumberPad.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/MoneyCalcEngine.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr uint32_t kGlyphErase = 0xF55A;
constexpr double kLine = 0.5;
// The order fixes the operator tags: 1 for "+" up to 4 for "÷".
constexpr const char* kOperatorTitles[] = {"+", "-", "×", "÷"};

}  // namespace

// Row by row from the top left, four cells to a row; moving an entry moves its key. The tag counts
// only for digits and the separator, which share the number handler. A null title is filled in by
// the constructor (erase) or at layout (separator, OK).
const MoneyNumberPad::Cell MoneyNumberPad::kCells[16] = {
    {Role::Digit, 7, "7"},
    {Role::Digit, 8, "8"},
    {Role::Digit, 9, "9"},
    {Role::Result, 0, "="},
    {Role::Digit, 4, "4"},
    {Role::Digit, 5, "5"},
    {Role::Digit, 6, "6"},
    {Role::Separator, MoneyCalcEngine::kKeySeparator, nullptr},
    {Role::Digit, 1, "1"},
    {Role::Digit, 2, "2"},
    {Role::Digit, 3, "3"},
    {Role::Erase, 0, nullptr},
    {Role::Digit, MoneyCalcEngine::kKeyDoubleZero, "00"},
    {Role::Digit, 0, "0"},
    {Role::Digit, MoneyCalcEngine::kKeyTripleZero, "000"},
    {Role::Ok, 0, nullptr},
};

MoneyNumberPad::MoneyNumberPad(const ui::Rect& frame) : ui::View(frame) {
    operatorRow_ = std::make_shared<ui::View>();
    addSubview(operatorRow_);
    // The keys are owned by this view, so `this` outlives their actions.
    for (int i = 0; i < 4; ++i) {
        auto key = std::make_shared<CommonButton>();
        key->setTag(i + 1);
        key->setTitle(std::string(kOperatorTitles[i]));
        key->addAction([this](ui::Control& sender) { calcButtonSelected(sender); },
                       ui::ControlEvents::TouchUpInside);
        operatorRow_->addSubview(key);
        operators_.push_back(key);
    }
    for (const Cell& cell : kCells) {
        auto key = std::make_shared<CommonButton>();
        switch (cell.role) {
            case Role::Digit:
            // The separator reports through the same handler as the digits, and its tag alone
            // tells it apart.
            case Role::Separator:
                key->setTag(cell.tag);
                key->addAction([this](ui::Control& sender) { numberSelected(sender); },
                               ui::ControlEvents::TouchUpInside);
                break;
            case Role::Result:
                key->addAction([this](ui::Control&) { getResult(); },
                               ui::ControlEvents::TouchUpInside);
                break;
            case Role::Erase:
                key->setTitle(NSStringAwesome::awesomeIcon(kGlyphErase));
                key->setAccessibilityLabel(NSStringLocalized::localizedXml("delete_text"));
                key->addAction([this](ui::Control&) { backButtonSelected(); },
                               ui::ControlEvents::TouchUpInside);
                break;
            case Role::Ok:
                key->addAction([this](ui::Control&) { okButtonSelected(); },
                               ui::ControlEvents::TouchUpInside);
                break;
        }
        // The check is needed because a std::string must not be built from a null pointer.
        if (cell.title) key->setTitle(std::string(cell.title));
        addSubview(key);
        grid_.push_back(key);
    }
}

// As with the other handlers, a tap does nothing while none is set.
void MoneyNumberPad::numberSelected(ui::Control& sender) {
    if (moneyNumberPadNumberHandler) moneyNumberPadNumberHandler(sender.tag());
}

void MoneyNumberPad::calcButtonSelected(ui::Control& sender) {
    if (moneyNumberPadCalHandler) moneyNumberPadCalHandler(sender.tag());
}

void MoneyNumberPad::getResult() {
    if (moneyNumberPadResultHandler) moneyNumberPadResultHandler();
}

void MoneyNumberPad::backButtonSelected() {
    if (moneyNumberPadBackHandler) moneyNumberPadBackHandler();
}

void MoneyNumberPad::okButtonSelected() {
    if (moneyNumberPadOkHandler) moneyNumberPadOkHandler();
}

// The common look. layoutSubviews applies it before looking at the role, so special keys can
// override parts of it.
void MoneyNumberPad::styleKey(CommonButton& key, const ui::Color& background,
                              const ui::Color& pressed) {
    key.setTitleColor(AppTheme::reversal());
    key.titleLabel()->setFont(AppTheme::fontM(19));
    key.setBackgroundColor(background);
    key.setCustomHighliteBgColor(pressed);
}

void MoneyNumberPad::layoutSubviews() {
    // This colour shows through the half-point gaps between keys as the grid lines.
    setBackgroundColor(colorNumberPadBg);
    const double height = frame().height();
    // With operators, five rows share the height: 253 gives rows of 50, the grid starts at 50.5
    // and ends at 252. Without them, four rows share it under a strip 1 point high: 203.5 also
    // gives 50, and the grid ends at 203.
    const double h = isHideCalButton ? (height - 1 - 2.5) / 4 : (height - 3) / 5;
    operatorRow_->setHidden(isHideCalButton);
    operatorRow_->setFrame({0, 0, frame().width(), isHideCalButton ? 1.0 : h});
    for (std::size_t i = 0; i < operators_.size(); ++i) {
        auto& key = *operators_[i];
        key.setFrame({static_cast<double>(i) * (widthButton + kLine), 0, widthButton, h});
        styleKey(key, AppTheme::background(), colorNumberBtnSelectedBg);
    }

    const double top = operatorRow_->frame().maxY() + kLine;
    for (std::size_t i = 0; i < grid_.size(); ++i) {
        auto& key = *grid_[i];
        // Index 6 gives column 2 and row 1, the "6" key.
        const double column = static_cast<double>(i % 4), row = static_cast<double>(i / 4);
        key.setFrame({column * (widthButton + kLine), top + row * (h + kLine), widthButton, h});
        styleKey(key, colorNumberBtnBg, colorNumberBtnSelectedBg);
        key.setHidden(false);
        // Reset on each pass, so that a key made inert earlier works again once its flag is
        // cleared.
        key.setUserInteractionEnabled(true);
        switch (kCells[i].role) {
            case Role::Result:
                // Without operators "=" has nothing to do: a blank, inert cell.
                key.setTitle(isHideCalButton ? std::string() : std::string("="));
                key.setUserInteractionEnabled(!isHideCalButton);
                if (isHideCalButton) key.setCustomHighliteBgColor(colorNumberBtnBg);
                break;
            case Role::Separator:
                // Written at each layout, so the key follows both the flag and the current
                // subDotStr.
                key.setTitle(isHideDotButton ? std::string() : subDotStr);
                key.setUserInteractionEnabled(!isHideDotButton);
                // With the pressed colour equal to the normal one, the blank cell shows no
                // reaction to a touch.
                if (isHideDotButton) key.setCustomHighliteBgColor(colorNumberBtnBg);
                break;
            case Role::Erase:
                key.titleLabel()->setFont(
                    ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 21));
                break;
            case Role::Ok: {
                const ui::Color red = AppTheme::introRedFill();
                // When OK is not wanted, its cell stays in the grid as a blank, disabled key in
                // the digits' colour, so the other keys keep their places.
                key.setBackgroundColor(isShowOkBtn ? red : colorNumberBtnBg);
                // Scales the red's own alpha: 1.0 becomes 0.8 while pressed.
                key.setCustomHighliteBgColor(red.withAlpha(red.alpha * 0.8));
                key.setTitleColor(AppTheme::white());
                key.titleLabel()->setFont(AppTheme::fontM(17));
                key.setTitle(isShowOkBtn ? NSStringLocalized::localizedXml("ok_text")
                                         : std::string());
                key.setEnabled(isShowOkBtn);
                break;
            }
            case Role::Digit:
                break;
        }
    }
}
