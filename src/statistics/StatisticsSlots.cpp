#include "statistics/StatisticsSlots.h"

#include "platform/foundation/Installed.h"

StatisticsSlots& StatisticsSlots::shared() {
    if (auto* installed = fnd::Installed<StatisticsSlots>::current()) return *installed;
    static StatisticsSlots slots;
    return slots;
}
