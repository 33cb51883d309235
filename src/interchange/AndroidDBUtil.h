#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "foundation/DateTexts.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/UntrustedFile.h"
#include "platform/store/Value.h"

class StoreStack;

namespace store {
class Connection;
class ManagedObject;
class Statement;
}  // namespace store

// Reads a database written by the other edition of the book, of any schema
// generation (its `PRAGMA user_version`, the file version), and inserts its
// rows table by table into the store it is given. The file's empty and
// repeated record uids are repaired in the file first, so it must be a
// working copy. The caller gives it an empty store that is not yet the book
// (see EasyInitDataMake::androidMigration): rows are only inserted.
//
// A table or column the chosen SELECT needs but the file lacks skips that
// section; a file that is damaged while its rows are read, or a section that
// cannot be saved, fails the whole import, since a half-read book must not
// take the old one's place. The file is read on a connection where its own
// SQL does nothing (store::UntrustedFile). It touches nothing but the file
// and its store, so it runs on whichever one thread owns that store (the
// restore reads on a worker while the book stays on the main loop); one
// instance per import.
class AndroidDBUtil {
  public:
    // Why an import did not arrive whole.
    enum class Failure {
        None,
        Refused,     // the file: damaged, hostile or of another program
        TooLarge,    // the file: past a cap or the deadline
        NotWritten,  // the store it was read into could not be written
        Stopped,     // the progress answered stop
    };
    // Rows read so far of all the rows the import reads; answering false
    // stops the import, which then fails as Stopped.
    using Progress = std::function<bool(std::int64_t read, std::int64_t total)>;

    // The dates' settings a read uses: read on the main loop and handed to
    // a read on a worker, which so touches no shared formatter or device
    // setting the screens use.
    struct DateSettings {
        DateTexts::Settings texts;  // the shared formatter's, for txDateStr
        fnd::Locale locale;         // the device's, for the records' times of day
        fnd::TimeZone timeZone;
        // The current ones; on the main loop.
        static DateSettings current();
    };

    // Reads into StoreStack::shared().
    AndroidDBUtil();
    // Reads into `into`, which outlives the instance.
    explicit AndroidDBUtil(StoreStack& into) : stack_(&into) {}

    // Whether the file opens as SQLite and has SQLite's AUTOINCREMENT
    // bookkeeping table, which that edition's databases have and our store
    // never has.
    static bool isAndroiFile(const std::filesystem::path& path);
    // Why the file `db` is open on is no book of that edition (empty when it
    // may be one): SQLite, a readable version, the tables every book has.
    static std::string checkFile(const store::Connection& db);

    // Makes the working copy safe and bounded to read, and repairs its uids:
    // checkFile, no view (or anything else) in a read table's place, no table
    // past the row cap, then the uid repair, on a connection where the
    // file's triggers never fire, all within the deadline. Answers why the
    // file is refused ("" when it may be read). Runs on any thread: it
    // touches nothing but the file.
    static std::string prepareFile(const std::filesystem::path& path,
                                   const store::ReadLimits& limits);
    // What prepareFile found: why the file is refused ("" when it may be
    // read) and as what, or the rows the import will read.
    struct Prepared {
        std::string refusal;
        Failure kind = Failure::None;
        std::int64_t rows = 0;
    };
    static Prepared prepare(const std::filesystem::path& path, const store::ReadLimits& limits);
    // The caps and deadline of reading the file (also of prepareFile when
    // androidDBRecovery runs it).
    void setLimits(const store::ReadLimits& limits) { limits_ = limits; }
    // Without these the read takes DateSettings::current(), on its thread.
    void setDateSettings(DateSettings settings) { dates_ = std::move(settings); }
    // Told every `everyRows` rows and once at the end.
    void setProgress(Progress progress, std::int64_t everyRows) {
        progress_ = std::move(progress);
        progressEvery_ = everyRows < 1 ? 1 : everyRows;
    }

    // The whole import, running prepareFile first unless `prepared`. Answers
    // the file version, 0 when the file cannot be opened; failed() tells
    // whether the rows arrived whole (a value past the cap, a section past
    // the row cap or the deadline passing fails it).
    int androidDBRecovery(const std::filesystem::path& path, bool prepared = false);
    bool failed() const { return failed_; }
    Failure failureKind() const { return failureKind_; }
    const std::string& failure() const { return failure_; }

    int androidDBVersion() const { return androidDBVersion_; }
    static int queryUserVersion(const store::Connection& db);

    // The key and delete-flag columns the uid repair uses for a table.
    static std::string_view aidColName(std::string_view table);
    static std::string_view isDelColName(std::string_view table);

    // Column readers: every value is read through its text form, so integer,
    // real and text columns all work; an index beyond the SELECT reads NULL.
    static std::string getSqliteText(const store::Statement& st, int index);
    static std::int64_t getSqliteLongLong(const store::Statement& st, int index);
    static std::int32_t getSqliteInt(const store::Statement& st, int index);
    static std::optional<std::string> valueDBString(const store::Statement& st, int index);
    static std::optional<std::int64_t> valueDBLongLongNumber(const store::Statement& st,
                                                             int index);
    static std::optional<std::int32_t> valueDBIntNumber(const store::Statement& st, int index);

    // The legacy currency symbols of settings rows in their current form.
    static std::string renamedSymbol(const std::string& data);
    // A photo file name from the file as one safe name of the photo folder,
    // or "" when none can be made of it.
    static std::string photoFileName(const std::string& name);

  private:
    using RowReader = std::function<void(const store::Statement&)>;
    // A section, the table it reads and the file version it is read from
    // (0: any), in the import's order.
    struct Step {
        int from;
        const char* table;
        void (AndroidDBUtil::*run)(const store::Connection&);
    };
    static const Step kSteps[18];

    // ---- uid repair of the file
    void repairUids(const store::Connection& db);
    bool checkTable(const store::Connection& db, std::string_view table);
    bool checkEtcIsdelColumn(const store::Connection& db, std::string_view table,
                             std::string_view column);
    void androidUpdateZuidZeroNull(const store::Connection& db, std::string_view table);
    int androidCountNotUniqueUid(const store::Connection& db, std::string_view table);
    void androidFixNotUniqueUid(const store::Connection& db, std::string_view table);
    void androidUpdateNotUniqueUid(const store::Connection& db, std::string_view table,
                                   std::int64_t pk, const std::string& uid);

    // ---- sections (one per table, in the import's order)
    void categorySection(const store::Connection& db);
    void assetGroupSection(const store::Connection& db);
    void assetSection(const store::Connection& db);
    void favTranSaction(const store::Connection& db);
    void currencySection(const store::Connection& db);
    void etcSection(const store::Connection& db);
    void repeatSection(const store::Connection& db);
    void txSection(const store::Connection& db);
    void photoSection(const store::Connection& db);
    void smsRawReadSection(const store::Connection& db);
    void budgetSection(const store::Connection& db);
    void budgetAmountSection(const store::Connection& db);
    void memoSection(const store::Connection& db);
    void tagSection(const store::Connection& db);
    void txTgSection(const store::Connection& db);
    void messageMacroSection(const store::Connection& db);
    void codeDataSection(const store::Connection& db);
    void codeLinkSection(const store::Connection& db);
    // The amount, sub-amount and account amount of a transaction row.
    void putTxAmounts(store::ManagedObject& record, const std::optional<std::string>& inMoney,
                             const std::optional<std::string>& money,
                             const std::optional<std::string>& accountMoney);

    // Prepares the SELECT, hands every row to `row` and saves once. False
    // when the SELECT could not be prepared (the section is skipped); a
    // damaged file or a failed save marks the import failed.
    bool section(const store::Connection& db, std::string_view label, std::string_view errorLine,
                 const std::string& sql, const RowReader& row);
    void saveSection(std::string_view label);
    void fail(std::string reason, Failure kind = Failure::Refused);
    // A new row of the entity in the store read into, with no uid yet.
    store::ObjectPtr insert(std::string_view entity);
    // The rows of the tables the sections of version `v` read.
    static std::int64_t rowsToRead(const store::Connection& db, int v);
    // Counts a row read; false (the import failed as Stopped) when the
    // progress answers stop.
    bool rowRead();
    // An amount of the file: read whole (grouping commas included, so
    // "1,234.5" is 1234.5), else by the lenient rule of the column readers;
    // an amount the book cannot hold exactly (an infinity, a value past
    // mb::kMaxStorableAmount) fails the import rather than turning into 0
    // or a wrong value. Empty reads 0.
    double amountOf(const std::string& text);
    // The uid of a row of the account-group, account, category or
    // favourite section: a uid already given in the section becomes new.
    // The uids given are looked up in the store once saved, so a section of
    // any size holds only those of its rows not yet saved.
    void startUids(std::string_view entity);
    std::string takeUid(std::string uid);
    bool uidSaved(const std::string& uid);

    std::filesystem::path androidDBFilePath_;
    int androidDBVersion_ = 0;
    StoreStack* stack_ = nullptr;
    bool failed_ = false;
    Failure failureKind_ = Failure::None;
    std::string failure_;
    Progress progress_;
    std::int64_t progressEvery_ = 1000;
    std::int64_t rowsRead_ = 0;
    std::int64_t rowsTotal_ = 0;
    std::set<std::string> pendingUids_;
    std::string uidLookup_;  // the SELECT of a saved uid of the section's entity
    store::ReadLimits limits_;
    std::optional<DateSettings> dates_;
    // The file being read, while androidDBRecovery runs.
    const store::UntrustedFile* file_ = nullptr;
};
