#pragma once

namespace mb {

// The period settings that date and period operations read from the
// application delegate. The delegate's properties of the same names are
// these fields (the shell owns the one instance's values; foundation code
// only reads them), so foundation never depends on the shell.
struct PeriodSettings {
    int appStartDay = 1;      // month start day, 1 … 31
    int appWeekDay = 0;       // first day of the week, 0 = Sunday … 6 = Saturday
    int appStartDayType = 0;  // weekend rule: 0 none, 1 back to Friday, 2 on to Monday
    int appPeriodType = 6;    // default period of the views: 4, 6 or 8

    // The process's one instance, read and written on the main thread.
    static PeriodSettings& shared();
};

}  // namespace mb
