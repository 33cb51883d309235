#pragma once

#include <memory>

class BaseViewController;

// The more tab's root until the settings subsystem installs its menu: the
// rows of that menu that open the category and currency screens, with the
// texts the menu gives them (income and expense categories, the main
// currency with its code and symbol, the sub-currencies with their symbols)
// and the account settings.
std::shared_ptr<BaseViewController> makeMoreTabStandIn();
