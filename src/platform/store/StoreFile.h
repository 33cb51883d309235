#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Error.h"

namespace store {

// Checks and replacement of whole store files (restore, import, upload,
// download).
class StoreFile {
  public:
    // The tables every store file has.
    static std::vector<std::string> coreTables() { return {"Z_PRIMARYKEY", "Z_METADATA"}; }

    // Opens the file read-only and checks that SQLite reads it, that
    // PRAGMA integrity_check answers "ok" and that every table named exists.
    // With `knownTables` (the model's), a table outside them is refused as
    // well; a trigger or a view is refused always (see strangeSchema).
    static Result<void> validate(const std::filesystem::path& candidate,
                                 const std::vector<std::string>& requiredTables = coreTables(),
                                 const std::vector<std::string>& knownTables = {});

    // For a store this program has just written beside the target (an
    // import) and whose every write committed: that it opens as a database,
    // has no journal beside it, passes PRAGMA quick_check and has every table
    // named. The index-against-table walk of integrity_check is left out: it
    // cost as much as the whole copy on a large book, and the rows that could
    // be damaged were checked as they were read from outside. The check
    // stops, failing, once *stop is true. Answers the connection it checked
    // on, open read-write, for the caller's further work on the file (each
    // open of it parses the whole schema again).
    static Result<Connection> validateBuilt(const std::filesystem::path& candidate,
                                      const std::vector<std::string>& requiredTables,
                                      const std::vector<std::string>& knownTables = {},
                                      const std::atomic<bool>* stop = nullptr);

    // Writes the file's bytes through to the disk.
    static Result<void> flush(const std::filesystem::path& file);

    // Whether the file may be opened as the active store, read without
    // changing a byte of it. A missing or empty file, or one without any
    // schema, is a new store. A file that is not SQLite or holds none of `requiredTables` is
    // foreign; one that holds some but not all of them is damaged (opening
    // would re-create the missing ones empty); with `quickCheck`, so is one
    // that fails PRAGMA quick_check. Each is refused with a message saying
    // which, and stays as it was. `open`, a connection already open on the
    // file, saves reading its schema twice; it is used only while no journal
    // lies beside the file (reading through it then writes nothing). A file
    // whose schema strangeSchema() names is refused too.
    static Result<void> checkBeforeOpen(const std::filesystem::path& path,
                                        const std::vector<std::string>& requiredTables,
                                        bool quickCheck, const Connection* open = nullptr,
                                        const std::vector<std::string>& knownTables = {});

    // What in the file's schema a store never holds, as a short text for a
    // message ("" when nothing): a trigger or a view, either of which would
    // act on every later save or read; with `knownTables`, also a table that
    // is neither one of them nor the store's bookkeeping (Z_MODELCACHE, join
    // tables Z_<number><NAME>, SQLite's statistics).
    static std::string strangeSchema(const Connection& db,
                                     const std::vector<std::string>& knownTables = {});

    // A byte copy of `candidate` made beside `target` under a new name,
    // checked once as validate() does (the copy, not the original: what is
    // checked is what will be used), kept with a rollback journal and
    // flushed. Returns the copy's path; on failure nothing is left beside the
    // target. `candidate` is left where it is, and so is the target.
    static Result<std::filesystem::path> stage(const std::filesystem::path& target,
                                               const std::filesystem::path& candidate,
                                               const std::vector<std::string>& requiredTables = coreTables(),
                                               const std::vector<std::string>& knownTables = {});

    // Puts a validated copy of `candidate` in place of `target`: stage(),
    // then the copy renamed over the target, so the old store stays whole
    // until the new one is in place; journal files of the old store are
    // settled and removed first, so they can never be applied to the new
    // one. On failure the target is as it was. Every connection to the
    // target (the store and the raw connection) must be closed before and
    // reopened after; `candidate` is left where it is.
    static Result<void> replace(const std::filesystem::path& target,
                                const std::filesystem::path& candidate,
                                const std::vector<std::string>& requiredTables = coreTables(),
                                const std::vector<std::string>& knownTables = {});
    // For a candidate this program built itself in the target's folder and
    // already validated: flushed and renamed over the target (the old
    // store's journals settled first), without a second copy. On failure the
    // target is as it was and the candidate stays.
    static Result<void> moveInto(const std::filesystem::path& target,
                                 const std::filesystem::path& candidate);

    // A consistent copy of the database at `from` (as committed at one
    // moment, whatever is written meanwhile) into a new file `to`, kept with
    // a rollback journal.
    static Result<void> snapshot(const std::filesystem::path& from,
                                 const std::filesystem::path& to);

    // The bytes of the database at `from` as committed at one moment, into
    // a new file `to`, flushed: a read transaction held over the copy keeps
    // any save from committing meanwhile. For a store kept with a rollback
    // journal (ours), whose file holds every committed change.
    static Result<void> copyCommitted(const std::filesystem::path& from,
                                      const std::filesystem::path& to);

  private:
    // Settles and removes the old store's journals, then renames `incoming`
    // (in the same folder) over the target and flushes the folder.
    static Result<void> takeOver(const std::filesystem::path& target,
                                 const std::filesystem::path& incoming);
};

}  // namespace store
