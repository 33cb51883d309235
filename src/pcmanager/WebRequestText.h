#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"

// How the routes read what a browser sends: the arguments and fields the
// server read, and the period texts.
namespace WebRequestText {

using Pairs = std::map<std::string, std::string>;

// The pairs by name, a later one replacing an earlier one.
Pairs byName(const std::vector<std::pair<std::string, std::string>>& pairs);

// A period as the pages send it: [start, end) from year-month-day texts.
struct Period {
    fnd::Date start;
    fnd::Date end;  // 00:00 of the day after the last day
};
// The start is that day at 00:00 in the device's zone, 1 February 2011
// when the text is not three numbers; the end text gives the last day
// (the start's day when not three numbers). Numbers out of range roll
// over as the calendar rolls them.
Period period(const std::string& startText, const std::string& endText);

}  // namespace WebRequestText
