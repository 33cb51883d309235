#include "accounts/CardSettlement.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/Calendar.h"

namespace mb::card {

namespace {

int dayOfText(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v < 1 || v > 31 ? 1 : static_cast<int>(v);
}

int clampedDay(int day) {
    return std::clamp(day, 1, 31);
}

using PayDateRule = std::function<fnd::Date(fnd::Date, int)>;

// Steps from the day after `date`; the first day the target accepts, else
// date + 31 days.
template <typename Target>
fnd::Date firstDayAfter(fnd::Date date, Target target) {
    for (int i = 1; i <= 31; ++i) {
        const fnd::Date d = DateHelper::addDay(date, i);
        if (DateHelper::day(d) == target(d)) return d;
    }
    return DateHelper::addDay(date, 31);
}

PayDates payDates(fnd::Date reference, fnd::Date dateWillEnd, int dayPay, int cardDayFin,
                  const PayDateRule& rule) {
    PayDates dates;
    dates.paymentDate = rule(dateWillEnd, dayPay);
    const fnd::Date end = cycleContaining(reference, clampedDay(cardDayFin)).end;
    dates.pastPaymentDate = rule(end, dayPay);
    if (DateHelper::intDefault(dates.pastPaymentDate) == DateHelper::intDefault(dates.paymentDate))
        dates.pastPaymentDate = rule(DateHelper::addDay(end, -10), dayPay);
    return dates;
}

}  // namespace

int settlementDay(const std::string& cardDayFin) {
    return dayOfText(cardDayFin);
}

int paymentDay(const std::string& cardDayPay) {
    return dayOfText(cardDayPay);
}

Cycle cycleContaining(fnd::Date date, int settlementDay) {
    const auto bounds =
        Util::getStartEndDate(date, mb::PeriodType::Month, clampedDay(settlementDay), false);
    if (bounds.size() < 2) return {date, date};
    return {bounds[0], bounds[1]};
}

fnd::Date Cycles::datePastEnd() const {
    return DateHelper::addDay(closed.start, -1);
}

Cycles cyclesAt(fnd::Date now, int settlementDay) {
    Cycles c;
    c.current = cycleContaining(now, settlementDay);
    c.closed = cycleContaining(DateHelper::addDay(c.current.start, -1), settlementDay);
    return c;
}

Settlement settle(const CardTotals& t) {
    // Older debt, paid first from the payments up to the closed cycle's end.
    const double olderDebt = t.olderPrepayment + t.olderPayAmount;
    double carriedBefore = 0, unpaidOlder = 0, availableAfter = 0;
    if (olderDebt <= t.inBefore) {
        carriedBefore = t.inBefore - olderDebt;
        availableAfter = t.inAfter;
    } else {
        const double shortfall = olderDebt - t.inBefore;
        if (shortfall > t.inAfter) {
            unpaidOlder = shortfall - t.inAfter;
        } else {
            availableAfter = t.inAfter - shortfall;
        }
    }
    // Current prepaid spending, from the later payments.
    double unpaidPrepaid = 0, carriedAfter = 0;
    if (t.prepayment > availableAfter) {
        unpaidPrepaid = t.prepayment - availableAfter;
    } else {
        carriedAfter = availableAfter - t.prepayment;
    }
    double credit = carriedBefore + carriedAfter;

    Settlement s;
    // The closed cycle's bill.
    if (t.payAmount > credit) {
        s.lastMonthMoney = -(t.payAmount - credit);
        credit = 0;
    } else {
        credit -= t.payAmount;
    }
    // What prepaid spending is still open.
    if (unpaidPrepaid > credit) {
        unpaidPrepaid -= credit;
        credit = 0;
    } else {
        credit -= unpaidPrepaid;
        unpaidPrepaid = 0;
    }
    s.displayPastPayAmount = -(unpaidOlder + unpaidPrepaid);
    s.thisMonthMoney = credit - t.willPayAmount;
    // No "-0" in the figures.
    for (double* v : {&s.lastMonthMoney, &s.displayPastPayAmount, &s.thisMonthMoney})
        if (*v == 0) *v = 0;
    return s;
}

fnd::Date payDate(fnd::Date date, int dayPay) {
    const int wanted = clampedDay(dayPay);
    // The pay day of a month: the wanted day, or the month's last when it is
    // shorter.
    const auto payDayOf = [wanted](const fnd::DateComponents& c) {
        return Util::getStartDay(c.year.value_or(0), c.month.value_or(0), wanted);
    };
    // The first such day is in this month or the next: one step there in
    // place of a step a day. A calendar whose months are not the ones
    // counted here lands elsewhere and is stepped through as before. One
    // reading of a day's fields gives its year, month and day.
    const fnd::Calendar& calendar = DateHelper::sharedCalendar();
    const fnd::DateComponents now = calendar.components(date);
    const int year = now.year.value_or(0), month = now.month.value_or(0);
    const int today = now.day.value_or(0);
    const int here = payDayOf(now);
    int step = here - today;
    if (today >= here) {
        const int length = Util::getStartDay(year, month, 31);
        const int next = month == 12 ? Util::getStartDay(year + 1, 1, wanted)
                                     : Util::getStartDay(year, month + 1, wanted);
        step = length - today + next;
    }
    const fnd::Date d = DateHelper::addDay(date, step);
    const fnd::DateComponents landed = calendar.components(d);
    if (landed.day.value_or(0) == payDayOf(landed)) return d;
    // A day the shortest month has is in every month: no need to read each
    // day's month.
    if (Util::getStartDay(2001, 2, wanted) == wanted)
        return firstDayAfter(date, [wanted](fnd::Date) { return wanted; });
    return firstDayAfter(date, [wanted](fnd::Date day) {
        return Util::getStartDay(DateHelper::year(day), DateHelper::month(day), wanted);
    });
}

fnd::Date payDateLegacy(fnd::Date date, int dayPay) {
    const int target =
        Util::getStartDay(DateHelper::year(date), DateHelper::month(date), clampedDay(dayPay));
    return firstDayAfter(date, [target](fnd::Date) { return target; });
}

PayDates newPayDate(fnd::Date reference, fnd::Date dateWillEnd, int dayPay, int cardDayFin) {
    return payDates(reference, dateWillEnd, dayPay, cardDayFin, payDate);
}

PayDates newPayDateLegacy(fnd::Date reference, fnd::Date dateWillEnd, int dayPay,
                          int cardDayFin) {
    return payDates(reference, dateWillEnd, dayPay, cardDayFin, payDateLegacy);
}

}  // namespace mb::card
