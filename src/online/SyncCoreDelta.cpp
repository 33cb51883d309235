// The engine's side of the delta exchange: the own delta file written and
// uploaded after saves and at the background, its size check, the cached
// download of the book's delta files, their removal, and the repair of own
// delta names after the server lost the book.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "backup/BackupUtil.h"
#include "foundation/Book.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/SyncUi.h"
#include "online/SyncCore.h"
#include "online/SyncSupport.h"
#include "online/URLSessionEasy.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CloudUtil.h"
#include "storage/StoreStack.h"

namespace {

namespace fs = std::filesystem;
using namespace SyncSupport;
// Saves enter through syncDetal, which lets one upload run at a time and passes to runDetal,
// uploadDelta and finishDetal in turn; isDeltaUploading_ and waitingDetal_ tie those steps
// together. A result of false with no error means that nothing was sent, not that the server
// refused. Downloads are kept under serverDeltaFilePath, apart from the device's own files, and
// isCheckSizeMyDeltaFile compares the two copies before an upload. The dates and sizes stored in
// CurrentUser decide what may be skipped the next time.
constexpr std::string_view kDeltaTag = "SyncDelta";
constexpr const char* kLastBookFix = "lastDateBookNotFoundFixMyDeltaFile";

// A refused path, a missing file and an unreadable one all count as 0, so callers can compare
// sizes without handling each failure.
std::uintmax_t sizeOrZero(const std::optional<fs::path>& path) {
    if (!path) return 0;
    return fnd::FileUtil::fileSize(*path).value_or(0);
}

}  // namespace

// The running upload is tested first, so a call made meanwhile is queued before the device id or
// the sizes are looked at; those checks happen when the queued run starts. Without a device id
// nothing is prepared and the caller gets false with no error.
void SyncCore::syncDetal(DetalCompletion completion) {
    if (isDeltaUploading_) {
        // Chained onto the running upload: it runs once more when it ends,
        // so these changes go too and the caller hears how it went.
        waitingDetal_.push_back(std::move(completion));
        return;
    }
    if (CurrentUser::deviceId().empty()) {
        if (completion) completion(false, std::nullopt);
        return;
    }
    if (!isCheckSizeMyDeltaFile()) {
        sizeCheckFailed();
        return;
    }
    runDetal(std::move(completion));
}

// The sign-out is handed to the alert as its action instead of being run here, so the user sees
// the reason first. The loading view is hidden beforehand because no upload follows that would do
// it.
void SyncCore::sizeCheckFailed() {
    SyncUi::current().hideLoading();
    auto signOut = [] {
        CloudLog::cloudAddLogWithLog("isCheckSizeMyDeltaFile error");
        CloudCore::sharedCloudCore().cloudLogOut(true);
    };
    SyncUi::current().showAlertOverTabs(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                                            "cloud_fail_download_sqlite_reset_id"),
                                        NSStringEasy::localized("Close"), signOut);
}

// Raises the flag before any work, so every way out has to lower it again: through finishDetal, or
// by hand in the conflict branch. A path that forgot this would leave all later saves waiting in
// waitingDetal_. Exceptions from preparing the file are turned into an ordinary false result for
// the same reason.
void SyncCore::runDetal(DetalCompletion completion) {
    isDeltaUploading_ = true;
    try {
        (void)CloudUtil::readyUploadDeltaFile(true);
    } catch (const std::exception& e) {
        fnd::Log::error(kDeltaTag, std::string("syncDetal ") + e.what());
        finishDetal(false, std::nullopt, std::move(completion));
        return;
    }
    // Asked only after readyUploadDeltaFile has run, so the answer reflects the file as just
    // prepared; with nothing to send, the run ends without a request.
    if (!CurrentUser::mustDeltaFileUpload()) {
        finishDetal(false, std::nullopt, std::move(completion));
        return;
    }
    uploadDelta([this, completion = std::move(completion)](bool ok,
                                                           std::optional<net::Error> error) mutable {
        if (error && (error->domain == "DELTA_SYNC_VERSION_CONFLICT" ||
                      error->domain == "DELTA_DB_VERSION_CONFLICT")) {
            // Another device moved the server store on: one full sync takes
            // these changes along. Saves that waited hear that nothing went.
            isDeltaUploading_ = false;
            // The queue is moved out and emptied before the callbacks run, since a callback may
            // call syncDetal again and change waitingDetal_ during the loop.
            auto waiting = std::move(waitingDetal_);
            waitingDetal_.clear();
            for (const auto& done : waiting)
                if (done) done(false, std::nullopt);
            syncAll();
            return;
        }
        // The repair is only started here; this run still ends with its error, and the renamed
        // files are not sent by it.
        if (error && error->domain == "USER_BOOK_NOT_FOUND") bookNotFoundFixMyDeltaFile();
        finishDetal(ok, std::move(error), std::move(completion));
    });
}

// Lowers the flag before calling back, so that the completion can itself start a new upload. All
// waiting callers then share one further run: if three saves arrived during an upload, syncDetal
// is called once and its result goes to all three. Should the completion already have started a
// run, that combined callback simply joins the queue again.
void SyncCore::finishDetal(bool uploaded, std::optional<net::Error> error,
                           DetalCompletion completion) {
    isDeltaUploading_ = false;
    if (completion) completion(uploaded, error);
    if (waitingDetal_.empty()) return;
    auto waiting = std::move(waitingDetal_);
    waitingDetal_.clear();
    syncDetal([waiting = std::move(waiting)](bool ok, std::optional<net::Error> e) {
        for (const auto& done : waiting)
            if (done) done(ok, e);
    });
}

// Passes when there is no server copy to compare with, or when the own file is at least as large
// as that copy. With a server copy of 4096 bytes, an own file of 4096 or 5000 passes and one of
// 1024 fails; a missing own file counts as 0 and fails too. The server size is that of the local
// download, not a fresh query.
bool SyncCore::isCheckSizeMyDeltaFile() {
    const std::string name = CurrentUser::deltaFileName();
    const auto device = sizeOrZero(PathUtil::deviceDeltaFilePath(name));
    const auto server = sizeOrZero(PathUtil::serverDeltaFilePath(name));
    fnd::Log::info(kDeltaTag, "serverDeltaFileSize " + std::to_string(server));
    fnd::Log::info(kDeltaTag, "deviceDeltaFileSize " + std::to_string(device));
    return server == 0 || device >= server;
}

void SyncCore::uploadDelta(DetalCompletion completion) {
    const auto path = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    // The date is read before the bytes on purpose. If the file is written in between or during
    // the upload, the stored date is older than the file's, and notUploadedDeltaFileUpload sees a
    // difference and sends it again. Reading the date afterwards could mark unsent changes as
    // uploaded.
    const auto modified =
        path ? CloudUtil::modificationDateFileWithFilePath(*path) : std::nullopt;
    const std::string bytes = path ? fnd::FileUtil::readAll(*path).value_or("") : "";
    fnd::Log::info(kDeltaTag, "delta " + std::to_string(bytes.size() / 1024) + " KiB / 200");
    // A refused path, an unreadable file and an empty one all end here, before an upload address
    // is requested, so an empty body cannot replace the file on the server.
    if (bytes.empty()) {
        if (completion) completion(false, std::nullopt);
        return;
    }
    CloudCore::sharedCloudCore().newUploadDelta(
        [bytes, modified, completion = std::move(completion)](std::optional<SyncDataFile> file,
                                                              std::optional<net::Error> error) {
            if (error || !file) {
                fnd::Log::info(kDeltaTag, error ? error->description : "no upload address");
                SyncUi::current().hideLoading();
                if (completion) completion(false, error);
                return;
            }
            if (!urlIsUsers(file->url)) {
                CloudLog::cloudAddLogWithLog(
                    "uploadDelta url not containsString CurrentUser.userId ");
                CloudCore::sharedCloudCore().cloudLogOut(true);
                // Nothing was sent; the caller hears so, which also frees
                // the upload flag for the next sign-in.
                if (completion) completion(false, std::nullopt);
                return;
            }
            auto request = CloudRequest::makeRequestGCP(file->url, "PUT", net::Data(bytes.begin(), bytes.end()),
                                                        file->contentType,
                                                        CurrentUser::userId().value_or(""));
            if (!request) {
                fnd::Log::info(kDeltaTag, "upload delta fail");
                if (completion) completion(false, std::nullopt);
                return;
            }
            URLSessionEasy::dataWithRequest(
                *request, [modified, completion](std::optional<net::Data> data,
                                                 std::optional<net::HTTPURLResponse> response,
                                                 std::optional<net::Error> error) {
                    if (!putSucceeded(data, response, error)) {
                        fnd::Log::info(kDeltaTag, "upload delta fail");
                        if (completion) completion(false, error);
                        return;
                    }
                    if (completion) completion(true, std::nullopt);
                    CurrentUser::setMustDeltaFileUpload(false);
                    CurrentUser::setLastDeltaFileUpdateDate(modified);
                    fnd::Log::info(kDeltaTag, "upload delta success");
                });
        });
}

// Looks for changes in two stages. If the store's date differs from the recorded one, the delta
// file is prepared anew and sent; otherwise the existing delta file is sent when its own date
// differs from that of the last upload. Dates are compared for inequality, not for being later, so
// a file put back with an older date counts as changed too.
void SyncCore::notUploadedDeltaFileUpload() {
    if (!CurrentUser::isLogin()) return;
    try {
        const fs::path store = PathUtil::dbFilePathOfCloud();
        const auto storeModified = CloudUtil::modificationDateFileWithFilePath(store);
        if (storeModified && storeModified != CurrentUser::lastSqliteFileUpdateDate()) {
            (void)CloudUtil::readyUploadDeltaFile(false);
            uploadDelta([](bool, std::optional<net::Error>) {});
            return;
        }
        const auto own = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
        const auto ownModified =
            own ? CloudUtil::modificationDateFileWithFilePath(*own) : std::nullopt;
        // A failed upload leaves lastDeltaFileUpdateDate as it was, so this comparison can find
        // the same file again on the next call.
        if (ownModified && ownModified != CurrentUser::lastDeltaFileUpdateDate())
            uploadDelta([](bool, std::optional<net::Error>) {});
    } catch (const std::exception& e) {
        fnd::Log::error(kDeltaTag, std::string("notUploadedDeltaFileUpload ") + e.what());
    }
}

std::optional<std::vector<std::string>> SyncCore::downLoadDelta(
    const std::vector<SyncDataFile>& list) {
    return downLoadDelta(true, list);
}

// Returns nullopt as soon as one URL fails urlIsUsers, giving up the rest of the list; a refused
// file name only skips its entry. An own file already present locally is left out of the returned
// names when the cache is in use, while another device's file is named even if its bytes came from
// the cache.
std::optional<std::vector<std::string>> SyncCore::downLoadDelta(
    bool useCache, const std::vector<SyncDataFile>& list) {
    std::vector<std::string> names;
    const std::string deviceId = CurrentUser::deviceId();
    for (const auto& entry : listDataFileFilterWithExtension(list, "delta")) {
        if (!urlIsUsers(entry.url)) {
            CloudLog::cloudAddLogWithLog(
                "downLoadDeltaFiles url not containsString CurrentUser.userId ");
            CloudCore::sharedCloudCore().cloudLogOut(true);
            return std::nullopt;
        }
        // The name comes from the server: only a single safe file name.
        const auto local = PathUtil::serverDeltaFilePath(entry.name);
        if (!local) {
            fnd::Log::warning(kDeltaTag, "delta file name refused");
            continue;
        }
        const std::string key = entry.name + "_size";
        // The test for an empty id is needed because find with an empty string matches at position
        // 0, which would make every device's file count as own.
        const bool own = !deviceId.empty() && entry.name.find(deviceId) != std::string::npos;
        const bool haveLocal = fs::exists(*local);
        if (!(useCache && own && haveLocal)) {
            std::optional<std::string> data;
            // The cached copy is used only if the size recorded at its last write equals the
            // listed one. With "2048" recorded and "4096" listed, the file is downloaded and
            // "4096" recorded after the write. A cached file that cannot be read leaves data empty
            // and falls through to the download.
            if (useCache && haveLocal && CurrentUser::getDeltaFileKey(key) == entry.size)
                data = fnd::FileUtil::readAll(*local);
            if (!data) {
                const CloudResponse response =
                    CloudCore::sharedCloudCore().downloadGCP(entry.url, entry.contentType);
                if (!response.error && response.data) data = *response.data;
            }
            if (data) {
                const bool written = fnd::FileUtil::writeAtomically(*local, *data);
                fnd::Log::info(kDeltaTag, written ? "serverDeltaFile create success"
                                             : "serverDeltaFile fail success");
                // A copy that was not written is not the server's file: its
                // size must not make the next sync skip the download.
                if (written) CurrentUser::setDeltaFileKeyWithSize(key, entry.size);
            }
            names.push_back(entry.name);
        }
        if (own) {
            const auto mine = PathUtil::deviceDeltaFilePath(entry.name);
            std::error_code ec;
            // Restores the own delta file only where the device has none, so that local changes
            // are not overwritten by the server's copy. The copy is the last condition and runs
            // only if the others hold. Recording its date keeps notUploadedDeltaFileUpload from
            // taking the restored file for a new change.
            if (mine && !fs::exists(*mine) && fs::exists(*local) &&
                fs::copy_file(*local, *mine, ec))
                CurrentUser::setLastDeltaFileUpdateDate(
                    CloudUtil::modificationDateFileWithFilePath(*mine));
        }
    }
    return names;
}

// Without a current book the list is requested for book 0. A list given up by downLoadDelta
// arrives as an empty set of names, and the listing's error is passed on unchanged.
void SyncCore::downLoadDeltaAfter(
    int syncVersion,
    std::function<void(std::vector<std::string>, std::optional<net::Error>)> completion) {
    const auto book = CurrentUser::currentBook();
    CloudCore::sharedCloudCore().urlDeltaList(
        book ? book->bookId : 0, syncVersion,
        [this, completion = std::move(completion)](std::optional<std::vector<SyncDataFile>> files,
                                                   std::optional<net::Error> error) {
            std::vector<std::string> names;
            if (files) names = downLoadDelta(*files).value_or(std::vector<std::string>{});
            if (completion) completion(std::move(names), std::move(error));
        });
}

// Clears the device's directory only; the copies downloaded from the server stay. With an error
// code given, a missing directory yields an empty loop instead of an exception, and a file that
// cannot be removed is passed over.
void SyncCore::removeDeltaFile() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PathUtil::deviceDeltaDirectoryPath(), ec))
        if (entry.path().extension() == ".delta") fs::remove(entry.path(), ec);
}

void SyncCore::bookNotFoundFixMyDeltaFile() {
    const int today = DateHelper::intDefault(fnd::Date::now());
    const auto last = Util::getUserDefaultStandard(kLastBookFix).asDate();
    const int lastDay = last ? DateHelper::intDefault(*last) : 0;
    // The day limits the backup alone; the book listing and the renaming below run on every call.
    // Without a stored date lastDay is 0, so the first call makes a copy.
    if (lastDay != today) {
        // A copy of the store before any name changes, at most once a day.
        BackupUtil backups;
        const fs::path copy = PathUtil::documentInternalDataFolder() / Util::createBackFileName();
        const bool made = backups.backupDB(copy);
        fnd::Log::info(kDeltaTag, made ? "fixMyDeltaFile backup success" : "fixMyDeltaFile backup fail");
        if (backups.isiCloud())
            fnd::Log::info(kDeltaTag, backups.backupiCloud() ? "icloud Backup fixMyDeltaFile success"
                                                             : "icloud Backup fixMyDeltaFile fail");
        Util::setUserDefaultStandard(kLastBookFix, fnd::Date::now());
    }
    const auto before = CurrentUser::currentBook();
    // Taken before the request and used only in the log at the end. The book that the files move
    // to is read again inside the callback, because it may have changed by then.
    const int deviceBookId = before ? before->bookId : 0;
    CloudCore::sharedCloudCore().listBook([deviceBookId](std::optional<nlohmann::json> list,
                                                         std::optional<net::Error>) {
        const auto now = CurrentUser::currentBook();
        const int myBookId = now ? now->bookId : 0;
        int fixCount = 0;
        // Own files move to the current book only when the server still
        // lists it; without a list nothing is renamed.
        bool listed = false;
        if (list && list->is_array() && myBookId != 0)
            for (const auto& book : *list)
                if (book.is_object() && Book::initWithDictionary(book).bookId == myBookId)
                    listed = true;
        if (listed) {
            try {
                const std::string deviceId = CurrentUser::deviceId();
                std::error_code ec;
                // It is unspecified whether the iterator also meets files created during the loop.
                // That does no harm here: a renamed file already carries myBookId in its third
                // part and is skipped.
                for (const auto& entry :
                     fs::directory_iterator(PathUtil::deviceDeltaDirectoryPath(), ec)) {
                    const std::string name = entry.path().filename().string();
                    if (entry.path().extension() != ".delta" || deviceId.empty() ||
                        name.find(deviceId) == std::string::npos)
                        continue;
                    auto parts = splitUnderscore(name);
                    if (parts.size() < 4 || toInt(parts[2]) == myBookId) continue;
                    std::string rest = parts[3];
                    for (std::size_t i = 4; i < parts.size(); ++i) rest += "_" + parts[i];
                    // Only the third part changes, and everything from the fourth on is joined
                    // again because it may hold underscores itself. With device id "dev" and
                    // myBookId 52, "3_7_41_dev_1.delta" becomes "3_7_52_dev_1.delta".
                    const std::string renamed = std::to_string(toInt(parts[0])) + "_" +
                                                std::to_string(toInt(parts[1])) + "_" +
                                                std::to_string(myBookId) + "_" + rest;
                    const auto target = PathUtil::deviceDeltaFilePath(renamed);
                    // An existing target is kept, and the old file is removed only after its copy
                    // succeeded, so a failed copy loses no changes.
                    if (target && !fs::exists(*target)) {
                        std::error_code copyError;
                        if (fs::copy_file(entry.path(), *target, copyError))
                            fs::remove(entry.path(), copyError);
                    }
                    ++fixCount;
                }
            } catch (const std::exception& e) {
                fnd::Log::error(kDeltaTag, std::string("fixMyDeltaFile ") + e.what());
            }
        }
        CloudCore::sharedCloudCore().sendLog(
            "BookIdDifferentFixDeltaFile",
            {{"deviceBookId", deviceBookId}, {"myBookId", myBookId}, {"fixCount", fixCount}});
    });
}

// Gives a path only when a copy was really written. Nullopt covers the cases without a store or
// unsent changes as well as a failed backup; only the last one is logged as an error.
std::optional<fs::path> SyncCore::keepSafetyCopyOfUnsentChanges() {
    StoreStack* active = StoreStack::shared();
    if (!active || !fs::exists(PathUtil::dbFilePathOfCloud())) return std::nullopt;
    if (!hasUnsentChanges()) return std::nullopt;
    std::error_code ec;
    // The error code is not looked at, since a missing folder shows up in the result of backupDB.
    fs::create_directories(PathUtil::documentInternalDataFolder(), ec);
    const fs::path copy = PathUtil::documentInternalDataFolder() / Util::createBackFileName();
    if (!BackupUtil().backupDB(copy)) {
        fnd::Log::error(kDeltaTag, "no safety copy of the unsent changes");
        return std::nullopt;
    }
    fnd::Log::info(kDeltaTag, "safety copy of the unsent changes kept");
    return copy;
}
