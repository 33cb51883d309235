#pragma once

#include <memory>

class BaseViewController;

// The budget tab view as the statistics tab's budget page. The shell joins
// the two screen libraries, which know nothing of each other.
std::shared_ptr<BaseViewController> makeBudgetStatisticsPage();
