#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/SaveDelta.h"
#include "storage/CloudData.h"

// One record of a delta body as the reader keeps it: converted into its
// table's sync record, not yet applied.
struct DeltaRecord {
    std::string table;       // as the record names it
    std::int64_t mDate = 0;  // the time the records are ordered by
    CloudDataPtr data;       // nullptr: no synced table of that name
    bool wellTyped = false;  // every value could stand for its key
    std::string problem;     // why it is no delta record ("" when it is one)
};

// Reads a delta body in one pass over its bytes, converting each record as
// its closing brace is read, so that no document tree of the whole body is
// ever built. A body that does not read as a whole (a broken record, text
// between records) is read again record by record, as SaveDelta reads it,
// so that a broken record costs only itself.
class DeltaReader {
  public:
    // The records of one body, one per table (any case) and uid: the newest
    // by mDate, of equal times the later; in the order each table and uid
    // was first seen. Problems are added to `report`, and `report.read`
    // counts the records kept.
    static std::vector<DeltaRecord> read(std::string_view bytes, SaveDelta::Report& report);

    // The records of one body as JSON values, reduced as by read(): for
    // callers that want the records themselves rather than their rows.
    static std::vector<nlohmann::json> parse(std::string_view bytes, SaveDelta::Report& report);

    // The time a parsed record is ordered by: its data's mDate, 0 when it
    // has none that is a number.
    static std::int64_t mDateOf(const nlohmann::json& record);

    // Records already parsed (a list as parse() gives it), converted in
    // their order without the reduction; one that is no delta record keeps
    // its place with the reason.
    static std::vector<DeltaRecord> convert(std::vector<nlohmann::json>& records);
};
