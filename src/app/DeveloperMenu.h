#pragma once

#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// The developers' menu: a list sheet whose rows run test operations on the
// live book. Only builds with MB_DEVELOPER_MENU reach it (a long press on
// the tab bar, or the "TestCode" notification); the tests drive it in
// every build.
namespace DeveloperMenu {
// The rows, in the order the sheet lists them.
const std::vector<std::string>& rows();
// Runs the row of that label (an unknown label: nothing).
void run(const std::string& label);
// Shows the sheet over the controller, no row marked.
void present(ui::ViewController& over);
}  // namespace DeveloperMenu
