#pragma once

#include <string>

// The developer menu's harness: each menu row runs its operation on a new
// TestCode. Only debug builds of the program show the menu; the tests run
// the rows directly.
namespace DeveloperHarness {
// Runs the operation of the menu row of that label (an unknown label: none).
void run(const std::string& label);
}
