/*
 * Gives callers the process's one period settings, held by the platform's Installed.
 */
#include "foundation/PeriodSettings.h"

#include "platform/foundation/Installed.h"

namespace mb {

PeriodSettings& PeriodSettings::shared() {
    return fnd::Installed<PeriodSettings>::currentOr<PeriodSettings>();
}

}  // namespace mb
