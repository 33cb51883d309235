/*
 * Decides whether a pager can turn by one page and keep the other two, judging by the neighbours'
 * periods and the age of a stored time stamp.
 */
#include "records/PageTrio.h"

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/UserDefaults.h"

namespace PageTrio {

namespace {

// Both ends count as inside; a missing end means no match.
bool inRange(fnd::Date d, const std::optional<fnd::Date>& from, const std::optional<fnd::Date>& to) {
    return from && to && d >= *from && d <= *to;
}

// A missing stamp counts as stale.
bool stampIsFresh(const char* key, std::int64_t minutes) {
    auto stamp = Util::getUserDefaultStandard(key).asDate();
    return stamp && DateHelper::diffMinOfDaysBetween(*stamp, fnd::Date::now()) <= minutes;
}

}  // namespace

Move detectMove(bool threePage, fnd::Date start, const Neighbours& neighbours,
                const char* stampKey, std::int64_t freshMinutes) {
    if (!threePage || !neighbours.leftStart || !neighbours.rightStart) return Move::None;
    if (!stampIsFresh(stampKey, freshMinutes)) {
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(stampKey);
        return Move::None;
    }
    // Back is tested first, so it wins if the start lies in both neighbours' periods.
    if (inRange(start, neighbours.leftStart, neighbours.leftEnd)) return Move::Back;
    if (inRange(start, neighbours.rightStart, neighbours.rightEnd)) return Move::Forward;
    return Move::None;
}

void setStamp(const char* stampKey) { Util::setUserDefaultStandard(stampKey, fnd::Date::now()); }

}  // namespace PageTrio
