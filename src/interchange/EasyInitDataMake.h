#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidRepairs.h"
#include "platform/store/UntrustedFile.h"

class CheckedStore;
class Etc;
class StoreStack;
struct AndroidRead;
struct AndroidImportRun;

// Everything that must happen to the store's data before the user works
// with it: the first-run data of an empty store, and at the first
// activation the data-version check with the numbered migrations up to the
// current data version. The shell owns one instance (shared()) and calls it
// from its first-run step and its start routine; what it needs of the shell
// (overlay, start routine, closing notice) it asks the installed
// DataInitialisationShell. Main thread only; works on the shared store stack.
namespace fnd {
class Timer;
}

class EasyInitDataMake {
  public:
    EasyInitDataMake() = default;
    ~EasyInitDataMake();
    EasyInitDataMake(const EasyInitDataMake&) = delete;
    EasyInitDataMake& operator=(const EasyInitDataMake&) = delete;
    static constexpr int kCurrentDataVersion = 2194;

    static EasyInitDataMake& shared();

    // ---- first run
    // Every settings row (deleted ones included); empty means a store that
    // was never set up.
    std::vector<std::shared_ptr<Etc>> getListEtc();
    void setEmojiMemoAddButtonRabRandom(int variant) { emojiMemoAddButtonRabRandom_ = variant; }
    // Writes the whole first-run data in one transaction, so a start that
    // ends part-way leaves an empty store that the next start sets up.
    // False when it could not be written.
    [[nodiscard]] bool makeFirstRunData(int variant);
    void initSetting();
    void initCategory();
    void initAccGroupData();
    void initAsset();
    void initMessageMacroSetting();
    void initTag();

    // ---- restore of a file another program handed over
    // Asks first; on yes the file is copied (and a file of the other edition
    // made safe to read) off the main loop behind the loading overlay. Only
    // the program's own inbox copy (Documents/Inbox) is removed afterwards.
    void restoreExternalFile(const std::string& inboxPath);
    // From restoreExternalFile until the restore is through or cancelled.
    bool isRestoring() const { return !inboxRestoreFilePath_.empty(); }
    void cancelRestore();
    void restoreComplete();
    void restoreCompleteAfter();
    // Reads a database of the other edition (any of its generations, the
    // cross-platform layout included) in place of the book, in one go on
    // this thread (the restore of a handed-over file reads it on a worker).
    // `prepared`: the file already went through AndroidDBUtil::prepareFile;
    // `progress` hears the rows read and may stop the import.
    [[nodiscard]] bool restoreAndroid(const std::string& path, bool prepared = false,
                                      const AndroidDBUtil::Progress& progress = {});
    // The import and the migrations its data needs, built beside the book
    // and put in its place only when whole; false (the book untouched) when
    // the file is refused, cannot be read whole, is stopped or cannot be
    // written.
    [[nodiscard]] bool androidMigration(const std::string& path, bool prepared = false,
                                        const AndroidDBUtil::Progress& progress = {});
    // Rows between two progress reports of an import of the other edition.
    static constexpr std::int64_t kAndroidProgressRows = 1000;
    // Stops the other edition's import that is reading on a worker (the
    // overlay's Cancel); the book stays as it was.
    void stopAndroidImport();
    bool isImportingAndroid() const { return androidRun_ != nullptr; }
    // The caps and the deadline of reading a file of the other edition.
    void setImportLimits(const store::ReadLimits& limits) { importLimits_ = limits; }
    const store::ReadLimits& importLimits() const { return importLimits_; }
    // Whether the file opens as SQLite and has SQLite's sequence table (our
    // own store never has one).
    static bool isCrossPlatformFile(const std::string& path);
    const std::string& tempRestoreFilePath() const { return tempRestoreFilePath_; }

    // ---- one-time fix-ups of data from old program versions
    // The records tab's start-check step; `done` runs when it is through.
    void fixDataBefore(const std::function<void()>& done);
    void migrationOrFixBefore2_7_40();
    // The start-up refresh of the built-in message macros from the feed,
    // for the Korean localisation when the feed was last merged by another
    // program version.
    void autoUpdateMacro();
    static constexpr const char* kLastUpdateMacroVersion = "LastUpdateMacroVersion";

    // ---- versions and migrations
    // The start-up check (afterRestore false) and the one after a restore.
    // A migration that stops hands back to the start routine (after a
    // restore with the restore-failed notice) instead of the closing step.
    void versionCheckForMigration(bool afterRestore);
    void startMigration();
    // The chain from the stored data version to the current one; each step
    // is written in its own transaction together with the version it
    // reaches. False when a step could not be written: the book then stays
    // at the last version reached.
    [[nodiscard]] bool _doMigration();
    // One step of the chain: its name, the data version it reaches, its work.
    struct MigrationStep {
        const char* name;
        int reachedVersion;
        std::function<void()> work;
    };
    // The steps a book of this data version needs, in order; none for a
    // book at the current version.
    std::vector<MigrationStep> migrationSteps(int version);
    // The step's work and the version it reaches in one transaction, then
    // the cache brought to the store; false (nothing of it written) when it
    // could not be written.
    [[nodiscard]] bool runStep(const MigrationStep& step);
    void didFinishMigration();

    void migration2190();
    void migration2191();
    void migration2192(bool isAndroid);
    void migration2192Fix();
    void migration2193();
    void migration2194();
    void oneCategoryMigration();
    void fixInOutCome();
    // Rows still without a uid or an account uid.
    int checkData2192();
    // Copies the store into the internal data folder: 0 before the data
    // migrations, 1 before a change of the main currency, 2 before a repair
    // of duplicate uids. Answers the copy's path ("" when none was made).
    std::string backupDataBeforeMigration(int type);

    // The data version stored (0 when there is no row).
    int dataVersion();
    // Reads the book's stored data version into what this object holds.
    void readDataVersion();
    int appVersionForTransInt() const { return appVersionForTransInt_; }
    void setAppType(std::string type) { appType_ = std::move(type); }

  private:
    void restoreFailed();
    void takeWorkingCopy();
    // The working copy of a backup of this edition goes through the shell.
    void restoreBackupCopy();
    // The read into a new store at `candidate`, on any one thread.
    // `dates` are read on the main loop (AndroidDBUtil::DateSettings::current()).
    static AndroidRead readAndroid(const std::filesystem::path& candidate, const std::string& path,
                                   const store::ReadLimits& limits, AndroidDBUtil::Progress progress,
                                   const AndroidDBUtil::DateSettings& dates);
    // The same into the new store `building` is open on.
    static AndroidRead readAndroid(StoreStack& building, const std::string& path,
                                   const store::ReadLimits& limits, AndroidDBUtil::Progress progress,
                                   const AndroidDBUtil::DateSettings& dates);
    // On this thread: the migrations of what was read on `building` (the
    // stack of the read, closed after them), the check and the swap into
    // the book's place; the candidate is gone afterwards in every case.
    bool placeAndroid(StoreStack& building, const std::filesystem::path& candidate, const AndroidRead& read);
    // The migrations of what was read, on the new store `building` is open
    // on, on this thread: the three parts below in turn, on that stack.
    bool migrateBuilt(StoreStack& building, const AndroidRead& read);
    // False (and logged) when the read stopped or failed.
    static bool wasReadWhole(const AndroidRead& read);
    // The migrations' steps that read or write the process's settings and
    // cache, on the main loop (through the shared stack and cache, which are
    // the book's again afterwards); none when they could not be written.
    std::optional<AndroidRepairs> migrateBuiltBefore(const std::filesystem::path& candidate,
                                                     const AndroidRead& read);
    // The conversions an older generation's records need and the repairs
    // of the records, on any one thread with a stack of their own; `stop` is
    // heard between statements. False when one could not be written or it
    // was stopped.
    static bool repairBuilt(const std::filesystem::path& candidate, const AndroidRepairs& repairs,
                            const std::atomic<bool>& stop);
    // The same on `stack`, on the thread that owns it.
    static bool repairRecords(StoreStack& stack, const AndroidRepairs& repairs, const std::atomic<bool>& stop);
    // The records' part of the currency conversion of migration2190.
    static void convertRecordsCurrency(StoreStack& stack, const RecordCurrencyConversion& conversion);
    // The records' part of migration2192, with the dates' texts of a
    // formatter of its own.
    static void convertRecords2192(StoreStack& stack, const AndroidRepairs& repairs);
    // The steps after the repairs, on the main loop like the first part.
    bool migrateBuiltAfter(const std::filesystem::path& candidate, const AndroidRepairs& repairs);
    // Runs `work` on the main loop with the store at `candidate` as the
    // shared one; the book's cache and data version are read again after.
    bool onBuilt(const std::filesystem::path& candidate, const std::function<bool()>& work);
    // The same with `building`, open on the new store, as the shared one.
    bool onBuilt(StoreStack& building, const std::function<bool()>& work);
    // The swap of the checked store into the book's place, on the main loop.
    bool moveBuilt(const CheckedStore& checked);
    bool migrateAndroidBefore(int fileVersion, AndroidRepairs& repairs);
    bool migrateAndroidAfter(const AndroidRepairs& repairs);
    // The restore of a handed-over file of the other edition: read on a
    // worker behind the progress overlay, then placed on the main loop.
    void importAndroid(const AndroidDBUtil::Prepared& prepared);
    void showAndroidProgress(std::int64_t read, std::int64_t total);
    // Shows `text` with the Cancel of the run on its way.
    void showAndroidStep(const std::string& text);
    void androidImportEnded(const AndroidRead& read);
    // The migrations behind their own step with Cancel: the main loop's
    // part, the repairs on a worker, then the rest.
    void migrateAndroidImport(const AndroidRead& read);
    void androidImportRepaired(bool repaired, const AndroidRepairs& repairs);
    void androidImportStopped();
    // The check of the migrated store on a worker behind the end step's
    // overlay (Cancel still leaves the book), then the swap.
    void checkAndroidImport();
    void androidImportChecked(store::Result<CheckedStore> checked);
    // Ends the run that is on its way: the candidate goes and the person is
    // told `message`.
    void androidImportFailed(const std::string& message);
    void restoreFailedWith(const std::string& message);
    bool isAndroidData();
    void assetFlagRepair();
    // migration2192 without the records' part (RecordRepairs'
    // migration2192), which the other edition's import runs on a worker:
    // the tables it reads are written before, the ones after read no record.
    void migration2192BesideRecords();
    void migration2192BeforeRecords();
    void migration2192AfterRecords();

    std::shared_ptr<Etc> appVersionObject_;
    int appVersionForTransInt_ = 0;
    std::string appType_;
    std::string inboxRestoreFilePath_;
    std::string tempRestoreFilePath_;
    int emojiMemoAddButtonRabRandom_ = 0;
    std::shared_ptr<void> macroFeedUpdater_;
    // Cancelled when the maker goes: the hold must not outlive it.
    std::shared_ptr<fnd::Timer> macroFeedHold_;
    bool migrationAfterRestore_ = false;
    store::ReadLimits importLimits_;
    // While the other edition's import reads on a worker.
    std::shared_ptr<AndroidImportRun> androidRun_;
};
