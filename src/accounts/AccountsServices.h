#pragma once

struct AppServices;

// The accounts subsystem's answers to the shell: the account figures, the
// automatic card payment and the accounts tab's root screen. Installed by
// the app's wiring at start.
namespace AccountsServices {
void install(AppServices& services);
}
