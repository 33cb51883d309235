/*
 * Turns six stored texts into one timeline entry stamped with the present time. A snapshot hands
 * that entry straight to its completion; a timeline wraps such an entry with a reload time counted
 * from the entry's own date. The suite is opened again for each key, so the six texts are separate
 * reads and not one atomic picture of the store.
 */
#include "widget/WidgetData.h"

#include <optional>

#include "foundation/Config.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/UserDefaults.h"

std::string readWidgetValue(std::string_view key) {
    std::optional<fnd::UserDefaults> group =
        fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!group) return {};
    // Text only: a number or anything else the suite may hold is not shown.
    const fnd::DefaultsValue value = group->objectForKey(key);
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

SimpleEntry Provider::currentEntry() {
    SimpleEntry entry;
    entry.date = fnd::Date::now();
    entry.toDayAmount = readWidgetValue(WidgetKeys::kThisMonthAmount);
    entry.yesterDayAmount = readWidgetValue(WidgetKeys::kYesterdayAmount);
    entry.isUserSmsPaste = readWidgetValue(WidgetKeys::kButton);
    entry.iconName = readWidgetValue(WidgetKeys::kIconName);
    entry.expensesColor = readWidgetValue(WidgetKeys::kExpensesColor);
    entry.toMonthPeriod = readWidgetValue(WidgetKeys::kToMonthPeriod);
    return entry;
}

void Provider::getSnapshot(const std::function<void(const SimpleEntry&)>& completion) const {
    completion(currentEntry());
}

void Provider::getTimeline(const std::function<void(const Timeline&)>& completion) const {
    SimpleEntry entry = currentEntry();
    // Without a calendar result the fallback is plain seconds: 5 * 60.0 = 300 after entry.date.
    // This must come before the move of entry below.
    const fnd::Date next =
        fnd::Calendar()
            .dateByAdding(fnd::CalendarUnit::Minute, kRefreshMinutes, entry.date)
            .value_or(entry.date.dateByAddingTimeInterval(kRefreshMinutes * 60.0));
    completion(Timeline{{std::move(entry)}, next});
}
