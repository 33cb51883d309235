// The whole-store upload, the flush of unsent changes and the book change.
#include <filesystem>
#include <memory>

#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/SyncUi.h"
#include "online/SyncCore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "storage/CloudSyncRequests.h"
#include "storage/CloudUtil.h"
#include "storage/CommonData.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kWholeStoreTag = "SyncCore";

// The engine's own errors carry the localised template's text before its
// "(" as their domain.
net::Error engineError(int code) {
    const std::string text = NSStringEasy::removeLastStrWithStandardStr(
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("error_msg_template"), "(");
    return net::Error{text, code, text};
}

void dropFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool isVersionConflict(const net::Error& error) {
    return error.domain == "DB_VERSION_CONFLICT" || error.domain == "DB_SYNC_VERSION_CONFLICT";
}

// What the export held: the pending rows, and how long the own delta file
// was then.
struct Held {
    std::vector<CloudUtil::WrittenRow> rows;
    std::string deltaName;
    std::uintmax_t deltaSize = 0;

    static Held now() {
        Held held;
        held.rows = CloudUtil::pendingRows();
        held.deltaName = CurrentUser::deltaFileName();
        if (const auto own = PathUtil::deviceDeltaFilePath(held.deltaName)) {
            std::error_code ec;
            const auto size = fs::file_size(*own, ec);
            held.deltaSize = ec ? 0 : size;
        }
        return held;
    }
};

// The own delta file is in the server's store now, unless it grew while the
// store travelled: then it goes on under the new versions' name, so the
// changes written meanwhile still go up (the older ones again, which the
// newer-wins merge takes calmly).
void settleOwnDeltaFile(const Held& held) {
    const auto own = PathUtil::deviceDeltaFilePath(held.deltaName);
    if (const auto copy = PathUtil::serverDeltaFilePath(held.deltaName)) dropFile(*copy);
    if (!own) return;
    std::error_code ec;
    const auto size = fs::file_size(*own, ec);
    if (ec || size == held.deltaSize) {
        dropFile(*own);
        CurrentUser::setMustDeltaFileUpload(false);
        return;
    }
    const auto renamed = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    if (renamed && *renamed != *own) fs::rename(*own, *renamed, ec);
    CurrentUser::setMustDeltaFileUpload(true);
}

// After the server took the store: the rows it held are synced, the own
// delta file is folded into it, and the device stands on its versions.
void recordUpload(const Held& held, int syncVersion, int resetId) {
    fnd::Log::info(kWholeStoreTag, "upload sqlite success");
    CloudLog::cloudAddSyncLogWithLog("upload sqlite success");
    // Rows saved while the upload ran are not in the server's copy: they
    // stay pending for the next delta file.
    CloudUtil::markWritten(held.rows);
    CurrentUser::setSqliteSyncViersion(syncVersion);
    CurrentUser::setSqliteResetId(resetId);
    CurrentUser::setSqliteDBVersion(CloudUtil::kSchemaVersion);
    settleOwnDeltaFile(held);
    CurrentUser::setLastSqliteFileUpdateDate(
        CloudUtil::modificationDateFileWithFilePath(PathUtil::dbFilePath()));
    CurrentUser::setLastDeltaFileUpdateDate(std::nullopt);
}

void sendStore(const SyncDataFile& target, fs::path file, Held held,
               int syncVersion, int resetId, SyncCore::ErrorCompletion completion) {
    auto put = CloudRequest::makeRequestGCP(target.url, "PUT", std::nullopt, target.contentType,
                                            CurrentUser::userId().value_or(""));
    if (!put) {
        dropFile(file);
        CloudLog::cloudAddSyncLogWithLog("upload sqlite fail: storage address refused");
        if (completion) completion(engineError(SyncCore::kUploadRejected));
        return;
    }
    // The export is sent as it is read from disk.
    put->bodyFile = file;
    net::URLSession::shared().dataTask(
        std::move(*put), [file, held = std::move(held), syncVersion, resetId,
                          completion = std::move(completion)](net::URLSession::Result result) {
            dropFile(file);
            const bool accepted = !result.error && result.response &&
                                  result.response->statusCode == 200 &&
                                  result.data.value_or("").empty();
            if (!accepted) {
                CloudLog::cloudAddSyncLogWithLog("upload sqlite fail");
                fnd::Log::warning(kWholeStoreTag, "upload sqlite fail");
                if (completion)
                    completion(result.error ? *result.error
                                            : engineError(SyncCore::kUploadRejected));
                return;
            }
            recordUpload(held, syncVersion, resetId);
            if (completion) completion(std::nullopt);
        });
}

// The upload; a version conflict starts the full sync of `core`.
void uploadStore(SyncCore& core, const fs::path& path, int sqliteSyncVersion, int sqliteResetId,
                 SyncCore::ErrorCompletion completion) {
    const std::string name = CloudUtil::makeSqliteFileName(sqliteSyncVersion, sqliteResetId);
    fnd::Log::info(kWholeStoreTag, "uploadSqliteWithPath myDBCopyAndroid");
    const auto file = name.empty() ? std::nullopt : PathUtil::cloudTempFilePath(name);
    // What the export holds of the pending rows: only these become synced.
    Held held = Held::now();
    if (sqliteSyncVersion == 0 || !file || !MyDBCopyAndroid().copy(path, *file)) {
        if (file) dropFile(*file);
        if (completion) completion(engineError(SyncCore::kUploadNoData));
        return;
    }
    CloudCore::sharedCloudCore().newUploadSqlite(
        name, [&core, file = *file, held = std::move(held), sqliteSyncVersion, sqliteResetId,
               completion = std::move(completion)](auto target, auto error) mutable {
            if (error || !target) {
                dropFile(file);
                const net::Error failure = error ? *error : CloudErrorText::errorSimple();
                fnd::Log::warning(kWholeStoreTag, "upload sqlite fail " + failure.domain);
                if (isVersionConflict(failure)) {
                    // The server's store moved on. The open store and the
                    // unsent delta file stay until an import replaces them.
                    CurrentUser::setSqliteSyncViersion(0);
                    CurrentUser::setSqliteResetId(0);
                    core.syncAll();
                    return;
                }
                if (completion) completion(failure);
                return;
            }
            const std::string userId = CurrentUser::userId().value_or("");
            if (userId.empty() || target->url.find(userId) == std::string::npos) {
                dropFile(file);
                CloudLog::cloudAddLogWithLog(
                    "uploadSqliteWithPath url not containsString CurrentUser.userId ");
                CloudCore::sharedCloudCore().cloudLogOut(true);
                return;
            }
            sendStore(*target, file, std::move(held), sqliteSyncVersion, sqliteResetId,
                      std::move(completion));
        });
}

}  // namespace

SyncCore& SyncCore::sharedSyncCore() {
    static SyncCore instance;
    return instance;
}

StoreStack& SyncCore::stack() const {
    if (stack_) return *stack_;
    StoreStack* shared = StoreStack::shared();
    if (!shared) fnd::Log::error(kWholeStoreTag, "no store stack");
    return *shared;
}

void SyncCore::uploadSqliteWithPath(const fs::path& path, int sqliteSyncVersion, int sqliteResetId,
                                    ErrorCompletion completion) {
    uploadStore(*this, path, sqliteSyncVersion, sqliteResetId, std::move(completion));
}

void SyncCore::uploadSqliteRestoreFile(const fs::path& path, ErrorCompletion completion) {
    uploadSqliteWithPath(path, CurrentUser::sqliteSyncVersion() + 1,
                         CurrentUser::sqliteResetId() + 1, std::move(completion));
}

bool SyncCore::hasUnsentChanges() {
    if (!CloudUtil::pendingRows().empty()) return true;
    if (!CurrentUser::mustDeltaFileUpload()) return false;
    const auto own = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    std::error_code ec;
    return own && fs::exists(*own, ec);
}

void SyncCore::flushUnsentChanges(DoneCompletion completion) {
    if (!CurrentUser::isLogin() || !hasUnsentChanges()) {
        if (completion) completion(true);
        return;
    }
    CloudSyncRequests::current().syncDetal([completion = std::move(completion)](bool ok) {
        // The journal marks what it wrote in a task of its own; look after it.
        fnd::RunLoop::main().async([ok, completion] {
            if (completion) completion(ok && !hasUnsentChanges());
        });
    });
}

void SyncCore::changeBook(DoneCompletion completion) {
    // Signed out there is no book to change to, and the store is the
    // signed-out book itself.
    if (!CurrentUser::isLogin()) {
        if (completion) completion(false);
        return;
    }
    // Wiping the store with changes no server holds would lose them.
    if (hasUnsentChanges()) {
        fnd::Log::warning(kWholeStoreTag, "changeBook refused: unsent changes");
        CloudLog::cloudAddSyncLogWithLog("changeBook refused: unsent changes");
        if (completion) completion(false);
        return;
    }
    CurrentUser::setSqliteSyncViersion(0);
    CurrentUser::setSqliteResetId(0);
    removeCloudFileAll();
    dropFile(PathUtil::dbFilePath());

    stack().cleanAllData();
    SyncUi::current().settingDefaultData();
    CommonData::ReloadTheData();
    // The chosen book starts empty: open screens show it through the one
    // signal.
    StoreChange::post();

    const auto book = CurrentUser::currentBook();
    CloudCore::sharedCloudCore().urlDataFiles(
        book ? book->bookId : 0,
        [this, completion = std::move(completion)](auto files, auto error) mutable {
            if (error || !files) {
                const net::Error failure = error ? *error : CloudErrorText::errorSimple();
                fnd::Log::warning(kWholeStoreTag,
                                  "error.domain : " + failure.domain + " / " + failure.description);
                SyncUi::current().showToast(CloudErrorText::errorMsg(&failure));
                // The caller learns of it too, so that it can close its overlay.
                if (completion) completion(false);
                return;
            }
            changeBookWith(syncDataOfFiles(*files), std::move(completion));
        });
}
