#include "messages/parsers/SmsDates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/DateHelper.h"
#include "messages/SmsText.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace smsdate {

namespace {

constexpr int kReadLimit = 1000000;

fnd::DateComponents componentsOf(const Ymd& date) {
    fnd::DateComponents c;
    c.year = date.year;
    c.month = date.month;
    c.day = date.day;
    return c;
}

}  // namespace

// Reading the fields goes through the calendar; the day read is kept on
// the thread with the span of time it covers and the device settings it was
// read under, so most calls only compare the clock with that span.
Ymd today() {
    struct Kept {
        uint64_t generation = 0;
        fnd::Date from, until;
        Ymd day;
        bool valid = false;
    };
    thread_local Kept kept;
    const fnd::Date now = fnd::Date::now();
    const uint64_t generation = fnd::Device::generation();
    if (kept.valid && kept.generation == generation && kept.from <= now && now < kept.until)
        return kept.day;
    const Ymd day = fieldsOf(now);
    const auto from = startOfDay(day);
    const auto until = startOfDay({day.year, day.month, day.day + 1});
    kept.valid = from && until && *from <= now && now < *until;
    if (kept.valid) kept = {generation, *from, *until, day, true};
    return day;
}

int yearOf(int month, const Ymd& today) {
    return today.month < 3 && month > 4 ? today.year - 1 : today.year;
}

int readInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < kReadLimit) value = value * 10 + (text[i] - '0');
    if (value > kReadLimit) value = kReadLimit;
    return negative ? -value : value;
}

std::vector<int> readParts(std::string_view text, std::string_view separator) {
    std::vector<int> parts;
    for (const std::string& p : fnd::text::componentsSeparatedBy(text, separator))
        parts.push_back(readInt(p));
    return parts;
}

// Messages name few days: the start of each is kept per thread, with the
// device settings (time zone) it was built under.
std::optional<fnd::Date> startOfDay(const Ymd& date) {
    struct Slot {
        uint64_t generation = 0;
        Ymd day;
        std::optional<fnd::Date> start;
        bool used = false;
    };
    thread_local std::array<Slot, 512> slots;
    const uint64_t generation = fnd::Device::generation();
    const auto key = static_cast<unsigned>(date.year) * 372u +
                     static_cast<unsigned>(date.month) * 31u + static_cast<unsigned>(date.day);
    Slot& slot = slots[key % slots.size()];
    if (slot.used && slot.generation == generation && slot.day == date) return slot.start;
    const auto start = DateHelper::sharedCalendar().dateFromComponents(componentsOf(date));
    // Building may load the settings first and so move the generation.
    slot = {fnd::Device::generation(), date, start, generation == fnd::Device::generation()};
    return start;
}

std::optional<fnd::Date> exactDay(const Ymd& date) {
    auto built = startOfDay(date);
    if (!built || fieldsOf(*built) != date) return std::nullopt;
    return built;
}

fnd::Date startOfDayOrToday(const Ymd& date) {
    if (auto built = startOfDay(date)) return *built;
    return DateHelper::sharedCalendar().startOfDay(fnd::Date::now());
}

Ymd fieldsOf(fnd::Date date) {
    return {DateHelper::year(date), DateHelper::month(date), DateHelper::day(date)};
}

namespace {

bool isFieldLetter(char c) {
    return c == 'y' || c == 'M' || c == 'd';
}

// A format of digit fields only (yyyy, yy, MM, dd) and signs between them;
// three letters M or more name the month.
bool isNumericFormat(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
        if (!isFieldLetter(c)) return false;
        if (c == 'M' && i + 2 < format.size() && format[i + 1] == 'M' && format[i + 2] == 'M')
            return false;
    }
    return true;
}

// Reads the text by such a format: a year has exactly as many digits as
// letters (a two-digit year is a year of this century); a day or month has one or two digits, exactly two when
// another field follows without a sign; the signs must match and the day
// must be real.
std::optional<Ymd> parseDigits(std::string_view text, std::string_view format) {
    Ymd read{0, 0, 0};
    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size();) {
        const char c = format[f];
        if (!isFieldLetter(c)) {
            if (t >= text.size() || text[t] != c) return std::nullopt;
            ++t;
            ++f;
            continue;
        }
        std::size_t width = 0;
        while (f + width < format.size() && format[f + width] == c) ++width;
        f += width;
        const bool abutting = f < format.size() && isFieldLetter(format[f]);
        const std::size_t least = c == 'y' || abutting ? width : 1;
        const std::size_t most = c == 'y' || abutting ? width : 2;
        int value = 0;
        std::size_t digits = 0;
        while (digits < most && t < text.size() && text[t] >= '0' && text[t] <= '9') {
            value = value * 10 + (text[t++] - '0');
            ++digits;
        }
        if (digits < least) return std::nullopt;
        if (c == 'y') {
            if (width == 2) value += 2000;
            read.year = value;
        } else if (c == 'M') {
            read.month = value;
        } else {
            read.day = value;
        }
    }
    if (t != text.size() || !exactDay(read)) return std::nullopt;
    return read;
}

// Formatters are costly to make: one per locale and format, per thread,
// made again when the device settings change.
fnd::DateFormatter& formatterFor(const std::string& format, const std::string& locale) {
    struct Cache {
        uint64_t generation = 0;
        std::map<std::pair<std::string, std::string>, std::unique_ptr<fnd::DateFormatter>> made;
    };
    thread_local Cache cache;
    const uint64_t generation = fnd::Device::generation();
    if (cache.generation != generation) {
        cache.made.clear();
        cache.generation = generation;
    }
    auto& slot = cache.made[{locale, format}];
    if (!slot) {
        slot = std::make_unique<fnd::DateFormatter>();
        slot->setLocale(fnd::Locale(locale));
        slot->setDateFormat(format);
    }
    return *slot;
}

// The long and short month names of a locale as its formatter writes them,
// when all are ASCII letters (empty otherwise), per thread and device
// settings.
struct MonthNames {
    std::vector<std::string> longNames, shortNames;  // January first, lower-cased
};

// A table made from the device's locale data for one locale (month names
// as the formatter writes them), made once per locale and device: `make`
// fills it the first time.
template <typename Table, typename Make>
const Table& localeTable(const std::string& locale, Make&& make) {
    struct Made {
        uint64_t generation = 0;
        std::map<std::string, Table> tables;
    };
    thread_local Made made;
    const uint64_t generation = fnd::Device::generation();
    if (made.generation != generation) {
        made.tables.clear();
        made.generation = generation;
    }
    auto [it, inserted] = made.tables.try_emplace(locale);
    if (inserted) make(it->second);
    return it->second;
}

const MonthNames& monthNamesOf(const std::string& locale) {
    return localeTable<MonthNames>(locale, [&](MonthNames& table) {
        MonthNames names;
        bool ascii = true;
        for (int month = 1; month <= 12 && ascii; ++month) {
            const auto day = startOfDay({2000, month, 15});
            if (!day) {
                ascii = false;
                break;
            }
            for (const char* format : {"MMMM", "MMM"}) {
                std::string name = formatterFor(format, locale).stringFromDate(*day);
                for (char& c : name) {
                    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ascii = false;
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                }
                (format[3] == 'M' ? names.longNames : names.shortNames).push_back(name);
            }
        }
        if (ascii && !names.longNames.empty()) table = std::move(names);
    });
}

// "ddMMMyy" written as two digits, three ASCII letters and a year of four
// digits (1000 or later), read as the formatter reads it: month names
// without case, the long names tried before the short ones. Nothing for any
// other shape or a day the calendar does not have, which the formatter then
// reads.
std::optional<Ymd> dayMonthNameYear(std::string_view text, const std::string& locale) {
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    auto letter = [&](std::size_t i) {
        const char c = text[i];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (text.size() != 9 || !digit(0) || !digit(1) || !letter(2) || !letter(3) || !letter(4) ||
        !digit(5) || !digit(6) || !digit(7) || !digit(8))
        return std::nullopt;
    const MonthNames& names = monthNamesOf(locale);
    std::string word(text.substr(2, 3));
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    int month = 0;
    for (const auto* list : {&names.longNames, &names.shortNames}) {
        for (std::size_t m = 0; m < list->size() && month == 0; ++m)
            if ((*list)[m] == word) month = static_cast<int>(m) + 1;
        if (month) break;
    }
    // Some locales write a short name longer than three letters ("Sept" in
    // English of India) while banks still write three: a word that begins
    // exactly one long name names that month.
    for (std::size_t m = 0; m < names.longNames.size() && month == 0; ++m) {
        if (names.longNames[m].rfind(word, 0) != 0) continue;
        const bool unique = std::none_of(names.longNames.begin(), names.longNames.end(), [&](const std::string& other) {
            return &other != &names.longNames[m] && other.rfind(word, 0) == 0;
        });
        if (unique) month = static_cast<int>(m) + 1;
    }
    if (month == 0) return std::nullopt;
    const Ymd read{std::stoi(std::string(text.substr(5, 4))), month,
                   (text[0] - '0') * 10 + (text[1] - '0')};
    if (read.year < 1000 || !exactDay(read)) return std::nullopt;
    return read;
}

}  // namespace

std::optional<Ymd> parse(const std::string& text, const std::string& format,
                         const std::string& locale) {
    if (isNumericFormat(format)) return parseDigits(text, format);
    if (format == "ddMMMyy")
        if (auto read = dayMonthNameYear(text, locale)) return read;
    auto date = formatterFor(format, locale).dateFromString(text);
    if (!date) return std::nullopt;
    return fieldsOf(*date);
}

std::optional<Ymd> readWithDateWords(std::string_view text, std::string_view yearWord,
                                     std::string_view monthWord, std::string_view dayWord) {
    const std::size_t y = text.find(yearWord);
    if (y == std::string_view::npos) return std::nullopt;
    const std::size_t m = text.find(monthWord, y + yearWord.size());
    if (m == std::string_view::npos) return std::nullopt;
    const std::size_t d = text.find(dayWord, m + monthWord.size());
    if (d == std::string_view::npos) return std::nullopt;
    // The number just before each word.
    auto numberBefore = [&](std::size_t from, std::size_t to) {
        std::size_t start = to;
        while (start > from && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        return start == to ? -1 : readInt(text.substr(start, to - start));
    };
    const int year = numberBefore(0, y);
    const int month = numberBefore(y + yearWord.size(), m);
    const int day = numberBefore(m + monthWord.size(), d);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    return Ymd{year, month, day};
}

bool namesCompactDayIssuer(std::string_view text) {
    return smstext::containsAny(text, {"SC은행", "갤러리아카드"});
}

std::optional<CompactDay> compactIssuerDay(std::string_view text, const Ymd& today) {
    static const smstext::Pattern kCompactDay(
        R"re((\s[0-1][0-9][0-3][0-9]\s)|\](1)?[0-9]/[0-3][0-9]|\](1)?[0-9]/[1-9]|\s[1-9]/[1-3][0-9]\s|\s[1-9]/[1-9]\s)re");
    auto found = smstext::firstMatch(text, kCompactDay);
    if (!found) return std::nullopt;
    CompactDay out;
    out.rest = smstext::remove(text, *found);
    const std::string digits = smstext::removeWords(*found, {"]", " ", "\n"});
    auto pieces = fnd::text::componentsSeparatedBy(digits, "/");
    if (pieces.size() == 2) {
        out.date.month = readInt(pieces[0]);
        out.date.day = readInt(pieces[1]);
    } else {
        const int n = readInt(digits);
        out.date.month = n / 100;
        out.date.day = n % 100;
    }
    out.date.year = yearOf(out.date.month, today);
    return out;
}

namespace {

bool blankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The length of the match of each branch of kMonthDayPattern at `s`, tried
// in the pattern's order (the first branch that matches is taken, its
// optional parts as long as they go), or 0. Only the blanks below are
// blanks in such a text.
class MonthDayReader {
  public:
    explicit MonthDayReader(std::string_view text) : t_(text) {}

    std::size_t matchAt(std::size_t s) const {
        // [0-1][0-9]\/[0-3][0-9](일)?
        if (in(s, '0', '1') && digit(s + 1) && is(s + 2, '/') && in(s + 3, '0', '3') &&
            digit(s + 4))
            return word(s + 5, "일") ? 8 : 5;
        // [0-1][0-9]월[0-3][0-9]일
        if (in(s, '0', '1') && digit(s + 1) && word(s + 2, "월") && in(s + 5, '0', '3') &&
            digit(s + 6) && word(s + 7, "일"))
            return 10;
        // (\s)?[0-1][0-9]\.[0-3][0-9]\s, with the blank first if it can be
        if (blank(s) && pointDay(s + 1)) return 7;
        if (pointDay(s)) return 6;
        // \)[0-3][0-9]일
        if (is(s, ')') && in(s + 1, '0', '3') && digit(s + 2) && word(s + 3, "일")) return 6;
        // \s[1-9]\/[0-3][0-9]\s
        if (blank(s) && in(s + 1, '1', '9') && is(s + 2, '/') && in(s + 3, '0', '3') &&
            digit(s + 4) && blank(s + 5))
            return 6;
        return 0;
    }

  private:
    char at(std::size_t i) const { return i < t_.size() ? t_[i] : '\0'; }
    bool is(std::size_t i, char c) const { return at(i) == c; }
    bool in(std::size_t i, char lo, char hi) const { return at(i) >= lo && at(i) <= hi; }
    bool digit(std::size_t i) const { return in(i, '0', '9'); }
    bool blank(std::size_t i) const { return blankByte(at(i)); }
    bool word(std::size_t i, std::string_view w) const { return t_.compare(i, w.size(), w) == 0; }
    bool pointDay(std::size_t s) const {
        return in(s, '0', '1') && digit(s + 1) && is(s + 2, '.') && in(s + 3, '0', '3') &&
               digit(s + 4) && blank(s + 5);
    }

    std::string_view t_;
};

}  // namespace

// One pass: the text is checked to hold only ASCII (no controls but the
// blanks) and Hangul syllables while the matches are read. Every match
// starts at an ASCII character, one byte here.
std::optional<std::vector<std::string>> monthDayTexts(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const MonthDayReader reader(text);
    std::vector<std::string> out;
    for (std::size_t s = 0; s < n;) {
        const unsigned char b = bytes[s];
        if (b >= 0x80) {
            if (!fnd::text::hangulSyllableAt(bytes, s, n)) return std::nullopt;
            s += 3;
            continue;
        }
        const char c = static_cast<char>(b);
        if ((b < 0x20 && !blankByte(c)) || b == 0x7F) return std::nullopt;
        if (c == '0' || c == '1' || c == ')' || blankByte(c)) {
            if (const std::size_t length = reader.matchAt(s)) {
                out.emplace_back(text.substr(s, length));
                s += length;
                continue;
            }
        }
        ++s;
    }
    return out;
}

// ---- the date of a bank message

namespace {

bool digitAt(std::string_view t, std::size_t i) {
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

std::size_t digitRun(std::string_view t, std::size_t i) {
    std::size_t end = i;
    while (digitAt(t, end)) ++end;
    return end - i;
}

// The digits' value; a run too long for any date part reads as a value no
// date part has (outside input can be any length).
int numberAt(std::string_view t, std::size_t i, std::size_t n) {
    if (n > 8) return std::numeric_limits<int>::max();
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (t[i + k] - '0');
    return v;
}

bool realDay(const Ymd& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && exactDay(d).has_value();
}

int fullYear(int year, std::size_t digits) {
    return digits == 2 ? 2000 + year : year;
}

// A time ("14:22") after optional blanks at i.
bool timeAt(std::string_view t, std::size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    const std::size_t h = digitRun(t, i);
    return h >= 1 && h <= 2 && i + h < t.size() && t[i + h] == ':' && digitRun(t, i + h + 1) == 2;
}

struct Candidate {
    std::size_t at = 0, length = 0;
    Ymd date;
    bool withYear = false;
    bool real = true;  // names a day of the calendar
};

// A numeric date starting at i (a digit that does not continue a number).
std::optional<Candidate> numericAt(std::string_view t, std::size_t i, const DateStyle& style,
                                   const Ymd& today) {
    const std::size_t n1 = digitRun(t, i);
    if (n1 == 0 || n1 == 3 || n1 > 4) return std::nullopt;
    const std::size_t s1 = i + n1;
    if (s1 >= t.size()) return std::nullopt;
    const char sep = t[s1];
    if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
    const std::size_t n2 = digitRun(t, s1 + 1);
    if (n2 == 0 || n2 > 2) return std::nullopt;
    const std::size_t s2 = s1 + 1 + n2;
    const int a = numberAt(t, i, n1), b = numberAt(t, s1 + 1, n2);
    // A sign and a digit after the text make it part of a longer number.
    auto continues = [&](std::size_t end) {
        if (digitAt(t, end)) return true;
        return end + 1 < t.size() && (t[end] == '.' || t[end] == ',' || t[end] == '/' || t[end] == '-') &&
               digitAt(t, end + 1);
    };
    if (s2 < t.size() && t[s2] == sep && digitAt(t, s2 + 1)) {
        const std::size_t n3 = digitRun(t, s2 + 1);
        const std::size_t end = s2 + 1 + n3;
        if (continues(end)) return std::nullopt;
        const int c = numberAt(t, s2 + 1, n3);
        Candidate out{i, end - i, {}, true};
        out.real = false;
        if (n1 == 4) {
            if (n3 > 2) return std::nullopt;
            out.date = {a, b, c};
            out.real = realDay(out.date);
            return out;
        }
        if (n3 != 2 && n3 != 4) return std::nullopt;
        const int year = fullYear(c, n3);
        const Ymd dayFirst{year, b, a}, monthFirst{year, a, b};
        const bool dayFirstStyle = style.order == DayOrder::DayFirst;
        for (const Ymd& d : {dayFirstStyle ? dayFirst : monthFirst, dayFirstStyle ? monthFirst : dayFirst})
            if (realDay(d)) {
                out.date = d;
                out.real = true;
                return out;
            }
        // A two-digit year written first ("24-03-15").
        if (n1 == 2 && n3 == 2 && realDay({2000 + a, b, c})) {
            out.date = {2000 + a, b, c};
            out.real = true;
        }
        return out;
    }
    if (n1 > 2 || continues(s2)) return std::nullopt;
    // A pair without a year: slashed, or dotted with a time after it.
    if (sep == '-' || (sep == '.' && !timeAt(t, s2))) return std::nullopt;
    const bool dayFirstStyle = style.order == DayOrder::DayFirst;
    const int dayFirstMonth = b, monthFirstMonth = a;
    for (bool dayFirst : {dayFirstStyle, !dayFirstStyle}) {
        const int month = dayFirst ? dayFirstMonth : monthFirstMonth;
        const int day = dayFirst ? a : b;
        const Ymd d{yearOf(month, today), month, day};
        if (realDay(d)) return Candidate{i, s2 - i, d, false};
    }
    return Candidate{i, s2 - i, {}, false, false};
}

// Month names of a locale and of English, lower-cased without dots, with
// the month they name; per thread and device settings.
struct MonthWord {
    std::string word;
    int month = 0;
    bool full = false;
};

const std::vector<MonthWord>& monthWordsOf(const std::string& locale) {
    return localeTable<std::vector<MonthWord>>(locale, [&](std::vector<MonthWord>& words) {
        auto add = [&](std::string name, int month, bool full) {
            name = fnd::text::lowercase(name);
            std::erase(name, '.');
            if (name.empty()) return;
            for (unsigned char c : name)
                if (c == ' ' || (c >= '0' && c <= '9')) return;
            for (const MonthWord& w : words)
                if (w.word == name) return;
            words.push_back({name, month, full});
        };
        for (const std::string& loc : {locale, std::string("en_US")}) {
            for (int month = 1; month <= 12; ++month) {
                const auto day = startOfDay({2000, month, 15});
                if (!day) continue;
                for (const char* format : {"MMMM", "LLLL", "MMM", "LLL"})
                    add(formatterFor(format, loc).stringFromDate(*day), month,
                        format[3] == 'M' || format[3] == 'L');
            }
        }
        add("sept", 9, false);
    });
}

// The byte length of a letter at i (ASCII or a two-byte UTF-8 letter), 0
// for anything else.
std::size_t letterAt(std::string_view t, std::size_t i) {
    if (i >= t.size()) return 0;
    const auto b = static_cast<unsigned char>(t[i]);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return 1;
    if (b >= 0xC2 && b <= 0xDF && i + 1 < t.size() &&
        (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80)
        return 2;
    return 0;
}

// The month a word names: a name as written, or the beginning (three
// letters or more) of exactly one full name.
int monthOfWord(const std::string& lowered, const std::vector<MonthWord>& words) {
    for (const MonthWord& w : words)
        if (w.word == lowered) return w.month;
    if (fnd::text::length(lowered) < 3) return 0;
    int found = 0;
    for (const MonthWord& w : words) {
        if (!w.full || w.word.rfind(lowered, 0) != 0) continue;
        if (found && found != w.month) return 0;
        found = w.month;
    }
    return found;
}

bool dateGap(char c) {
    return c == ' ' || c == '-' || c == '.' || c == ',' || c == '/';
}

// The date around a month name that spans [from, to).
std::optional<Candidate> aroundMonthName(std::string_view t, std::size_t from, std::size_t to,
                                         int month, const Ymd& today) {
    // Blanks, signs and a "de" between the fields ("15 de marzo de 2024").
    auto skipBack = [&](std::size_t i) {
        while (i > 0 && dateGap(t[i - 1])) --i;
        if (i >= 2 && (t.compare(i - 2, 2, "de") == 0 || t.compare(i - 2, 2, "DE") == 0) &&
            (i == 2 || dateGap(t[i - 3])) && i != from) {
            i -= 2;
            while (i > 0 && dateGap(t[i - 1])) --i;
        }
        return i;
    };
    auto skipForward = [&](std::size_t i) {
        while (i < t.size() && dateGap(t[i])) ++i;
        if (t.compare(i, 3, "de ") == 0 || t.compare(i, 3, "DE ") == 0) {
            i += 2;
            while (i < t.size() && dateGap(t[i])) ++i;
        }
        return i;
    };
    auto plainNumberEnd = [&](std::size_t end) {
        return !digitAt(t, end) && !(end < t.size() && t[end] == ':');
    };
    Candidate out;
    // Day before the name.
    std::size_t dayEnd = skipBack(from);
    // An ordinal day ("5th").
    for (std::string_view suffix : {"th", "st", "nd", "rd"})
        if (dayEnd >= 3 && t.compare(dayEnd - 2, 2, suffix) == 0 && digitAt(t, dayEnd - 3)) dayEnd -= 2;
    std::size_t dayStart = dayEnd;
    while (dayStart > 0 && digitAt(t, dayStart - 1)) --dayStart;
    const std::size_t dayDigits = dayEnd - dayStart;
    const bool dayBefore = dayDigits >= 1 && dayDigits <= 2 &&
                           (dayStart == 0 || (!letterAt(t, dayStart - 1) && t[dayStart - 1] != '.' &&
                                              t[dayStart - 1] != ','));
    const std::size_t after = skipForward(to);
    const std::size_t afterDigits = digitRun(t, after);
    if (dayBefore) {
        out.at = dayStart;
        out.date = {0, month, numberAt(t, dayStart, dayDigits)};
        out.length = to - dayStart;
        if ((afterDigits == 4 || afterDigits == 2) && plainNumberEnd(after + afterDigits)) {
            out.date.year = fullYear(numberAt(t, after, afterDigits), afterDigits);
            out.length = after + afterDigits - dayStart;
            out.withYear = true;
        } else {
            out.date.year = yearOf(month, today);
        }
        if (realDay(out.date)) return out;
        out = Candidate{};
    }
    // Day after the name, then maybe a year.
    if (afterDigits < 1 || afterDigits > 2 || !plainNumberEnd(after + afterDigits)) return std::nullopt;
    out.at = from;
    out.date = {yearOf(month, today), month, numberAt(t, after, afterDigits)};
    out.length = after + afterDigits - from;
    std::size_t y = after + afterDigits;
    if (t.compare(y, 2, "th") == 0 || t.compare(y, 2, "st") == 0 || t.compare(y, 2, "nd") == 0 ||
        t.compare(y, 2, "rd") == 0)
        y += 2;
    std::size_t yearAt = y;
    while (yearAt < t.size() && (t[yearAt] == ' ' || t[yearAt] == ',')) ++yearAt;
    if (yearAt > y && digitRun(t, yearAt) == 4 && plainNumberEnd(yearAt + 4)) {
        out.date.year = numberAt(t, yearAt, 4);
        out.length = yearAt + 4 - from;
        out.withYear = true;
    }
    return realDay(out.date) ? std::optional(out) : std::nullopt;
}

// Year, month and day words: "2024年3月5日", "3月5日", "2024년 3월 5일".
std::optional<Candidate> dateWordsAt(std::string_view t, std::size_t monthWord, std::size_t wordLength,
                                     std::string_view yearWord, std::string_view dayWord) {
    std::size_t mEnd = monthWord;
    while (mEnd > 0 && t[mEnd - 1] == ' ') --mEnd;
    std::size_t mStart = mEnd;
    while (mStart > 0 && digitAt(t, mStart - 1)) --mStart;
    if (mEnd - mStart < 1 || mEnd - mStart > 2) return std::nullopt;
    std::size_t d = monthWord + wordLength;
    while (d < t.size() && t[d] == ' ') ++d;
    const std::size_t dDigits = digitRun(t, d);
    if (dDigits < 1 || dDigits > 2 || t.compare(d + dDigits, dayWord.size(), dayWord) != 0)
        return std::nullopt;
    Candidate out;
    out.at = mStart;
    out.length = d + dDigits + dayWord.size() - mStart;
    out.date = {0, numberAt(t, mStart, mEnd - mStart), numberAt(t, d, dDigits)};
    std::size_t y = mStart;
    while (y > 0 && t[y - 1] == ' ') --y;
    if (y >= yearWord.size() && t.compare(y - yearWord.size(), yearWord.size(), yearWord) == 0) {
        std::size_t yEnd = y - yearWord.size();
        std::size_t yStart = yEnd;
        while (yStart > 0 && digitAt(t, yStart - 1)) --yStart;
        if (yEnd - yStart == 4 || yEnd - yStart == 2) {
            out.date.year = fullYear(numberAt(t, yStart, yEnd - yStart), yEnd - yStart);
            out.length += out.at - yStart;
            out.at = yStart;
            out.withYear = true;
        }
    }
    return out;
}

}  // namespace

std::optional<FoundDate> findDate(std::string_view text, const DateStyle& style, const Ymd& today) {
    return findDates(text, style, today).decided;
}

FoundDates findDates(std::string_view text, const DateStyle& style, const Ymd& today) {
    std::vector<Candidate> found;
    const std::vector<MonthWord>& words = monthWordsOf(style.locale ? style.locale : "en");
    for (std::size_t i = 0; i < text.size();) {
        if (digitAt(text, i)) {
            // A digit that continues a number or a word ("XX1234") starts no date.
            const bool continuesNumber =
                i > 0 && (digitAt(text, i - 1) ||
                          ((text[i - 1] == '.' || text[i - 1] == ',') && i > 1 && digitAt(text, i - 2)));
            if (!continuesNumber)
                if (auto c = numericAt(text, i, style, today)) {
                    found.push_back(*c);
                    i = c->at + c->length;
                    continue;
                }
            i += digitRun(text, i);
            continue;
        }
        if (const std::size_t first = letterAt(text, i)) {
            std::size_t end = i + first;
            while (const std::size_t more = letterAt(text, end)) end += more;
            const int month = monthOfWord(fnd::text::lowercase(text.substr(i, end - i)), words);
            if (month && (i == 0 || !letterAt(text, i - 1)))
                if (auto c = aroundMonthName(text, i, end, month, today)) {
                    found.push_back(*c);
                    i = std::max(end, c->at + c->length);
                    continue;
                }
            i = end;
            continue;
        }
        for (const auto& [monthWord, yearWord, dayWord] :
             {std::tuple<std::string_view, std::string_view, std::string_view>{"月", "年", "日"},
              {"월", "년", "일"}})
            if (text.compare(i, monthWord.size(), monthWord) == 0)
                if (auto c = dateWordsAt(text, i, monthWord.size(), yearWord, dayWord)) {
                    if (!c->withYear) c->date.year = yearOf(c->date.month, today);
                    if (realDay(c->date)) found.push_back(*c);
                }
        ++i;
    }
    FoundDates out;
    const Candidate* best = nullptr;
    for (bool withYear : {true, false}) {
        for (const Candidate& c : found)
            if (c.real && c.withYear == withYear && (!best || style.lastDecides)) best = &c;
        if (best) break;
    }
    for (const Candidate& c : found) out.texts.emplace_back(c.at, c.length);
    if (best) {
        out.decided = FoundDate{best->at, best->length, best->date};
        out.decidedWithYear = best->withYear;
    }
    return out;
}

}  // namespace smsdate
