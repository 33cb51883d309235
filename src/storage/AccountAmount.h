#pragma once

class Currency;

namespace mb {

// A record's amount in the currency of the account it is on, rounded to
// that currency's digits and always finite: the record's own amount
// (`amountSub`, in `recordCurrency`) when the two currencies agree, the
// main-currency `amount` for an account in the main currency, else the
// main amount at the account currency's rate (a rate that is 0 or no
// number converts nothing). A null account currency is the main one; a
// null record currency agrees with no account's.
double accountAmount(const Currency* recordCurrency, const Currency* accountCurrency,
                     double amountSub, double amount);

}  // namespace mb
