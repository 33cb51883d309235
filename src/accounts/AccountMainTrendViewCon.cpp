/*
 * Shows the total of the accounts over time in one chart that fills the screen. dpType, dayCalcInt
 * and pageType hold what is shown: appearing, paging the chart or choosing a period type changes
 * them and then calls reloadViewController, which hands them to the chart a moment later. dpType
 * has to be set before startOnToday, because the day it finds depends on the period type.
 */
#include "accounts/AccountMainTrendViewCon.h"

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"

namespace {

constexpr const char* kScene = "AccountMainTrendViewCon";

// Turns a period type into its row on the sheet, the reverse of the sum in periodTypeChosen. Any
// other type gives -1, and the sheet then opens with no row preselected.
int sheetIndex(int dpType) {
    switch (dpType) {
        case mb::PeriodType::Week:
            return 0;
        case mb::PeriodType::Month:
            return 1;
        case mb::PeriodType::Year:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

std::shared_ptr<AccountMainTrendViewCon> AccountMainTrendViewCon::initAccountMainTrendViewCon() {
    // The scene is registered on first use only, so repeated calls do not add it again.
    if (!ui::Storyboard::hasViewController(Util::kStoryboardMain, kScene))
        ui::Storyboard::registerViewController(
            Util::kStoryboardMain, kScene, [] { return std::make_shared<AccountMainTrendViewCon>(); });
    auto screen = std::dynamic_pointer_cast<AccountMainTrendViewCon>(
        Util::getViewControllerFromStoryboard(kScene));
    // The cast gives null if the storyboard hands back another kind of screen; one is then made
    // directly, so the caller does not get null.
    if (!screen) screen = std::make_shared<AccountMainTrendViewCon>();
    screen->setTitle(NSStringLocalized::localizedXml("assets_stats_title"));
    return screen;
}

std::string AccountMainTrendViewCon::periodTitle(int type) {
    switch (type) {
        case mb::PeriodType::Year:
            return fnd::Bundle::mainBundle().localizedString("Annually", "Annually");
        case mb::PeriodType::Week:
            return NSStringLocalized::localizedXml("main_option_text3");
        case mb::PeriodType::Month:
            return NSStringLocalized::localizedXml("main_option_text4");
        default:
            return {};
    }
}

void AccountMainTrendViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    // The type starts from the app's setting and afterwards changes only on this screen; a choice
    // from the sheet is not written back to the settings here.
    dpType = mb::PeriodSettings::shared().appPeriodType;
    chartView = std::make_shared<ChartView>(ui::Rect{0, 0, view()->bounds().width(),
                                                     Config::TrendScrollHeight()});
    chartView->delegate = std::static_pointer_cast<AccountMainTrendViewCon>(shared_from_this());
    view()->addSubview(chartView);
}

void AccountMainTrendViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    startOnToday();
    CommonView::ShowLoadingWaiting();
    reloadViewController();
}

void AccountMainTrendViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    showTabbar();
}

void AccountMainTrendViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    const ui::Rect b = view()->bounds();
    // The chart gives up the height of a tab bar that is showing, and its height is held at zero
    // or more while the view is still small.
    chartView->setFrame({0, 0, b.width(), std::max(0.0, b.height() - tabBar)});
}

// Finds the display day of the period that holds today, using the app's start day, and resets the
// page type that paging may have changed.
void AccountMainTrendViewCon::startOnToday() {
    const int today = DateHelper::intDefault(fnd::Date::now());
    dayCalcInt = EasyDate(today, dpType, true, mb::PeriodSettings::shared().appStartDay)
                     .intDisplayDate;
    pageType = 1;
}

void AccountMainTrendViewCon::reloadViewController() {
    if (!isViewLoaded()) return;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<AccountMainTrendViewCon> weak =
        std::static_pointer_cast<AccountMainTrendViewCon>(shared_from_this());
    periodButton = ViewGlobal().setNaviRightBtnBoarderText(
        periodTitle(dpType),
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->selectPeriodType();
        },
        shared_from_this(), true);
    // The chart is filled on a later turn of the run loop, so the loading indicator can appear
    // before the work starts. The weak pointer lets the screen go away in the meantime, and the
    // fields are read when the block runs, so it uses the latest choice.
    fnd::RunLoop::main().after(0.01, [weak] {
        auto s = weak.lock();
        if (!s) return;
        // The chart's day and its all-accounts flag are set before the call that builds the
        // figures.
        s->chartView->selectedDayInt = s->dayCalcInt;
        s->chartView->isAssetAllTotal = true;
        s->chartView->AccountTotalForAllChart(s->dpType, s->dayCalcInt, s->pageType);
        CommonView::HideLoadingWaiting();
    });
}

// Takes over the day and page type reported by the chart and keeps dpType, so paging stays within
// the same kind of period.
void AccountMainTrendViewCon::moveLeftRightOfChart(int dayInt, int page) {
    dayCalcInt = dayInt;
    pageType = page;
    reloadViewController();
}

void AccountMainTrendViewCon::selectPeriodType() {
    std::weak_ptr<AccountMainTrendViewCon> weak =
        std::static_pointer_cast<AccountMainTrendViewCon>(shared_from_this());
    hActionSheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        if (auto s = weak.lock()) s->periodTypeChosen(row);
    });
    hActionSheet->arrayNames = {periodTitle(mb::PeriodType::Week),
                                periodTitle(mb::PeriodType::Month),
                                periodTitle(mb::PeriodType::Year)};
    if (int index = sheetIndex(dpType); index >= 0) hActionSheet->settingSelectedIndex(index);
    presentViewController(hActionSheet, false);
}

void AccountMainTrendViewCon::periodTypeChosen(int index) {
    if (index < 0 || index > 2) return;
    // Rows 0, 1 and 2 give Week, Week - 2 and Week - 4. This relies on Month and Year lying two
    // and four below Week, and on the sheet listing them in that order.
    dpType = mb::PeriodType::Week - 2 * index;
    startOnToday();
    reloadViewController();
}
