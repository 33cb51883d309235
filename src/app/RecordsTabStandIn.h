#pragma once

#include <memory>

class BaseViewController;

// The records tab's root until the records subsystem installs its own: the
// current period's income, expense and balance, and the floating add button
// that opens a new expense. It also answers the deep links and quick actions
// that open the entry screen ("widgetentry" a new expense, "widgetinentry" a
// new income) and reloads its figures whenever it shows.
std::shared_ptr<BaseViewController> makeRecordsTabStandIn();
