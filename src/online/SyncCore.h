#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "online/SyncDataFile.h"
#include "platform/net/Error.h"

class StoreStack;

// The whole-store side of the sync engine: the upload of the active store
// as the book's server store, the server store's download and import, the
// clean-up of the local cloud files and the switch to another book. Both
// transfers stream through files, never holding a store in memory. The
// download blocks the calling thread; it stores no versions, which is the
// calling strategy's job after a successful import.
class SyncCore {
  public:
    static constexpr int kLogOut = -4000;
    static constexpr int kFileCreateError = -4002;
    static constexpr int kDownloadFail = -4003;
    static constexpr int kUploadNoData = -4004;
    static constexpr int kUploadRejected = -4005;
    static constexpr int kUnsentChanges = -4006;

    using ErrorCompletion = std::function<void(std::optional<net::Error> error)>;
    using DoneCompletion = std::function<void(bool done)>;

    // What these transfers need of the rest of the engine, which fills it:
    // the full sync a version conflict starts, and what a book change does
    // once the new book's server files are known (the chosen strategy's
    // part). Unset, a conflict only resets the versions, and a book change
    // does what a device on versions 0 does: upload the fresh store when
    // the book has no server store, else leave the download to the next
    // sync.
    struct Engine {
        std::function<void()> syncAll;
        std::function<void(const SyncData& serverSyncData, DoneCompletion completion)> changeBook;
    };
    static Engine& engine();

    // Over the process's store stack (StoreStack::shared()).
    static SyncCore& sharedSyncCore();
    SyncCore() = default;
    explicit SyncCore(StoreStack& stack) : stack_(&stack) {}

    // Uploads the store at `path` in the cross-platform layout as the
    // book's server store of these versions; on success every row the
    // upload held is synced, the own delta file is gone and the device is
    // on the versions. A version conflict on the address resets the
    // device's versions to 0 and starts a full sync (the store and unsent
    // delta file stay until an import replaces them); the completion is
    // not called then, nor when the address is another user's (sign-out).
    void uploadSqliteWithPath(const std::filesystem::path& path, int sqliteSyncVersion,
                              int sqliteResetId, ErrorCompletion completion);
    // The same with the device's sync version and reset id plus 1.
    void uploadSqliteRestoreFile(const std::filesystem::path& path, ErrorCompletion completion);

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

  private:
    StoreStack& stack() const;
    StoreStack* stack_ = nullptr;
};
