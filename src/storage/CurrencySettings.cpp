#include "storage/CurrencySettings.h"

namespace mb {

CurrencySettings& CurrencySettings::shared() {
    static CurrencySettings settings;
    return settings;
}

CurrencyCacheSeam& CurrencyCacheSeam::shared() {
    static CurrencyCacheSeam seam;
    return seam;
}

}  // namespace mb
