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
using store::Predicate;

namespace {

// Amount text in the main currency without its symbol.
std::string amountText(double value) {
    return CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, value, nullptr);
}

// Stores the text, or removes the key for a missing value.
void setText(fnd::UserDefaults& suite, const std::string& text, std::string_view key) {
    if (text.empty())
        suite.removeObjectForKey(key);
    else
        suite.setObject(text, key);
}

}  // namespace

void InOutComeRepository::calcTodayAndYesterdayForWidget() {
    const fnd::Date now = fnd::Date::now();
    const int today = DateHelper::intDefault(now);
    const fnd::Date d0 = DateHelper::makeDateByInt(DateHelper::year(now), DateHelper::month(now),
                                                   DateHelper::day(now));
    const fnd::Date yesterdayStart = DateHelper::addDay(d0, -1);
    const fnd::Date tomorrowStart = DateHelper::addDay(d0, 1);

    Predicate p = live() &&
                  Predicate::compare("Date", Predicate::Op::GreaterEqual, yesterdayStart) &&
                  Predicate::compare("Date", Predicate::Op::Less, tomorrowStart) &&
                  !inTexts("Do_Type", {"4", "8", "7"});
    double todayAmount = 0, yesterdayAmount = 0;
    for (const auto& r : fetch(store::FetchRequest(InOutCome::kEntityName, p))) {
        if (displayDoType(*r, 1) != 1) continue;
        const int day = DateHelper::intDefault(r->Date().value_or(fnd::Date()));
        (day == today ? todayAmount : yesterdayAmount) += r->amount();
    }

    auto suite = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!suite) return;
    suite->setInteger(today, "widgetadd_today_date");
    suite->setObject(amountText(todayAmount), "widgetadd_today_amount");
    suite->setObject(amountText(yesterdayAmount), "widgetadd_yesterday_amount");
    setText(*suite, mb::DelegateSettings::shared().smsPasteBtnShow, "widgetadd_btn");
    suite->synchronize();

    const auto& period = mb::PeriodSettings::shared();
    EasyDate current(today, period.appPeriodType, true, period.appStartDay);
    const fnd::Date s = current.startDate.value_or(d0);
    const fnd::Date t = current.endDate.value_or(d0);
    const double spending = getInOutSumMoneyByDate(s, t)[1];
    const double carried = getAmountCarryover(DateHelper::addYear(s, -100), s);
    // A deficit carried in counts as spending of the period; a surplus does
    // not lower it.
    suite->setObject(amountText(carried < 0 ? spending - carried : spending),
                     "widgetadd_thismonth_amount");

    setText(*suite, ui::Application::sharedApplication().alternateIconName(), "widgetadd_iconName");
    suite->setObject(std::string(mb::DelegateSettings::shared().moneyColor != 0 ? "red" : "blue"),
                     "widgetadd_ExpensesColor");
    suite->setObject(fnd::format("%@ ~ %@", DateHelper::stringWithFormat(s, "M. d."),
                                 DateHelper::stringWithFormat(t, "M. d.")),
                     "widgetadd_ToMonthPeriod");
    suite->synchronize();

    WidgetTimelineCenter::reloadAllTimelines();
}
