#include "messages/parsers/SmsWonNumber.h"

#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Text.h"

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

bool blankAt(std::string_view t, std::size_t i) {
    if (i >= t.size()) return false;
    const char c = t[i];
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool wordAt(std::string_view t, std::size_t i, std::string_view word) {
    return t.compare(i, word.size(), word) == 0;
}

bool lowerAt(std::string_view t, std::size_t i, char lower) {
    return i < t.size() && (t[i] | 0x20) == lower;
}

// The end of the optional blank, 원, 이 and 을 after a figure.
std::size_t tailFrom(std::string_view t, std::size_t j) {
    if (blankAt(t, j)) ++j;
    for (std::string_view word : {"원", "이", "을"})
        if (wordAt(t, j, word)) j += word.size();
    return j;
}

// The first branch: "(KRW\s)?(\(금액\))?(-)?" then a grouped figure and
// its tail; each optional part is tried taken first.
std::size_t firstBranchAt(std::string_view t, std::size_t s) {
    auto figure = [&](std::size_t p) -> std::size_t {
        const std::size_t length = groupedAt(t, p);
        return length ? tailFrom(t, p + length) : 0;
    };
    auto signed_ = [&](std::size_t p) -> std::size_t {
        if (p < t.size() && t[p] == '-')
            if (const std::size_t end = figure(p + 1)) return end;
        return figure(p);
    };
    auto labelled = [&](std::size_t p) -> std::size_t {
        if (wordAt(t, p, "(금액)"))
            if (const std::size_t end = signed_(p + 8)) return end;
        return signed_(p);
    };
    if (lowerAt(t, s, 'k') && lowerAt(t, s + 1, 'r') && lowerAt(t, s + 2, 'w') && blankAt(t, s + 3))
        if (const std::size_t end = labelled(s + 4)) return end;
    return labelled(s);
}

// The third branch: a blank, then a grouped figure with decimals or up to
// seven digits, then 입금.
std::size_t depositAt(std::string_view t, std::size_t s) {
    if (!blankAt(t, s)) return 0;
    const std::size_t p = s + 1;
    // Grouped with decimals: the figure as long as it goes (a shorter take
    // would leave a digit before 입금), holding its decimal point.
    const std::size_t grouped = groupedAt(t, p);
    if (grouped && t.substr(p, grouped).find('.') != std::string_view::npos &&
        wordAt(t, p + grouped, "입금"))
        return 1 + grouped + 6;
    std::size_t j = p;
    while (digitAt(t, j)) ++j;
    if (j > p && j - p <= 7 && wordAt(t, j, "입금")) return j - s + 6;
    return 0;
}

// The fourth branch: "- 금액 : ", a sign, a grouped figure or one to three
// digits, and the tail.
std::size_t labelAt(std::string_view t, std::size_t s) {
    if (!(s < t.size() && t[s] == '-' && blankAt(t, s + 1) && wordAt(t, s + 2, "금액") &&
          blankAt(t, s + 8) && s + 9 < t.size() && t[s + 9] == ':' && blankAt(t, s + 10)))
        return 0;
    auto figure = [&](std::size_t p) -> std::size_t {
        if (const std::size_t length = groupedAt(t, p)) return tailFrom(t, p + length);
        std::size_t j = p;
        while (j - p < 3 && digitAt(t, j)) ++j;
        return j > p ? tailFrom(t, j) : 0;
    };
    const std::size_t p = s + 11;
    if (p < t.size() && t[p] == '-')
        if (const std::size_t end = figure(p + 1)) return end - s;
    const std::size_t end = figure(p);
    return end ? end - s : 0;
}

// The length of the leftmost branch's match at s, or 0. The second branch
// never wins: where it matches, the first matches too. Each branch is
// tried only where its first characters are.
std::size_t matchAt(std::string_view t, std::size_t s) {
    const char c = t[s];
    const bool digitNext = digitAt(t, s + 1);
    if ((c >= '0' && c <= '9') || (c == '-' && digitNext) || c == '(' || c == 'K' || c == 'k')
        if (const std::size_t end = firstBranchAt(t, s)) return end - s;
    if (digitNext && blankAt(t, s))
        if (const std::size_t length = depositAt(t, s)) return length;
    if (c == '-') return labelAt(t, s);
    return 0;
}

}  // namespace

// One pass: the text is checked to hold only ASCII (no controls but the
// blanks) and Hangul syllables while the leftmost match is looked for.
// Every branch starts at an ASCII character, one byte here.
FirstAmount firstGroupedAmount(std::string_view t) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
    const std::size_t n = t.size();
    std::optional<std::string_view> found;
    for (std::size_t s = 0; s < n;) {
        const unsigned char b = bytes[s];
        if (b >= 0x80) {
            if (!fnd::text::hangulSyllableAt(bytes, s, n)) return {};
            s += 3;
            continue;
        }
        if ((b < 0x20 && !blankAt(t, s)) || b == 0x7F) return {};
        if (!found)
            if (const std::size_t length = matchAt(t, s)) found = t.substr(s, length);
        ++s;
    }
    return {true, found};
}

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

std::optional<Span> longerNumberAround(std::string_view t, std::size_t at, std::size_t length) {
    std::size_t end = at + length;
    while (digitAt(t, end)) ++end;
    std::size_t begin = at;
    while (begin > 0 && digitAt(t, begin - 1)) --begin;
    // An exponent: "e", "E", "e+" or "e-" after the digits (and a fraction)
    // of a number.
    std::size_t e = begin;
    if (e > 0 && (t[e - 1] == '+' || t[e - 1] == '-')) --e;
    if (e > 1 && (t[e - 1] == 'e' || t[e - 1] == 'E') && digitAt(t, e - 2)) {
        begin = e - 1;
        while (begin > 0 && (digitAt(t, begin - 1) || t[begin - 1] == '.' || t[begin - 1] == ','))
            --begin;
    }
    if (begin == at && end == at + length) return std::nullopt;
    return Span{begin, end};
}

}  // namespace smswonnumber
