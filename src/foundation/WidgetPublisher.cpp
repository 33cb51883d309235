/*
 * Copies the widget's figures and the settings it follows into the app group's defaults suite.
 * publish writes the full set, synchronizes and only then asks WidgetTimelineCenter for a reload,
 * so the request never precedes the values; publishPasteButton handles one key and asks for no
 * reload. The icon name comes from a callback that setAlternateIconName installs.
 */
#include "foundation/WidgetPublisher.h"

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/WidgetTimelineCenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

std::function<std::string()>& iconNameSource() {
    // Handed out by reference so that the setter replaces the one shared callback; it starts
    // empty, and calling it unset would throw.
    static std::function<std::string()> source;
    return source;
}

// Stores the text, or removes the key for an empty one.
void setText(fnd::UserDefaults& suite, const std::string& text, std::string_view key) {
    if (text.empty())
        suite.removeObjectForKey(key);
    else
        suite.setObject(text, key);
}

}  // namespace

void WidgetPublisher::publish(const Figures& figures) {
    auto suite = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!suite) {
        fnd::Log::warning("WidgetPublisher", "no app group suite");
        return;
    }
    const auto& settings = mb::DelegateSettings::shared();
    const auto& iconName = iconNameSource();
    suite->setInteger(figures.todayDate, WidgetKeys::kTodayDate);
    suite->setObject(figures.todayAmount, WidgetKeys::kTodayAmount);
    suite->setObject(figures.yesterdayAmount, WidgetKeys::kYesterdayAmount);
    setText(*suite, settings.smsPasteBtnShow, WidgetKeys::kButton);
    suite->setObject(figures.periodAmount, WidgetKeys::kThisMonthAmount);
    // Without a source the text is empty and setText removes the key, so the name of an earlier
    // publish does not linger.
    setText(*suite, iconName ? iconName() : std::string(), WidgetKeys::kIconName);
    suite->setObject(std::string(settings.moneyColor != 0 ? "red" : "blue"),
                     WidgetKeys::kExpensesColor);
    suite->setObject(figures.period, WidgetKeys::kToMonthPeriod);
    suite->synchronize();

    WidgetTimelineCenter::reloadAllTimelines();
}

void WidgetPublisher::publishPasteButton(const std::optional<std::string>& shown) {
    auto suite = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!suite) return;
    const fnd::DefaultsValue value = shown ? fnd::DefaultsValue(*shown) : fnd::DefaultsValue();
    if (suite->objectForKey(WidgetKeys::kButton) == value) return;
    suite->setObject(value, WidgetKeys::kButton);
    suite->synchronize();
}

void WidgetPublisher::setAlternateIconName(std::function<std::string()> source) {
    iconNameSource() = std::move(source);
}
