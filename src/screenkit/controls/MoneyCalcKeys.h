#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Responder.h"

class MoneyCalcView;

// The keyboard's keys on a money keypad: the digits, the decimal separator,
// backspace, return and the calculation keys (+ - * / =), each passed to
// the keypad `shownPad` answers (nullptr while none shows: the key does
// nothing).
std::vector<ui::KeyCommand> moneyCalcKeyCommands(std::function<MoneyCalcView*()> shownPad);
