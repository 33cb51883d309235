/*
 * Resolves the shared settings through fnd::Installed, naming CurrencySettings itself as fallback
 * type.
 */
#include "storage/CurrencySettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

CurrencySettings& CurrencySettings::shared() {
    return fnd::Installed<CurrencySettings>::currentOr<CurrencySettings>();
}

}  // namespace mb
