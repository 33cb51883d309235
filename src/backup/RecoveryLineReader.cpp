/*
 * Turns the raw text of one import line into cells and a checked date, with no state between
 * calls. A line goes through withoutQuotes(), then cells(), and isDataLine() judges it with the
 * resulting cell count. readDate() takes a date cell through decoding, trimming and splitting,
 * then uses the DateOrder to tell which part is the year, month or day.
 */
#include "backup/RecoveryLineReader.h"

#include <algorithm>
#include <cctype>

#include "foundation/DateHelper.h"
#include "platform/foundation/Text.h"

namespace RecoveryLineReader {
namespace {

struct OrderParts {
    int year, month, day;
};

// Gives each field's index among the split parts: ddMMyyyy yields {2, 1, 0}, so in "25.12.2023"
// the year is parts[2].
OrderParts partsOf(DateOrder order) {
    switch (order) {
        case DateOrder::yyyyMMdd: return {0, 1, 2};
        case DateOrder::yyyyddMM: return {0, 2, 1};
        case DateOrder::ddMMyyyy: return {2, 1, 0};
        case DateOrder::MMddyyyy: return {2, 0, 1};
        case DateOrder::Unknown: break;
    }
    return {0, 1, 2};
}

std::string trimmedBlanks(std::string_view text) {
    auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t b = 0, e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table; readDate() rules out other months before it calls
// this.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

DateOrder dateOrderFromTemplate(std::string_view dateTemplate) {
    std::string order;
    // Other separators stay in: "MM/dd/yyyy" matches MMddyyyy, but "yyyy-MM-dd" ends as Unknown.
    for (char c : dateTemplate)
        if (c != ' ' && c != '.' && c != '/') order += c;
    for (DateOrder o : {DateOrder::yyyyMMdd, DateOrder::yyyyddMM, DateOrder::ddMMyyyy,
                        DateOrder::MMddyyyy})
        if (order == dateOrderName(o)) return o;
    return DateOrder::Unknown;
}

std::string_view dateOrderName(DateOrder order) {
    switch (order) {
        case DateOrder::yyyyMMdd: return "yyyyMMdd";
        case DateOrder::yyyyddMM: return "yyyyddMM";
        case DateOrder::ddMMyyyy: return "ddMMyyyy";
        case DateOrder::MMddyyyy: return "MMddyyyy";
        case DateOrder::Unknown: break;
    }
    return "";
}

std::string withoutQuotes(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != '"') out += c;
    return out;
}

std::vector<std::string> cells(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return fnd::text::componentsSeparatedBy(line, "\t");
}

bool isDataLine(std::string_view line, std::size_t cellCount) {
    // Two bare tabs make three cells from two characters and are refused; "a", a tab and "b" make
    // two cells from three characters and pass.
    return cellCount >= 2 && fnd::text::length(line) > cellCount;
}

std::string percentDecoded(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '%') {
            out += cell[i];
            continue;
        }
        // One broken escape gives back the whole cell undecoded, even if earlier escapes were
        // good: "%41 5%" stays "%41 5%", not "A 5%".
        if (i + 2 >= cell.size() || !std::isxdigit(static_cast<unsigned char>(cell[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(cell[i + 2])))
            return std::string(cell);
        out += static_cast<char>(std::stoi(std::string(cell.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    return out;
}

std::optional<DateCell> readDate(std::string_view cell, DateOrder order) {
    // Decoding comes before trimming and splitting, so an escaped blank at either end is trimmed
    // and an escaped slash separates parts.
    std::string text = trimmedBlanks(percentDecoded(cell));
    std::replace(text.begin(), text.end(), '/', '.');
    std::replace(text.begin(), text.end(), '-', '.');
    std::vector<std::string> parts = fnd::text::componentsSeparatedBy(text, ".");
    DateCell out;
    out.shownText = text;
    // Tested before the part count, so an Unknown order gives a dateless cell and not nullopt,
    // even for an empty cell.
    if (order == DateOrder::Unknown) return out;
    if (text.empty() || parts.size() < 3) return std::nullopt;

    const OrderParts at = partsOf(order);
    const bool allShort = std::all_of(parts.begin(), parts.end(), [](const std::string& p) {
        return fnd::text::length(p) <= 2;
    });
    std::string& yearPart = parts[static_cast<size_t>(at.year)];
    // Under ddMMyyyy "25/12/23" becomes year "2023" and shows as "25122023". From 70 up the
    // century is 19, so such years fail the 2001 limit below. A longer fourth part, such as
    // "10:30", prevents the expansion.
    if (allShort && fnd::text::length(yearPart) == 2) {
        yearPart = (fnd::text::intValue(yearPart) > 69 ? "19" : "20") + yearPart;
        out.shownText = parts[0] + parts[1] + parts[2];
    }
    const int month = fnd::text::intValue(parts[static_cast<size_t>(at.month)]);
    if (fnd::text::length(yearPart) < 4 || month > 12) return out;
    const int year = fnd::text::intValue(yearPart);
    const int day = fnd::text::intValue(parts[static_cast<size_t>(at.day)]);
    // A day the month does not have is no date (the calendar would carry it
    // into the next month).
    if (year < 2001 || year > 9999 || month < 1 || day < 1 || day > daysInMonth(year, month)) return out;
    fnd::Date date = DateHelper::makeDateByInt(year, month, day);
    // A fourth part is a time of day, added in seconds: "10:30:15" gives 36000 + 1800 + 15 =
    // 37815. Missing minutes or seconds count as zero.
    if (parts.size() > 3) {
        const auto hms = fnd::text::componentsSeparatedBy(parts[3], ":");
        double seconds = 0;
        if (!hms.empty()) seconds += 3600.0 * fnd::text::intValue(hms[0]);
        if (hms.size() > 1) seconds += 60.0 * fnd::text::intValue(hms[1]);
        if (hms.size() > 2) seconds += fnd::text::intValue(hms[2]);
        date = date.dateByAddingTimeInterval(seconds);
    }
    out.date = date;
    return out;
}

}  // namespace RecoveryLineReader
