#include "screenkit/base/BackupService.h"

#include "platform/foundation/Installed.h"

BackupService& BackupService::current() {
    if (auto* installed = fnd::Installed<BackupService>::current()) return *installed;
    static NoBackups none;
    return none;
}
