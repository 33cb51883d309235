#pragma once

struct AppServices;

// The statistics subsystem's answers to the shell: the statistics tab's
// root screen. Installed by the app's wiring at start.
namespace StatisticsServices {
inline constexpr int kStatisticsTabIndex = 1;
void install(AppServices& services);
}  // namespace StatisticsServices
