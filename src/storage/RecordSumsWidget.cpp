// The figures the widget program shows, left as texts in the app group.

#include "foundation/PeriodSettings.h"
#include "foundation/WidgetPublisher.h"
#include "platform/foundation/Format.h"
#include "storage/CalcCurrency.h"
#include "storage/RecordSums.h"
#include "storage/RecordRepositorySupport.h"

namespace {

// Amount text in the main currency without its symbol.
std::string amountText(double value) {
    return CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, value, nullptr);
}

}  // namespace

RecordSums::WidgetFigures RecordSums::widgetFigures() {
    WidgetFigures f;
    const fnd::Date now = fnd::Date::now();
    f.today = DateHelper::intDefault(now);
    const fnd::Date d0 = DateHelper::makeDateByInt(DateHelper::year(now), DateHelper::month(now),
                                                   DateHelper::day(now));
    const fnd::Date yesterdayStart = DateHelper::addDay(d0, -1);
    const fnd::Date tomorrowStart = DateHelper::addDay(d0, 1);

    const auto& period = mb::PeriodSettings::shared();
    EasyDate current(f.today, period.appPeriodType, true, period.appStartDay);
    f.periodStart = current.startDate.value_or(d0);
    f.periodEnd = current.endDate.value_or(d0);

    // Records of other kinds count in none of the figures.
    const auto sums = sumPeriodSpending({{yesterdayStart, d0},
                                         {d0, tomorrowStart},
                                         {f.periodStart, DateHelper::addDay(f.periodEnd, 1)}});
    f.yesterdayAmount = sums[0];
    f.todayAmount = sums[1];
    const double spending = sums[2];
    const double carried =
        getAmountCarryover(DateHelper::addYear(f.periodStart, -100), f.periodStart);
    // A deficit carried in counts as spending of the period; a surplus does
    // not lower it.
    f.periodSpending = carried < 0 ? spending - carried : spending;
    return f;
}

void RecordSums::calcTodayAndYesterdayForWidget() {
    const WidgetFigures f = widgetFigures();
    WidgetPublisher::Figures figures;
    figures.todayDate = f.today;
    figures.todayAmount = amountText(f.todayAmount);
    figures.yesterdayAmount = amountText(f.yesterdayAmount);
    figures.periodAmount = amountText(f.periodSpending);
    figures.period = fnd::format("%@ ~ %@", DateHelper::stringWithFormat(f.periodStart, "M. d."),
                                 DateHelper::stringWithFormat(f.periodEnd, "M. d."));
    WidgetPublisher::publish(figures);
}
