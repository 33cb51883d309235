#pragma once

// Backups for tests: each call goes to the function a test set, else on to
// the backups that were current when the stand-in was made. It is the
// current one while it lives.

#include <functional>
#include <string>

#include "platform/foundation/Installed.h"
#include "support/QuietServices.h"
#include "screenkit/base/BackupService.h"

namespace mbtest {

class BackupStandIn final : public BackupService {
  public:
    BackupStandIn() : next_(installedOr<BackupService, NoBackups>(quiet_)), scope_(*this) {}

    std::function<void(std::function<void(const std::string&)>)> cloudAuto;
    std::function<void()> autoBackup;
    std::function<void()> autoBackupNow;

    void checkBackupCloudAuto(std::function<void(const std::string&)> done) override {
        if (cloudAuto) return cloudAuto(std::move(done));
        next_.checkBackupCloudAuto(std::move(done));
    }
    void iCloudAutoBackup() override { autoBackup ? autoBackup() : next_.iCloudAutoBackup(); }
    void iCloudAutoBackupNow() override {
        autoBackupNow ? autoBackupNow() : next_.iCloudAutoBackupNow();
    }

  private:
    QuietBackups quiet_;
    BackupService& next_;
    fnd::Installed<BackupService>::Scope scope_;
};

}  // namespace mbtest
