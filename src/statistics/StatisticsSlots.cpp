/*
 * Supplies the shared slots through fnd::Installed, with StatisticsSlots as the fallback type.
 */
#include "statistics/StatisticsSlots.h"

#include "platform/foundation/Installed.h"

StatisticsSlots& StatisticsSlots::shared() {
    return fnd::Installed<StatisticsSlots>::currentOr<StatisticsSlots>();
}
