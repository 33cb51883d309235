/*
 * Builds the statistics screens from request structs and returns them as base-class pointers. The
 * functions keep no state and do not push or present anything; each copies the request's values
 * into a new screen, and showing it is left to the caller.
 */
#include "statistics/StatisticsServices.h"

#include "statistics/AssetGraphTableViewController.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/CategorySubViewController.h"
#include "statistics/DayTypeViewController.h"
#include "statistics/PayeeView.h"
#include "screenkit/base/Navigator.h"

namespace StatisticsServices {

// Passes false to init, as the note-text list does for its own drill-down; makeDrillDown is where
// the flag can be true.
std::shared_ptr<ui::ViewController> makeAccountDrillDown(const AccountGraphDrillDown& request) {
    auto screen = CategorySubViewController::init(false);
    screen->categoryType = request.categoryType;
    screen->categoryUid = request.categoryUid;
    screen->assetUid = request.assetUid;
    screen->toAssetUid = request.toAssetUid;
    screen->inOutType = request.inOutType;
    screen->periodType = request.periodType;
    screen->dayCalcInt = request.dayCalcInt;
    screen->selectedDayInt = request.selectedDayInt;
    screen->pageType = request.pageType;
    screen->trendColorInt = request.trendColorInt;
    return screen;
}

std::shared_ptr<BaseViewController> makeTabRoot() {
    return std::make_shared<CategoryBaseView>();
}

std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& request) {
    // The tab's "Trend" is the one drill-down presented on its own.
    auto screen = CategorySubViewController::init(request.initType == 1);
    screen->categoryUid = request.categoryUid;
    screen->dayCalcInt = request.dayCalcInt;
    screen->inOutType = request.inOutType;
    screen->trendColorInt = request.trendColorInt;
    screen->periodType = request.periodType;
    screen->categoryType = request.categoryType;
    screen->fromDate = request.fromDate;
    screen->toDate = request.toDate;
    return screen;
}

std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening& request) {
    auto screen = std::make_shared<DayTypeViewController>();
    screen->dayCalcInt = request.dayCalcInt;
    screen->dpType = request.dpType;
    // The callback is copied out because the closure stays with the screen, while request is only
    // a reference that may be gone by then. An empty callback is skipped, and the third argument
    // is dropped.
    auto chosen = request.didSelect;
    screen->delegate = [chosen](int type, int day, int) {
        if (chosen) chosen(type, day);
    };
    return screen;
}

std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening& request) {
    auto chart = AssetGraphTableViewController::initViewController(request.assetGroupUid, request.dayCalcInt,
                                                                   request.dpType, request.colorIndex,
                                                                   request.inOutType, false);
    // The date bounds are not among the arguments of initViewController, so they are set before
    // the chart is handed out.
    chart->startDate = request.startDate;
    chart->endDate = request.endDate;
    return chart;
}

// The page takes its dates from the tab, so setCategoryBaseView must be called before a reload, or
// the list stays empty.
std::shared_ptr<BaseViewController> makeNoteTextPage() { return std::make_shared<PayeeView>(); }

}  // namespace StatisticsServices
