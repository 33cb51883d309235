#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/store/ManagedObject.h"
#include "storage/CloudData.h"

class StoreStack;

// The storage side of the cloud sync: the synced tables and their record
// classes, the change journal (this device's delta file), the names of the
// whole-store files on the server (the texts of cloud errors are
// CloudErrorText's, in the cloud library). Class operations only; main thread.
class CloudUtil {
  public:
    // The schema version of the record layout ("sv") and of the store files.
    static constexpr int kSchemaVersion = 19;

    // The eighteen table names in upload order.
    static const std::vector<std::string>& arraySyncTableName();
    // The entity of a table name (exact case); "" for a name not in the list.
    static std::string entityNameWithTableName(std::string_view tableName);
    // A record of the table's class, empty; nullptr for an unknown name.
    // Names are compared exactly unless ignoringCase (the delta reader).
    static CloudDataPtr recordForTable(std::string_view tableName, bool ignoringCase = false);
    // A record of the table's class made from the row, or nullptr.
    static CloudDataPtr cloudDataObjectForTable(std::string_view tableName,
                                                const store::ManagedObject& row);

    // One row that went into a journal write, as it was written.
    struct WrittenRow {
        store::ObjectPtr row;
        std::int64_t utime = 0;
    };
    // The delta records of every pending row (isSynced 1) as a JSON array
    // (sorted keys, compact, "\/"); "" when it cannot be made. `written`
    // receives the rows the text holds.
    static std::string syncWillDataToJson(std::vector<WrittenRow>* written = nullptr);
    // Appends the pending rows to this device's delta file. With
    // markSynced, the rows written (and only those still unchanged since)
    // are marked synced in a task queued on the main loop, after the
    // write succeeded. False when nothing was written.
    static bool readyUploadDeltaFile(bool markSynced);
    // Sets isSynced on every pending row and saves.
    static void updateAllSynced(int syncFlag);
    // Marks the rows written to the journal as synced, leaving rows that
    // changed again since (another utime, or no longer pending); saves.
    static void markWritten(const std::vector<WrittenRow>& written);
    // Every pending row as it stands now, for a caller that later marks
    // just these (markWritten) after another copy of the book was sent.
    static std::vector<WrittenRow> pendingRows();

    static std::optional<fnd::Date> modificationDateFileWithFilePath(
        const std::filesystem::path& path);

    // "<sync version>_19_<book>_<reset>_<user>.sqlite" (".sqlite.gz"); ""
    // when there is no current book.
    static std::string makeSqliteFileName(int syncVersion, int resetId);
    static std::string makeGZFileName(int syncVersion, int resetId);
    // Fields of a server store name; 0 when it cannot be read.
    static std::int64_t serverSyncVersionFileName(std::string_view fileName);
    static std::int64_t serverDBVersionFileName(std::string_view fileName);
    static std::int64_t serverResetIdFileName(std::string_view fileName);
};
