// The money text of CalcCurrency.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "categories/CalcCurrency.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NumberFormatter.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

// The one symbol that is set apart from an amount it follows.
constexpr std::string_view kSpacedSymbol = "руб";

// Decimal-style formatters of the device's locale with exactly `digits`
// fraction digits, kept per locale and digits: making one costs far more than
// formatting. One cache per thread, so no lock is needed.
const fnd::NumberFormatter& moneyFormatter(int digits) {
    struct Cache {
        std::uint64_t generation = std::numeric_limits<std::uint64_t>::max();
        std::string locale;
        std::map<std::pair<std::string, int>, std::unique_ptr<fnd::NumberFormatter>> formatters;
    };
    thread_local Cache cache;
    const std::uint64_t generation = fnd::Device::generation();
    if (generation != cache.generation) {
        cache.generation = generation;
        cache.locale = fnd::Device::current()->locale;
    }
    auto& slot = cache.formatters[{cache.locale, digits}];
    if (!slot) {
        slot = std::make_unique<fnd::NumberFormatter>(fnd::NumberFormatter::Style::Decimal);
        slot->setLocale(cache.locale);
        slot->setMaximumFractionDigits(digits);
        slot->setMinimumFractionDigits(digits);
    }
    return *slot;
}

// Rounded half away from zero; beyond the 64-bit range the largest value
// (there is no sign here: the magnitude is rounded).
std::int64_t roundedMagnitude(double magnitude) {
    if (std::isnan(magnitude)) return 0;
    const double rounded = std::round(magnitude);
    // 2^63 is the first double past the range.
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

std::string CalcCurrency::showMoneyByCurrecy(int mode, double money, const Currency* currency) {
    const double magnitude = std::fabs(money);  // -0 becomes 0
    if (!currency) currency = mb::CurrencySettings::shared().mainCurrency.get();

    const int point = currency ? currency->point() : 0;
    std::string text = point > 0 ? moneyFormatter(point).stringFromNumber(magnitude)
                                 : moneyFormatter(0).stringFromInteger(roundedMagnitude(magnitude));

    // The sign stays even when the rounded magnitude is zero.
    if (mode != mb::MoneyStyle::NoMinus && money < 0) text = "-" + text;
    if (mode == mb::MoneyStyle::NoSymbol) return text;

    const std::string symbol = currency ? currency->symbol() : std::string();
    if (currency && currency->symbolPosition() == CurrencyRepository::kSymbolBefore)
        return symbol + " " + text;
    if (symbol == kSpacedSymbol) return text + " " + symbol;
    return text + symbol;
}

std::string CalcCurrency::showMoneyByCurrecy(double money, const Currency* currency) {
    return showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, money, currency);
}
