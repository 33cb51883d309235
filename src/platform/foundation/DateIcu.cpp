/*
 * Carries text, locales and time zones across to ICU types for the date classes, with UTF-8 on our
 * side.
 */
#include "platform/foundation/DateIcu.h"

namespace fnd::icu_date {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString fromUtf8(const std::string& text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::Locale gregorianLocale(const std::string& identifier) {
    icu::Locale locale;
    // A hyphen marks a language tag such as "en-US"; identifiers like "en_US" go straight to ICU's
    // own parser, which also serves as fallback for a malformed tag.
    if (identifier.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(identifier, status);
        if (U_FAILURE(status)) locale = icu::Locale(identifier.c_str());
    } else {
        locale = icu::Locale(identifier.c_str());
    }
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

std::unique_ptr<icu::TimeZone> zone(const std::string& identifier) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(fromUtf8(identifier)));
}

}  // namespace fnd::icu_date
