#pragma once

// The arithmetic of credit cards that needs no store: billing cycles, the
// settlement of a card's totals and its payment dates.

#include <string>

#include "platform/foundation/Date.h"

namespace mb::card {

// The settlement day of a `Card_DayFin` text: 0, 1, empty and anything that
// does not read as a day count as 1.
int settlementDay(const std::string& cardDayFin);
// The same rule for a `Card_DayPay` text.
int paymentDay(const std::string& cardDayPay);

// A billing cycle: its first and last day (local midnights).
struct Cycle {
    fnd::Date start;
    fnd::Date end;
};

// The month period that starts on the settlement day (clamped to short
// months), without the weekend rule, that holds the date.
Cycle cycleContaining(fnd::Date date, int settlementDay);

// The cycle running at `now` and the one before it (the closed cycle, whose
// bill is due next).
struct Cycles {
    Cycle current;
    Cycle closed;
    // The last day of the closed cycle ("dateWillEnd") and the day before it
    // began ("datePastEnd").
    fnd::Date dateWillEnd() const { return closed.end; }
    fnd::Date datePastEnd() const;
};
Cycles cyclesAt(fnd::Date now, int settlementDay);

// A card's totals in its own currency (and its linked debit cards'):
// payments up to the end of the closed cycle and from the start of the
// current one on; prepaid spending of the closed cycle and from the current
// cycle on; all spending before the closed cycle; spending that is not
// prepaid in the closed and in the current cycle.
struct CardTotals {
    double inBefore = 0;         // IN_BEFORE_AMOUNT
    double inAfter = 0;          // IN_AFTER_AMOUNT
    double olderPrepayment = 0;  // OLDER_PREPAYMENT
    double prepayment = 0;       // PREPAYMENT
    double olderPayAmount = 0;   // OLDER_PAY_AMOUNT
    double payAmount = 0;        // PAY_AMOUNT
    double willPayAmount = 0;    // WILL_PAY_AMOUNT
};

// What payments leave unpaid, as the accounts tab shows it (negative =
// owed): the closed cycle's bill, the older debt with the prepaid spending,
// and the credit left less the current cycle's spending.
struct Settlement {
    double lastMonthMoney = 0;
    double displayPastPayAmount = 0;
    double thisMonthMoney = 0;
};

// Payments go first to the older debt, then to current prepaid spending,
// then to the closed cycle's bill, then to what prepaid spending is still
// open; what is left is credit against the current cycle. A tie counts the
// debt as paid.
Settlement settle(const CardTotals& totals);

// The payment date after `date` for the payment day: the first later day
// whose day of the month is the payment day, clamped to that month's length
// (payment day 31 after 31 January is the last day of February).
fnd::Date payDate(fnd::Date date, int dayPay);
// The rule of earlier versions, which clamped the payment day to the length
// of the month of `date` and gave up after 31 days (then date + 31 days).
// Only to recognise the automatic payments such versions booked.
fnd::Date payDateLegacy(fnd::Date date, int dayPay);

// The payment date of the closed cycle's bill and the one before it.
struct PayDates {
    fnd::Date paymentDate;
    fnd::Date pastPaymentDate;
};
// `reference` lies in the cycle before the closed one (its "datePastEnd").
// When both fall on the same day, the earlier one is taken from ten days
// before that cycle's end.
PayDates newPayDate(fnd::Date reference, fnd::Date dateWillEnd, int dayPay, int cardDayFin);
PayDates newPayDateLegacy(fnd::Date reference, fnd::Date dateWillEnd, int dayPay,
                          int cardDayFin);

}  // namespace mb::card
