#include "storage/StoreStack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/store/StoreFile.h"
#include "platform/store/TextIndex.h"
#include "storage/BaseRepository.h"
#include "storage/QuentaModel.h"
#include "storage/StoreCodes.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStoreStackTag = "StoreStack";
// Atomic: a stack of its own may end on a worker (an import's store).
std::atomic<StoreStack*> gShared{nullptr};

store::Error fileError(std::string message) {
    return store::Error::make(store::Error::Kind::File, std::move(message));
}

// An uploaded file's name as it may be used: one plain component.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

StoreStack::StoreStack(PathProvider dbFilePath)
    : path_(std::move(dbFilePath)), model_(QuentaModel::shared()) {}

StoreStack::~StoreStack() {
    StoreStack* self = this;
    gShared.compare_exchange_strong(self, nullptr);
    closeStore();
}

StoreStack* StoreStack::shared() {
    return gShared;
}

void StoreStack::setShared(StoreStack* stack) {
    gShared = stack;
}

fs::path StoreStack::dbFilePath() const {
    return path_ ? path_() : fs::path();
}

std::vector<std::string> StoreStack::modelTables() const {
    return model_ ? modelTables(*model_) : store::StoreFile::coreTables();
}

std::vector<std::string> StoreStack::modelTables(const store::Model& model) {
    std::vector<std::string> tables = store::StoreFile::coreTables();
    for (const auto& entity : model.entities()) tables.push_back(entity->tableName());
    return tables;
}

fs::path StoreStack::openMarkerPath(const fs::path& store) {
    return store.parent_path() / ("." + store.filename().string() + ".open");
}

std::vector<std::string> StoreStack::requiredTables() {
    // The tables every layout of the book has had; newer ones are added
    // when the file opens.
    return {"Z_PRIMARYKEY",
            "Z_METADATA",
            std::string(mb::StoreTable::InOutCome),
            std::string(mb::StoreTable::Asset),
            std::string(mb::StoreTable::Category),
            std::string(mb::StoreTable::Etc)};
}

store::Statement* StoreStack::keptStatement(const std::string& sql) {
    if (!myDB_.isOpen()) return nullptr;
    auto it = keptStatements_.find(sql);
    if (it == keptStatements_.end()) {
        store::Statement st = myDB_.prepare(sql);
        if (!st.ok()) return nullptr;
        it = keptStatements_.emplace(sql, std::move(st)).first;
    }
    return &it->second;
}

void StoreStack::closeMyDB() {
    keptStatements_.clear();
    myDB_.close();
}

store::Result<void> StoreStack::openMyDB() {
    fs::path path = dbFilePath();
    if (myDB_.isOpen() && myDB_.path() == path) return {};
    closeMyDB();
    auto db = store::Connection::open(path, store::Connection::OpenMode::Create);
    if (!db) {
        fnd::Log::error(kStoreStackTag, "cannot open the raw connection: " + db.error().message);
        return db.error();
    }
    myDB_ = std::move(db.value());
    return {};
}

// The platform's store refuses to migrate a file whose uids are not unique,
// so such a file gets the repair before it is used. As there, the check
// belongs to the migration: it runs when a uid table lacks the uid index
// this program's layout adds (a file from an older version or another
// installation), not at every start, where a scan of a large book would
// cost a noticeable part of the launch.
bool StoreStack::hasDuplicateUids() {
    // The schema is read once for the tables, the indexes and the uid
    // columns: a new store has none, and a statement per table cost more
    // than the whole check of a file that needs none.
    std::set<std::string> tables, indexes;
    {
        store::Statement st = myDB_.prepare(
            "SELECT type, upper(name) FROM sqlite_master WHERE type = 'table' OR (type = 'index' "
            "AND name LIKE 'MB%')");
        while (st.next()) (st.columnText(0) == "table" ? tables : indexes).insert(st.columnText(1));
    }
    std::vector<std::string_view> unchecked;
    for (std::string_view table : mb::StoreTable::kUidTables)
        if (tables.count(std::string(table)) && !indexes.count("MB_" + std::string(table.substr(1)) + "_UID"))
            unchecked.push_back(table);
    if (unchecked.empty()) return false;
    std::set<std::string> withUid;
    {
        // Virtual tables are left out: reading their columns needs their module.
        store::Statement st = myDB_.prepare(
            "SELECT upper(m.name) FROM sqlite_master m JOIN pragma_table_info(m.name) c WHERE "
            "m.type = 'table' AND m.sql NOT LIKE 'CREATE VIRTUAL TABLE%' AND upper(c.name) = 'ZUID'");
        while (st.next()) withUid.insert(st.columnText(0));
    }
    for (std::string_view table : unchecked) {
        if (!withUid.count(std::string(table))) continue;
        store::Statement st = myDB_.prepare("SELECT 1 FROM " + store::quoteIdentifier(table) +
                                            " WHERE ZUID IS NOT NULL GROUP BY ZUID HAVING "
                                            "COUNT(*) > 1 LIMIT 1");
        if (st.next()) return true;
    }
    return false;
}

// A foreign or damaged file is refused before anything writes to it:
// opening would add the missing tables and carry on with an empty book. After
// an unclean end (the marker of the last session is still there, or a hot
// journal) the file is checked through as well. The raw connection is closed
// on a refusal, so no statement reaches the file.
bool StoreStack::checkTheFile(const fs::path& path) {
    std::error_code ec;
    const fs::path journal = path.string() + "-journal";
    const bool unclean = fs::exists(openMarkerPath(path), ec) ||
                         (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0);
    if (unclean) fnd::Log::warning(kStoreStackTag, "the store was not closed cleanly; checking it");
    // The raw connection reads the schema once for the check and for what
    // it runs later.
    (void)openMyDB();
    auto checked = store::StoreFile::checkBeforeOpen(path, requiredTables(), unclean, &myDB_, modelTables());
    if (checked) return true;
    fnd::Log::error(kStoreStackTag, "refused the store: " + checked.error().message);
    openError_ = checked.error();
    closeMyDB();
    return false;
}

void StoreStack::openStore() {
    openAttempted_ = true;
    openError_.reset();
    fs::path path = dbFilePath();
    if (!model_) {
        openError_ = store::Error::make(store::Error::Kind::Model, "no model");
        return;
    }
    if (!checkTheFile(path)) return;
    if (auto r = openMyDB(); !r) {
        openError_ = r.error();
        return;
    }
    if (hasDuplicateUids()) {
        fnd::Log::warning(kStoreStackTag,
                          "duplicate uids in " + fnd::FileUtil::logName(path) + "; repairing");
        if (backupBeforeRepair_) backupBeforeRepair_(path);
        BaseRepository(*this).fixNotUniqueUid();
        if (hasDuplicateUids()) fnd::Log::error(kStoreStackTag, "duplicate uids remain after the repair");
    }
    auto opened = store::Store::open(path, model_);
    if (!opened) {
        fnd::Log::error(
            kStoreStackTag, "cannot open " + fnd::FileUtil::logName(path) + ": " + opened.error().message);
        openError_ = opened.error();
        return;
    }
    store_ = std::move(opened.value());
    // The book is for its owner only (SQLite makes its journals with the
    // file's own mode).
    ::chmod(path.c_str(), 0600);
    // Not flushed: after a power cut the journal tells of a write that was
    // under way, and without one SQLite left the file whole.
    const int marker = ::open(openMarkerPath(path).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (marker < 0)
        fnd::Log::warning(kStoreStackTag, "cannot mark the store as open; an unclean end will go unseen");
    else
        ::close(marker);
}

// Closes the store and says so: the marker goes once nothing holds the file.
void StoreStack::closeStore() {
    recordChanges_.clear();
    if (!store_) return;
    const fs::path path = store_->path();
    store_.reset();
    std::error_code ec;
    fs::remove(openMarkerPath(path), ec);
}

store::Store* StoreStack::persistentStoreCoordinator() {
    if (!store_ && !openAttempted_) openStore();
    return store_.get();
}

store::Context* StoreStack::managedObjectContext() {
    store::Store* s = persistentStoreCoordinator();
    return s ? &s->context() : nullptr;
}

void StoreStack::tearDown() {
    if (willTearDown_) willTearDown_();
    // Dropped without saving: the file may already be another one.
    closeStore();
    openAttempted_ = false;
    openError_.reset();
    closeMyDB();
}

void StoreStack::closeWithoutSaving() {
    closeStore();
    openAttempted_ = false;
    openError_.reset();
    closeMyDB();
}

// A refused file was at most copied and checked beside the book, and
// nothing was written to the book: a stack open on it stays as it is, with
// what its users hold. One on another file (or on none) is rebuilt.
void StoreStack::afterRefusal(const fs::path& target) {
    const bool openOnTarget =
        store_ && store_->path() == target && myDB_.isOpen() && myDB_.path() == target;
    if (!openOnTarget) cleanAllData();
}

void StoreStack::cleanAllData() {
    tearDown();
    managedObjectContext();  // opens the raw connection first
}

store::Result<void> StoreStack::replaceStore(const fs::path& candidate) {
    fs::path target = dbFilePath();
    // The copy is made and checked before anything is torn down, so a bad
    // file is refused with the old store still open.
    auto incoming = store::StoreFile::stage(target, candidate, requiredTables(), modelTables());
    if (incoming && model_)
        if (auto r = store::TextIndex::dropStale(*incoming, *model_); !r) {
            std::error_code ec;
            fs::remove(*incoming, ec);
            incoming = r.error();
        }
    if (!incoming) {
        fnd::Log::error(kStoreStackTag, "isCopySuccess Fail: " + incoming.error().message);
        afterRefusal(target);
        return incoming.error();
    }
    tearDown();
    store::Result<void> result = store::StoreFile::moveInto(target, *incoming);
    if (!result) {
        std::error_code ec;
        fs::remove(*incoming, ec);
    }
    fnd::Log::info(kStoreStackTag, result ? "isCopySuccess" : "isCopySuccess Fail");
    managedObjectContext();  // opens the raw connection first
    return result;
}

store::Result<CheckedStore> StoreStack::checkBuiltStore(const fs::path& candidate,
                                                        const store::Model& model,
                                                        const std::atomic<bool>* stop) {
    // One connection for the whole check: each open parses the schema again.
    auto db = store::StoreFile::validateBuilt(candidate, requiredTables(), modelTables(model), stop);
    store::Result<void> checked = db ? store::Result<void>() : store::Result<void>(db.error());
    // Built by statements of its own, the new store's text indexes may lag
    // its rows; brought in step here, the reopen after the move finds them so.
    if (checked) checked = store::TextIndex::bringInStep(*db, model);
    if (db) db->close();
    if (checked) checked = store::StoreFile::flush(candidate);
    if (!checked) {
        // A stop asked for is no failure of the file.
        if (stop && *stop)
            fnd::Log::info(kStoreStackTag, "the check was stopped: " + checked.error().message);
        else
            fnd::Log::error(kStoreStackTag, "isCopySuccess Fail: " + checked.error().message);
        return checked.error();
    }
    auto identity = CheckedStore::identityOf(candidate);
    if (!identity) return fileError("the new store went away while it was checked");
    return CheckedStore(candidate, *identity);
}

store::Result<void> StoreStack::moveStoreIntoPlace(const CheckedStore& checked) {
    if (!checked.unchanged()) {
        fnd::Log::error(kStoreStackTag, "isCopySuccess Fail: the new store changed after its check");
        return fileError("the new store changed after its check");
    }
    tearDown();
    store::Result<void> result = store::StoreFile::moveInto(dbFilePath(), checked.path());
    fnd::Log::info(kStoreStackTag, result ? "isCopySuccess" : "isCopySuccess Fail");
    managedObjectContext();  // opens the raw connection first
    return result;
}

store::Result<void> StoreStack::moveStoreIntoPlace(const fs::path& candidate) {
    if (!model_) return store::Error::make(store::Error::Kind::Model, "no model");
    auto checked = checkBuiltStore(candidate, *model_);
    if (!checked) return checked.error();
    return moveStoreIntoPlace(*checked);
}

store::Result<void> StoreStack::newFileUploaded(const std::string& fileName) {
    fs::path target = dbFilePath();
    if (!isPlainFileName(fileName) || fileName == target.filename().string()) {
        fnd::Log::error(kStoreStackTag, "isCopySuccess Fail: refused upload name");
        afterRefusal(target);
        return fileError("the uploaded file name is not a plain file name");
    }
    fs::path uploaded = target.parent_path() / fileName;
    std::error_code ec;
    if (fs::is_symlink(uploaded, ec) || !fs::is_regular_file(uploaded, ec)) {
        fnd::Log::error(kStoreStackTag, "isCopySuccess Fail: no uploaded file");
        afterRefusal(target);
        return fileError("no uploaded file of that name");
    }
    store::Result<void> result = replaceStore(uploaded);
    if (result) fs::remove(uploaded, ec);
    return result;
}

void StoreStack::whenSaved(std::function<void()> work) {
    if (!work) return;
    store::Context* ctx = managedObjectContext();
    if (!ctx || !defersSaves_) {
        work();
        return;
    }
    whenSaved_.emplace_back(ctx->rollbackCount(), std::move(work));
}

void StoreStack::pendingSaved(bool saved) {
    auto queued = std::move(whenSaved_);
    whenSaved_.clear();
    store::Context* ctx = managedObjectContext();
    if (!saved || !ctx) return;
    // Work queued before a roll-back belongs to changes that never reached
    // the file.
    for (auto& [rollbacks, work] : queued)
        if (rollbacks == ctx->rollbackCount()) work();
}

void StoreStack::applicationWillTerminate() {
    if (!store_) return;
    store::Context& ctx = store_->context();
    if (!ctx.hasChanges()) return;
    if (auto r = ctx.save(); !r) fnd::Log::error(kStoreStackTag, "final save failed: " + r.error().message);
}

void StoreStack::close() {
    applicationWillTerminate();
    tearDown();
}
