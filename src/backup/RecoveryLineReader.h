#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

// The reading of one line of a tab-separated import file, without the book:
// the cells, the date under a date order, the amount text. Everything here
// is plain text work, so it runs on any bytes.
namespace RecoveryLineReader {

// Which part of a date cell is the year, the month and the day.
enum class DateOrder { yyyyMMdd, yyyyddMM, ddMMyyyy, MMddyyyy, Unknown };

// The order a locale's date template for "yyyyMMdd" names once " ", "." and
// "/" are gone ("MMddyyyy" …); any other template gives Unknown.
DateOrder dateOrderFromTemplate(std::string_view dateTemplate);
std::string_view dateOrderName(DateOrder order);

// The line without its double quotes and cut at tabs. A trailing carriage
// return (a file written with CRLF line ends) is left out of the cells.
std::vector<std::string> cells(std::string_view lineWithoutQuotes);
std::string withoutQuotes(std::string_view line);
// A line that is listed: at least two cells and more characters than cells
// (not empty and not bare tabs).
bool isDataLine(std::string_view lineWithoutQuotes, std::size_t cellCount);

struct DateCell {
    // Absent when the cell names no date from 2001 on under the order.
    std::optional<fnd::Date> date;
    // The cell as messages show it: normalised, or with an expanded
    // two-digit year its three parts run together.
    std::string shownText;
};
// The date of cell 0. Nothing when the cell cannot be read at all under one
// of the four orders (fewer than three parts, an empty cell included): the
// reading of the file stops there. Under Unknown every date is absent.
std::optional<DateCell> readDate(std::string_view cell, DateOrder order);

// "%41" and the like decoded; a cell with a broken escape stays as it is.
std::string percentDecoded(std::string_view cell);

}  // namespace RecoveryLineReader
