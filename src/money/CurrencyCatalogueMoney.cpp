// The money text of the currency catalogue.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "money/CurrencyCatalogue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NumberFormatter.h"

namespace {

// The one symbol that is set apart from an amount it follows.
constexpr std::string_view kSpacedSymbol = "руб";

// Amounts with decimals are grouped in threes with the locale's separator,
// also where the locale groups otherwise (12,34,567 in India); whole amounts
// keep the locale's own grouping.
struct MoneyFormat {
    std::unique_ptr<fnd::NumberFormatter> formatter;
    bool regroup = false;  // the formatter does not group; threes are put in here
    std::string grouping;
    std::string decimal;

    std::string format(double magnitude) const {
        std::string text = formatter->stringFromNumber(magnitude);
        return regroup ? inThrees(std::move(text)) : text;
    }

    // Puts the grouping separator before every third digit of the whole part,
    // counted by characters (some locales write digits of several bytes).
    std::string inThrees(std::string text) const {
        const size_t end =
            decimal.empty() ? text.size() : std::min(text.find(decimal), text.size());
        std::vector<size_t> starts;  // where each character of the whole part starts
        for (size_t i = 0; i < end; ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        for (size_t n = 3; n < starts.size(); n += 3)
            text.insert(starts[starts.size() - n], grouping);
        return text;
    }
};

// Decimal-style formatters of the device's locale with exactly `digits`
// fraction digits, kept per locale and digits: making one costs far more than
// formatting. One cache per thread, so no lock is needed.
const MoneyFormat& moneyFormat(int digits) {
    struct Cache {
        std::uint64_t generation = std::numeric_limits<std::uint64_t>::max();
        std::string locale;
        std::map<std::pair<std::string, int>, MoneyFormat> formats;
    };
    thread_local Cache cache;
    const std::uint64_t generation = fnd::Device::generation();
    if (generation != cache.generation) {
        cache.generation = generation;
        cache.locale = fnd::Device::current()->locale;
    }
    MoneyFormat& slot = cache.formats[{cache.locale, digits}];
    if (!slot.formatter) {
        slot.formatter =
            std::make_unique<fnd::NumberFormatter>(fnd::NumberFormatter::Style::Decimal);
        slot.formatter->setLocale(cache.locale);
        slot.formatter->setMaximumFractionDigits(digits);
        slot.formatter->setMinimumFractionDigits(digits);
        if (digits > 0) {
            slot.grouping = slot.formatter->groupingSeparator();
            slot.decimal = slot.formatter->decimalSeparator();
            // A locale that groups in threes needs nothing more.
            constexpr double kProbe = 1234567890.0;
            const std::string grouped = slot.formatter->stringFromNumber(kProbe);
            slot.formatter->setUsesGroupingSeparator(false);
            slot.regroup = !slot.grouping.empty() &&
                           slot.inThrees(slot.formatter->stringFromNumber(kProbe)) != grouped;
            if (!slot.regroup) slot.formatter->setUsesGroupingSeparator(true);
        }
    }
    return slot;
}

// Rounded half away from zero.
double roundedMagnitude(double magnitude) {
    return std::isnan(magnitude) ? 0 : std::round(magnitude);
}

// 2^63, the first double past the 64-bit range.
constexpr double kPastInt64 = 9223372036854775808.0;

}  // namespace

std::string CurrencyCatalogue::moneyText(int mode, double money, int point, std::string_view symbol,
                                         std::string_view symbolPosition) {
    const double magnitude = std::fabs(money);  // -0 becomes 0
    // A total past the 64-bit range (or an overflow, shown as "∞") is shown
    // as the value it is, never as the largest integer.
    const double whole = roundedMagnitude(magnitude);
    std::string text =
        point > 0           ? moneyFormat(point).format(magnitude)
        : whole < kPastInt64 ? moneyFormat(0).formatter->stringFromInteger(static_cast<std::int64_t>(whole))
                             : moneyFormat(0).formatter->stringFromNumber(whole);

    // The sign stays even when the rounded magnitude is zero.
    if (mode != mb::MoneyStyle::NoMinus && money < 0) text = "-" + text;
    if (mode == mb::MoneyStyle::NoSymbol) return text;

    if (symbolPosition == kSymbolBefore) return std::string(symbol) + " " + text;
    if (symbol == kSpacedSymbol) return text + " " + std::string(symbol);
    return text + std::string(symbol);
}
