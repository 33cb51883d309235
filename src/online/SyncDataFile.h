#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// One file the cloud server keeps for a book (a whole store, a delta file,
// a request file, a photo, a server backup), as its reply describes it.
// Members are texts, empty when the reply lacks them.
struct SyncDataFile {
    std::string name;
    std::string size;
    std::string timeCreated;  // ISO 8601 with fractional seconds, UTC
    std::string url;          // the signed storage address
    std::string contentType;
    std::string path;  // where a download put it; never from the reply

    SyncDataFile() = default;
    // Copies the five keyed members of a reply object. A number is kept as
    // its text (a size the server wrote as a number); any other value that
    // is not text leaves its member empty.
    explicit SyncDataFile(const nlohmann::json& object);

    // The entries of a reply array in its order; elements that are not
    // objects are skipped, and anything but an array gives an empty list.
    static std::vector<SyncDataFile> listDataFile(const nlohmann::json& array);

    bool operator==(const SyncDataFile&) const = default;
};

// The server files of one book the sync engine works with.
struct SyncData {
    std::optional<SyncDataFile> serverSqlite;
    std::optional<std::vector<SyncDataFile>> serverDeltaList;
    std::optional<SyncDataFile> serverSyncRequest;

    SyncData() = default;
    SyncData(std::optional<SyncDataFile> sqlite, std::vector<SyncDataFile> deltaList,
             std::optional<SyncDataFile> syncRequest)
        : serverSqlite(std::move(sqlite)),
          serverDeltaList(std::move(deltaList)),
          serverSyncRequest(std::move(syncRequest)) {}
};
