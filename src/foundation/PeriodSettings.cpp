#include "foundation/PeriodSettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

PeriodSettings& PeriodSettings::shared() {
    if (auto* installed = fnd::Installed<PeriodSettings>::current()) return *installed;
    static PeriodSettings settings;
    return settings;
}

}  // namespace mb
