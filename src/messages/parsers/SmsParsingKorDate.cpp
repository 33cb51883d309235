#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsDates.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

using smsdate::Ymd;

enum class Order { yyyyMMdd, ddMMyyyy, MMddyyyy, ddMMyy, yyMMdd, Md, MMdd };

int readInt(std::string_view text) {
    return fnd::text::intValue(text);
}

// Years written with two digits (or fewer) are of this century.
int fullYear(int year) {
    return year <= 998 ? year + 2000 : year;
}

// How many years past the current one a message may be dated.
constexpr int kYearsAhead = 5;

bool asciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool dateSeparator(char c) {
    return c == '-' || c == '/' || c == '.';
}

bool holdsAt(std::string_view w, std::size_t i, std::string_view word) {
    return w.compare(i, word.size(), word) == 0;
}

// Which date forms a text can hold, read in one pass over its bytes. The
// forms below are written with ASCII digits ([0-9]), ASCII separators and
// Hangul syllables, so a text without the bytes a form needs holds no match
// of it, whatever else it holds: an ill-formed byte reads as U+FFFD, never
// as a digit or a sign, and no character folds to one.
struct DateShapes {
    bool fullDate = false;   // "2ddd", then a separator or "년"
    bool longYear = false;   // "dd", a separator, "dd", a separator, "20dd"
    bool twoFields = false;  // "dd", a separator, one or two digits, a separator
    bool monthDay = false;   // a digit, "/" or "." or "월", a digit; or ")dd일"
    bool slash = false;      // a digit, "/", a digit
    bool slashDay = false;   // "/", one or two digits, "일"
    bool anySlash = false;   // "/" anywhere
    bool anyDay = false;     // "일" anywhere
};

DateShapes shapesOf(std::string_view w) {
    DateShapes s;
    const std::size_t n = w.size();
    // Bytes past the end read as 0, which is no digit, sign or syllable.
    auto at = [&](std::size_t i) { return i < n ? w[i] : '\0'; };
    auto digit = [&](std::size_t i) { return asciiDigit(at(i)); };
    auto separator = [&](std::size_t i) { return dateSeparator(at(i)); };
    // Only digits, "/", ")" and the lead byte of 월 and 일 begin a form.
    static constexpr auto kStarts = [] {
        std::array<bool, 256> starts{};
        for (unsigned char c : std::string_view("0123456789/)\xEC")) starts[c] = true;
        return starts;
    }();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = w[i];
        if (!kStarts[static_cast<unsigned char>(c)]) continue;
        if (asciiDigit(c)) {
            const char next = at(i + 1);
            if (next == '/' || next == '.') {
                if (digit(i + 2)) {
                    s.monthDay = true;
                    if (next == '/') s.slash = true;
                }
            } else if (next == '\xEC') {
                if (holdsAt(w, i + 1, "월") && digit(i + 4)) s.monthDay = true;
            } else if (asciiDigit(next)) {
                if (separator(i + 2) && digit(i + 3)) {
                    if (separator(i + 4) || (digit(i + 4) && separator(i + 5))) s.twoFields = true;
                    if (digit(i + 4) && separator(i + 5) && at(i + 6) == '2' && at(i + 7) == '0' &&
                        digit(i + 8) && digit(i + 9))
                        s.longYear = true;
                }
                if (c == '2' && digit(i + 2) && digit(i + 3) &&
                    (separator(i + 4) || holdsAt(w, i + 4, "년")))
                    s.fullDate = true;
            }
        } else if (c == '/') {
            s.anySlash = true;
            if (digit(i + 1) &&
                (holdsAt(w, i + 2, "일") || (digit(i + 2) && holdsAt(w, i + 3, "일"))))
                s.slashDay = true;
        } else if (c == ')') {
            if (digit(i + 1) && digit(i + 2) && holdsAt(w, i + 3, "일")) s.monthDay = true;
        } else if (c == '\xEC' && holdsAt(w, i, "일")) {
            s.anyDay = true;
        }
    }
    return s;
}

// Whether the text may hold a day after its month written with any
// script's digits ("\d/\d일"). Outside ASCII and Hangul a digit may be
// another script's, so such a text may whenever it holds "/" and "일".
bool mayHoldSlashDay(std::string_view w, const DateShapes& s) {
    if (!s.anySlash || !s.anyDay) return false;
    return s.slashDay || !SmsWordGate::plainText(w);
}

// A month and day written "3/5일" is written " 03/05 ", as the patterns
// expect it.
std::string normaliseDayForm(std::string w, const DateShapes& shapes) {
    static const Pattern kDayForm(R"re((0|1)?[1-9]\/([1-3])?[0-9]일)re");
    if (!shapes.slashDay) return w;
    if (auto s = smstext::firstMatch(w, kDayForm)) {
        std::string day = remove(*s, "일");
        auto parts = fnd::text::componentsSeparatedBy(day, "/");
        if (parts.size() == 2) {
            for (auto& p : parts)
                if (fnd::text::length(p) == 1) p = "0" + p;
            day = parts[0] + "/" + parts[1];
        }
        w = smstext::replace(w, *s, " " + day + " ");
    }
    return w;
}

// The date texts of the first pattern that matches, and the order of their
// fields; a loose month-day form when none does.
struct DateTexts {
    Order order = Order::Md;
    std::vector<std::string> texts;
    bool plainText = false;  // the text holds only ASCII and Hangul syllables
};

// Each form is looked for only where the text holds its figures; the
// region is read only when a short form with a year can be there.
template <typename IsUs>
DateTexts findDateTexts(const std::string& w, const DateShapes& shapes, IsUs isUs) {
    static const Pattern kFullDate(
        R"re([2][0-9][0-9][0-9](\-|\/|\.)(\s)?[0-1]?[0-9](\-|\/|\.)(\s)?[0-3]?[0-9](\-|\/|\.)?|[2][0-9][0-9][0-9]년(\s)?[0-1]?[0-9]월(\s)?[0-3]?[0-9]일)re");
    static const Pattern kDayFirst(
        R"re(\s[0-3][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[2][0][0-9][0-9])re");
    static const Pattern kMonthFirst(
        R"re(\s[0-1][0-9](\-|\/|\.)[0-3][0-9](\-|\/|\.)[2][0][0-9][0-9])re");
    static const Pattern kShortDayFirst(
        R"re((AM|PM)?\s[0-3][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[0-9][0-9])re");
    static const Pattern kShortYearFirst(
        R"re((\s|^\d\*)[0-9][0-9](\-|\/|\.)([0-1])?[0-9](\-|\/|\.)([0-3])?[0-9]|[0-9][0-9](\-|\/|\.)([0-1])?[0-9](\-|\/|\.)([0-3])?[0-9](\s|^\d\*))re");
    static const Pattern kMonthDayWithDay(R"re([1]?\d{1}\/\d{1,2}일)re");
    static const Pattern kMonthDay(smsdate::kMonthDayPattern);
    static const Pattern kLooseMonthDay(R"re(\s?(1)?[0-9]\/([1-3])?[0-9]\s)re");
    DateTexts found;
    auto take = [&](std::vector<std::string> texts, Order tag) {
        found.texts = std::move(texts);
        if (found.texts.empty()) return false;
        found.order = tag;
        return true;
    };
    auto tryForm = [&](const Pattern& pattern, Order tag) {
        return take(smstext::allMatches(w, pattern), tag);
    };
    // The common form is read on the bytes where it can be.
    auto tryMonthDay = [&] {
        auto texts = smsdate::monthDayTexts(w);
        if (!texts) return tryForm(kMonthDay, Order::MMdd);
        found.plainText = true;
        return take(std::move(*texts), Order::MMdd);
    };
    const bool matched = (shapes.fullDate && tryForm(kFullDate, Order::yyyyMMdd)) ||
                         (shapes.longYear && tryForm(kDayFirst, Order::ddMMyyyy)) ||
                         (shapes.longYear && tryForm(kMonthFirst, Order::MMddyyyy)) ||
                         (shapes.twoFields && (isUs() ? tryForm(kShortDayFirst, Order::ddMMyy)
                                                      : tryForm(kShortYearFirst, Order::yyMMdd))) ||
                         (mayHoldSlashDay(w, shapes) && tryForm(kMonthDayWithDay, Order::Md)) ||
                         (shapes.monthDay && tryMonthDay());
    if (!matched && shapes.slash) found.texts = smstext::allMatches(w, kLooseMonthDay);
    // A day written after its month-day text ("일") belongs before it.
    if (found.texts.size() == 2 && contains(found.texts[1], "일"))
        std::swap(found.texts[0], found.texts[1]);
    return found;
}

// Each date text leaves the message, with the weekday written after it.
std::string removeDateTexts(std::string w, const DateTexts& found) {
    auto cut = [&](std::string_view word) {
        if (found.plainText)
            smstext::replaceBytesIn(w, word);
        else
            w = remove(w, word);
    };
    for (const std::string& x : found.texts) {
        // Each weekday begins with "(": without x and "(" there is none.
        const std::string open = x + "(";
        if (found.plainText ? w.find(open) != std::string::npos : contains(w, open))
            for (const char* weekday : {"(월)", "(화)", "(수)", "(목)", "(금)", "(토)", "(일)"})
                cut(x + weekday);
        cut(x);
    }
    return w;
}

// Reads the first date text into the fields, by its separators and then by
// the order of its fields.
void readDateText(const std::string& found, Order order, Ymd& v, const Ymd& today) {
    // The common "MM/dd" gives its two fields as written, as the general
    // reading below does.
    if (order == Order::MMdd && found.size() == 5 && found[2] == '/' && asciiDigit(found[0]) &&
        asciiDigit(found[1]) && asciiDigit(found[3]) && asciiDigit(found[4])) {
        v.month = (found[0] - '0') * 10 + (found[1] - '0');
        v.day = (found[3] - '0') * 10 + (found[4] - '0');
        v.year = smsdate::yearOf(v.month, today);
        return;
    }
    const std::string z = remove(found, " ");
    std::vector<int> parts;
    auto readParts = [&](const std::string& s, std::string_view sep) {
        for (const auto& p : fnd::text::componentsSeparatedBy(s, sep)) parts.push_back(readInt(p));
    };
    if (contains(z, "/")) {
        const std::string trimmed = NSStringEasy::checkLastStringRemove(z, "/");
        auto pieces = fnd::text::componentsSeparatedBy(trimmed, "/");
        v.month = readInt(pieces[0]);
        if (pieces.size() > 1) v.day = readInt(remove(pieces[1], "일"));
        v.year = smsdate::yearOf(v.month, today);
        readParts(trimmed, "/");
    } else if (contains(z, "-")) {
        // A closing separator would read as a fourth part and shift the
        // fields (year taken for month), as it would after "/" or ".".
        readParts(NSStringEasy::checkLastStringRemove(z, "-"), "-");
    } else if (containsAll(z, {"년", "월", "일"})) {
        // A text that reads as no date keeps today's values.
        if (auto date = DateHelper::dateFromString(z, "yyyy년MM월dd일")) {
            v.year = DateHelper::year(*date);
            v.month = DateHelper::month(*date);
            v.day = DateHelper::day(*date);
        }
    } else if (containsAll(z, {"월", "일"})) {
        auto pieces = fnd::text::componentsSeparatedBy(z, "월");
        v.month = readInt(pieces[0]);
        v.day = readInt(remove(pieces[1], "일"));
    } else if (contains(z, "일")) {
        v.day = readInt(smstext::removeWords(z, {")", "일"}));
    } else {
        readParts(NSStringEasy::checkLastStringRemove(z, "."), ".");
    }

    const bool longText = fnd::text::length(z) > 4;
    switch (order) {
        case Order::yyyyMMdd:
        case Order::MMdd:
        case Order::yyMMdd:
            if (parts.size() == 3 && longText) {
                v.year = fullYear(parts[0]);
                v.month = parts[1];
                v.day = parts[2];
            } else if (parts.size() >= 2 && longText) {
                v.month = parts[0];
                v.day = parts[1];
                v.year = smsdate::yearOf(v.month, today);
            }
            break;
        case Order::ddMMyyyy:
        case Order::ddMMyy:
            if (parts.size() >= 3) {
                v.day = parts[0];
                v.month = parts[1];
                v.year = fullYear(parts[2]);
            }
            break;
        case Order::MMddyyyy:
            if (parts.size() >= 3) {
                v.month = parts[0];
                v.day = parts[1];
                v.year = parts[2];
            }
            break;
        case Order::Md:
            if (parts.size() >= 2) {
                v.month = parts[0];
                v.day = parts[1];
            }
            break;
    }
}

}  // namespace

std::string SmsParsingKor::dateFilter(std::string_view text) {
    const std::string_view original = text;
    DateShapes shapes = shapesOf(original);
    std::string w(original);
    // Only a day after its month is written anew.
    if (shapes.slashDay) {
        w = normaliseDayForm(std::move(w), shapes);
        if (w != original) shapes = shapesOf(w);
    }
    const Ymd today = smsdate::today();
    Ymd v = today;

    const DateTexts found = findDateTexts(w, shapes, [this] { return isUsRegion(); });
    w = removeDateTexts(std::move(w), found);
    if (!found.texts.empty()) readDateText(found.texts.front(), found.order, v, today);

    if (v == today && smsdate::namesCompactDayIssuer(w)) {
        if (auto compact = smsdate::compactIssuerDay(original, today)) {
            w = compact->rest;
            v = compact->date;
        }
    }

    auto date = smsdate::startOfDay({std::min(v.year, today.year + kYearsAhead), v.month, v.day});
    dpDate_ = date ? *date : DateHelper::sharedCalendar().startOfDay(fnd::Date::now());
    return w;
}
