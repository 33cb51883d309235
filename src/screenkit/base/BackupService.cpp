/*
 * Hands out the installed backups, or NoBackups, whose calls only report an error.
 */
#include "screenkit/base/BackupService.h"

#include "platform/foundation/Installed.h"

BackupService& BackupService::current() {
    return fnd::Installed<BackupService>::currentOr<NoBackups>();
}

void NoBackups::used() const {
    fnd::reportUninstalled("BackupService");
}
