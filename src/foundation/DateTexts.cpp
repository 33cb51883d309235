/*
 * Formats dates with a private formatter built from a copy of the shared formatter's locale and
 * time zone.
 */
#include "foundation/DateTexts.h"

#include "foundation/DateHelper.h"

DateTexts::Settings DateTexts::ofSharedFormatter() {
    const fnd::DateFormatter& shared = DateHelper::sharedDateFormatter();
    return {shared.locale(), shared.timeZone()};
}

DateTexts::DateTexts(const Settings& settings) : formatter_(settings.locale, settings.timeZone) {}

std::string DateTexts::text(fnd::Date date, const std::string& pattern) {
    // Sets the pattern only when it changes, so a run of texts in one pattern sets it once.
    if (formatter_.dateFormat() != pattern) formatter_.setDateFormat(pattern);
    return formatter_.stringFromDate(date);
}
