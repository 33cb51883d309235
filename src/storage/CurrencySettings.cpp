#include "storage/CurrencySettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

CurrencySettings& CurrencySettings::shared() {
    if (auto* installed = fnd::Installed<CurrencySettings>::current()) return *installed;
    static CurrencySettings settings;
    return settings;
}

CurrencyCacheSeam& CurrencyCacheSeam::shared() {
    if (auto* installed = fnd::Installed<CurrencyCacheSeam>::current()) return *installed;
    static CurrencyCacheSeam seam;
    return seam;
}

}  // namespace mb
