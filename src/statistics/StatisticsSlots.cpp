#include "statistics/StatisticsSlots.h"

StatisticsSlots& StatisticsSlots::shared() {
    static StatisticsSlots slots;
    return slots;
}
