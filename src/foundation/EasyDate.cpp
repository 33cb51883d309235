/*
 * Works out the period around a day in three stages: its bounds, the day that names it, then the
 * texts. The shorter constructors fill in defaults and delegate to the last one. Results are held
 * in locals and copied to the fields after the last early return, so an object is either filled
 * completely or keeps its defaults beside intDate and periodType.
 */
#include "foundation/EasyDate.h"

#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"

using fnd::Date;

EasyDate::EasyDate(int intDate, int dpType) : EasyDate(intDate, dpType, true) {}

// Reads the start day once, at construction; a later change of the setting does not move an
// existing object.
EasyDate::EasyDate(int intDate, int dpType, bool isCheckStartDay)
    : EasyDate(intDate, dpType, isCheckStartDay, mb::PeriodSettings::shared().appStartDay) {}

EasyDate::EasyDate(int intDate, int dpType, bool isCheckStartDay, int startDay)
    : intDate(intDate), periodType(dpType) {
    bool week = dpType == mb::PeriodType::Week;
    bool month = dpType == mb::PeriodType::Month;
    bool year = dpType == mb::PeriodType::Year;
    if (!week && !month && !year) return;
    auto day = DateHelper::dateFromInt(intDate);
    if (!day) return;

    Date start;
    Date end;
    Date display;
    if (week) {
        // This also sets the shared calendar's first weekday, so even building a week period
        // belongs on the main thread.
        start = DateHelper::beginningOfAppWeek(*day);
        end = DateHelper::addDay(start, 6);
        display = start;
    } else {
        // A year also asks for the month period first, because the month's label decides which
        // year the day belongs to.
        auto period = Util::getStartEndDate(*day, mb::PeriodType::Month, startDay, isCheckStartDay);
        if (period.size() != 2) return;
        start = period[0];
        end = period[1];
        if (Util::isOverMonth(startDay)) {
            // The period is named after the month it ends in.
            int startMonths = DateHelper::year(start) * 12 + DateHelper::month(start);
            int endMonths = DateHelper::year(end) * 12 + DateHelper::month(end);
            if (DateHelper::day(start) <= 2) {
                // A start moved on over the month's end (at most two days,
                // a weekend) names the month it moved into, as the period
                // list does.
                display = start;
            } else {
                // From 25 January to 24 February the difference is 1, so the end names February.
                // From 30 January to 1 March it is 2, so the month between, February, is built
                // from the start; after a December start, month 13 rolls over into January.
                display = endMonths - startMonths < 2
                              ? end
                              : DateHelper::makeDateByInt(DateHelper::year(start),
                                                          DateHelper::month(start) + 1, 1);
            }
        } else {
            // A start moved back over a weekend still names the next month.
            display = DateHelper::addDay(start, 5);
        }
        display = DateHelper::beginningOfMonth(display);

        if (year) {
            // The year comes from the label, not from the day: a period from 25 December 2023 to
            // 24 January 2024 named after its end counts towards 2024.
            int labelYear = DateHelper::year(display);
            auto first = Util::getArrayDateByYearMonth(labelYear, 1, startDay, isCheckStartDay);
            auto last = Util::getArrayDateByYearMonth(labelYear, 12, startDay, isCheckStartDay);
            // The year runs from the start of its January period to the end of its December
            // period; if either lookup fails, that bound falls back to the day itself.
            start = first.size() == 2 ? first[0] : *day;
            end = last.size() == 2 ? last[1] : *day;
        }
    }

    startDate = start;
    endDate = end;
    displayDate = display;
    intStartDate = DateHelper::intDefault(start);
    intEndDate = DateHelper::intDefault(end);
    intDisplayDate = DateHelper::intDefault(display);

    if (year) {
        strDate = DateHelper::localStringWithFormat(display, "y");
        strYear = "";
    } else if (month) {
        strDate = DateHelper::localStringWithFormat(display, "MMM");
        strYear = std::to_string(DateHelper::year(display));
    } else {
        strDate = DateHelper::localStringWithFormat(start, "M. d.");
        strYear = std::to_string(DateHelper::year(start)) + " " +
                  DateHelper::localStringWithFormat(start, "M.");
    }
}
