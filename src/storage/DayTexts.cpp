/*
 * Memoizes day texts by exact instant, so two times of one day get separate entries.
 */
#include "storage/DayTexts.h"

#include "foundation/DateHelper.h"

const std::string& DayTexts::of(fnd::Date date) {
    const double seconds = date.timeIntervalSinceReferenceDate();
    auto it = texts_.find(seconds);
    if (it == texts_.end())
        it = texts_.emplace(seconds, DateHelper::stringWithFormat(date, "yyyy-MM-dd")).first;
    return it->second;
}
