#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/store/UntrustedFile.h"

class StoreStack;
namespace store {
class Connection;
}

// Replaces the whole active store with the book in a file of the
// cross-platform layout (a server's store of the book). The file comes from
// outside: it is checked first (SQLite, whole, schema version 19, the
// tables every book has), then read into a new store file beside the
// active one, which takes the active one's place only when it is complete.
// Whatever fails, the old book stays as it was and the failure is answered.
class AndroidToMyDB {
  public:
    // Upper-case table names of a file; the store's entity numbers by name.
    using TableNames = std::set<std::string>;
    using EntityNumbers = std::map<std::string, std::int64_t>;

    struct Outcome {
        bool ok = false;
        std::string error;  // why not, for logs and the caller
    };

    explicit AndroidToMyDB(StoreStack& stack) : stack_(stack) {}
    Outcome androidToMyDB(const std::filesystem::path& file);

    // The caps and deadline of reading the file.
    void setLimits(const store::ReadLimits& limits) { limits_ = limits; }

    // Why the file cannot be imported; empty when it can. Besides the
    // layout: no view in a table's place, no table past the row cap, no
    // amount beyond what the book holds exactly (mb::isStorableAmount).
    static std::string checkFile(const std::filesystem::path& file,
                                 const store::ReadLimits& limits = {});
    // The store file that is built before it replaces the active one.
    static std::filesystem::path candidatePath(const std::filesystem::path& store);
    // Removes a candidate store with its journals and its open marker.
    static void removeCandidate(const std::filesystem::path& candidate);

  private:
    Outcome fill(const std::filesystem::path& candidate, const std::filesystem::path& file);
    bool copyTable(const store::Connection& db, const char* name, const TableNames& inFile,
                   const EntityNumbers& numbers, std::string& error);
    bool linkTxTags(const store::Connection& db, std::string& error);
    bool writeDataVersion(const store::Connection& db, const EntityNumbers& numbers,
                          std::string& error);
    bool raiseKeyCounters(const store::Connection& db, const EntityNumbers& numbers,
                          std::string& error);

    StoreStack& stack_;
    store::ReadLimits limits_;
    // The new store's connection, which reads the file, while fill runs.
    const store::UntrustedFile* reading_ = nullptr;
};
