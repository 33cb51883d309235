/*
 * Carries out one full sync of a book along a route already chosen: exchange delta files, catch up
 * on deltas, or move a whole store down or up. Store file names carry the sync version, reset id
 * and schema, and those numbers, compared with the ones in CurrentUser, decide what is kept,
 * merged or refused. Work runs on the main loop through completions that outlive the call, so they
 * capture copies or make a fresh strategy. The catch-up and delta routes return on a failed apply
 * before the device's versions are raised. Routes that bring in or send a whole store go on to
 * startSync or syncAllWithCompletion once they succeed, apart from the size-triggered upload at
 * the end of the delta route.
 */
#include "online/SyncStrategy.h"

#include <algorithm>
#include <filesystem>

#include "foundation/BackupFile.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/SyncUi.h"
#include "online/SaveDelta.h"
#include "online/SyncSupport.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CloudUtil.h"
#include "storage/CommonData.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"

namespace {

namespace fs = std::filesystem;
using namespace SyncSupport;
constexpr std::string_view kStrategyTag = "SyncStrategy";
// Seconds between ending a sync and showing the fail alert; the completion has already run by the
// time the alert opens.
constexpr double kAlertDelay = 0.3;
// Seconds between showing the overlay and starting a catch-up or archive download, which gives the
// loop a turn in between.
constexpr double kWorkDelay = 0.01;
// Own changes are kept across a store download unless the server is this
// many sync versions ahead or more.
constexpr int kKeepOwnChangesWithin = 4;
// Stores and their files are moved at most this large.
constexpr std::size_t kMaxBackupBytes = std::size_t{8} << 30;

// The domain text doubles as the description. Callers tell these errors apart by comparing the
// domain, so it must stay the exact constant.
net::Error strategyError(const char* domain, int code) { return net::Error{domain, code, domain}; }


void hideStrategyLoading() {
    SyncUi::current().hideLoading();
}

StoreStack* activeStack() { return StoreStack::shared(); }

// The numbers a store's file name carries. All zeros stand for "no server store".
struct StoreVersions {
    int sync = 0;
    int reset = 0;
    int schema = 0;
};
// Reads the name alone, never the store itself. A missing store gives 0/0/0, so a test such as
// "server sync above the device's" is false for it.
StoreVersions versionsOf(const std::optional<SyncDataFile>& store) {
    if (!store) return {};
    return {static_cast<int>(CloudUtil::serverSyncVersionFileName(store->name)),
            static_cast<int>(CloudUtil::serverResetIdFileName(store->name)),
            static_cast<int>(CloudUtil::serverDBVersionFileName(store->name))};
}

// Sync version and reset id are written as a pair here; the schema version is set apart, by the
// code that imports a store.
void storeDeviceVersions(int sync, int reset) {
    CurrentUser::setSqliteSyncViersion(sync);
    CurrentUser::setSqliteResetId(reset);
}

// Comparing the texts orders the times because ISO 8601 puts the larger units first: within one
// day "T09:59" sorts below "T10:00". An empty time goes last, and equal times keep the server's
// order.
void sortNewestFirst(std::vector<SyncDataFile>& files) {
    std::stable_sort(files.begin(), files.end(), [](const SyncDataFile& a, const SyncDataFile& b) {
        return a.timeCreated > b.timeCreated;
    });
}

// The error a sync ends with when downloaded changes did not go into the
// store; what was downloaded stays for the next sync to apply.
net::Error applyFailed(const store::Error& cause) {
    CloudLog::cloudAddSyncLogWithLog("delta apply error:" + cause.message);
    // Callers return right after this, so an overlay still showing is closed here.
    hideStrategyLoading();
    return net::Error{SyncCore::kDeltaApplyFailedDomain, SyncCore::kDeltaApplyFailed,
                      cause.message};
}

// Other devices' changes came: the ad-supported edition shows the sync
// screen with only its ad, unless that screen started this sync or shows.
void askForTheSyncAd() {
    if (!Config::isAppFree() || CurrentUser::isShowedSyncAd() ||
        CurrentUser::syncScreen().value_or("") == SyncCore::kSyncScreenSyncAd)
        return;
    // Queued and not posted directly, so the observers do not run inside the sync step that
    // brought the changes.
    fnd::RunLoop::main().async([] {
        fnd::Notification note;
        note.name = SyncCore::kShowSyncAdViewController;
        note.object = true;
        fnd::NotificationCenter::defaultCenter().postNotification(std::move(note));
    });
}

// After a catch-up: the downloaded deltas as server data, the own delta
// files gone, the server's versions taken, and a new choice on the same files.
// A failed apply stops there: the device keeps its versions and delta files,
// so the next sync catches up again.
void applyCatchUp(const std::vector<std::string>& names, int sync, int reset,
                  SyncCore::ErrorCompletion completion) {
    if (auto applied = SaveDelta().save(names, 2); !applied) {
        if (completion) completion(applyFailed(applied.error()));
        return;
    }
    // The own delta files go only after the apply succeeded. The versions must be stored before
    // startSync, or the new choice would be made on the old numbers.
    SyncCore::removeDeltaFile();
    storeDeviceVersions(sync, reset);
    SyncCore::sharedSyncCore().startSync(false, std::move(completion));
}

}  // namespace

// ---- common

void SyncStrategy::changeBook(DoneCompletion completion) {
    // By default a book change has nothing to transfer and is done at once; UploadSqliteStrategy
    // overrides this to send its store first.
    if (completion) completion(true);
}

void SyncStrategy::showIndicator() {
    if (CurrentUser::syncScreen().value_or("").empty())
        SyncUi::current().showLoading();
    else
        SyncUi::current().showLoadingQuiet();
}

void SyncStrategy::showFailAlert() {
    // The upload and archive routes arrive here without having closed the overlay themselves.
    hideStrategyLoading();
    auto signOut = [] { CloudCore::sharedCloudCore().cloudLogOut(true); };
    SyncUi::current().showAlertOverTabs(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                                            "cloud_fail_download_sqlite_reset_id"),
                                        NSStringEasy::localized("Close"), signOut);
}

// ---- DownloadDeltaStrategy

void DownloadDeltaStrategy::syncWithServerData(const SyncData& data, ErrorCompletion completion) {
    // A missing list counts as an empty one: isNeedUpdateDelta then says no, names stays empty,
    // and checkMergeDelta finds no own file to merge.
    const std::vector<SyncDataFile> deltas = data.serverDeltaList.value_or(std::vector<SyncDataFile>{});
    std::vector<std::string> names;
    if (isNeedUpdateDelta(deltas)) {
        const auto downloaded = syncCore().downLoadDelta(deltas);
        // An address of another user signed out: nothing is applied.
        if (!downloaded) return;
        names = *downloaded;
        // Must come before the queued part below: returning here keeps checkMergeDelta from
        // raising the sync version over changes that are not in the store.
        if (auto applied = SaveDelta().save(names, 2); !applied) {
            if (completion) completion(applyFailed(applied.error()));
            return;
        }
        hideStrategyLoading();
        askForTheSyncAd();
    }
    const auto store = data.serverSqlite;
    // Runs on a later turn, when this object and the reference to data may be gone, so it holds
    // copies and makes a new strategy, which loses nothing because the class has no fields. The
    // lambda is mutable so that completion can be moved out of it.
    fnd::RunLoop::main().async([store, names, completion = std::move(completion)]() mutable {
        DownloadDeltaStrategy strategy;
        // Goes before syncDetal because it may rename the own delta file, mark it for upload and
        // raise the sync version.
        strategy.checkMergeDelta(store, names);
        SyncCore::sharedSyncCore().syncDetal(
            [store, completion = std::move(completion)](bool, std::optional<net::Error> error) {
                fnd::Log::info(kStrategyTag, "syncDetal complete");
                // An error ends the sync here: neither the size check nor the photos follow.
                if (error) {
                    CloudLog::cloudAddSyncLogWithLog("syncDetal error : " + error->domain + ", " +
                                                     std::to_string(error->code) + ", " +
                                                     error->description);
                    if (completion) completion(error);
                    return;
                }
                DownloadDeltaStrategy().isNeedUploadSqlite(
                    store, [completion](std::optional<net::Error> uploadError) {
                        // Photos are started whether or not the store upload failed; its error
                        // still reaches the completion.
                        SyncCore::sharedSyncCore().syncPhoto();
                        if (completion) completion(std::move(uploadError));
                    });
            });
    });
}

// One entry that is missing, changed or not yet applied is enough for true. For a file of this
// device only its presence on disk counts. For another device's file the copy must exist, its
// recorded size must match and it must have been applied: a recorded "2048" against a listed
// "4096" gives true.
bool DownloadDeltaStrategy::isNeedUpdateDelta(const std::vector<SyncDataFile>& list) {
    const std::string deviceId = CurrentUser::deviceId();
    for (const auto& entry : list) {
        // The test for an empty id is needed because find("") matches at position 0 of any name,
        // which would make every entry the device's own.
        const bool own = !deviceId.empty() && entry.name.find(deviceId) != std::string::npos;
        if (own) {
            const auto mine = PathUtil::deviceDeltaFilePath(entry.name);
            if (mine && !fs::exists(*mine)) return true;
            continue;
        }
        const auto copy = PathUtil::serverDeltaFilePath(entry.name);
        // A name that gives no local path cannot be stored, so it does not ask for a download.
        if (!copy) continue;
        // Sizes are compared as texts, just as the reply gave them. The isApplied test brings back
        // a file that arrived whole but whose apply failed in an earlier sync.
        if (!fs::exists(*copy) || CurrentUser::getDeltaFileKey(entry.name + "_size") != entry.size ||
            !SaveDelta::isApplied(entry.name))
            return true;
    }
    return false;
}

// Dividing as float keeps the part KiB, so 1536 bytes count as 1.5. A file of exactly the limit is
// not over it, and a file without a path or a readable size counts as 0.
bool DownloadDeltaStrategy::isOverDeltaFileSize() {
    const auto path = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    const auto bytes = path ? fnd::FileUtil::fileSize(*path).value_or(0) : 0;
    return static_cast<float>(bytes) / 1024.0f > static_cast<float>(SyncCore::kDeltaLimitKiB);
}

void DownloadDeltaStrategy::isNeedUploadSqlite(const std::optional<SyncDataFile>& serverSqlite,
                                               ErrorCompletion completion) {
    // A server store of a newer schema than this app's blocks the upload, however large the delta
    // file is. Without a server store the size alone decides.
    const bool newerSchema =
        serverSqlite && CloudUtil::serverDBVersionFileName(serverSqlite->name) > CloudUtil::kSchemaVersion;
    if (newerSchema || !isOverDeltaFileSize()) {
        CloudLog::cloudAddSyncLogWithLog("isCheckUploadSqlite no sqlite not upload");
        // Having nothing to upload counts as success, so the caller goes on to the photos.
        if (completion) completion(std::nullopt);
        return;
    }
    CloudLog::cloudAddSyncLogWithLog("isNeedUploadSqlite isOverDetalSize over");
    CloudLog::cloudAddSyncLogWithLog("isNeedUploadSqlite uploadSqlite");
    // Sends the next sync version under the same reset id: a device at sync 7, reset 2 uploads as
    // 8 and 2.
    syncCore().uploadSqliteWithPath(PathUtil::dbFilePath(), CurrentUser::sqliteSyncVersion() + 1,
                            CurrentUser::sqliteResetId(),
                            [completion](std::optional<net::Error> error) {
                                if (error)
                                    CloudLog::cloudAddSyncLogWithLog(
                                        "isNeedUploadSqlite uploadSqlite error:" + error->domain +
                                        ", " + std::to_string(error->code));
                                else
                                    CloudLog::cloudAddSyncLogWithLog(
                                        "isNeedUploadSqlite uploadSqlite success");
                                if (completion) completion(std::move(error));
                            });
}

void DownloadDeltaStrategy::checkMergeDelta(const std::optional<SyncDataFile>& serverSqlite,
                                            const std::vector<std::string>& deltaFileNameList) {
    (void)CloudUtil::readyUploadDeltaFile(true);
    const StoreVersions server = versionsOf(serverSqlite);
    const int device = CurrentUser::sqliteSyncVersion();
    // Goes on only for a server store of schema 20 or more that is ahead of a device which already
    // has a sync version. Device 5 against server 7 at schema 20 passes; device 0, server 5 or
    // schema 19 leaves the version as it is.
    if (!serverSqlite || server.schema < 20 || device == 0 || server.sync <= device) return;
    const std::string own = CurrentUser::deltaFileName();
    // The own file can only be merged when its server copy was among the files just downloaded.
    if (std::find(deltaFileNameList.begin(), deltaFileNameList.end(), own) !=
        deltaFileNameList.end())
        mergeDeltaFile(own, server.sync);
    // Raised after the merge, because mergeDeltaFile still finds the old file through
    // CurrentUser::deltaFileName(), while the merged file's name already starts with the new
    // version.
    CurrentUser::setSqliteSyncViersion(server.sync);
}

// Cuts the text the server already has out of the own delta file and writes the rest under a name
// with the server's sync version. With server text "AB" and own text "ABCD", "CD" is left to send.
void DownloadDeltaStrategy::mergeDeltaFile(const std::string& fileName, int serverSyncVersion) {
    const auto serverCopy = PathUtil::serverDeltaFilePath(fileName);
    const auto ownPath = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    if (!ownPath) return;
    // A missing or unreadable server copy reads as empty, which leaves the whole own text to be
    // sent.
    const std::string serverText =
        serverCopy ? fnd::FileUtil::readAll(*serverCopy).value_or("") : "";
    std::string ownText = fnd::FileUtil::readAll(*ownPath).value_or("");
    // An empty search text would match at once and erase nothing, so the loop below would never
    // end.
    if (!serverText.empty()) {
        fnd::Log::debug(kStrategyTag, "merging the own delta file with its server copy");
        // The search resumes at the same position because the erase moves the following text
        // there: cutting "ab" from "abab1" matches twice at 0 and leaves "1".
        for (auto at = ownText.find(serverText); at != std::string::npos;
             at = ownText.find(serverText, at))
            ownText.erase(at, serverText.size());
    }
    // What the server has not seen lands under the own delta name of the
    // new sync version, the name the next upload sends.
    const auto book = CurrentUser::currentBook();
    // Sync version 7 and book 12 give "7_", the schema, "_12_", the device id and ".delta";
    // without a current book its number is 0. The device id in the name is what isNeedUpdateDelta
    // later recognises as an own file.
    const std::string merged = std::to_string(serverSyncVersion) + "_" +
                               std::to_string(CloudUtil::kSchemaVersion) + "_" +
                               std::to_string(book ? book->bookId : 0) + "_" +
                               CurrentUser::deviceId() + ".delta";
    const auto target = PathUtil::deviceDeltaFilePath(merged);
    // The new file must be on disk before the old one goes. On a failed write the old file keeps
    // the changes.
    if (!target || !fnd::FileUtil::writeAtomically(*target, ownText)) {
        fnd::Log::error(kStrategyTag, "merged delta file not written");
        return;
    }
    // With equal paths the write has already replaced the old file, and removing it would delete
    // the merged text.
    if (*target != *ownPath) {
        std::error_code ec;
        fs::remove(*ownPath, ec);
    }
    // An empty rest means the server already holds every change, so no upload is asked for.
    if (!ownText.empty()) CurrentUser::setMustDeltaFileUpload(true);
}

// ---- UploadSqliteStrategy

void UploadSqliteStrategy::upload(int syncVersion, int resetId, ErrorCompletion completion) {
    // Clears "deviceResetIdUp", which syncWithServerData reads, so that a later sync does not
    // raise the reset id a second time.
    CurrentUser::setSyncType("");
    // Stored before the transfer starts, so the device already holds the same numbers as the store
    // it sends.
    storeDeviceVersions(syncVersion, resetId);
    SyncCore::sharedSyncCore().uploadSqliteWithPath(PathUtil::dbFilePath(), syncVersion, resetId,
                            [completion = std::move(completion)](std::optional<net::Error> e) {
                                // Strategies work on the main loop only, so the follow-up is
                                // queued there whatever the upload's completion ran on.
                                fnd::RunLoop::main().async([completion, e] {
                                    if (e) {
                                        if (completion) completion(e);
                                        return;
                                    }
                                    SyncCore::sharedSyncCore().syncAllWithCompletion(completion);
                                });
                            });
}

void UploadSqliteStrategy::syncWithServerData(const SyncData&, ErrorCompletion completion) {
    showIndicator();
    // This sync type sends the device's own store without looking at the backups, with both
    // numbers raised: sync 7, reset 2 goes up as 8 and 3.
    if (CurrentUser::sycnType().value_or("") == "deviceResetIdUp") {
        upload(CurrentUser::sqliteSyncVersion() + 1, CurrentUser::sqliteResetId() + 1,
               std::move(completion));
        return;
    }
    changeDBFileFromLastCloudBackup([completion = std::move(completion)](std::string result) {
        // Must be tested first: "NeedAppUpdate" has no underscore, so the branch for a kept store
        // below would take it and upload.
        if (result == kNeedAppUpdate) {
            if (completion) completion(strategyError(kDownloadResetFail, kDownloadResetFailCode));
            fnd::RunLoop::main().after(kAlertDelay, [] { showFailAlert(); });
            return;
        }
        // These starting values apply to an empty result: a book without a store of its own begins
        // at sync 1, reset 1.
        int sync = 1;
        int reset = 1;
        if (result.empty()) {
            const fs::path signedOut = PathUtil::dbFilePathOfDocument();
            yesterdayBackup(signedOut);
        } else if (result.find('_') == std::string::npos || splitUnderscore(result).size() < 6) {
            // The device kept its own store: its versions carry on.
            sync = CurrentUser::sqliteSyncVersion() + 1;
            reset = CurrentUser::sqliteResetId();
        } else {
            // A backup's name starts with its day, so the sync version is part 1 and the reset id
            // part 4. Parts day, 7, 19, 3, 2 and one more upload as sync 8, reset 2.
            const auto parts = splitUnderscore(result);
            sync = toInt(parts[1]) + 1;
            reset = toInt(parts[4]);
        }
        upload(sync, reset, completion);
    });
}

void UploadSqliteStrategy::yesterdayBackup(const fs::path& storeFile) {
    BackupFile file;
    // 86400 seconds are one day, so the name begins with yesterday's day number. Versions 1 and 1
    // follow, the same that the book's first store is uploaded with.
    const fnd::Date yesterday = fnd::Date::now().dateByAddingTimeInterval(-86400);
    file.fileName = std::to_string(DateHelper::intDefault(yesterday)) + "_" +
                    CloudUtil::makeSqliteFileName(1, 1);
    file.filePath = storeFile;
    // Nothing waits for this backup: its completion is empty, and the upload of the store goes on
    // whatever comes of it.
    CloudCore::sharedCloudCore().backupCloudAuto(file, true, [](std::optional<net::Error>) {});
}

// Ends in one of three ways, and the result text tells the caller which. A backup of a later day
// than the last store download is imported; failing that, a device with a download date and both
// versions keeps its store; otherwise the signed-out store is copied in and the result stays
// empty.
void UploadSqliteStrategy::changeDBFileFromLastCloudBackup(
    std::function<void(std::string result)> completion) {
    CloudCore::sharedCloudCore().urlBackupDataFiles(
        [completion = std::move(completion)](std::optional<std::vector<SyncDataFile>> files,
                                             std::optional<net::Error>) {
            std::optional<SyncDataFile> newest;
            // No list is handled like an empty one: no backup is considered, and the device's own
            // state decides.
            std::vector<SyncDataFile> list = files.value_or(std::vector<SyncDataFile>{});
            sortNewestFirst(list);
            if (!list.empty()) newest = list.front();
            std::optional<fs::path> taken;
            if (newest) {
                if (!urlIsUsers(newest->url)) {
                    CloudLog::cloudAddLogWithLog(
                        "urlBackupDataFiles url not containsString CurrentUser.userId ");
                    CloudCore::sharedCloudCore().cloudLogOut(true);
                    return;
                }
                const auto parts = splitUnderscore(newest->name);
                // Part 2 of a backup's name is its schema. One of 20 or more ends this before the
                // download, with the active store untouched.
                if (parts.size() > 2 && toInt(parts[2]) >= 20) {
                    if (completion) completion(kNeedAppUpdate);
                    return;
                }
                // May drop ".gz" from newest's name, so the name read below is that of the
                // unpacked file.
                taken = downloadBackup(*newest);
            }
            std::string result;
            const auto lastDownload = CurrentUser::lastSqliteFileDownloadDate();
            const auto backupDay =
                newest ? DateHelper::dateFromInt(toInt(splitUnderscore(newest->name)[0]))
                       : std::nullopt;
            StoreStack* active = activeStack();
            // Without an earlier store download a backup of any day qualifies; otherwise its day
            // must be strictly later than that download.
            if (taken && backupDay && (!lastDownload || *backupDay > *lastDownload) && active) {
                const auto imported = AndroidToMyDB(*active).androidToMyDB(*taken);
                fnd::Log::info(kStrategyTag, imported.ok ? "backup imported" : "backup import failed: " + imported.error);
                result = newest->name;
            } else if (lastDownload && CurrentUser::sqliteSyncVersion() != 0 &&
                       CurrentUser::sqliteResetId() != 0) {
                // Built from the device's versions without a leading day. The caller takes a name
                // of fewer than six parts to mean that the store was kept.
                result = CloudUtil::makeSqliteFileName(CurrentUser::sqliteSyncVersion(),
                                                       CurrentUser::sqliteResetId());
            } else if (active) {
                // The signed-out book becomes this book's first store.
                const fs::path copy =
                    PathUtil::cloudTempDirectoryPath() / "signed-out-copy.sqlite";
                std::error_code ec;
                fs::create_directories(copy.parent_path(), ec);
                // An empty file is no store: nothing to copy in.
                if (fs::exists(PathUtil::dbFilePathOfDocument()) &&
                    fs::file_size(PathUtil::dbFilePathOfDocument(), ec) > 0 &&
                    fs::copy_file(PathUtil::dbFilePathOfDocument(), copy,
                                  fs::copy_options::overwrite_existing, ec)) {
                    // The store is replaced from a copy because the signed-out file is still
                    // needed: the result is empty here, so syncWithServerData sends that file as
                    // yesterday's backup.
                    const auto replaced = active->replaceStore(copy);
                    if (!replaced) fnd::Log::warning(kStrategyTag, "signed-out store not copied in");
                    fs::remove(copy, ec);
                }
            }
            // The downloaded backup is temporary and goes whether it was imported or passed over.
            if (taken) {
                std::error_code ec;
                fs::remove(*taken, ec);
            }
            // The shared data is reloaded before the signal, so screens that answer it read the
            // present store, and the completion that starts the upload comes last.
            if (active) active->cleanAllData();
            CommonData::ReloadTheData();
            // The store may be another book now: open screens show it
            // through the one signal.
            StoreChange::post();
            if (completion) completion(result);
        });
}

// Fetches, writes and, where needed, unpacks one backup in the temporary folder. The returned file
// belongs to the caller, who removes it.
std::optional<fs::path> UploadSqliteStrategy::downloadBackup(SyncDataFile& entry) {
    const auto path = PathUtil::cloudTempFilePath(entry.name);
    if (!path) return std::nullopt;
    const CloudResponse response =
        CloudCore::sharedCloudCore().downloadGCP(entry.url, entry.contentType);
    // An empty body counts as a failed download, so no empty file is taken for a store.
    if (response.error || !response.data || response.data->empty()) return std::nullopt;
    if (!fnd::FileUtil::writeAtomically(*path, *response.data)) {
        fnd::Log::info(kStrategyTag, "fail success");
        return std::nullopt;
    }
    fnd::Log::info(kStrategyTag, "create success");
    if (path->extension() != ".gz") return path;
    // stem() takes off the last extension only: "a.sqlite.gz" unpacks to "a.sqlite" beside it. The
    // unpacked size is capped at kMaxBackupBytes, 8 GiB.
    const fs::path plain = path->parent_path() / path->stem();
    const auto unzipped = fnd::Gzip::decompressFile(*path, plain, kMaxBackupBytes);
    std::error_code ec;
    // The packed file goes whether or not it could be unpacked; the result is tested after that.
    fs::remove(*path, ec);
    if (!unzipped.ok()) return std::nullopt;
    // The caller splits this name into versions and may return it as its result, so it must match
    // the unpacked file.
    entry.name = plain.filename().string();
    return plain;
}

void UploadSqliteStrategy::changeBook(DoneCompletion completion) {
    // Raises both numbers, so sync 7, reset 2 goes up as 8 and 3. The completion waits for the
    // upload to end and gets true whatever its outcome.
    syncCore().uploadSqliteWithPath(PathUtil::dbFilePath(), CurrentUser::sqliteSyncVersion() + 1,
                            CurrentUser::sqliteResetId() + 1,
                            [completion = std::move(completion)](std::optional<net::Error>) {
                                if (completion) completion(true);
                            });
}

// ---- UnKnowStrategy

void UnKnowStrategy::syncWithServerData(const SyncData&, ErrorCompletion completion) {
    // Nothing is transferred on this route. The caller gets the error first, and the alert follows
    // after the delay.
    if (completion) completion(strategyError(kDownloadResetFail, kDownloadResetFailCode));
    fnd::RunLoop::main().after(kAlertDelay, [] { showFailAlert(); });
}

// ---- DownDeltaAfterStrategy

void DownDeltaAfterStrategy::syncWithServerData(const SyncData& data, ErrorCompletion completion) {
    // Read now because the delayed work outlives the reference to data; these numbers are all it
    // needs from it.
    const StoreVersions server = versionsOf(data.serverSqlite);
    showIndicator();
    fnd::RunLoop::main().after(kWorkDelay, [server, completion = std::move(completion)] {
        // Asks for the deltas that follow the device's present sync version. The server's numbers
        // are stored later, by applyCatchUp, once those deltas are in.
        SyncCore::sharedSyncCore().downLoadDeltaAfter(
            CurrentUser::sqliteSyncVersion(),
            [server, completion](std::vector<std::string> names, std::optional<net::Error>) {
                applyCatchUp(names, server.sync, server.reset, completion);
            });
    });
}

// ---- DownloadSqliteArchiveStrategy

void DownloadSqliteArchiveStrategy::syncWithServerData(const SyncData& data,
                                                       ErrorCompletion completion) {
    // Works in two stages: an archived store is brought in, then the deltas made after it. With an
    // archive at sync 5 and a server at 9, the deltas after 5 are applied and the device is then
    // set to 9.
    const StoreVersions server = versionsOf(data.serverSqlite);
    showIndicator();
    fnd::RunLoop::main().after(kWorkDelay, [server, completion = std::move(completion)] {
        DownloadSqliteArchiveStrategy().downLoadSqliteArchive(
            server.reset, [server, completion](int archiveSync, std::optional<net::Error> e) {
                // This and the next two domains are answered on the screen or by signing out, so
                // the completion gets no error for them. Any other error is passed on unchanged.
                if (e && e->domain == kNeedAppUpdate) {
                    SyncUi::current().showToast(
                        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                            "cloud_fail_download_sqlite_reset_id"));
                    if (completion) completion(std::nullopt);
                    return;
                }
                if (e && e->domain == kArchiveResetUp) {
                    if (completion) completion(std::nullopt);
                    fnd::RunLoop::main().after(kAlertDelay, [] { showFailAlert(); });
                    return;
                }
                if (e && e->domain == "LogOut") {
                    CloudLog::cloudAddLogWithLog("downLoadSqliteError logOut");
                    CloudCore::sharedCloudCore().cloudLogOut(true);
                    if (completion) completion(std::nullopt);
                    return;
                }
                if (e) {
                    if (completion) completion(e);
                    return;
                }
                // Starts from the archive's sync version and not the device's former one, because
                // the store now in place is the archive's.
                SyncCore::sharedSyncCore().downLoadDeltaAfter(
                    archiveSync,
                    [server, completion](std::vector<std::string> names, std::optional<net::Error>) {
                        applyCatchUp(names, server.sync, server.reset, completion);
                    });
            });
    });
}

void DownloadSqliteArchiveStrategy::downLoadSqliteArchive(
    int resetId, std::function<void(int, std::optional<net::Error>)> completion) {
    const auto book = CurrentUser::currentBook();
    CloudCore::sharedCloudCore().urlDBList(
        book ? book->bookId : 0,
        [resetId, completion = std::move(completion)](std::optional<std::vector<SyncDataFile>> files,
                                                      std::optional<net::Error>) {
            std::vector<SyncDataFile> list = files.value_or(std::vector<SyncDataFile>{});
            sortNewestFirst(list);
            // The list is sorted newest first, so the first match is the newest store of exactly
            // this app's schema; newer stores of another schema are passed over.
            const auto found = std::find_if(list.begin(), list.end(), [](const SyncDataFile& f) {
                return CloudUtil::serverDBVersionFileName(f.name) == CloudUtil::kSchemaVersion;
            });
            if (found == list.end()) {
                if (completion) completion(0, strategyError(kNeedAppUpdate, kNeedAppUpdateCode));
                return;
            }
            if (!urlIsUsers(found->url)) {
                if (completion) completion(0, strategyError("LogOut", kArchiveLogOutCode));
                return;
            }
            const int sync = static_cast<int>(CloudUtil::serverSyncVersionFileName(found->name));
            const int reset = static_cast<int>(CloudUtil::serverResetIdFileName(found->name));
            // The reset ids must be equal, not just close: an archive of reset 2 is refused when
            // the server is at reset 3, before anything is downloaded.
            if (reset != resetId) {
                if (completion) completion(0, strategyError(kArchiveResetUp, kArchiveResetUpCode));
                return;
            }
            auto e = SyncCore::sharedSyncCore().downloadSqliteWithUrl(
                found->url, found->contentType, found->name, sync, reset);
            // The schema is recorded only for a store that came in. The caller looks at the error
            // before it uses the sync number passed with it.
            if (!e) CurrentUser::setSqliteDBVersion(CloudUtil::kSchemaVersion);
            if (completion) completion(sync, std::move(e));
        });
}

// ---- DownloadSqliteStrategy

void DownloadSqliteStrategy::syncWithServerData(const SyncData& data, ErrorCompletion completion) {
    showIndicator();
    StoreVersions server = versionsOf(data.serverSqlite);
    // Stands in for a missing server store. A device with a reset id then still takes the branch
    // that keeps its own changes, and the missing store becomes the failure handled below.
    if (!data.serverSqlite) server = {0, 1, 0};
    const int deviceReset = CurrentUser::sqliteResetId();
    // The own changes are kept when the device's reset id is set and not behind, and the server is
    // less than four versions ahead: device 5 keeps them against server 8 but not against 9. A
    // device at reset 2 facing reset 3 drops them too.
    if (deviceReset != 0 && deviceReset >= server.reset &&
        server.sync < CurrentUser::sqliteSyncVersion() + kKeepOwnChangesWithin) {
        // The import replaces the rows that hold the own changes: without
        // them in the delta file they would be lost, so nothing is downloaded.
        if (!CloudUtil::pendingRows().empty() && !CloudUtil::readyUploadDeltaFile(false)) {
            CloudLog::cloudAddSyncLogWithLog("own changes not kept: no store download");
            hideStrategyLoading();
            if (completion)
                completion(net::Error{"delta write error", SyncCore::kUnsentChanges,
                                      "the own changes could not be written"});
            return;
        }
    } else {
        SyncCore::removeDeltaFile();
    }
    CloudLog::cloudAddSyncLogWithLog("syncWithServerData downLoadSqlite start");
    // A missing store is treated as a failed download, so it takes the same retries and the same
    // ending.
    std::optional<net::Error> failure =
        data.serverSqlite ? syncCore().downLoadSqlite(*data.serverSqlite)
                          : std::optional<net::Error>(strategyError("sqlite file create error", SyncCore::kFileCreateError));
    if (failure) {
        // Counts 0, 1 and 2 try again and 3 gives up, which makes four tries in all. A retry runs
        // this whole method again, including the step that keeps or drops the own changes.
        if (retryCount_ < kAttempts - 1) {
            ++retryCount_;
            // The count lives in this object, so the delayed call must keep it alive.
            // shared_from_this needs a shared_ptr as owner and throws without one.
            auto self = shared_from_this();
            fnd::RunLoop::main().after(kRetrySeconds, [self, data, completion] {
                self->syncWithServerData(data, completion);
            });
            return;
        }
        retryCount_ = 0;
        CloudLog::cloudAddSyncLogWithLog("downLoadSqliteError:" + failure->domain + ", " +
                                         std::to_string(failure->code));
        hideStrategyLoading();
        // Being signed out gets a log line and no toast; after that both kinds of failure end
        // alike, with the completion called before the sign-out.
        if (failure->domain == "LogOut") {
            CloudLog::cloudAddLogWithLog("downLoadSqliteError logOut");
        } else {
            SyncUi::current().showToast(CloudErrorText::errorMsg(&*failure));
        }
        CloudCore::sharedCloudCore().sendLogSyncError(failure->code);
        if (completion) completion(failure);
        CloudCore::sharedCloudCore().cloudLogOut(true);
        return;
    }
    retryCount_ = 0;
    CloudLog::cloudAddSyncLogWithLog("downLoadSqlite success");
    // Reaching this point means the server store is present, so it can be read directly. The date
    // is the server file's own time, and changeDBFileFromLastCloudBackup later compares backup
    // days with it.
    CurrentUser::setLastSqliteFileDownloadDate(
        DateHelper::dateFromStringISO8601(data.serverSqlite->timeCreated));
    // Without the own changes the device stays on its old versions, so the
    // next sync downloads the store again and applies them then.
    if (auto applied = SaveDelta().saveMyDelta(1); !applied) {
        if (completion) completion(applyFailed(applied.error()));
        return;
    }
    storeDeviceVersions(server.sync, server.reset);
    CurrentUser::setSqliteDBVersion(server.schema);
    const auto book = CurrentUser::currentBook();
    CloudLog::cloudAddSyncLogWithLog(
        "downLoadSqlite success:" + std::to_string(server.sync) + "_" +
        std::to_string(server.schema) + "_" + std::to_string(book ? book->bookId : 0) + "_" +
        std::to_string(server.reset) + "\n");
    // A store of this app's schema or newer needs no upload from here, so a new choice is made at
    // once on the versions just stored.
    if (server.schema >= CloudUtil::kSchemaVersion) {
        CloudLog::cloudAddSyncLogWithLog("downLoadSqlite success startSync");
        syncCore().startSync(false, std::move(completion));
        return;
    }
    CloudLog::cloudAddSyncLogWithLog("downLoadSqlite success serverDBVersion is low");
    // For a store of a lower schema the server's deltas go in before the upload, so the store that
    // is sent contains them.
    if (const auto names = syncCore().downLoadDelta(data.serverDeltaList.value_or(std::vector<SyncDataFile>{})))
        if (auto applied = SaveDelta().save(*names, 2); !applied) {
            if (completion) completion(applyFailed(applied.error()));
            return;
        }
    // The sync version was set to the server's above, so a server at 7 gets this store as 8, under
    // the same reset id.
    syncCore().uploadSqliteWithPath(PathUtil::dbFilePath(), CurrentUser::sqliteSyncVersion() + 1,
                            CurrentUser::sqliteResetId(),
                            [completion = std::move(completion)](std::optional<net::Error> e) {
                                if (e) {
                                    if (completion) completion(e);
                                    return;
                                }
                                SyncCore::sharedSyncCore().syncAllWithCompletion(completion);
                            });
}
