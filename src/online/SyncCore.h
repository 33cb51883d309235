#pragma once

#include <optional>
#include <string>

#include "online/SyncDataFile.h"
#include "platform/net/Error.h"

class StoreStack;

// The whole-store side of the sync engine: the server store's download and
// import, and the clean-up of the local cloud files. The download blocks
// the calling thread and streams to disk; nothing here stores versions,
// which is the calling strategy's job after a successful import.
class SyncCore {
  public:
    static constexpr int kLogOut = -4000;
    static constexpr int kFileCreateError = -4002;
    static constexpr int kDownloadFail = -4003;

    explicit SyncCore(StoreStack& stack) : stack_(stack) {}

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

    // The sync version and reset id a server store's name carries
    // ("<sync>_19_<book>_<reset>_<user>.sqlite[.gz]"); 0 for a field that
    // is not a number.
    static std::pair<int, int> versionsOfName(const std::string& name);

  private:
    StoreStack& stack_;
};
