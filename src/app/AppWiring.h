#pragma once

// Connects the shell's hooks and the lower layers' seams to the real
// services of the subsystems built so far: the shared cache, the first-run
// macros and tags, the loading overlay and the macro lists of the cache.
// The shell sits above storage, messages and controls, so this is the one
// place that may name them all without a dependency cycle. Called once by
// the program before the delegate starts; tests that want the real
// services call it too. Hooks of subsystems not built yet stay unset.
namespace AppWiring {
void installServices();
// The alternate icons the settings menu's chooser offers (installServices
// calls it).
void installSettingMenu();
}
