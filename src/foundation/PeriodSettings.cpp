#include "foundation/PeriodSettings.h"

namespace mb {

PeriodSettings& PeriodSettings::shared() {
    static PeriodSettings settings;
    return settings;
}

}  // namespace mb
