#pragma once

#include <string>

#include "platform/foundation/Date.h"

// The arithmetic of card instalment plans and of recurring rules' first
// dates, kept apart from the screen so it can be checked on its own.
namespace mb::entry {

// The monthly shares of an amount paid in n months: every month pays `other`
// (the amount divided by n, cut to the currency's decimals) and the first
// month also pays what the cut left over, so the shares add up to the amount.
struct InstalmentShare {
    double first = 0;
    double other = 0;
};
InstalmentShare instalmentShare(double amount, int months, int decimals);

// The date of month k (1 = the first) of a plan whose first month is `first`:
// the same day and time of day, months later, on the month's last day when
// the month is shorter (the calendar's own month lengths).
fnd::Date instalmentDate(fnd::Date first, int k);

// "(k/n)", the label every record of a plan carries.
std::string instalmentLabel(int k, int n);

// The k of a "(k/n)" label; 1 for any other text.
int instalmentIndex(const std::string& label);

// The first occurrence of a rule of the repeat code counted from `base`:
// weekends (10) and weekdays (9) move forward to the next such day, month
// ends (8) to the month's last day; other codes keep the base.
fnd::Date repeatFirstDate(fnd::Date base, int repeatType);

}  // namespace mb::entry
