#include "platform/foundation/Locale.h"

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

}  // namespace fnd
