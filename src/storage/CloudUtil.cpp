/*
 * Turns the pending rows of the synced tables into journal text and marks them synced afterwards.
 * One static table ties each wire name to its entity and record class, and both the JSON writer
 * and the lookups by name walk it. syncWillDataToJson collects the rows with their utime,
 * readyUploadDeltaFile appends the text to the delta file, and markWritten compares those utimes
 * later, so that edits made in between stay pending. The remaining functions build and parse the
 * underscore-separated names of store files on the server.
 */
#include "storage/CloudUtil.h"

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/BaseRepository.h"
#include "storage/CloudRecords.h"
#include "storage/EntitySupport.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

namespace Key = mb::entity::CommonKey;

constexpr const char* kCloudUtilTag = "CloudUtil";
// The listings have no real limit (the counts are far below it).
constexpr std::size_t kPendingLimit = 999999999;

// The name travels as "tp" in each delta record, the entity is what the repository is asked for,
// and make builds an empty record of the matching class.
struct SyncTable {
    const char* name;
    const char* entity;
    std::function<CloudDataPtr()> make;
};

template <class T>
CloudDataPtr makeRecord() {
    return std::make_unique<T>();
}

// Upload order.
const std::array<SyncTable, 18>& syncTables() {
    // The position in this list fixes the order of records in a journal. The array is static, so
    // the pointers tableNamed returns into it stay valid.
    static const std::array<SyncTable, 18> tables = {{
        {"asg", "AssetGroup", makeRecord<AssetGroupData>},
        {"asset", "Asset", makeRecord<AssetData>},
        {"cur", "Currency", makeRecord<CurrencyData>},
        {"bud", "Budget", makeRecord<BudgetData>},
        {"budAmt", "BudgetAmount", makeRecord<BudgetAmountData>},
        {"memo", "Memo", makeRecord<MemoData>},
        {"repeat", "RepeatTransaction", makeRecord<RepeatData>},
        {"photo", "Photo", makeRecord<PhotoData>},
        {"ctg", "Category", makeRecord<CategoryData>},
        {"etc", "Etc", makeRecord<UserSettingData>},
        {"tx", "InOutCome", makeRecord<TxData>},
        {"fav", "FavTransaction", makeRecord<FavTxData>},
        {"tag", "Tag", makeRecord<TagData>},
        {"txTag", "TxTag", makeRecord<TxTagData>},
        {"macro", "MessageMacro2", makeRecord<MacroData>},
        {"sms", "SmsRawRead", makeRecord<SmsData>},
        {"codeData", "CodeData", makeRecord<CodeDataData>},
        {"codeLink", "CodeLink", makeRecord<CodeLinkData>},
    }};
    return tables;
}

// Folds A to Z alone, without the locale; other bytes must match exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const SyncTable* tableNamed(std::string_view name, bool ignoringCase) {
    for (const auto& t : syncTables())
        if (ignoringCase ? equalIgnoringAsciiCase(t.name, name) : name == t.name) return &t;
    return nullptr;
}

// For sync version 7, reset 2, book 15 and user "u1" this gives "7_19_15_2_u1.sqlite". Without a
// user id the last field is empty.
std::string serverName(int syncVersion, int resetId, const char* extension) {
    std::optional<Book> book = CurrentUser::currentBook();
    if (!book) return {};
    return std::to_string(syncVersion) + "_" + std::to_string(CloudUtil::kSchemaVersion) + "_" +
           std::to_string(book->bookId) + "_" + std::to_string(resetId) + "_" +
           CurrentUser::userId().value_or(std::string()) + extension;
}

// Field `index` of a server store name read as a decimal integer with an
// optional sign; 0 for another extension, too few fields or any other text.
std::int64_t serverField(std::string_view name, std::size_t index) {
    // The last dot decides, so ".sqlite.gz" is seen as "gz".
    const auto dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view()
                                                                : name.substr(dot + 1);
    if (ext != "sqlite" && ext != "gz") return 0;
    // Skips one underscore per field. For index 1 of "7_19_15_2_u1.sqlite" start ends at 2, and
    // the next underscore at 4 bounds "19".
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = name.find('_', start);
        if (start == std::string_view::npos) return 0;
        ++start;
    }
    std::string_view field = name.substr(start, name.find('_', start) - start);
    // from_chars accepts a minus but no plus, so one plus is dropped here; "++5" and a lone "+"
    // give 0.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+') return 0;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be digits that fit: "19a" stops early and gives 0, as does a number too
    // large for 64 bits.
    if (ec != std::errc() || end != field.data() + field.size()) return 0;
    return value;
}

store::Context* mainContext() {
    StoreStack* stack = StoreStack::shared();
    return stack ? stack->managedObjectContext() : nullptr;
}

void saveMarking(store::Context& ctx) {
    auto saved = ctx.save();
    if (!saved) {
        // A failed save must not stay pending to fail the next one.
        fnd::Log::error(kCloudUtilTag, "sync marking not saved: " + saved.error().message);
        ctx.rollback();
    }
}

}  // namespace

const std::vector<std::string>& CloudUtil::arraySyncTableName() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& t : syncTables()) out.emplace_back(t.name);
        return out;
    }();
    return names;
}

std::string CloudUtil::entityNameWithTableName(std::string_view tableName) {
    const SyncTable* t = tableNamed(tableName, false);
    return t ? t->entity : std::string();
}

CloudDataPtr CloudUtil::recordForTable(std::string_view tableName, bool ignoringCase) {
    const SyncTable* t = tableNamed(tableName, ignoringCase);
    return t ? t->make() : nullptr;
}

CloudDataPtr CloudUtil::cloudDataObjectForTable(std::string_view tableName,
                                                const store::ManagedObject& row) {
    CloudDataPtr record = recordForTable(tableName);
    if (record) record->initWithData(row);
    return record;
}

std::string CloudUtil::syncWillDataToJson(std::vector<WrittenRow>* written) {
    // Emptied first, so that a return without text leaves no rows from an earlier call for
    // markWritten.
    if (written) written->clear();
    StoreStack* stack = StoreStack::shared();
    // A missing stack gives "", while a store with nothing pending gives "[]";
    // readyUploadDeltaFile treats both as nothing to write.
    if (!stack) return {};
    BaseRepository repository(*stack);
    nlohmann::json records = nlohmann::json::array();
    std::vector<WrittenRow> rows;
    for (const auto& table : syncTables()) {
        for (const auto& row : repository.listSyncWithEntityName(table.entity, kPendingLimit)) {
            CloudDataPtr record = cloudDataObjectForTable(table.name, *row);
            if (!record) continue;
            nlohmann::json delta = nlohmann::json::object();
            delta["dt"] = record->dictionary();
            delta["sv"] = kSchemaVersion;
            delta["tp"] = table.name;
            records.push_back(std::move(delta));
            // The utime is copied now because the row object is live and may change before
            // markWritten compares it.
            rows.push_back({row, row->value(Key::utime).asInt64()});
        }
    }
    std::optional<std::string> text = fnd::Json::write(records, fnd::Json::KeyOrder::Sorted);
    if (!text) {
        fnd::Log::error(kCloudUtilTag, "error make json stirng");
        return {};
    }
    if (written) *written = std::move(rows);
    return *text;
}

bool CloudUtil::readyUploadDeltaFile(bool markSynced) {
    std::vector<WrittenRow> written;
    std::string text = syncWillDataToJson(&written);
    // The journal is a run of records, each followed by a comma, with no enclosing array.
    // "[{a},{b}]" therefore loses its brackets and is stored as "{a},{b},", and "[]" becomes empty
    // and ends the call below.
    if (!text.empty() && text.front() == '[') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == ']') text.pop_back();
    }
    if (text.empty()) return false;

    const std::optional<std::filesystem::path> path =
        PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    if (!path) {
        fnd::Log::error(kCloudUtilTag, "delta write fail : no delta file path");
        return false;
    }
    // The file is replaced as a whole, so its earlier records have to be read in and put before
    // the new ones.
    std::string content;
    if (auto old = fnd::FileUtil::readAll(*path)) content = std::move(*old);
    content += text;
    content += ',';
    // A failure returns before the upload flag is set or marking is queued, so the rows stay
    // pending for the next call.
    if (!fnd::FileUtil::writeAtomically(*path, content)) {
        fnd::Log::error(kCloudUtilTag, "delta write fail : the file could not be replaced");
        return false;
    }
    fnd::Log::info(kCloudUtilTag, "delta write success");
    CurrentUser::setMustDeltaFileUpload(true);
    CurrentUser::setLastSqliteFileUpdateDate(
        modificationDateFileWithFilePath(PathUtil::dbFilePathOfCloud()));
    if (markSynced) {
        // The task owns the row list by move, since this function has returned by the time it
        // runs.
        fnd::RunLoop::main().async([written = std::move(written)] {
            markWritten(written);
            // Recorded a second time because markWritten saves the store, which can change the
            // file's date after the first reading.
            CurrentUser::setLastSqliteFileUpdateDate(
                modificationDateFileWithFilePath(PathUtil::dbFilePathOfCloud()));
        });
    }
    return true;
}

void CloudUtil::markWritten(const std::vector<WrittenRow>& written) {
    store::Context* ctx = mainContext();
    if (!ctx) return;
    bool changed = false;
    for (const auto& w : written) {
        store::ManagedObject& row = *w.row;
        // A row changed since it was written goes into the next journal.
        if (row.context() != ctx || row.isDeleted()) continue;
        if (row.value(Key::isSynced).asInt64() != mb::SyncState::Pending) continue;
        // A row written with utime 100 that now has 140 was edited in between; it stays pending,
        // so the next journal carries the newer values.
        if (row.value(Key::utime).asInt64() != w.utime) continue;
        row.setValue(Key::isSynced, store::Value(mb::SyncState::Synced));
        changed = true;
    }
    // Saves once for the whole batch, and not at all when no row qualified.
    if (changed) saveMarking(*ctx);
}

std::vector<CloudUtil::WrittenRow> CloudUtil::pendingRows() {
    std::vector<WrittenRow> rows;
    StoreStack* stack = StoreStack::shared();
    if (!stack || !mainContext()) return rows;
    BaseRepository repository(*stack);
    for (const auto& table : syncTables())
        for (const auto& row : repository.listSyncWithEntityName(table.entity, kPendingLimit))
            rows.push_back({row, row->value(Key::utime).asInt64()});
    return rows;
}

// Unlike markWritten, this compares no utime: whatever is pending at the moment of the call gets
// the flag, including edits made a moment before.
void CloudUtil::updateAllSynced(int syncFlag) {
    StoreStack* stack = StoreStack::shared();
    store::Context* ctx = mainContext();
    if (!stack || !ctx) return;
    BaseRepository repository(*stack);
    for (const auto& table : syncTables())
        for (const auto& row : repository.listSyncWithEntityName(table.entity, kPendingLimit))
            row->setValue(Key::isSynced, store::Value(syncFlag));
    saveMarking(*ctx);
}

std::optional<fnd::Date> CloudUtil::modificationDateFileWithFilePath(
    const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be examined, such as a missing file, gives no date.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Nanoseconds become the fraction: 10 s and 500000000 ns give 10.5.
    return fnd::Date::from1970Seconds(static_cast<double>(st.st_mtim.tv_sec) +
                                      static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
}

std::string CloudUtil::makeSqliteFileName(int syncVersion, int resetId) {
    return serverName(syncVersion, resetId, ".sqlite");
}

std::string CloudUtil::makeGZFileName(int syncVersion, int resetId) {
    return serverName(syncVersion, resetId, ".sqlite.gz");
}

std::int64_t CloudUtil::serverSyncVersionFileName(std::string_view fileName) {
    return serverField(fileName, 0);
}

std::int64_t CloudUtil::serverDBVersionFileName(std::string_view fileName) {
    return serverField(fileName, 1);
}

// Field 2, between the schema version and the reset id, is the book id that serverName writes.
std::int64_t CloudUtil::serverResetIdFileName(std::string_view fileName) {
    return serverField(fileName, 3);
}
