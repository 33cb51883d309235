#include "messages/parsers/SmsWonNumber.h"

#include "messages/parsers/SmsWordGate.h"

namespace smswonnumber {

namespace {

bool digitAt(std::string_view t, std::size_t i) {
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

// The length of "[0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})?" at i, or 0. The
// leading digits are all the digits there: were there more than three,
// a shorter take would be followed by a digit, not by the comma a group
// needs. The groups and decimals take as much as they can.
std::size_t groupedAt(std::string_view t, std::size_t i) {
    std::size_t j = i;
    while (digitAt(t, j)) ++j;
    if (j == i || j - i > 3) return 0;
    std::size_t groups = 0;
    while (j < t.size() && t[j] == ',' && digitAt(t, j + 1) && digitAt(t, j + 2) &&
           digitAt(t, j + 3)) {
        j += 4;
        ++groups;
    }
    if (groups == 0) return 0;
    if (j < t.size() && t[j] == '.' && digitAt(t, j + 1)) {
        j += 2;
        if (digitAt(t, j)) ++j;
    }
    return j - i;
}

}  // namespace

FirstNumber first(std::string_view t) {
    if (!SmsWordGate::plainText(t)) return {};
    // Each branch starts with "-" or a digit, one byte each here; the
    // branches are tried in their order at each place.
    for (std::size_t s = 0; s < t.size(); ++s) {
        if (t[s] == '-')
            if (const std::size_t length = groupedAt(t, s + 1))
                return {true, t.substr(s, length + 1)};
        if (!digitAt(t, s)) continue;
        if (const std::size_t length = groupedAt(t, s)) return {true, t.substr(s, length)};
        std::size_t j = s;
        while (j - s < 12 && digitAt(t, j)) ++j;
        return {true, t.substr(s, j - s)};
    }
    return {true, std::nullopt};
}

}  // namespace smswonnumber
