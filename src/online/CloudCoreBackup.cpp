// The server backups: the daily automatic one and the upload of one file.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLSession.h"
#include "storage/CloudUtil.h"

namespace {

// Puts the book's store on the server and reports through an ErrorCompletion, where no error means
// success. The daily check goes from the local date to the server's list of backups and then hands
// the store to the upload. The upload compresses into a temporary file, asks the server for an
// address and PUTs the file there. These steps are chained by callbacks that capture this object,
// so it must outlive the requests.
constexpr std::string_view kCloudBackupTag = "CloudCore";

// The one text fills both text fields of the error, so the code is what a caller should compare.
net::Error backupError(const char* domain, int code) { return net::Error{domain, code, domain}; }

// With no current book the id is 0, and the upload address is still asked for with it.
int backupBookId() {
    const auto book = CurrentUser::currentBook();
    return book ? book->bookId : 0;
}

}  // namespace

// The day leads and the sync version and reset id follow, as in 20250131_ plus CloudUtil's file
// name. The daily check does not compare these names; it goes by the server's creation times.
std::string CloudCore::autoBackupFileName(fnd::Date day) {
    return DateHelper::stringWithFormat(day, "yyyyMMdd") + "_" +
           CloudUtil::makeSqliteFileName(CurrentUser::sqliteSyncVersion(),
                                         CurrentUser::sqliteResetId());
}

void CloudCore::checkBackupCloudAuto(ErrorCompletion completion) {
    const fnd::Date now = fnd::Date::now();
    // The local date can spare the server call: a backup made today gives a difference of 0 days
    // and ends here. With no recorded date the server's list decides.
    if (const auto last = CurrentUser::lastAutoCloudBackupDate();
        last && DateHelper::newDiffDayOfDaysBetween(*last, now) <= 0) {
        if (completion) completion(backupError("not need backup cloud auto", kBackupNotNeeded));
        return;
    }
    urlBackupDataFiles([this, now, completion = std::move(completion)](auto files, auto error) {
        if (error || !files) {
            // A missing list without an error still becomes failError(0), since passing no error
            // on would read as success.
            if (completion) completion(error ? std::move(error) : CloudServerRequest::failError(0));
            return;
        }
        // Both times are turned into day numbers by the same function, so two hours of one day
        // compare equal. A creation time that cannot be parsed does not hold the backup back.
        const int today = DateHelper::intDefault(now);
        for (const auto& file : *files) {
            // The store-file backups of the sync engine do not count.
            if (file.name.find("ios.sqlite.gz") != std::string::npos) continue;
            const auto created = DateHelper::dateFromStringISO8601(file.timeCreated);
            if (created && DateHelper::intDefault(*created) == today) {
                if (completion) completion(backupError("today backup file exists", kBackupExistsToday));
                return;
            }
        }
        BackupFile item;
        item.fileName = autoBackupFileName(now);
        item.filePath = PathUtil::dbFilePath();
        backupCloudAuto(item, false, completion);
    });
}

void CloudCore::backupCloudAuto(const std::optional<BackupFile>& file, bool isIosOrgUpload,
                                ErrorCompletion completion) {
    // Holds completion by reference, so it may be called only until completion is moved into the
    // address request below.
    auto fail = [&completion](net::Error error) {
        if (completion) completion(std::move(error));
    };
    if (!file) return fail(backupError("uploadData is null", kBackupNoData));
    std::error_code ec;

    // Both ways compress file to file, so a large store never sits in memory.
    std::string uploadName;
    std::filesystem::path source = file->filePath;
    std::optional<std::filesystem::path> exported;
    if (isIosOrgUpload) {
        uploadName = file->fileName;
        // 7 is the length of ".sqlite": store.sqlite becomes store, then store.ios.sqlite.gz. The
        // daily check skips names containing that ending, so such an upload does not use up the
        // day.
        if (uploadName.ends_with(".sqlite")) uploadName.resize(uploadName.size() - 7);
        uploadName += ".ios.sqlite.gz";
    } else {
        fnd::Log::info(kCloudBackupTag, "backupCloudAuto myDBCopyAndroid");
        // The copy is a file of its own, removed here when copying fails and otherwise right after
        // compression.
        exported = MyDBCopyAndroid::outputPath();
        if (!MyDBCopyAndroid().copy(file->filePath, *exported)) {
            Util::removeItemAtPath(*exported);
            return fail(backupError("uploadData is null", kBackupNoData));
        }
        source = *exported;
        uploadName = file->fileName + ".gz";
    }
    const auto zipPath = PathUtil::cloudTempFilePath(uploadName);
    // On failure file_size sets ec and returns the largest possible value, so the size alone would
    // pass the test; ec has to be checked too.
    const auto sourceSize = std::filesystem::file_size(source, ec);
    const bool zipped = zipPath && !ec && sourceSize > 0 &&
                        fnd::Gzip::compressFile(source, *zipPath).ok();
    if (exported) Util::removeItemAtPath(*exported);
    if (!zipped) {
        // A failed compression may have left part of an archive at this path.
        if (zipPath) Util::removeItemAtPath(*zipPath);
        return fail(backupError("uploadData is null", kBackupNoData));
    }

    // The PUT target comes out of this reply, so the address has to be fetched first. The path and
    // completion are captured by value because they are needed after this method returns.
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/backupFile/url/upload", "GET", nullptr, true,
                                  {{"name", uploadName}, {"bookId", std::to_string(backupBookId())}}),
        [this, zipPath = *zipPath, completion = std::move(completion)](auto reply,
                                                                       auto error) mutable {
            if (error) {
                fnd::Log::warning(kCloudBackupTag, "backup sqlite File upload fail " + error->domain);
                if (completion) completion(std::move(error));
                return;
            }
            if (!reply || !reply->is_object()) {
                if (completion)
                    completion(backupError("backupFile url upload result document is null",
                                           kBackupNoAddress));
                return;
            }
            const SyncDataFile target(*reply);
            const std::string userId = CurrentUser::userId().value_or("");
            // The empty id needs its own test, because find with an empty text matches at position
            // 0 in any address.
            if (userId.empty() || target.url.find(userId) == std::string::npos) {
                CloudLog::cloudAddLogWithLog(
                    "loginUserCloudAutoBackup url not containsString CurrentUser.userId ");
                cloudLogOut(true);
                return;
            }
            // The request layer also refuses hosts that are not storage's.
            // The compressed file is sent as it is read, not from memory.
            auto put = CloudRequest::makeRequestGCP(target.url, "PUT", std::nullopt,
                                                    target.contentType, userId);
            if (put) put->bodyFile = zipPath;
            if (!put) {
                if (completion) completion(backupError("backupCloudAuto", kBackupRejected));
                return;
            }
            net::URLSession::shared().dataTask(
                std::move(*put), [zipPath, completion = std::move(completion)](
                                     net::URLSession::Result result) {
                    // Success takes a finished transfer, status 200 and an empty body; a 200 that
                    // carries text counts as rejected.
                    const bool accepted = !result.error && result.response &&
                                          result.response->statusCode == 200 &&
                                          result.data.value_or("").empty();
                    if (!accepted) {
                        fnd::Log::warning(kCloudBackupTag, "backup sqlite File upload fail");
                        if (completion) completion(backupError("backupCloudAuto", kBackupRejected));
                        return;
                    }
                    Util::removeItemAtPath(zipPath);
                    fnd::Log::info(kCloudBackupTag, "backup sqlite File upload success");
                    if (completion) completion(std::nullopt);
                });
        });
}
