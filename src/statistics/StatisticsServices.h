#pragma once

#include <memory>

class BaseViewController;

// The statistics subsystem's answers to the shell: its screen slots
// (installed by the app's wiring at start) and the statistics tab's root.
namespace StatisticsServices {
inline constexpr int kStatisticsTabIndex = 1;
void install();
// The statistics tab's root screen.
std::shared_ptr<BaseViewController> makeTabRoot();
}  // namespace StatisticsServices
