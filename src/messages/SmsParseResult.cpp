/*
 * Reads a clock text such as "14:05" into numbers and writes it back as text, which also serves to
 * add the time to the parsed day.
 */
#include "messages/SmsParseResult.h"

#include <cstdio>

#include "foundation/DateHelper.h"

namespace {

// Leading digits of the text from `at`; nothing without any.
std::optional<int> digitsAt(const std::string& text, std::size_t& at) {
    int value = 0;
    std::size_t start = at;
    // Stopping at four digits keeps the value within 9999; in "12345:00" the fifth digit then
    // stands where the caller wants ":", so nothing is read.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 4)
        value = value * 10 + (text[at++] - '0');
    if (at == start) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SmsClockTime> SmsParseResult::clockTimeOf(const std::string& text) {
    std::size_t at = 0;
    auto hour = digitsAt(text, at);
    if (!hour || at >= text.size() || text[at] != ':') return std::nullopt;
    ++at;
    auto minute = digitsAt(text, at);
    if (!minute) return std::nullopt;
    SmsClockTime t{*hour, *minute, 0};
    if (at < text.size() && text[at] == ':') {
        ++at;
        // A second colon without digits keeps 0 seconds: "9:5:" reads as 9:05:00.
        if (auto second = digitsAt(text, at)) t.second = *second;
    }
    return t;
}

std::optional<fnd::Date> SmsParseResult::dateWithTime() const {
    if (!date) return std::nullopt;
    return DateHelper::dateAppendTimeStr(*date, timeText());
}

std::string SmsParseResult::timeText() const {
    if (!time) return {};
    char out[24];
    // Zero seconds are dropped, so "9:5:0" comes back as "9:05".
    if (time->second != 0)
        std::snprintf(out, sizeof out, "%d:%02d:%02d", time->hour, time->minute, time->second);
    else
        std::snprintf(out, sizeof out, "%d:%02d", time->hour, time->minute);
    return out;
}
