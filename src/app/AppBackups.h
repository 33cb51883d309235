#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/BackupService.h"

// The app's backups over the cloud client and the backup subsystem.
// Installed as the current backups while it lives; the app context owns the
// program's one from the wiring of the app's services on.
class AppBackups final : public BackupService {
  public:
    AppBackups() : scope_(*this) {}
    AppBackups(const AppBackups&) = delete;
    AppBackups& operator=(const AppBackups&) = delete;

    void checkBackupCloudAuto(std::function<void(const std::string& error)> done) override;
    void iCloudAutoBackup() override;
    void iCloudAutoBackupNow() override;

  private:
    fnd::Installed<BackupService>::Scope scope_;
};
