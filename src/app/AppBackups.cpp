/*
 * Passes backup requests to the cloud client and to a backup helper made anew for each call.
 */
#include "app/AppBackups.h"

#include <optional>

#include "backup/BackupUtil.h"
#include "online/CloudCore.h"

void AppBackups::checkBackupCloudAuto(std::function<void(const std::string& error)> done) {
    CloudCore::sharedCloudCore().checkBackupCloudAuto(
        [done = std::move(done)](std::optional<net::Error> error) {
            // An empty text tells the caller that the check ended without an error.
            if (done) done(error ? error->domain : std::string());
        });
}

void AppBackups::iCloudAutoBackup() {
    BackupUtil().iCloudAutoBackup();
}

void AppBackups::iCloudAutoBackupNow() {
    BackupUtil()._iCloudAutoBackup();
}
