/*
 * Turns key presses into an entry, a display prefix and two lists, numbers and operators, and
 * evaluates them on request. calc() moves the entry to numArray and leaves the operator in
 * presentStr; the operator reaches calcArray only when the next digit arrives, so another operator
 * key can still replace it. result() walks both lists and leaves its answer in presentStr.
 * checkSum tells the next key how to treat presentStr, so the two must change together.
 */
#include "screenkit/controls/MoneyCalcEngine.h"

#include <cmath>
#include <cstdio>

#include "screenkit/controls/EntryCodes.h"
#include "foundation/StorableAmount.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/Text.h"

namespace {

// Decimals of a result without a currency, and of exchange rates.
constexpr int kResultDecimalsWithoutCurrency = 2;
constexpr int kRateDecimals = 8;
constexpr int kShownSignificantDigits = 8;

// A text the calculation can read as a plain number: an optional minus,
// digits, at most one "." and at least one digit.
bool isPlainNumber(const std::string& text) {
    bool digit = false, dot = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0) continue;
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digit = true;
    }
    // Texts such as "-" or "." pass the loop but hold no digit, so they are not numbers.
    return digit;
}

// The value of an entry; what is not a number counts as 0, and nothing
// infinite or undefined comes out of it.
double valueOf(const std::string& text) {
    const double v = fnd::text::doubleValue(text);
    return std::isfinite(v) ? v : 0;
}

// Rounds by way of the text that showResult() uses for amounts, so the reported value and the
// final text agree.
double rounded(double value, int decimals) {
    return fnd::text::doubleValue(Util::getStringDoubleByMaximumFractionDigits(value, decimals));
}

std::string fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with a sign, the point and the 8
    // decimals used here it still fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

MoneyCalcEngine::MoneyCalcEngine(int inputType)
    : inputType_(inputType),
      dotStr(fnd::NumberFormatter::groupingSeparatorOf()),
      subDotStr(fnd::NumberFormatter::decimalSeparatorOf()) {
    if (subDotStr.empty()) subDotStr = ".";
}

bool MoneyCalcEngine::isOperator(const std::string& text) {
    return text == "+" || text == "-" || text == "x" || text == "÷";
}

const char* MoneyCalcEngine::operatorText(int tag) {
    switch (tag) {
        case kPlus:
            return "+";
        case kMinus:
            return "-";
        case kTimes:
            return "x";
        case kDivide:
            return "÷";
        default:
            return nullptr;
    }
}

// Set point before calling this: amounts are rounded with it, to whole numbers when it is empty,
// while a rate keeps its text. The state ends as kFresh, so a first digit replaces the start value
// and a first operator takes it as the first number.
void MoneyCalcEngine::open(const std::string& startValue) {
    dpStr.clear();
    if (startValue.empty()) {
        presentStr.clear();
    } else if (inputType_ == mb::entry::Calc::Rate) {
        presentStr = startValue;
    } else {
        presentStr =
            Util::getStringDoubleByMaximumFractionDigits(valueOf(startValue), point.value_or(0));
    }
    calcArray.reset();
    numArray.clear();
    checkSum = kFresh;
}

// Needs presentStr to hold the pending operator. The brackets show the left-to-right order: "2 +
// 3" followed by x becomes "(2 + 3) x ".
void MoneyCalcEngine::commitOperator() {
    const std::string op = presentStr;
    if (!calcArray) calcArray.emplace();
    calcArray->push_back(op);
    if (op == "x" || op == "÷")
        dpStr = fnd::format("(%@) %@ ", dpStr, op);
    else
        dpStr = fnd::format("%@ %@ ", dpStr, op);
    presentStr.clear();
}

std::optional<std::string> MoneyCalcEngine::number(int tag) {
    const bool isSeparator = tag == kKeySeparator;
    const bool isZeros = tag == kKeyDoubleZero || tag == kKeyTripleZero;
    digitsRefused_ = false;
    if (!isSeparator && !isZeros && (tag < 0 || tag > 9)) return std::nullopt;

    // A digit past what the book holds exactly is refused, so the amount
    // shown is always the amount stored.
    if (checkSum == kTyping && !isSeparator) {
        // The key's whole length has to fit: with a limit of 15 and 14 digits typed, one more
        // digit passes but a double zero is refused.
        const int adding = tag == kKeyTripleZero ? 3 : tag == kKeyDoubleZero ? 2 : 1;
        const int digits = mb::significantDigits(presentStr);
        // While there is no significant digit yet, zero keys skip the limit.
        if ((digits > 0 || (!isZeros && tag != 0)) && digits + adding > mb::kStorableAmountDigits) {
            digitsRefused_ = true;
            return std::nullopt;
        }
    }

    // A minus with no number before it is a sign, not an operator. It stays in presentStr and the
    // digit is appended, so minus and 5 give "-5".
    const bool leadingMinus = presentStr == "-" && numArray.empty();
    if (checkSum == kOperatorPending && !leadingMinus) commitOperator();

    if (checkSum == kFresh) {
        if (isSeparator)
            presentStr = "0" + subDotStr;
        else if (isZeros)
            presentStr = "0";
        else
            presentStr = std::to_string(tag);
    } else if (isSeparator) {
        // An entry takes one separator; pressing the key again changes nothing.
        if (presentStr.find('.') == std::string::npos &&
            presentStr.find(subDotStr) == std::string::npos)
            presentStr += subDotStr;
    } else if (isZeros) {
        presentStr += tag == kKeyDoubleZero ? "00" : "000";
    } else {
        presentStr += std::to_string(tag);
    }
    checkSum = kTyping;
    presentStr = fnd::text::replaceOccurrences(presentStr, subDotStr, ".");
    return dpStr + showNumber(presentStr);
}

std::optional<std::string> MoneyCalcEngine::calc(int tag) {
    const char* op = operatorText(tag);
    if (!op) return std::nullopt;
    // Nothing to work on: only a minus goes on, as the sign of the next number.
    if (checkSum == kFresh && presentStr.empty() && tag != kMinus) return std::nullopt;

    // For a second operator in a row the state is already kOperatorPending, so the number is not
    // stored twice and only presentStr changes.
    if ((checkSum == kTyping || checkSum == kFresh) && !presentStr.empty()) {
        numArray.push_back(presentStr);
        dpStr += groupedSignificant(presentStr);
    }
    checkSum = kOperatorPending;
    presentStr = op;

    // The operator is only in the returned text; commitOperator() adds it to dpStr once the next
    // number begins.
    if (tag == kTimes || tag == kDivide) return fnd::format("(%@) %@ ", dpStr, op);
    // A leading zero is not shown before plus or minus, but it stays in numArray as the first
    // operand.
    if (dpStr == "0") {
        dpStr.clear();
        return std::string(op);
    }
    std::string display = fnd::format("%@ %@ ", dpStr, op);
    if (display == " - ") {
        dpStr.clear();
        return std::string("-");
    }
    return display;
}

std::string MoneyCalcEngine::result() {
    if (presentStr.empty()) return {};
    double value = 0;
    if (!numArray.empty()) {
        std::vector<std::string> numbers = numArray;
        // An operator with no number after it is dropped, so "5 +" evaluates to 5.
        if (!isOperator(presentStr)) numbers.push_back(presentStr);
        value = valueOf(numbers.front());
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            // Operator i - 1 stands between numbers i - 1 and i.
            if (!calcArray || i - 1 >= calcArray->size()) continue;
            const std::string& op = (*calcArray)[i - 1];
            const double n = valueOf(numbers[i]);
            if (op == "+") {
                value += n;
            } else if (op == "-") {
                value -= n;
            } else if (op == "x") {
                value *= n;
            } else if (op == "÷") {
                // Division by zero gives 0, and the calculation goes on from there.
                value = n == 0 ? 0 : value / n;
            }
            // Past what the book holds there is no amount to show; it ends as
            // 0 like a division by zero.
            if (!mb::isStorableAmount(value)) value = 0;
        }
    } else {
        value = valueOf(presentStr);
    }

    const std::string text = inputType_ == mb::entry::Calc::Rate
                                 ? fixed(value, kRateDecimals)
                                 : Util::getStringDoubleByMaximumFractionDigits(
                                       value, point.value_or(kResultDecimalsWithoutCurrency));
    presentStr = text;
    numArray.clear();
    calcArray.reset();
    dpStr.clear();
    // The answer is now a fresh entry: a digit starts over, an operator calculates on with it.
    checkSum = kFresh;
    selectedCheckSum = 0;
    return showNumber(presentStr);
}

// Writes the prefix again from the stored lists for erase(), with the same brackets as
// commitOperator(): 2 and 3 with + and x give "(2 + 3) x ".
std::string MoneyCalcEngine::rebuildPrefix(std::size_t pairs) const {
    std::string prefix;
    for (std::size_t i = 0; i < pairs && i < numArray.size(); ++i) {
        const std::string op = calcArray && i < calcArray->size() ? (*calcArray)[i] : "";
        const std::string n = groupedDecimals(numArray[i]);
        if (op == "x" || op == "÷")
            prefix = fnd::format("(%@%@) %@ ", prefix, n, op);
        else
            prefix = fnd::format("%@%@ %@ ", prefix, n, op);
    }
    return prefix;
}

// The cases are tried in order: a lone sign is cleared, a pending operator gives its number back,
// an entry loses its last character, an empty entry takes back the last committed operator, and
// otherwise all is emptied.
std::string MoneyCalcEngine::erase() {
    selectedCheckSum = 0;
    const std::size_t operators = calcArray ? calcArray->size() : 0;

    if (isOperator(presentStr) && numArray.empty()) {
        presentStr.clear();
        dpStr.clear();
        checkSum = kCleared;
        return {};
    }
    if (isOperator(presentStr)) {
        // The pending operator is not in calcArray yet, so only numArray shrinks: "12 + 3 x" goes
        // back to entry 3 after "12 + ".
        presentStr = numArray.back();
        numArray.pop_back();
        dpStr = rebuildPrefix(numArray.size());
        checkSum = kTyping;
        return dpStr + showNumber(presentStr);
    }
    if (!presentStr.empty()) {
        presentStr.pop_back();
        if (presentStr == "-") return dpStr + "-";
        if (presentStr.empty()) {
            // The operator before this entry is already committed; kFresh lets the next digit
            // begin the operand without committing again.
            checkSum = kFresh;
            return dpStr;
        }
        checkSum = kTyping;
        return dpStr + showNumber(presentStr);
    }
    if (!numArray.empty() && operators == numArray.size()) {
        // The digits after the last operator are gone: the last operator goes
        // too, and its number is the entry again.
        dpStr = rebuildPrefix(numArray.size() - 1);
        const std::string last = numArray.back();
        numArray.pop_back();
        calcArray->pop_back();
        if (calcArray->empty()) calcArray.reset();
        presentStr = Util::getStringDoubleByMaximumFractionDigits(valueOf(last), kRateDecimals);
        checkSum = kFresh;
        return dpStr + groupedDecimals(presentStr);
    }
    numArray.clear();
    calcArray.reset();
    dpStr.clear();
    presentStr.clear();
    return {};
}

double MoneyCalcEngine::plainValue(const std::string& text, int decimals) {
    if (!isPlainNumber(text)) return 0;
    return rounded(valueOf(text), decimals);
}

double MoneyCalcEngine::resultMoney() const {
    if (calcArray) return 0;
    return plainValue(presentStr, point.value_or(0));
}

std::string MoneyCalcEngine::showResult() const {
    if (presentStr.empty()) return {};
    const double value = valueOf(presentStr);
    if (inputType_ == mb::entry::Calc::Rate) {
        std::string text = Util::getStringDoubleByMaximumFractionDigits(value, kRateDecimals);
        return text.empty() ? "0" : text;
    }
    return Util::getStringDoubleByMaximumFractionDigits(value, point.value_or(0));
}

std::string MoneyCalcEngine::showNumber(const std::string& text) const {
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string shown;
    // The sign is taken off and put back as text, so "-0.5" keeps its minus although its whole
    // part is 0.
    const bool negative = !whole.empty() && whole.front() == '-';
    const std::string digits = negative ? whole.substr(1) : whole;
    if (digits.size() <= 15) {
        shown = Util::getShowMoneyStyle(valueOf(digits), 0);
    } else {
        // Past what a double holds exactly: group the typed digits by three.
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A separator goes where a multiple of three digits is left: with 16 digits, before
            // indexes 1, 4, 7, 10 and 13.
            if (i > 0 && (digits.size() - i) % 3 == 0) shown += dotStr;
            shown += digits[i];
        }
    }
    if (negative) shown = "-" + shown;
    if (dot == std::string::npos) return shown;
    return shown + subDotStr + text.substr(dot + 1);
}

std::string MoneyCalcEngine::groupedSignificant(const std::string& number) const {
    char buffer[64];
    // Shortens the operand for display only, 123.456789012 to 123.45679; numArray keeps the full
    // text for the calculation.
    std::snprintf(buffer, sizeof buffer, "%.*g", kShownSignificantDigits, valueOf(number));
    return Util::getShowMoneyStyle(valueOf(buffer), 15);
}

std::string MoneyCalcEngine::groupedDecimals(const std::string& number) const {
    return Util::getShowMoneyStyle(valueOf(number), kRateDecimals);
}
