#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card messages in Turkish lira ("TL"), written with Turkish separators
// ("." thousands, "," decimals) or with English ones; English alert words
// and a few Turkish ones leave the payee.
class SmsParsingTR : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
