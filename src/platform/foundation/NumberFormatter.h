#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Turns numbers into texts and back the way a locale writes them (ICU
// underneath). Unless a locale is set, it follows the device's current
// locale, also when that changes later. The settings and their defaults are
// the platform number formatter's; const calls may run on several threads.
class NumberFormatter {
  public:
    enum class Style {
        None,     // no grouping, no fraction digits unless set
        Decimal,  // grouping on, up to 3 fraction digits
        Percent,  // the number times 100 with the locale's percent sign, no fraction
    };
    // In the platform's order.
    enum class RoundingMode { Ceiling, Floor, Down, Up, HalfEven, HalfDown, HalfUp };

    explicit NumberFormatter(Style style = Style::None);
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);

    // Also puts the style's fraction digits and grouping in force.
    void setNumberStyle(Style style);
    Style numberStyle() const;
    // An ICU locale id such as "de_DE"; empty follows the device.
    void setLocale(std::string locale);
    // The locale in force.
    std::string locale() const;

    // Raising the minimum above the maximum raises the maximum and the
    // other way round, so the last setting holds.
    void setMinimumFractionDigits(int digits);
    int minimumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setUsesGroupingSeparator(bool uses);
    bool usesGroupingSeparator() const;
    // Half-even by default.
    void setRoundingMode(RoundingMode mode);
    RoundingMode roundingMode() const;

    // The separators in force: the ones set, else the locale's. Setting an
    // empty text returns to the locale's.
    void setDecimalSeparator(std::string separator);
    std::string decimalSeparator() const;
    void setGroupingSeparator(std::string separator);
    std::string groupingSeparator() const;

    std::string stringFromNumber(double value) const;
    // Every digit of a whole number, also beyond what a double carries.
    std::string stringFromInteger(std::int64_t value) const;
    // The number a whole text stands for in this formatter's locale and
    // style; nothing when the text (all of it) is not such a number.
    std::optional<double> numberFromString(std::string_view text) const;

    // A locale's own separators ("" for the device's locale).
    static std::string decimalSeparatorOf(const std::string& locale = {});
    static std::string groupingSeparatorOf(const std::string& locale = {});

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fnd
