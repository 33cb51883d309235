#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/SyncCore.h"
#include "online/SyncDataFile.h"
#include "platform/net/Error.h"

// What one full sync does in the situation the engine found: each strategy
// is made fresh for one decision (SyncCore::getStrategySyncData) and knows
// which transfers to run. Main loop only.
class SyncStrategy {
  public:
    using ErrorCompletion = SyncCore::ErrorCompletion;
    using DoneCompletion = std::function<void(bool done)>;

    // Errors the strategies make.
    static constexpr const char* kDownloadResetFail = "DOWNLOAD_RESET_FAIL";
    static constexpr int kDownloadResetFailCode = -2000;
    static constexpr const char* kNeedAppUpdate = "NeedAppUpdate";
    static constexpr int kNeedAppUpdateCode = -2001;
    static constexpr const char* kArchiveResetUp =
        "downLoadSqliteArchive error serverResetId up NeedAppUpdate";
    static constexpr int kArchiveResetUpCode = -2003;
    static constexpr int kArchiveLogOutCode = -4001;

    virtual ~SyncStrategy() = default;
    // The class name, as the sync log writes it.
    virtual std::string name() const = 0;
    virtual void syncWithServerData(const SyncData& data, ErrorCompletion completion) = 0;
    virtual void changeBook(DoneCompletion completion);

  protected:
    SyncCore& syncCore() const { return SyncCore::sharedSyncCore(); }
    // The loading overlay of the strategies (quiet when a screen asked for
    // the sync).
    static void showIndicator();
    // The reset-id alert: the user can only sign out.
    static void showFailAlert();
};

class DownloadDeltaStrategy : public SyncStrategy {
  public:
    std::string name() const override { return "DownloadDeltaStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;

    static bool isNeedUpdateDelta(const std::vector<SyncDataFile>& list);
    static bool isOverDeltaFileSize();
    // Over the limit, the active store replaces the delta upload (for a
    // server store of schema 19 or less).
    void isNeedUploadSqlite(const std::optional<SyncDataFile>& serverSqlite,
                            ErrorCompletion completion);
    void checkMergeDelta(const std::optional<SyncDataFile>& serverSqlite,
                         const std::vector<std::string>& deltaFileNameList);
    void mergeDeltaFile(const std::string& fileName, int serverSyncVersion);
};

class UploadSqliteStrategy : public SyncStrategy {
  public:
    std::string name() const override { return "UploadSqliteStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;
    void changeBook(DoneCompletion completion) override;
    // The newest server backup made the active store, or the signed-out
    // store copied in: the backup's name, a store name of the device's
    // versions, "" or "NeedAppUpdate".
    void changeDBFileFromLastCloudBackup(std::function<void(std::string result)> completion);

  private:
    // The strategy object is gone by the time the answers come.
    static void upload(int syncVersion, int resetId, ErrorCompletion completion);
    // The signed-out store as the server backup of yesterday (first store of a book).
    static void yesterdayBackup(const std::filesystem::path& storeFile);
    // The backup saved in the cloud temporary folder (unpacked when ".gz",
    // which the entry's name then loses); nothing when it did not come.
    static std::optional<std::filesystem::path> downloadBackup(SyncDataFile& entry);
};

class UnKnowStrategy : public SyncStrategy {
  public:
    std::string name() const override { return "UnKnowStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;
};

class DownDeltaAfterStrategy : public SyncStrategy {
  public:
    std::string name() const override { return "DownDeltaAfterStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;
};

class DownloadSqliteArchiveStrategy : public SyncStrategy {
  public:
    std::string name() const override { return "DownloadSqliteArchiveStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;
    // The newest store of schema 19 with reset id `resetId`, downloaded and
    // imported; completes with its sync version.
    void downLoadSqliteArchive(int resetId,
                               std::function<void(int syncVersion, std::optional<net::Error>)>
                                   completion);
};

class DownloadSqliteStrategy : public SyncStrategy,
                               public std::enable_shared_from_this<DownloadSqliteStrategy> {
  public:
    std::string name() const override { return "DownloadSqliteStrategy"; }
    void syncWithServerData(const SyncData& data, ErrorCompletion completion) override;
    int retryCount() const { return retryCount_; }
    // Store downloads are tried this many times in all.
    static constexpr int kAttempts = 4;
    static constexpr double kRetrySeconds = 2;

  private:
    int retryCount_ = 0;
};
