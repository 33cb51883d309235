#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/SyncDataFile.h"
#include "platform/net/Error.h"

class StoreStack;
class SyncStrategy;

// The sync engine of a signed-in user: keeps the local store of the current
// book in step with the cloud server through delta files, whole stores and
// photos. One process-wide object on the main loop; the photo runs work on
// threads of their own and hand every result back to the main loop.
class SyncCore {
  public:
    using ErrorCompletion = std::function<void(std::optional<net::Error> error)>;
    using DetalCompletion = std::function<void(bool uploaded, std::optional<net::Error> error)>;
    using StrategyCompletion = std::function<void(std::shared_ptr<SyncStrategy> strategy,
                                                  std::optional<net::Error> error)>;

    static constexpr int kLogOut = -4000;
    static constexpr int kFileCreateError = -4002;
    static constexpr int kDownloadFail = -4003;
    // Program codes of the engine's own errors.
    static constexpr int kLoopGuard = -2002;
    static constexpr int kNoBook = -3000;
    // The sixth full-sync start without a finished one is refused.
    static constexpr int kLoopGuardStarts = 6;
    // Photos are moved this many at a time; more in a run show the sheet.
    static constexpr std::size_t kPhotoChunk = 20;
    static constexpr int kPhotoDownError = -5001;
    static constexpr int kPhotoWriteFileError = -5000;
    // The own delta file is replaced by a whole-store upload above this.
    static constexpr double kDeltaLimitKiB = 200.0;

    // Notifications the engine posts.
    static constexpr const char* kCompleteSyncAd = "CompleteSyncAd";
    static constexpr const char* kStopSyncAd = "StopSyncAd";
    static constexpr const char* kPhotoDownloadComplete = "PhotoDownloadComplete";

    // The engine on whatever store is installed as StoreStack::shared().
    static SyncCore& sharedSyncCore();
    explicit SyncCore(StoreStack& stack) : stack_(&stack) {}

    // ---- full sync and its driver
    void syncAll();
    void syncAllWithCompletion(ErrorCompletion completion);
    void startSync(bool list, ErrorCompletion completion);
    void checkDataFiles(bool list, StrategyCompletion completion);
    std::shared_ptr<SyncStrategy> getStrategySyncData();
    static std::vector<SyncDataFile> listDataFileFilterWithExtension(
        const std::vector<SyncDataFile>& files, const std::string& extension);
    void completeSync(std::optional<net::Error> error,
                      const std::optional<SyncDataFile>& serverSyncRequest);
    static void setMyRequestTimeCreated(const std::optional<SyncDataFile>& request);
    // The store, delta and request files of a listing.
    static SyncData syncDataOfFiles(const std::vector<SyncDataFile>& files);

    // ---- delta files
    void syncDetal(DetalCompletion completion);
    void uploadDelta(DetalCompletion completion);
    void notUploadedDeltaFileUpload();
    static bool isCheckSizeMyDeltaFile();
    void downLoadDeltaAfter(int syncVersion,
                            std::function<void(std::vector<std::string> names,
                                               std::optional<net::Error> error)>
                                completion);
    // Downloads with the cache; nothing when an address is another user's.
    std::optional<std::vector<std::string>> downLoadDelta(const std::vector<SyncDataFile>& list);
    std::optional<std::vector<std::string>> downLoadDelta(bool useCache,
                                                          const std::vector<SyncDataFile>& list);
    static void removeDeltaFile();
    void bookNotFoundFixMyDeltaFile();
    // Before the signed-in store is removed (a sign-out): when it holds
    // changes the server has not seen, a copy of it goes into the internal
    // data folder. The path of the copy, or nothing.
    static std::optional<std::filesystem::path> keepSafetyCopyOfUnsentChanges();

    // ---- whole stores
    // Downloads the entry and imports it; an address that is not the
    // signed-in user's is ("LogOut", -4000), unsent.
    std::optional<net::Error> downLoadSqlite(const SyncDataFile& file);
    // Downloads the store at the address into the cloud temporary folder
    // under `fileName`, gunzips a ".gz" one beside it, and replaces the
    // active store with it. A failed download, gunzip or import is the
    // download error (-4003) and leaves the book as it was; no file stays.
    std::optional<net::Error> downloadSqliteWithUrl(const std::string& url,
                                                    const std::string& fileContentType,
                                                    const std::string& fileNameServerSqlite,
                                                    int serverSyncVersion, int serverResetId);
    // The whole-store upload of the cloud client, as the strategies call it.
    void uploadSqlite(const std::filesystem::path& path, int sqliteSyncVersion, int sqliteResetId,
                      ErrorCompletion completion);
    // Deletes every "sqlite" or "gz" file of the store folder.
    static void removeSqliteFile();
    // Deletes the store folder with everything in it.
    static void removeCloudFileAll();

    // The sync version and reset id a server store's name carries
    // ("<sync>_19_<book>_<reset>_<user>.sqlite[.gz]"); 0 for a field that
    // is not a number.
    static std::pair<int, int> versionsOfName(const std::string& name);

    // ---- photos
    void syncPhoto();
    void uploadPhotoFile();
    void deleteCloudPhotoFile2();
    void downloadPhoto(const std::string& fileName, ErrorCompletion completion);
    void listPhotoWithBookId(int bookId);

    // ---- state
    bool isDeltaUploading() const { return isDeltaUploading_; }
    int syncAllCount() const { return syncAllCount_; }
    const SyncData& serverSyncData() const { return serverSyncData_; }
    bool isPhotoUploading() const { return isPhotoUploading_->load(); }
    bool isPhotoDeleting() const { return isPhotoDeleting_; }
    bool isPhotoDownloading() const { return isPhotoDownloading_->load(); }
    int uploadedCount() const { return uploadedCount_->load(); }
    int downloadedCount() const { return downloadedCount_->load(); }

    // Forgets the run state (a test's fresh engine).
    void reset();

    // Until the whole-store upload of the cloud client is installed here,
    // uploads go through this hook; unset, they fail with -4004.
    static std::function<void(const std::filesystem::path&, int, int, ErrorCompletion)>&
    uploadSqliteHook();

  private:
    SyncCore() = default;
    StoreStack& stack() const;

    void runDetal(DetalCompletion completion);
    void finishDetal(bool uploaded, std::optional<net::Error> error, DetalCompletion completion);
    void sizeCheckFailed();
    void uploadPhotoChunks(std::vector<std::string> names, bool sheet);

    StoreStack* stack_ = nullptr;
    bool isDeltaUploading_ = false;
    // Saves that arrived while an upload ran: they complete with the pass
    // that runs after it.
    std::vector<DetalCompletion> waitingDetal_;
    int syncAllCount_ = 0;
    SyncData serverSyncData_;
    // Shared with the photo worker threads, which may outlive a run.
    std::shared_ptr<std::atomic<bool>> isPhotoUploading_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> isPhotoDownloading_ =
        std::make_shared<std::atomic<bool>>(false);
    bool isPhotoDeleting_ = false;
    std::shared_ptr<std::atomic<int>> uploadedCount_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> downloadedCount_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> photoUploadCancel_;
    std::shared_ptr<std::atomic<bool>> photoDownloadCancel_;
};
