/*
 * Chooses between the two amounts a record carries, converts the main amount when neither fits,
 * and rounds last.
 */
#include "storage/AccountAmount.h"

#include <cmath>

#include "foundation/Util.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"

namespace mb {

double accountAmount(const Currency* recordCurrency, const Currency* accountCurrency,
                     double amountSub, double amount) {
    const Currency* main = CurrencySettings::shared().mainCurrency.get();
    const Currency* k = accountCurrency ? accountCurrency : main;
    double value;
    // Tested first, so a matching currency uses the entered amount without conversion.
    if (k && recordCurrency && k->uid() == recordCurrency->uid()) {
        value = amountSub;
    } else if (!k || (main && k->uid() == main->uid())) {
        value = amount;
    } else {
        const double rate = k->rate();
        // At rate 2, a main amount of 100 becomes 50.
        value = std::isfinite(rate) && rate != 0 ? amount / rate : amount;
    }
    if (!std::isfinite(value)) value = amount;
    // Without any currency, rounds to 0 digits.
    return Util::getAmountByMaximumFractionDigits(value, k ? k->point() : 0);
}

}  // namespace mb
