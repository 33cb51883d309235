#pragma once

struct AppServices;

// The records subsystem's answers to the shell: the records tab's root
// screen. Installed by the app's wiring at start.
namespace RecordsServices {
void install(AppServices& services);
}
