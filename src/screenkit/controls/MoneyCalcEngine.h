#pragma once

#include <optional>
#include <string>
#include <vector>

// The calculation behind the amount keypad, without any view: an entry
// being typed, a display prefix of the expression before it, the numbers and
// operators already committed, and the entry state. A calculation runs
// strictly from left to right (2 + 3 x 4 = 20). The entry always holds "."
// as its decimal separator; the locale's separators (read once, when the
// engine is made) are used only for what is shown.
//
// Each key answers the text the host should show, or nothing when the key
// was ignored. Main thread only, like the panel that owns it.
class MoneyCalcEngine {
  public:
    // Entry states (`checkSum`).
    static constexpr int kCleared = 0;
    static constexpr int kOperatorPending = 1;
    static constexpr int kTyping = 2;
    static constexpr int kFresh = 3;
    // Key tags.
    static constexpr int kKeyDoubleZero = 10;
    static constexpr int kKeyTripleZero = 11;
    static constexpr int kKeySeparator = 15;
    static constexpr int kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4;

    // `inputType` of the panel (mb::entry::Calc).
    explicit MoneyCalcEngine(int inputType);

    int inputType() const { return inputType_; }
    // Decimal places of the amount's currency; nothing without a currency.
    std::optional<int> point;

    // A new calculation from the start value (a number written with "."; nil
    // or empty for none), rounded to the currency's decimals.
    void open(const std::string& startValue);

    // Keys. Each answers the display text, nothing when ignored.
    std::optional<std::string> number(int tag);
    // Whether the last number() refused its digits: the entry already held
    // as many as an amount keeps exactly.
    bool digitsRefused() const { return digitsRefused_; }
    std::optional<std::string> calc(int tag);
    // "=": evaluates; an empty entry only asks for an empty display.
    std::string result();
    std::string erase();

    // The value to report beside a display: the entry rounded to the
    // currency's decimals while it is a plain number and no operator is
    // committed, else 0.
    double resultMoney() const;
    // The final amount text: empty for an empty entry; "." as separator, no
    // grouping, rounded to the currency's decimals (8 for exchange rates).
    std::string showResult() const;
    // The typed text: the display prefix followed by the entry.
    std::string typedText() const { return dpStr + presentStr; }
    // The value of a typed text when it is a plain number, rounded to the
    // given decimals; else 0.
    static double plainValue(const std::string& text, int decimals);

    // How a number shows: the whole part in the locale's grouped style, then
    // the locale's decimal separator and the fraction digits as typed.
    std::string showNumber(const std::string& text) const;

    const std::string& decimalSeparator() const { return subDotStr; }

    // State, open to the panel and to tests.
    std::string presentStr;
    std::string dpStr;
    std::vector<std::string> numArray;
    std::optional<std::vector<std::string>> calcArray;
    int checkSum = kFresh;
    int selectedCheckSum = 0;

  private:
    bool digitsRefused_ = false;
    static bool isOperator(const std::string& text);
    static const char* operatorText(int tag);
    void commitOperator();
    std::string groupedSignificant(const std::string& number) const;
    std::string groupedDecimals(const std::string& number) const;
    std::string rebuildPrefix(std::size_t pairs) const;

    int inputType_;
    std::string dotStr;
    std::string subDotStr;
};
