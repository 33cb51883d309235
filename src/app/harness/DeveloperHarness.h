#pragma once

struct AppServices;

// Fills the developer menu's harness hook (AppServices::runTestCode): each
// menu row runs its operation on a new TestCode. Only debug builds of the
// program call this; without it the harness rows do nothing.
namespace DeveloperHarness {
void install(AppServices& services);
}
