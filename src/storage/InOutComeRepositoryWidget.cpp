// The figures the widget program shows, left as texts in the app group.

#include <nlohmann/json.hpp>

#include "categories/CalcCurrency.h"
#include "foundation/Config.h"
#include "foundation/PeriodSettings.h"
#include "foundation/WidgetTimelineCenter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "storage/InOutComeRepository.h"
#include "storage/InOutComeRepositorySupport.h"

using namespace mb::records;

namespace {

// Amount text in the main currency without its symbol.
std::string amountText(double value) {
    return CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, value, nullptr);
}

// Stores the text, or removes the key for a missing value.
void setText(fnd::UserDefaults& suite, const std::string& text, std::string_view key) {
    // Without the removal, an empty text would leave the value of an earlier run in the suite.
    if (text.empty())
        suite.removeObjectForKey(key);
    else
        suite.setObject(text, key);
}

}  // namespace

InOutComeRepository::WidgetFigures InOutComeRepository::widgetFigures() {
    WidgetFigures f;
    // The clock is read once and every day boundary derives from it, so a run across midnight
    // cannot mix two days.
    const fnd::Date now = fnd::Date::now();
    f.today = DateHelper::intDefault(now);
    const fnd::Date d0 = DateHelper::makeDateByInt(DateHelper::year(now), DateHelper::month(now),
                                                   DateHelper::day(now));
    const fnd::Date yesterdayStart = DateHelper::addDay(d0, -1);
    const fnd::Date tomorrowStart = DateHelper::addDay(d0, 1);

    const auto& period = mb::PeriodSettings::shared();
    EasyDate current(f.today, period.appPeriodType, true, period.appStartDay);
    // Where EasyDate yields no bound, today stands in for it; with both missing the period is
    // today alone.
    f.periodStart = current.startDate.value_or(d0);
    f.periodEnd = current.endDate.value_or(d0);

    // Records of other kinds count in none of the figures.
    const auto sums = sumPeriodSpending({{yesterdayStart, d0},
                                         {d0, tomorrowStart},
                                         {f.periodStart, DateHelper::addDay(f.periodEnd, 1)}});
    // The sums are read in the order of the windows passed above: yesterday, today, period. The
    // period's last day counts too, hence the extra day on its window.
    f.yesterdayAmount = sums[0];
    f.todayAmount = sums[1];
    const double spending = sums[2];
    // The balance carried in is taken over the 100 years before the period. With spending 300, a
    // carried -50 gives 300 - (-50) = 350, while a carried 50 leaves 300.
    const double carried =
        getAmountCarryover(DateHelper::addYear(f.periodStart, -100), f.periodStart);
    // A deficit carried in counts as spending of the period; a surplus does
    // not lower it.
    f.periodSpending = carried < 0 ? spending - carried : spending;
    return f;
}

// All figures come from a single widgetFigures call, so the stored day and amounts belong
// together. Without the suite nothing is written and no reload is asked for.
void InOutComeRepository::calcTodayAndYesterdayForWidget() {
    const WidgetFigures f = widgetFigures();
    auto suite = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!suite) return;
    suite->setInteger(f.today, "widgetadd_today_date");
    suite->setObject(amountText(f.todayAmount), "widgetadd_today_amount");
    suite->setObject(amountText(f.yesterdayAmount), "widgetadd_yesterday_amount");
    setText(*suite, mb::DelegateSettings::shared().smsPasteBtnShow, "widgetadd_btn");
    suite->setObject(amountText(f.periodSpending), "widgetadd_thismonth_amount");
    setText(*suite, ui::Application::sharedApplication().alternateIconName(), "widgetadd_iconName");
    suite->setObject(std::string(mb::DelegateSettings::shared().moneyColor != 0 ? "red" : "blue"),
                     "widgetadd_ExpensesColor");
    // Both ends are days of the period: 1 to 31 March reads "3. 1. ~ 3. 31.".
    suite->setObject(fnd::format("%@ ~ %@", DateHelper::stringWithFormat(f.periodStart, "M. d."),
                                 DateHelper::stringWithFormat(f.periodEnd, "M. d.")),
                     "widgetadd_ToMonthPeriod");
    suite->synchronize();

    // Comes after the writes and synchronize, so that rebuilt timelines find the new figures
    // rather than the previous ones.
    WidgetTimelineCenter::reloadAllTimelines();
}
