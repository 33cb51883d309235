#pragma once

#include <memory>

struct AccountGraphDrillDown;
class BaseViewController;
struct DrillDownOpening;
struct GroupChartOpening;
struct PeriodSumsOpening;
namespace ui {
class ViewController;
}

// The statistics subsystem's answers to the shell: the statistics tab's
// root and the screens the app's navigator opens for the tab and for the
// account graph's breakdown rows.
namespace StatisticsServices {
inline constexpr int kStatisticsTabIndex = 1;
// The statistics tab's root screen.
std::shared_ptr<BaseViewController> makeTabRoot();
std::shared_ptr<ui::ViewController> makeDrillDown(const DrillDownOpening& request);
std::shared_ptr<ui::ViewController> makePeriodSumList(const PeriodSumsOpening& request);
std::shared_ptr<ui::ViewController> makeGroupChart(const GroupChartOpening& request);
std::shared_ptr<BaseViewController> makeNoteTextPage();
std::shared_ptr<ui::ViewController> makeAccountDrillDown(const AccountGraphDrillDown& request);
}  // namespace StatisticsServices
