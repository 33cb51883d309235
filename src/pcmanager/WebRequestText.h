#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

// How the routes read what a browser sends: the query, the form body and
// the period texts.
namespace WebRequestText {

using Pairs = std::map<std::string, std::string>;

// The query's pairs: split at "&", then at "="; pieces without "=" are
// skipped and values are taken as sent (not percent-decoded).
Pairs queryPairs(std::string_view query);
// The url-encoded form's fields: each piece split at its first "=",
// pieces without one skipped, name and value percent-decoded after the
// split ("+" stays "+"); a later name replaces an earlier one. A field
// whose decoding fails is skipped.
Pairs formPairs(std::string_view body);
// The text with its %XX escapes decoded; nothing when an escape is broken.
std::optional<std::string> percentDecoded(std::string_view text);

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
