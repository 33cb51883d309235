/*
 * Answers language, region and currency by handing the stored identifier to ICU afresh on each
 * call; nothing is cached or validated here.
 */
#include "platform/foundation/Locale.h"

#include <unicode/ucurr.h>

#include "platform/foundation/DateIcu.h"
#include "platform/foundation/Device.h"

namespace fnd {

Locale Locale::current() {
    return Locale(Device::current()->locale);
}

std::string Locale::languageCode() const {
    return icu_date::gregorianLocale(identifier_).getLanguage();
}

std::string Locale::countryCode() const {
    return icu_date::gregorianLocale(identifier_).getCountry();
}

std::string Locale::currencyCode() const {
    if (countryCode().empty()) return {};
    // Room for three letters and the closing NUL. ISO currency codes are ASCII, so narrowing each
    // UChar to char below loses nothing.
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucurr_forLocale(icu_date::gregorianLocale(identifier_).getName(), code, 4, &status);
    if (U_FAILURE(status) || length != 3) return {};
    return std::string{static_cast<char>(code[0]), static_cast<char>(code[1]),
                       static_cast<char>(code[2])};
}

}  // namespace fnd
