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
// threads of their own and hand every result back to the main loop. Whole
// stores stream through files, never held in memory.
class SyncCore {
  public:
    static constexpr int kLogOut = -4000;
    static constexpr int kFileCreateError = -4002;
    static constexpr int kDownloadFail = -4003;
    static constexpr int kUploadNoData = -4004;
    static constexpr int kUploadRejected = -4005;
    static constexpr int kUnsentChanges = -4006;
    // Downloaded changes could not be written into the store.
    static constexpr int kDeltaApplyFailed = -4007;
    static constexpr const char* kDeltaApplyFailedDomain = "delta apply error";

    using ErrorCompletion = std::function<void(std::optional<net::Error> error)>;
    using DoneCompletion = std::function<void(bool done)>;
    using DetalCompletion = std::function<void(bool uploaded, std::optional<net::Error> error)>;
    using StrategyCompletion = std::function<void(std::shared_ptr<SyncStrategy> strategy,
                                                  std::optional<net::Error> error)>;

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
    // Asks the records tab for the sync screen with an ad; the object is a
    // bool, true when only the ad is to show (the sync runs already).
    static constexpr const char* kShowSyncAdViewController = "ShowSyncAdViewController";
    // The sync screen with an ad started the sync (the sync-screen name).
    static constexpr const char* kSyncScreenSyncAd = "syncAd";
    static constexpr const char* kPhotoDownloadComplete = "PhotoDownloadComplete";


    // Over the process's store stack (StoreStack::shared()).
    static SyncCore& sharedSyncCore();
    SyncCore() = default;
    explicit SyncCore(StoreStack& stack) : stack_(&stack) {}

    // Uploads the store at `path` in the cross-platform layout as the
    // book's server store of these versions; on success every row the
    // upload held is synced, the own delta file is gone and the device is
    // on the versions. A version conflict on the address resets the
    // device's versions to 0 and starts this engine's full sync (the store
    // and unsent delta file stay until an import replaces them); the
    // completion is not called then, nor when the address is another
    // user's (sign-out).
    void uploadSqliteWithPath(const std::filesystem::path& path, int sqliteSyncVersion,
                              int sqliteResetId, ErrorCompletion completion);
    // The same with the device's sync version and reset id plus 1.
    void uploadSqliteRestoreFile(const std::filesystem::path& path, ErrorCompletion completion);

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

    // A book change's last step: what the strategy of the new book's
    // server files does (the fresh store uploaded, or the download left to
    // the next sync).
    void changeBookWith(const SyncData& data, DoneCompletion completion);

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
    // Deletes every "sqlite" or "gz" file of the store folder.
    static void removeSqliteFile();
    // Deletes the store folder with everything in it.
    static void removeCloudFileAll();

    // True while this device holds changes no server has: pending rows or
    // an own delta file not uploaded since it was written.
    static bool hasUnsentChanges();
    // Writes and uploads the unsent changes of the book the store holds
    // (through the storage seam's delta upload); true when none are left.
    // Run it before the current book changes, since the upload goes to the
    // current book.
    static void flushUnsentChanges(DoneCompletion completion);
    // Switches the local data to the current book: a fresh store with the
    // start-up data and versions 0, then what the book's server files call
    // for (true). Refused (false, nothing removed) when signed out or while
    // unsent changes remain. When the book's file list cannot be read its
    // error shows as a toast, the fresh store stays and the answer is
    // false. Always completes.
    void changeBook(DoneCompletion completion);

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

  private:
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
