#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Error.h"

class StoreStack;
struct DeltaRecord;

// Reads delta files (the change journals of devices) and writes their
// records into the store: each file is reduced to the newest version of
// every record, the records are applied in order of modification time by
// their table's record class, and the store is saved once.
//
// A delta file comes from outside and is untrusted: a record that is not
// well-formed JSON, lacks its table, data or uid, or holds a value its key
// cannot take is skipped and reported, as a whole, before any row is
// touched. Names from a file never reach a path or SQL text: table names
// choose from a fixed list, uids are bound values.
class SaveDelta {
  public:
    // One problem found in a delta body: the record's position (from 0)
    // among the records of its file, or -1 for the body itself.
    struct Problem {
        long record = -1;
        std::string reason;
    };
    struct Report {
        std::size_t read = 0;      // well-formed records kept after the reduction
        std::size_t applied = 0;   // records that changed or made a row
        std::size_t unchanged = 0; // not newer than the stored row, or making none
        std::size_t skipped = 0;   // unknown tables
        std::vector<Problem> problems;
        bool saved = true;
    };

    SaveDelta();  // works on StoreStack::shared()
    explicit SaveDelta(StoreStack& stack);

    // Applies the named files of the server-delta folder in one
    // transaction. Once it committed, each file's content is marked applied
    // (isApplied); a failed apply changes nothing and marks nothing.
    [[nodiscard]] store::Result<void> save(const std::vector<std::string>& fileNames,
                                           int syncStatusType);
    // Applies this device's own delta file, when there is one.
    [[nodiscard]] store::Result<void> saveMyDelta(int syncStatusType);
    // Applies delta bodies already read, as save() applies its files' bodies.
    [[nodiscard]] store::Result<void> saveBodies(const std::vector<std::string>& bodies,
                                                 int syncStatusType);
    // True when the server-delta folder's copy of the file is, by content,
    // one that save() applied. A copy left by a run that ended between its
    // download and its apply is not, whatever its size.
    static bool isApplied(const std::string& fileName);
    // The records of the named files of the cloud temporary folder, sorted
    // as for applying, without applying them.
    std::vector<nlohmann::json> listCloudDataConvertDeltaFileList(
        const std::vector<std::string>& fileNames);
    // The records of one body, one per table and uid: the newest.
    static std::vector<nlohmann::json> listWithDeltaData(std::string_view bytes,
                                                         Report* report = nullptr);
    // Writes the records and saves the store once; empties the list.
    // False when the save failed (the changes are then taken back).
    [[nodiscard]] bool saveCloudDataToMyDB(std::vector<nlohmann::json>& records,
                                           int syncStatusType);

    // What the last call found and did.
    const Report& report() const { return report_; }

  private:
    StoreStack* stack() const;
    // Writes the converted records in their order and saves once; adds to
    // the report. The save's error when it failed (nothing is kept then).
    [[nodiscard]] store::Result<void> applyRecords(std::vector<DeltaRecord>& records,
                                                   int syncStatusType);

    StoreStack* stack_ = nullptr;
    Report report_;
};
