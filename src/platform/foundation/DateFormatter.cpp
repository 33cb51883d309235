/*
 * Turns dates into text and back through one ICU SimpleDateFormat per formatter. The setters
 * record locale, zone, pattern and calendar choices in Impl, and the ICU object is built from them
 * when a formatting, parsing or weekday call first needs it. Later changes either update that
 * object in place (pattern, zone, leniency) or drop it to be rebuilt (locale, calendar). Patterns
 * come from the caller, from a pair of styles or from a field template; template results are
 * cached for the whole process.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/DateIcu.h"
#include "platform/foundation/Log.h"

namespace fnd {

namespace {

icu::DateFormat::EStyle icuStyle(DateStyle style) {
    switch (style) {
        case DateStyle::None:
            return icu::DateFormat::kNone;
        case DateStyle::Short:
            return icu::DateFormat::kShort;
        case DateStyle::Medium:
            return icu::DateFormat::kMedium;
        case DateStyle::Long:
            return icu::DateFormat::kLong;
        case DateStyle::Full:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Builds a throwaway ICU format for both styles and reads its pattern back. The two styles go in
// together because the locale also decides how the date and time parts are joined.
std::string patternForStyles(DateStyle date, DateStyle time, const Locale& locale) {
    if (date == DateStyle::None && time == DateStyle::None) return "";
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icuStyle(date), icuStyle(time), icu_date::gregorianLocale(locale.identifier())));
    // A null format casts to null as well, so a failed creation also ends in the empty pattern.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return "";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return icu_date::toUtf8(pattern);
}

// Pattern generators are costly to build; one per locale lives for the
// process, behind a lock because any thread may format.
std::string bestPattern(const std::string& templateText, const std::string& localeId) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    static std::map<std::pair<std::string, std::string>, std::string> patterns;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(localeId, templateText);
    if (auto found = patterns.find(key); found != patterns.end()) return found->second;
    auto& generator = generators[localeId];
    if (!generator) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(
            icu_date::gregorianLocale(localeId), status));
        if (U_FAILURE(status)) {
            Log::error("DateFormatter",
                       std::string("no pattern generator: ") + u_errorName(status));
            // Leaves the locale's slot empty, so the next call tries to build the generator again;
            // the template returned here is not cached either.
            generator.reset();
            return templateText;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // The option makes ICU keep the hour, minute and second widths asked for in the template,
    // instead of putting the locale's usual widths in their place.
    icu::UnicodeString pattern = generator->getBestPattern(icu_date::fromUtf8(templateText),
                                                           UDATPG_MATCH_ALL_FIELDS_LENGTH, status);
    std::string result = U_SUCCESS(status) ? icu_date::toUtf8(pattern) : templateText;
    patterns.emplace(key, result);
    return result;
}

}  // namespace

struct DateFormatter::Impl {
    Impl() = default;
    // These initialisers replace the default ones below, so Locale::current() and
    // TimeZone::current() are not called on this path.
    Impl(Locale l, TimeZone z) : locale(std::move(l)), timeZone(std::move(z)) {}

    Locale locale = Locale::current();
    TimeZone timeZone = TimeZone::current();
    // Unset until setCalendar; meanwhile the week rules ICU has for the locale apply.
    std::optional<int> firstWeekday;
    std::optional<int> minimumDays;
    bool lenient = false;
    std::string pattern;
    DateStyle dateStyle = DateStyle::None;
    DateStyle timeStyle = DateStyle::None;
    // Tells setLocale whether the pattern was derived from the styles and must be derived again
    // for a new locale.
    bool fromStyles = false;
    // Built on first use and kept while only the pattern or zone changes.
    mutable std::unique_ptr<icu::SimpleDateFormat> format;

    // Returns the cached ICU format, building it if needed; Impl keeps ownership. A pattern ICU
    // rejects gives null and caches nothing, so each later call tries again.
    icu::SimpleDateFormat* icuFormat() const {
        if (format) return format.get();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale = icu_date::gregorianLocale(locale.identifier());
        auto made =
            std::make_unique<icu::SimpleDateFormat>(icu_date::fromUtf8(pattern), icuLocale, status);
        if (U_FAILURE(status)) {
            Log::error("DateFormatter",
                       std::string("bad pattern \"") + pattern + "\": " + u_errorName(status));
            return nullptr;
        }
        status = U_ZERO_ERROR;
        // The calendar's constructor takes ownership of the zone, hence the release.
        auto calendar = std::make_unique<icu::GregorianCalendar>(
            icu_date::zone(timeZone.identifier()).release(), icuLocale, status);
        if (U_SUCCESS(status)) {
            if (firstWeekday) {
                // Cast without conversion, so the stored number must already follow ICU's
                // numbering, from Sunday = 1 to Saturday = 7.
                calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
            }
            if (minimumDays)
                calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*minimumDays));
            made->adoptCalendar(calendar.release());
        }
        // Must come after adoptCalendar: leniency is handed on to the calendar the format holds at
        // that moment, and a calendar adopted later would bring its own setting.
        made->setLenient(lenient);
        format = std::move(made);
        return format.get();
    }

    // With no format built yet there is nothing to update; icuFormat will read the stored pattern.
    void applyPattern() {
        if (format) format->applyPattern(icu_date::fromUtf8(pattern));
    }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::DateFormatter(const Locale& locale, const TimeZone& timeZone)
    : impl_(std::make_unique<Impl>(locale, timeZone)) {}
// The destructor and moves are defined here, where Impl is complete, as unique_ptr needs the full
// type to delete it.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

// Clearing fromStyles makes this pattern survive a later setLocale, which then changes only the
// language and symbols used with it.
void DateFormatter::setDateFormat(const std::string& pattern) {
    impl_->fromStyles = false;
    impl_->pattern = pattern;
    impl_->applyPattern();
}

const std::string& DateFormatter::dateFormat() const {
    return impl_->pattern;
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& templateText) {
    setDateFormat(dateFormatFromTemplate(templateText, impl_->locale));
}

std::string DateFormatter::dateFormatFromTemplate(const std::string& templateText,
                                                  const Locale& locale) {
    return bestPattern(templateText, locale.identifier());
}

// Combines the new date style with the time style already stored, so the two setters may be called
// in either order. A pattern set by hand is discarded.
void DateFormatter::setDateStyle(DateStyle style) {
    impl_->dateStyle = style;
    impl_->fromStyles = true;
    impl_->pattern = patternForStyles(impl_->dateStyle, impl_->timeStyle, impl_->locale);
    impl_->applyPattern();
}

void DateFormatter::setTimeStyle(DateStyle style) {
    impl_->timeStyle = style;
    impl_->fromStyles = true;
    impl_->pattern = patternForStyles(impl_->dateStyle, impl_->timeStyle, impl_->locale);
    impl_->applyPattern();
}

const Locale& DateFormatter::locale() const {
    return impl_->locale;
}

void DateFormatter::setLocale(const Locale& locale) {
    if (locale == impl_->locale) return;
    impl_->locale = locale;
    if (impl_->fromStyles) {
        impl_->pattern = patternForStyles(impl_->dateStyle, impl_->timeStyle, locale);
    }
    // ICU binds the symbols to the locale at construction, so the format must be rebuilt even when
    // the pattern text stays the same.
    impl_->format.reset();
}

const TimeZone& DateFormatter::timeZone() const {
    return impl_->timeZone;
}

void DateFormatter::setTimeZone(const TimeZone& timeZone) {
    impl_->timeZone = timeZone;
    if (impl_->format)
        impl_->format->adoptTimeZone(icu_date::zone(timeZone.identifier()).release());
}

void DateFormatter::setCalendar(const Calendar& calendar) {
    impl_->firstWeekday = calendar.firstWeekday();
    impl_->minimumDays = calendar.minimumDaysInFirstWeek();
    // Week rules are applied only while icuFormat builds the calendar, so an existing format has
    // to go.
    impl_->format.reset();
}

void DateFormatter::setLenient(bool lenient) {
    impl_->lenient = lenient;
    if (impl_->format) impl_->format->setLenient(lenient);
}

std::string DateFormatter::stringFromDate(Date date) const {
    if (impl_->pattern.empty()) return "";
    icu::SimpleDateFormat* format = impl_->icuFormat();
    if (!format) return "";
    icu::UnicodeString text;
    format->format(icu_date::toUDate(date), text);
    return icu_date::toUtf8(text);
}

// Parses into a calendar already filled with the default date, so that the text overrides just the
// fields its pattern names.
std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    if (impl_->pattern.empty() || text.empty()) return std::nullopt;
    icu::SimpleDateFormat* format = impl_->icuFormat();
    if (!format) return std::nullopt;
    icu::UnicodeString input = icu_date::fromUtf8(text);

    // Fields the pattern lacks come from 2000-01-01 00:00 local time.
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    calendar->setLenient(true);
    // The clone carries the time the format's calendar last held, and the set call below does not
    // touch milliseconds; without clearing, they would leak into the result.
    calendar->clear();
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    UErrorCode status = U_ZERO_ERROR;
    // Going through an instant turns the fields set by hand into computed ones, so that fields set
    // by the parser take precedence when the time is worked out again.
    calendar->setTime(calendar->getTime(status), status);
    if (U_FAILURE(status)) return std::nullopt;
    calendar->setLenient(impl_->lenient);

    icu::ParsePosition position(0);
    format->parse(input, *calendar, position);
    // Trailing text counts as failure: "2023-02-01x" under "yyyy-MM-dd" stops at index 10 while
    // the length is 11.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    // Impossible dates surface here, when the parsed fields are resolved to a time. 31 February
    // 2023 fails in strict mode, while a lenient calendar rolls it over to 3 March.
    UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return icu_date::fromUDate(millis);
}

namespace {

// Takes the names from the symbols of the formatter's own ICU format, so they follow its locale. A
// null format gives an empty list.
std::vector<std::string> weekdays(const icu::SimpleDateFormat* format,
                                  icu::DateFormatSymbols::DtWidthType width) {
    std::vector<std::string> names;
    if (!format) return names;
    const icu::DateFormatSymbols* symbols = format->getDateFormatSymbols();
    int32_t count = 0;
    const icu::UnicodeString* list =
        symbols->getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
    // ICU's list starts with an empty slot; Sunday is at 1.
    for (int32_t i = 1; i < count && i <= 7; ++i) names.push_back(icu_date::toUtf8(list[i]));
    return names;
}

}  // namespace

std::vector<std::string> DateFormatter::weekdaySymbols() const {
    return weekdays(impl_->icuFormat(), icu::DateFormatSymbols::WIDE);
}

std::vector<std::string> DateFormatter::shortWeekdaySymbols() const {
    return weekdays(impl_->icuFormat(), icu::DateFormatSymbols::ABBREVIATED);
}

}  // namespace fnd
