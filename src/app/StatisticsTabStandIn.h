#pragma once

#include <memory>

class BaseViewController;

// The statistics tab's root until the statistics subsystem installs its
// own: the budget segment alone, on the app's period type and the period
// holding today, opened on a given day by the dashboard's budget tap.
std::shared_ptr<BaseViewController> makeStatisticsTabStandIn();
