#pragma once

#include <functional>
#include <string>

// The automatic backups the shell starts: the daily copy to the cloud
// account's backup store and the daily copy to the device's backup folder.
// The app implements every method, so one it lacks does not build. Main
// thread only.
class BackupService {
  public:
    virtual ~BackupService() = default;

    // Asks the server whether today's cloud backup is due and uploads it;
    // `done` gets an error text, empty on success.
    virtual void checkBackupCloudAuto(std::function<void(const std::string& error)> done) = 0;
    // The daily backup into the backup folder, once a day.
    virtual void iCloudAutoBackup() = 0;
    // The same backup now, without the once-a-day test.
    virtual void iCloudAutoBackupNow() = 0;

    // The backups installed now; while none are, ones that make nothing.
    static BackupService& current();
};

// Makes no backup and never answers `done`. Each use writes an error.
class NoBackups : public BackupService {
  public:
    void checkBackupCloudAuto(std::function<void(const std::string&)>) override { used(); }
    void iCloudAutoBackup() override { used(); }
    void iCloudAutoBackupNow() override { used(); }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
