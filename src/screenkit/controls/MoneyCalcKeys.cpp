/*
 * Builds the list of keyboard commands and passes each key to the keypad that is showing. The
 * wrapper on() asks shownPad at every key press, so the commands hold no keypad themselves and can
 * outlive one.
 */
#include "screenkit/controls/MoneyCalcKeys.h"

#include <string>

#include "platform/foundation/NumberFormatter.h"
#include "screenkit/controls/MoneyCalcView.h"

namespace {

// The keypad's tag for its decimal separator key.
constexpr int kDecimalKeyTag = 15;

}  // namespace

std::vector<ui::KeyCommand> moneyCalcKeyCommands(std::function<MoneyCalcView*()> shownPad) {
    using Flags = ui::KeyModifierFlags;
    // Everything is captured by value, because the handlers run after this function has returned.
    auto on = [shownPad](std::function<void(MoneyCalcView&, const ui::KeyCommand&)> act) {
        return [shownPad, act](const ui::KeyCommand& command) {
            if (MoneyCalcView* pad = shownPad()) act(*pad, command);
        };
    };
    std::vector<ui::KeyCommand> commands;
    for (int digit = 0; digit <= 9; ++digit)
        commands.emplace_back(std::to_string(digit), Flags::None, "numberKeyPressed:",
                              on([digit](MoneyCalcView& pad, const ui::KeyCommand&) {
                                  pad.numberSelectedByTag(digit);
                              }));
    // The key is the locale's separator as read when the list is made; the keypad gets the same
    // tag whatever the character.
    commands.emplace_back(fnd::NumberFormatter::decimalSeparatorOf(), Flags::None, "decimalPressed:",
                          on([](MoneyCalcView& pad, const ui::KeyCommand&) {
                              pad.numberSelectedByTag(kDecimalKeyTag);
                          }));
    commands.emplace_back(std::string(ui::KeyCommand::kInputBackspace), Flags::None,
                          "backSpacePressed:", on([](MoneyCalcView& pad, const ui::KeyCommand&) {
                              pad.backButtonSelected();
                          }));
    commands.emplace_back(std::string(ui::KeyCommand::kInputReturn), Flags::None, "enterPressed:",
                          on([](MoneyCalcView& pad, const ui::KeyCommand&) {
                              pad.okButtonSelected();
                          }));
    // One handler serves all the calculation keys; calcKeyPressed tells them apart by input and
    // modifier.
    auto calc = on([](MoneyCalcView& pad, const ui::KeyCommand& c) { pad.calcKeyPressed(c); });
    // The input names the key without Shift, so plus is Shift with "=" and times is Shift with
    // "8", as on a US keyboard.
    commands.emplace_back("=", Flags::Shift, "calcButtonPressed:", calc);
    commands.emplace_back("-", Flags::None, "calcButtonPressed:", calc);
    commands.emplace_back("8", Flags::Shift, "calcButtonPressed:", calc);
    commands.emplace_back("/", Flags::None, "calcButtonPressed:", calc);
    commands.emplace_back("=", Flags::None, "calcButtonPressed:", calc);
    return commands;
}
