#include "screenkit/base/ProgramLifetime.h"

#include "platform/foundation/Installed.h"

ProgramLifetime& ProgramLifetime::current() {
    if (auto* installed = fnd::Installed<ProgramLifetime>::current()) return *installed;
    static NoProgramLifetime none;
    return none;
}
