#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

// The date arithmetic the message parsers share: today's fields, the rule
// for a date written without a year, building the record's day, reading a
// date text through a formatter, and the compact day two issuers write.
// Gregorian calendar in the device's time zone.
namespace smsdate {

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Ymd&) const = default;
};

// Year, month and day of the current date.
Ymd today();

// The year of a message date written without one: this year, or last year
// when it is January or February now and the month read is May or later.
int yearOf(int month, const Ymd& today);

// The whole number a text starts with, as the parsers read parts of dates
// (leading blanks skipped, reading stops at the first other character, 0
// when there is none), kept within +-1,000,000 so no later sum overflows.
int readInt(std::string_view text);
// The parts of a text split at the separator, each read as above.
std::vector<int> readParts(std::string_view text, std::string_view separator);

// 00:00 of the day; fields outside their range carry into the neighbouring
// month or year (month 0 is December of the year before). Nothing when the
// calendar cannot build it.
std::optional<fnd::Date> startOfDay(const Ymd& date);
// 00:00 of the day, only when it is a real day of the calendar.
std::optional<fnd::Date> exactDay(const Ymd& date);
// startOfDay, or today at 00:00 when the fields build no date.
fnd::Date startOfDayOrToday(const Ymd& date);

Ymd fieldsOf(fnd::Date date);

// A date text read as a whole with the format and locale (month names of
// that locale); nothing when it does not parse.
std::optional<Ymd> parse(const std::string& text, const std::string& format,
                         const std::string& locale);

// A year-month-day text written with date words ("2024년 3월 5일",
// "2024年3月5日"): the numbers before the three words; nothing unless all
// three are there in that order.
std::optional<Ymd> readWithDateWords(std::string_view text, std::string_view yearWord,
                                     std::string_view monthWord, std::string_view dayWord);

// The compact day two issuers write (" 0315 ", "]3/15"): when the text holds
// one, the text without it and the day it names (year by yearOf).
struct CompactDay {
    std::string rest;
    Ymd date;
};
std::optional<CompactDay> compactIssuerDay(std::string_view text, const Ymd& today);
// Whether the text names one of those two issuers.
bool namesCompactDayIssuer(std::string_view text);

// A month and day without a year: "03/15", "03/15일", "03월15일", "03.15 ",
// ")15일", " 3/15 ".
inline constexpr const char* kMonthDayPattern =
    R"re([0-1][0-9]\/[0-3][0-9](일)?|[0-1][0-9]월[0-3][0-9]일|(\s)?[0-1][0-9]\.[0-3][0-9]\s|\)[0-3][0-9]일|\s[1-9]\/[0-3][0-9]\s)re";
// The texts of every match of that pattern in a text of ASCII and Hangul
// syllables (blanks being tab, line feed, form feed, carriage return and
// space), read on its bytes; nothing for any other text.
std::optional<std::vector<std::string>> monthDayTexts(std::string_view text);

// How a country writes the dates of its bank messages.
enum class DayOrder { DayFirst, MonthFirst };
struct DateStyle {
    // The order of a numeric date whose year is not first ("05/03/24").
    DayOrder order = DayOrder::DayFirst;
    // Locale whose month names (full and short, as written and standing
    // alone) are read beside the English ones.
    const char* locale = "en";
    // Several dates: the last one decides instead of the first.
    bool lastDecides = false;
    // A date text that names no real day leaves the date to the entry's
    // fallback instead of today.
    bool unrealFallsBack = false;
};

// A date found in a message: where its text stands (bytes) and the day.
struct FoundDate {
    std::size_t at = 0;
    std::size_t length = 0;
    Ymd date;
};

// The date of a bank message. Read: year first with four digits
// (2024-03-05, 2024/3/5, 2024.03.05); day and month in the country's order
// with a year of four or two digits (05/03/2024, 05.03.24, 05-03-24; a
// two-digit year is a year of this century; the other order, then a
// two-digit year first, when the country's order gives no real day); a
// month name of the locale or of English, full or short ("Sept" too), with
// its day and maybe a year (5 March 2024, 05-Mar-24, 05Mar24, Mar 5, 2024,
// March 5, 15 марта); year, month and day words (2024年3月5日, 3月5日,
// 3월 5일); a slashed day and month (05/03); a dotted day and month only
// when a time follows it (05.03 14:22), since "12.50" is a balance's
// decimals as often. Parts of longer numbers are never read. A date with a
// year wins over one without; the first (or last) of those decides. A day
// the calendar does not have is not a date. Without a year, yearOf.
std::optional<FoundDate> findDate(std::string_view text, const DateStyle& style, const Ymd& today);
// The same with every date text of the message (those that name no real
// day too), as [at, length) in the order they stand.
struct FoundDates {
    std::optional<FoundDate> decided;
    bool decidedWithYear = false;
    std::vector<std::pair<std::size_t, std::size_t>> texts;
};
FoundDates findDates(std::string_view text, const DateStyle& style, const Ymd& today);

}  // namespace smsdate
