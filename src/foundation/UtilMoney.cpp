// Money and number texts of the toolbox.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/Text.h"

namespace {

using fnd::NumberFormatter;

enum class Kind {
    Show,    // the locale's decimal style, ties to even
    Plain,   // Latin digits, no grouping, ".", ties to even
    Stored,  // as Plain, ties away from zero
};

// Amount texts are made in long lists; building an ICU formatter costs far
// more than using one, so formatters are kept per kind and digit count.
// Those following the device rebuild themselves when its locale changes.
const NumberFormatter& formatter(Kind kind, int digits) {
    static std::mutex mutex;
    static std::map<std::pair<Kind, int>, std::unique_ptr<NumberFormatter>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[{kind, digits}];
    if (!slot) {
        if (kind == Kind::Show) {
            slot = std::make_unique<NumberFormatter>(NumberFormatter::Style::Decimal);
        } else {
            // These texts are read back as numbers, so they never take the
            // locale's own digits or minus sign.
            slot = std::make_unique<NumberFormatter>(NumberFormatter::Style::None);
            slot->setLocale("en_US_POSIX");
            slot->setDecimalSeparator(".");
            if (kind == Kind::Stored) slot->setRoundingMode(NumberFormatter::RoundingMode::HalfUp);
        }
        slot->setMaximumFractionDigits(digits);
    }
    return *slot;
}

int digitsOf(int n) {
    return std::clamp(n, 0, 340);
}

}  // namespace

std::string Util::getShowMoneyStyle(double value, int maximumFractionDigits) {
    return formatter(Kind::Show, digitsOf(maximumFractionDigits)).stringFromNumber(value);
}

std::string Util::getShowRateStyle(double rate, bool isDisplayFull) {
    int digits = 23;
    if (isDisplayFull) {
        digits = 10;
    } else if (rate >= 1) {
        digits = 2;
    } else {
        // The first non-zero decimal and the two after it must show: count up
        // to that decimal in the rate's 20-decimal text ("0.00123…" → 5).
        const int size = std::snprintf(nullptr, 0, "%.20lf", rate);
        std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
        std::snprintf(text.data(), text.size(), "%.20lf", rate);
        text.resize(static_cast<std::size_t>(std::max(size, 0)));
        for (std::size_t i = 2; i < text.size(); ++i) {
            if (text[i] != '0') {
                digits = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    return getShowMoneyStyle(rate, digits);
}

std::string Util::getStringDoubleByMaximumFractionDigits(double value, int maximumFractionDigits) {
    return formatter(Kind::Plain, digitsOf(maximumFractionDigits)).stringFromNumber(value);
}

double Util::getAmountByMaximumFractionDigits(double value, int maximumFractionDigits) {
    // A non-finite amount has no text to round; storing it would spoil every
    // sum it enters.
    if (!std::isfinite(value)) return 0;
    // Rounding the shortest decimal text (not the binary value) makes 1.005
    // round to 1.01, as the user typed it.
    const std::string text =
        formatter(Kind::Stored, digitsOf(maximumFractionDigits)).stringFromNumber(value);
    const double rounded = fnd::text::doubleValue(text);
    return std::isfinite(rounded) ? rounded : 0;
}

std::string Util::stringCalMoneyWidthCurrencySymbol(std::string_view amountText,
                                                    std::string_view symbolPosition,
                                                    std::string_view symbol) {
    if (amountText.empty()) return {};
    if (symbolPosition == "P") return fnd::format("%@ %@", symbol, amountText);
    return fnd::format("%@ %@", amountText, symbol);
}

std::string Util::getMoneyCheckDot(std::string_view text) {
    std::string out = fnd::text::replaceOccurrences(text, "\n", "");
    out = fnd::text::replaceOccurrences(out, "\r", "");
    out = fnd::text::replaceOccurrences(out, NumberFormatter::groupingSeparatorOf(), "");
    return fnd::text::replaceOccurrences(out, NumberFormatter::decimalSeparatorOf(), ".");
}

bool Util::isNumberString(std::string_view text) {
    return formatter(Kind::Show, 3).numberFromString(text).has_value();
}

Util::BudgetPercent Util::budgetPercentString(double budget, double useMoney) {
    float p = 0;
    if (budget == 0 && useMoney == 0) {
        p = 0;
    } else if (budget == 0 && useMoney > 0) {
        p = 10000;
    } else {
        p = static_cast<float>(useMoney * 100 / budget);
    }
    if (std::isnan(p)) p = 0;
    if (p < 0) p = -1;

    BudgetPercent out;
    out.percent = p;
    out.leftMoney = budget - useMoney;
    out.perStr = (p >= 10000 || p == -1) ? "-" : fnd::format("%ld%@", static_cast<long>(p), "%");
    const double full = BudgetGageWidth();
    // A negative share (a negative budget) would give a negative width.
    out.gageWidth = useMoney < 0 ? 0 : std::clamp(p * full / 100, 0.0, std::max(full, 0.0));
    return out;
}
