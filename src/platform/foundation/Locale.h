#pragma once

#include <string>

namespace fnd {

// A locale by its ICU identifier ("ko_KR", "en_US_POSIX"; BCP 47 tags such
// as "en-US" are accepted too). A plain value: formatting lives in the
// formatters that take it.
class Locale {
  public:
    Locale() = default;
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    // The device's locale (device.json), read at the time of the call.
    static Locale current();

    const std::string& identifier() const { return identifier_; }
    // ISO language code ("ko"), empty when the identifier has none.
    std::string languageCode() const;
    // ISO region code ("KR"), empty when the identifier has none.
    std::string countryCode() const;
    // ISO 4217 code of the region's currency ("KRW"), empty when the
    // identifier names no region with a currency.
    std::string currencyCode() const;

    bool operator==(const Locale&) const = default;

  private:
    std::string identifier_;
};

}  // namespace fnd
