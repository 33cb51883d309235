#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace ui {
class ViewController;
}
class BaseViewController;

// How the statistics tab opens the screens of the subsystems built after
// it: each slot is filled by its owner's wiring when that lands; an empty
// slot leaves the tab showing a placeholder page, or the tap doing nothing.
struct StatisticsSlots {
    // A drill-down of one category, or of a whole direction over periods.
    struct DrillDown {
        int initType = 0;  // 0 from a share row, 1 the tab's "Trend"
        std::string categoryUid;
        int dayCalcInt = 0;
        int inOutType = 1;
        int trendColorInt = 0;  // the row's colour index
        int periodType = 6;
        int categoryType = 15;
        std::optional<fnd::Date> fromDate, toDate;  // a user period's days
    };
    // The chart screen of an account group's transfers.
    struct GroupChart {
        std::string assetGroupUid;
        int dayCalcInt = 0;
        int dpType = 6;
        int colorIndex = 0;
        int inOutType = 1;
        std::optional<fnd::Date> startDate, endDate;
    };
    // The period-sum list opened from the tab's "List".
    struct PeriodSums {
        int dayCalcInt = 0;
        int dpType = 6;
        // The list's choice of a period: type, display day.
        std::function<void(int dpType, int day)> didSelect;
    };

    // Segment pages: the budget page and the note-text page. The controller
    // returned also implements StatisticsPage.
    std::function<std::shared_ptr<BaseViewController>()> makeBudgetPage;
    std::function<std::shared_ptr<BaseViewController>()> makeNoteTextPage;
    std::function<std::shared_ptr<ui::ViewController>(const DrillDown&)> makeDrillDown;
    std::function<std::shared_ptr<ui::ViewController>(const GroupChart&)> makeGroupChart;
    std::function<std::shared_ptr<ui::ViewController>(const PeriodSums&)> makePeriodSumList;

    static StatisticsSlots& shared();
};
