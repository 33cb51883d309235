#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/iCloudFile.h"
#include "foundation/BackupFile.h"

// Makes and restores copies of the active store file ("ztbak", optionally
// gzip-compressed on restore), on the device and in the iCloud container
// (the data home's icloud/ folder). No state between calls beyond
// isiCloud(); make one where it is needed.
class BackupUtil {
  public:
    using Path = std::filesystem::path;

    BackupUtil();

    // Repairs the records' currency amounts, then copies the store to
    // `path` (replacing a file there) as one consistent image even while
    // the program saves: the copy is written under a temporary name and
    // renamed into place. The copy is dated now. False when no copy was
    // made; nothing is left at a temporary name.
    [[nodiscard]] bool backupDB(const Path& path);
    // Puts the file at `path` in place of the active store. A name holding
    // "ztbak.gz" is first decompressed next to it (everything from the
    // first ".gz" on dropped; the .gz stays). The file must open, pass the
    // integrity check and have the store's tables; otherwise the store,
    // and every file beside it, stays as it was. `completion` gets the
    // outcome before this returns. Neither reopens the caches nor migrates.
    void restoreDB(const Path& path, const std::function<void(bool ok)>& completion);

    // ---- iCloud
    bool isiCloud() const { return isiCloud_; }
    // The container (made when missing), or nothing.
    std::optional<Path> getUrliCloudRoot() const;
    // <container>/Documents/InternalData, made when missing.
    std::optional<Path> getUrliCloudBackup() const;
    std::optional<Path> getUrlDoc(std::string_view fileName) const;
    std::vector<BackupFile> getBackFilesiCloud() const;
    // Names for now: "20240105_90503<suffix>.ztbak" and
    // "20240105_e_14_Pro_AUTO<suffix>.ztbak", with "<user id>_" in front
    // while signed in.
    static std::string createBackupFileNameiCloud();
    static std::string createBackupFileNameiCloudAuto();
    // The model part of an automatic name: "iPhone" → "e", "iPad" → "a",
    // "iPod" → "e", "," → "_", and nothing that could leave the folder.
    static std::string shortModelName(std::string_view model);
    // A manual iCloud backup of the store now; false when there is no
    // container or the store could not be copied.
    [[nodiscard]] bool backupiCloud(std::string* writtenName = nullptr);

    // The daily automatic backup: when a calendar day passed since
    // "LastDateAutoBackup" (or it is unset) and a container is there.
    bool isAutoBackupCheck() const;
    void iCloudAutoBackup();
    void _iCloudAutoBackup();
    // Keeps the newest kKeptAutoBackups automatic backups of the owner.
    void removeLimitiCloudFile();
    // Deletes every backup of the signed-in owner.
    void removeDeleteUseriCloudFile();
    bool removeiCloudFile(const BackupFile& item);
    static constexpr int kKeptAutoBackups = 9;
    static constexpr const char* kLastDateAutoBackup = "LastDateAutoBackup";

    // Whether a name belongs to the current owner (first field before "_"
    // is the signed-in user id; signed out: not a UUID).
    static bool isCurrentOwner(std::string_view fileName);
    // First field is a UUID (a backup of some signed-in account).
    static bool isCloudUseriCloudBackup(std::string_view fileName);
    // ... and an automatic one.
    static bool isCloudUseriCloudAutoBackup(std::string_view fileName);
    // The name with "<uuid>_" taken out, for lists.
    static std::string displayName(std::string_view fileName);

    // ---- device lists
    // Internal data and legacy folders (any file), the book backup folders
    // (".ztbak" only), newest first.
    static std::vector<BackupFile> findFileArray();
    // Files of the documents folder a person can import or restore: .txt,
    // .tsv, .ztbak and other-edition data files, in the listing's order.
    static std::vector<BackupFile> recoveryData();
    // The hand-over file for the other edition: temp/send_quenta.ztbak.
    static Path handOverFilePath();

  private:
    bool isiCloud_ = false;
};
