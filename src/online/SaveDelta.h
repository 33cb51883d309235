#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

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

    // Applies the named files of the server-delta folder.
    void save(const std::vector<std::string>& fileNames, int syncStatusType);
    // Applies this device's own delta file, when there is one.
    void saveMyDelta(int syncStatusType);
    // Applies delta bodies already read, as save() applies its files' bodies.
    void saveBodies(const std::vector<std::string>& bodies, int syncStatusType);
    // The records of the named files of the cloud temporary folder, sorted
    // as for applying, without applying them.
    std::vector<nlohmann::json> listCloudDataConvertDeltaFileList(
        const std::vector<std::string>& fileNames);
    // The records of one body, one per table and uid: the newest.
    static std::vector<nlohmann::json> listWithDeltaData(std::string_view bytes,
                                                         Report* report = nullptr);
    // Writes the records and saves the store once; empties the list.
    // False when the save failed (the changes are then taken back).
    bool saveCloudDataToMyDB(std::vector<nlohmann::json>& records, int syncStatusType);

    // What the last call found and did.
    const Report& report() const { return report_; }

  private:
    StoreStack* stack() const;
    // Writes the converted records in their order and saves once; adds to
    // the report. False when the save failed.
    bool applyRecords(std::vector<DeltaRecord>& records, int syncStatusType);

    StoreStack* stack_ = nullptr;
    Report report_;
};
