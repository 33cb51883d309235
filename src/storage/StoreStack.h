#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/Error.h"
#include "platform/store/Model.h"
#include "platform/store/Store.h"
#include "storage/CheckedStore.h"
#include "storage/RecordChangeLog.h"

// The two ways into the active store file that the application delegate
// owns: the object store (model, store, one context) through which every
// repository reads and writes, and the raw connection `myDB` for aggregate
// SQL and repairs on the same file. The delegate holds one and installs it
// with setShared(); repositories reach it through shared(), so storage never
// depends on the shell. Main thread only.
class StoreStack {
  public:
    // Answers the active store file (PathUtil::dbFilePath in the program);
    // asked anew at every open, since sign-in and sign-out move the file.
    using PathProvider = std::function<std::filesystem::path()>;

    explicit StoreStack(PathProvider dbFilePath);
    ~StoreStack();
    StoreStack(const StoreStack&) = delete;
    StoreStack& operator=(const StoreStack&) = delete;

    // The stack repositories use; nullptr until one is installed.
    static StoreStack* shared();
    static void setShared(StoreStack* stack);

    std::filesystem::path dbFilePath() const;

    // Opens `myDB` on the active file (creating it when missing). Start-up
    // does this before the store is first used; opening the store also does
    // it when needed, because the uid repair runs on this connection.
    store::Result<void> openMyDB();
    // The raw connection; closed (statements fail) when it could not open.
    store::Connection& myDB() { return myDB_; }
    // A statement on `myDB` prepared once for a read repeated many times
    // (the duplicate check of every message read), reset after each use by
    // the caller; nullptr when it cannot be prepared. Finalised before
    // `myDB` closes, so none keeps the file open.
    store::Statement* keptStatement(const std::string& sql);

    std::shared_ptr<const store::Model> managedObjectModel() const { return model_; }
    // The store on the active file, opened on first use (see openStore);
    // nullptr when it cannot be opened.
    store::Store* persistentStoreCoordinator();
    // The one context, nullptr when there is no store.
    store::Context* managedObjectContext();
    // Why the last open failed, if it did (for the shell to report).
    const std::optional<store::Error>& openError() const { return openError_; }

    // Run by the delegate's part of cleanAllData (dropping the shared cache
    // and the settings that belong to the old file) before the teardown.
    void setWillTearDown(std::function<void()> handler) { willTearDown_ = std::move(handler); }
    // Saves a copy of the store file before the uid repair touches it (the
    // data initialisation's backup before a migration).
    void setBackupBeforeRepair(std::function<void(const std::filesystem::path&)> handler) {
        backupBeforeRepair_ = std::move(handler);
    }

    // After another file took the store's place: tears down the stack
    // without saving, reopens `myDB` on the active file and builds the
    // stack again at once. The caller reloads the shared cache.
    void cleanAllData();
    // Drops the store without saving and closes the raw connection, as the
    // stack's end does; the next use opens them again (an app made anew on
    // this stack starts as on a fresh stack).
    void closeWithoutSaving();

    // Puts `candidate` in place of the active store: it must open, pass
    // PRAGMA integrity_check and have requiredTables(); the old store stays
    // whole until the new one is in place, and its journal files go with
    // it. The stack is rebuilt on the new file; a refused file leaves a
    // stack that is open on the active file as it is (its objects, pending
    // changes and kept statements stay), and any other stack is rebuilt on
    // the old file. `candidate` is left where it is.
    store::Result<void> replaceStore(const std::filesystem::path& candidate);
    // For a store this program built beside the active one (an import)
    // once every write of it committed: it must open whole and have
    // requiredTables() and nothing foreign (StoreFile::validateBuilt); its
    // text indexes are made to agree with its rows and it is flushed, so
    // that what is left for the move is the rename. Touches only the file,
    // on any thread; it stops, failing, within a moment of *stop turning true.
    static store::Result<CheckedStore> checkBuiltStore(const std::filesystem::path& candidate,
                                                       const store::Model& model,
                                                       const std::atomic<bool>* stop = nullptr);
    // Renames a checked store into the active one's place, when its file is
    // still the one checked; gone on success. The old store stays whole
    // until then.
    store::Result<void> moveStoreIntoPlace(const CheckedStore& checked);
    // Both of the above on this thread.
    store::Result<void> moveStoreIntoPlace(const std::filesystem::path& candidate);
    // The PC manager's upload: `fileName` (from outside) must be one plain
    // file name in the store's folder. On success the uploaded file is
    // removed; on failure it stays and the old store is kept, open as
    // replaceStore leaves it.
    store::Result<void> newFileUploaded(const std::string& fileName);

    // While on, repository saves leave their changes pending in the context,
    // so that work spread over many repository calls (a migration step, the
    // first-run data) is written by one save of the caller, in one
    // transaction: all of it or none.
    void setDefersSaves(bool on) { defersSaves_ = on; }

    // What the record writer's last saves added (lists take them in place).
    RecordChangeLog& recordChanges() { return recordChanges_; }
    bool defersSaves() const { return defersSaves_; }
    // Work that must wait until the pending changes are in the file (a
    // photo file whose last row is being deleted): run by the next save that
    // writes them, dropped when they are rolled back first. With no store,
    // or outside a batch, it runs at once.
    void whenSaved(std::function<void()> work);
    // Called by the repository save once the context is saved (true) or
    // rolled back (false).
    void pendingSaved(bool saved);

    // Saves pending changes when the program ends.
    void applicationWillTerminate();
    // Saves pending changes and closes the store and the raw connection, as
    // at a clean end (the open marker goes), for a program that ends without
    // unwinding (the restart after a restore).
    void close();

    // Tables a store file must have to take the active store's place, and to
    // be opened as the store (every layout of the book has had them).
    static std::vector<std::string> requiredTables();
    // The tables the model makes, with the store's bookkeeping: a file with
    // any other table, or with a trigger or a view, is never taken as the
    // store (at start-up, restore and import), since the file's own SQL
    // would act on every later save.
    std::vector<std::string> modelTables() const;
    static std::vector<std::string> modelTables(const store::Model& model);
    // A file beside the store that lies there while a program has the store
    // open; found at the next open, it tells of an unclean end (a kill, a
    // crash, a power cut), after which the file is checked before use.
    static std::filesystem::path openMarkerPath(const std::filesystem::path& store);
    // The name of the store file in its folder.
    static constexpr const char* kStoreFileName = "quenta.sqlite";

  private:
    // After a file was refused in place of `target`.
    void afterRefusal(const std::filesystem::path& target);
    void openStore();
    bool checkTheFile(const std::filesystem::path& path);
    void closeStore();
    void tearDown();
    void closeMyDB();
    bool hasDuplicateUids();

    PathProvider path_;
    std::shared_ptr<const store::Model> model_;
    store::Connection myDB_;
    // After myDB_, so they are finalised before it closes.
    std::unordered_map<std::string, store::Statement> keptStatements_;
    std::unique_ptr<store::Store> store_;
    bool openAttempted_ = false;
    bool defersSaves_ = false;
    RecordChangeLog recordChanges_;
    // Each with the context's roll-back count when it was queued.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> whenSaved_;
    std::optional<store::Error> openError_;
    std::function<void()> willTearDown_;
    std::function<void(const std::filesystem::path&)> backupBeforeRepair_;
};

// Holds the stack's repository saves back while it lives, so that the
// caller's one save writes the batch; the earlier state comes back when it
// goes, even when the work throws.
class DeferredSaves {
  public:
    explicit DeferredSaves(StoreStack& stack) : stack_(stack), was_(stack.defersSaves()) {
        stack_.setDefersSaves(true);
    }
    ~DeferredSaves() { stack_.setDefersSaves(was_); }
    DeferredSaves(const DeferredSaves&) = delete;
    DeferredSaves& operator=(const DeferredSaves&) = delete;

  private:
    StoreStack& stack_;
    bool was_;
};
