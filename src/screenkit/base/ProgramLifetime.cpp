/*
 * Hands out the installed lifetime, or a NoProgramLifetime that reports its use while none is
 * installed.
 */
#include "screenkit/base/ProgramLifetime.h"

#include "platform/foundation/Installed.h"

ProgramLifetime& ProgramLifetime::current() {
    return fnd::Installed<ProgramLifetime>::currentOr<NoProgramLifetime>();
}

void NoProgramLifetime::used() const {
    fnd::reportUninstalled("ProgramLifetime");
}
