/*
 * Formats and parses numbers with an ICU formatter built on demand from stored settings. Setters
 * change the settings and discard the built formatter; the next formatting or parsing call makes a
 * new one and keeps it. Without a locale of its own, the formatter is also rebuilt when the
 * device's generation number has moved. The per-object mutex guards the built formatter but not
 * the settings, so a setter must not run alongside other calls on the same object. Separator
 * lookups go through a cache shared by the whole process.
 */
#include "platform/foundation/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/Device.h"

namespace fnd {
namespace {

// Beyond what a double can carry; also keeps ICU from huge allocations.
constexpr int kMaxFractionDigits = 340;

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string deviceLocale() {
    return Device::current()->locale;
}

icu::DecimalFormatSymbols::ENumberFormatSymbol symbolOf(bool decimal) {
    return decimal ? icu::DecimalFormatSymbols::kDecimalSeparatorSymbol
                   : icu::DecimalFormatSymbols::kGroupingSeparatorSymbol;
}

// A locale's symbols never change while the program runs, and building them
// reads the locale data each time: keep each locale's pair once read.
std::string separatorOf(const std::string& locale, bool decimal) {
    struct Pair {
        std::string decimal, grouping;
    };
    static std::mutex mutex;
    static std::map<std::string, Pair> known;
    // Resolving the empty name first gives the device's locale the same entry as that locale named
    // outright, and after a change of device locale the lookup uses the new name.
    const std::string name = locale.empty() ? deviceLocale() : locale;
    {
        std::lock_guard lock(mutex);
        if (auto it = known.find(name); it != known.end())
            return decimal ? it->second.decimal : it->second.grouping;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Locale data is read without the lock, so lookups of known locales need not wait. Two threads
    // may read the same locale at once; they then store equal pairs.
    icu::DecimalFormatSymbols symbols(icu::Locale(name.c_str()), status);
    // This fallback is not stored, so the next call tries the locale data again.
    if (U_FAILURE(status)) return decimal ? "." : ",";
    Pair pair{toUtf8(symbols.getSymbol(symbolOf(true))),
              toUtf8(symbols.getSymbol(symbolOf(false)))};
    std::lock_guard lock(mutex);
    // With 64 names known, a further one empties the map and becomes its only entry. Results are
    // returned as copies, so clearing leaves no caller with a dangling text.
    if (known.size() >= 64) known.clear();  // names come from settings; keep the map small
    known[name] = pair;
    return decimal ? pair.decimal : pair.grouping;
}

// The modes differ most on negative ties. With no fraction digits, -2.5 becomes -2 under Ceiling,
// Down, HalfEven and HalfDown, and -3 under Floor, Up and HalfUp.
icu::DecimalFormat::ERoundingMode icuMode(NumberFormatter::RoundingMode mode) {
    using M = NumberFormatter::RoundingMode;
    switch (mode) {
        case M::Ceiling:
            return icu::DecimalFormat::kRoundCeiling;
        case M::Floor:
            return icu::DecimalFormat::kRoundFloor;
        case M::Down:
            return icu::DecimalFormat::kRoundDown;
        case M::Up:
            return icu::DecimalFormat::kRoundUp;
        case M::HalfEven:
            return icu::DecimalFormat::kRoundHalfEven;
        case M::HalfDown:
            return icu::DecimalFormat::kRoundHalfDown;
        case M::HalfUp:
            return icu::DecimalFormat::kRoundHalfUp;
    }
    // Reached only by a value outside the enum.
    return icu::DecimalFormat::kRoundHalfEven;
}

}  // namespace

struct NumberFormatter::Impl {
    // The setters keep 0 <= minFraction <= maxFraction <= kMaxFractionDigits, so applying one
    // limit to ICU does not shift the other.
    struct Settings {
        Style style = Style::None;
        std::string locale;  // empty: the device's
        int minFraction = 0;
        int maxFraction = 0;
        bool grouping = false;
        RoundingMode rounding = RoundingMode::HalfEven;
        std::string decimalSeparator;   // empty: the locale's
        std::string groupingSeparator;  // empty: the locale's
    } settings;

    // The ICU formatter for the settings, rebuilt after any change and, when
    // following the device, after the device's settings changed.
    mutable std::mutex mutex;
    mutable std::unique_ptr<icu::DecimalFormat> icu;
    mutable uint64_t builtForGeneration = 0;

    // Every setter must call this after its change, or formatting goes on with the old settings.
    // Dropping the formatter is enough, as formatter() builds it again when needed.
    void changed() {
        std::lock_guard lock(mutex);
        icu.reset();
    }

    std::string localeInForce() const {
        return settings.locale.empty() ? deviceLocale() : settings.locale;
    }

    // Called with the mutex held; null when ICU cannot make the formatter.
    icu::DecimalFormat* formatter() const {
        // Taken before the locale is read: if the generation moves on during the build, the
        // recorded number no longer matches and the next call rebuilds.
        const uint64_t generation = Device::generation();
        // A formatter with its own locale ignores the device's generation and is kept until a
        // setter drops it.
        if (icu && (!settings.locale.empty() || builtForGeneration == generation)) return icu.get();
        icu.reset();
        builtForGeneration = generation;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale(localeInForce().c_str());
        std::unique_ptr<icu::NumberFormat> made(icu::NumberFormat::createInstance(
            locale, settings.style == Style::Percent ? UNUM_PERCENT : UNUM_DECIMAL, status));
        // Ownership stays with "made" until the cast is known to have worked, so a formatter of
        // another type is freed on the early return. A failure leaves icu null, and the next call
        // tries again.
        auto* decimal = dynamic_cast<icu::DecimalFormat*>(made.get());
        if (U_FAILURE(status) || !decimal) return nullptr;
        made.release();
        icu.reset(decimal);
        icu->setMaximumFractionDigits(settings.maxFraction);
        icu->setMinimumFractionDigits(settings.minFraction);
        icu->setGroupingUsed(settings.grouping);
        icu->setRoundingMode(icuMode(settings.rounding));
        if (!settings.decimalSeparator.empty() || !settings.groupingSeparator.empty()) {
            // ICU hands out its symbols as const, so a copy is changed and set back; a separator
            // left empty keeps the locale's symbol.
            icu::DecimalFormatSymbols symbols(*icu->getDecimalFormatSymbols());
            auto set = [&](bool decimal, const std::string& text) {
                if (text.empty()) return;
                symbols.setSymbol(symbolOf(decimal), icu::UnicodeString::fromUTF8(text));
            };
            set(true, settings.decimalSeparator);
            set(false, settings.groupingSeparator);
            icu->setDecimalFormatSymbols(symbols);
        }
        return icu.get();
    }
};

NumberFormatter::NumberFormatter(Style style) : impl_(std::make_unique<Impl>()) {
    setNumberStyle(style);
}

NumberFormatter::~NumberFormatter() = default;

// Only the settings are copied; the copy builds its own ICU formatter on first use, so the two
// objects share no state.
NumberFormatter::NumberFormatter(const NumberFormatter& other) : impl_(std::make_unique<Impl>()) {
    impl_->settings = other.impl_->settings;
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    if (this != &other) {
        impl_->settings = other.impl_->settings;
        impl_->changed();
    }
    return *this;
}

// Overwrites fraction digits and grouping, so call it before setting those by hand. Locale,
// rounding and separators stay as they were.
void NumberFormatter::setNumberStyle(Style style) {
    auto& s = impl_->settings;
    s.style = style;
    s.minFraction = 0;
    s.maxFraction = style == Style::Decimal ? 3 : 0;
    s.grouping = style != Style::None;
    impl_->changed();
}

NumberFormatter::Style NumberFormatter::numberStyle() const {
    return impl_->settings.style;
}

void NumberFormatter::setLocale(std::string locale) {
    impl_->settings.locale = std::move(locale);
    impl_->changed();
}

std::string NumberFormatter::locale() const {
    return impl_->localeInForce();
}

// The maximum is pulled up when needed: from 0 to 3 digits, a minimum of 5 gives 5 to 5. A
// negative count becomes 0.
void NumberFormatter::setMinimumFractionDigits(int digits) {
    auto& s = impl_->settings;
    s.minFraction = std::clamp(digits, 0, kMaxFractionDigits);
    s.maxFraction = std::max(s.maxFraction, s.minFraction);
    impl_->changed();
}

int NumberFormatter::minimumFractionDigits() const {
    return impl_->settings.minFraction;
}

// The minimum is pulled down when needed: from 2 to 3 digits, a maximum of 1 gives 1 to 1.
void NumberFormatter::setMaximumFractionDigits(int digits) {
    auto& s = impl_->settings;
    s.maxFraction = std::clamp(digits, 0, kMaxFractionDigits);
    s.minFraction = std::min(s.minFraction, s.maxFraction);
    impl_->changed();
}

int NumberFormatter::maximumFractionDigits() const {
    return impl_->settings.maxFraction;
}

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    impl_->settings.grouping = uses;
    impl_->changed();
}

bool NumberFormatter::usesGroupingSeparator() const {
    return impl_->settings.grouping;
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    impl_->settings.rounding = mode;
    impl_->changed();
}

NumberFormatter::RoundingMode NumberFormatter::roundingMode() const {
    return impl_->settings.rounding;
}

void NumberFormatter::setDecimalSeparator(std::string separator) {
    impl_->settings.decimalSeparator = std::move(separator);
    impl_->changed();
}

// Looks in the settings and then in the separator cache, so it neither needs nor builds the ICU
// formatter.
std::string NumberFormatter::decimalSeparator() const {
    const auto& s = impl_->settings;
    return s.decimalSeparator.empty() ? separatorOf(impl_->localeInForce(), true)
                                      : s.decimalSeparator;
}

void NumberFormatter::setGroupingSeparator(std::string separator) {
    impl_->settings.groupingSeparator = std::move(separator);
    impl_->changed();
}

std::string NumberFormatter::groupingSeparator() const {
    const auto& s = impl_->settings;
    return s.groupingSeparator.empty() ? separatorOf(impl_->localeInForce(), false)
                                       : s.groupingSeparator;
}

std::string NumberFormatter::stringFromNumber(double value) const {
    // Held until formatting ends, because the pointer belongs to Impl and another const call could
    // otherwise replace the formatter meanwhile.
    std::lock_guard lock(impl_->mutex);
    icu::DecimalFormat* f = impl_->formatter();
    // When ICU cannot make a formatter, the result is an empty text.
    if (!f) return {};
    icu::UnicodeString out;
    f->format(value, out);
    return toUtf8(out);
}

// Uses ICU's 64-bit overload: 9007199254740993 (2^53 + 1) keeps its last digit, whereas a double
// would round it to ...992.
std::string NumberFormatter::stringFromInteger(std::int64_t value) const {
    std::lock_guard lock(impl_->mutex);
    icu::DecimalFormat* f = impl_->formatter();
    if (!f) return {};
    icu::UnicodeString out;
    f->format(static_cast<int64_t>(value), out);
    return toUtf8(out);
}

std::optional<double> NumberFormatter::numberFromString(std::string_view text) const {
    if (text.empty()) return std::nullopt;
    // ICU takes a 32-bit length, hence the cap before the cast.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(
        text.data(), static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX))));
    std::lock_guard lock(impl_->mutex);
    icu::DecimalFormat* f = impl_->formatter();
    if (!f) return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    f->parse(input, result, position);
    // ICU stops quietly at the first character it cannot use, so "12abc" parses as 12 with the
    // index at 2 of 5. Comparing the index with the length, both in UTF-16 units, turns that into
    // no result.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Parsing may yield an integer kind; getDouble converts it.
    const double value = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

std::string NumberFormatter::decimalSeparatorOf(const std::string& locale) {
    return separatorOf(locale, true);
}

std::string NumberFormatter::groupingSeparatorOf(const std::string& locale) {
    return separatorOf(locale, false);
}

}  // namespace fnd
