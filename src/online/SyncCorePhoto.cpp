// The photo runs of the sync engine: new photos uploaded 20 at a time on a
// worker thread, deletions sent for photos deleted on the device, one photo
// fetched for a record, and every photo of a book fetched page by page.
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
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
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "storage/RecordPhotos.h"
#include "storage/Photo.h"
#include "storage/StoreStack.h"

namespace {

namespace fs = std::filesystem;
using namespace SyncSupport;
constexpr std::string_view kPhotoTag = "SyncPhoto";
constexpr double kSyncPhotoDelay = 0.1;
constexpr double kSheetLinger = 2;
constexpr double kDeleteFlagDelay = 1;
constexpr double kDownloadStartDelay = 0.5;
constexpr double kDownloadEndDelay = 1.5;

// Counts the answers of one chunk or page; the worker waits for all.
class Latch {
  public:
    // Starts closed unless count is zero. It is one-shot: nothing raises the count again, so each
    // chunk and each page makes a new Latch.
    explicit Latch(std::size_t count) : remaining_(count) {}
    void countDown() {
        std::lock_guard lock(mutex_);
        if (remaining_ > 0 && --remaining_ == 0) done_.notify_all();
    }
    // Releases the waiter whatever the count still was. The zero is stored under the mutex, so a
    // wait() that starts after open() returns at once instead of missing the signal.
    void open() {
        std::lock_guard lock(mutex_);
        remaining_ = 0;
        done_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers both a spurious wakeup and a latch that was opened before the wait
        // began.
        done_.wait(lock, [this] { return remaining_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t remaining_;
};

// The worker threads use this to hand work to the main run loop. Tasks capture their state by
// value or shared pointer, because they may run after the queuing function has returned.
void onMainLoop(std::function<void()> task) { fnd::RunLoop::main().async(std::move(task)); }

void progressValue(int total, int done) {
    SyncUi::current().progressValue(total, done);
}

void presentSheet() {
    SyncUi::current().presentProgress();
}

void dismissSheet() {
    SyncUi::current().dismissProgress();
}

// Without a shared store the result is nullopt, and the callers carry on in their own way: the
// upload run stops, the delete run sees no rows and the book download counts a total of 0.
std::optional<RecordPhotos> photoRepository() {
    StoreStack* stack = StoreStack::shared();
    if (!stack) return std::nullopt;
    return RecordPhotos(*stack);
}

// Uploads one chunk and returns when every photo of it has an answer.
void uploadImageWithFileList(const std::vector<std::string>& names, int total,
                             std::shared_ptr<std::atomic<int>> uploaded, bool sheet) {
    if (names.empty()) return;
    // The count is 1 because the number of entries is known only once the server has answered. The
    // single-photo answers are counted in `remaining`, and the last one opens the latch.
    auto latch = std::make_shared<Latch>(1);
    CloudCore::sharedCloudCore().urlPhotoWrite(names, [names, total, uploaded, sheet, latch](
                                                          std::optional<std::vector<SyncDataFile>> files,
                                                          std::optional<net::Error> error) {
        if (error || !files) {
            fnd::Log::info(kPhotoTag, "urlPhotoWrite error " + (error ? error->domain : std::string()));
            // Without this the worker would wait forever. The photos stay in the photo folder,
            // where the next run's folder scan finds them again.
            latch->open();
            return;
        }
        fnd::Log::info(kPhotoTag, "urlPhotoWrite " + std::to_string(names.size()) + " " +
                                 std::to_string(files->size()));
        const std::set<std::string> asked(names.begin(), names.end());
        // The worker waits for the last answer of the chunk; this thread
        // (the client's) does not.
        auto remaining = std::make_shared<std::atomic<std::size_t>>(files->size());
        // fetch_sub returns the value before the subtraction. With 3 entries the calls see 3, 2
        // and 1, and the one that sees 1 opens the latch, whichever order the answers arrive in.
        auto answered = [remaining, latch] {
            if (remaining->fetch_sub(1) == 1) latch->open();
        };
        // With no entries the loop below makes no answered() call, so the latch has to be opened
        // here.
        if (files->empty()) latch->open();
        const auto pending = PathUtil::photoFolder();
        const std::string userId = CurrentUser::userId().value_or("");
        for (const SyncDataFile& entry : *files) {
            // Only the photos asked for, by their plain names.
            const bool known = asked.count(entry.name) && PathUtil::isSafeFileName(entry.name);
            // An entry that was not asked for, or a file that is unreadable or empty, gives empty
            // bytes. No request is then built, and the entry counts as answered without being
            // sent.
            const std::string bytes =
                known ? fnd::FileUtil::readAll(pending / entry.name).value_or("") : "";
            auto request = bytes.empty() ? std::nullopt
                                         : CloudRequest::makeRequestGCP(entry.url, "PUT", bytes,
                                                                        entry.contentType, userId);
            if (!request) {
                fnd::Log::info(kPhotoTag, "no photo to send: " + entry.name);
                answered();
                continue;
            }
            URLSessionEasy::dataWithRequest(
                *request, [name = entry.name, total, uploaded, sheet, answered](
                              std::optional<net::Data> data,
                              std::optional<net::HTTPURLResponse> response,
                              std::optional<net::Error> error) {
                    if (putSucceeded(data, response, error)) {
                        // The file moves only after a successful PUT. Since uploadPhotoFile lists
                        // the photo folder, the move is also what keeps a sent photo out of the
                        // next run.
                        if (const auto cloud = PathUtil::cloudPhotoDirectoryPath()) {
                            std::error_code ec;
                            fs::create_directories(*cloud, ec);
                            Util::moveItemAtPath(PathUtil::photoFolder() / name, *cloud / name);
                        }
                        // The atomic increment gives each callback its own count, so photos
                        // finishing at the same time don't report the same progress value.
                        const int done = ++*uploaded;
                        if (sheet) progressValue(total, done);
                    } else {
                        fnd::Log::info(kPhotoTag, "photo upload failed, kept for the next run: " + name);
                    }
                    // Runs after success and failure alike, and last: once the final answer opens
                    // the latch, the worker may go on to the next chunk, so the move and the count
                    // must be finished by then.
                    answered();
                });
        }
    });
    // Blocks the calling thread, so this function belongs on a worker and not on a thread that has
    // to deliver the callbacks above.
    latch->wait();
}

}  // namespace

// The uploads run on their own thread, so the deletions start without waiting for them to end.
void SyncCore::syncPhoto() {
    fnd::RunLoop::main().after(kSyncPhotoDelay, [this] {
        uploadPhotoFile();
        deleteCloudPhotoFile2();
    });
}

void SyncCore::uploadPhotoFile() {
    // The flag stays set until the finishing task of uploadPhotoChunks clears it, so a call during
    // a run, or while its sheet still lingers, does nothing.
    if (isPhotoUploading_->load()) return;
    auto photos = photoRepository();
    if (!photos) return;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that can't be opened gives an empty loop instead of
    // an exception, and the run ends at the empty list below.
    for (const auto& entry : fs::directory_iterator(PathUtil::photoFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !entry.is_regular_file(ec) || !Util::isUUID(name) ||
            !entry.path().has_extension())
            continue;
        // A file that no photo record refers to is not uploaded; it stays where it is.
        if (photos->getListByFileName(name).empty()) continue;
        names.push_back(name);
    }
    // Directory iteration has no defined order; sorting makes the chunks the same for the same set
    // of files.
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        isPhotoUploading_->store(false);
        return;
    }
    // The progress sheet appears only when one chunk is not enough: with chunks of 20, 20 photos
    // go up without a sheet and 21 show it.
    const bool sheet = names.size() > kPhotoChunk;
    if (sheet) presentSheet();
    isPhotoUploading_->store(true);
    uploadPhotoChunks(std::move(names), sheet);
}

void SyncCore::uploadPhotoChunks(std::vector<std::string> names, bool sheet) {
    // Tells an earlier worker to stop. It looks at its flag only between chunks, so a chunk
    // already under way is still finished.
    if (photoUploadCancel_) photoUploadCancel_->store(true);
    // Each run gets a flag of its own; resetting a shared one could bring the worker just
    // cancelled back to life.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    photoUploadCancel_ = cancel;
    // The detached thread takes copies of these shared pointers instead of `this`, so the flag and
    // the counter live as long as the thread needs them.
    auto uploading = isPhotoUploading_;
    auto uploaded = uploadedCount_;
    std::thread([names = std::move(names), sheet, cancel, uploading, uploaded]() mutable {
        const int total = static_cast<int>(names.size());
        uploaded->store(0);
        std::size_t at = 0;
        while (at < names.size() && !cancel->load()) {
            // The last chunk may be shorter: 45 names in chunks of 20 go as 0 to 20, 20 to 40 and
            // 40 to 45.
            const std::size_t end = std::min(names.size(), at + kPhotoChunk);
            uploadImageWithFileList({names.begin() + static_cast<long>(at),
                                     names.begin() + static_cast<long>(end)},
                                    total, uploaded, sheet);
            at = end;
        }
        // The sheet is handled on the main loop, and this task is queued after a cancelled run
        // too, so the uploading flag is cleared in either case.
        onMainLoop([sheet, uploading] {
            if (sheet) SyncUi::current().progressComplete();
            // The finished sheet stays a moment before it goes.
            fnd::RunLoop::main().after(sheet ? kSheetLinger : 0, [sheet, uploading] {
                uploading->store(false);
                if (sheet) dismissSheet();
            });
        });
    }).detach();
}

void SyncCore::deleteCloudPhotoFile2() {
    // One run at a time. Each path out of the run has to clear the flag again, either through
    // clearLater or directly, or later calls would return here.
    if (isPhotoDeleting_) return;
    isPhotoDeleting_ = true;
    // Keeps the flag up a little longer after the run, so a call that follows closely is ignored.
    auto clearLater = [this] {
        fnd::RunLoop::main().after(kDeleteFlagDelay, [this] { isPhotoDeleting_ = false; });
    };
    auto photos = photoRepository();
    const auto rows = photos ? photos->listDeleteSyncedPhoto() : RecordPhotos::Photos{};
    if (rows.empty()) {
        clearLater();
        return;
    }
    // Several rows can share one file, and the server is asked once per name: rows for a, a and b
    // give the names a and b. The rows are matched by name again at the end, so both rows for a go
    // together.
    std::vector<std::string> names;
    for (const auto& row : rows)
        if (std::find(names.begin(), names.end(), row->fileName()) == names.end())
            names.push_back(row->fileName());
    CloudCore::sharedCloudCore().urlPhotoDelete(
        names, [this, rows, clearLater](std::optional<std::vector<SyncDataFile>> files,
                                        std::optional<net::Error> error) {
            if (error || !files) {
                fnd::Log::info(kPhotoTag, "urlPhotoDelete error");
                clearLater();
                return;
            }
            const std::string userId = CurrentUser::userId().value_or("");
            std::set<std::string> gone;
            for (const SyncDataFile& entry : *files) {
                // An address that fails the user check ends the run before the row cleanup, so all
                // rows stay. A photo deleted earlier in this loop can answer 404 next time, which
                // counts as deleted.
                if (!urlIsUsers(entry.url)) {
                    isPhotoDeleting_ = false;
                    CloudLog::cloudAddLogWithLog(
                        "deleteCloudPhotoFile url not containsString CurrentUser.userId ");
                    return;
                }
                auto request = CloudRequest::makeRequestGCP(entry.url, "DELETE", std::nullopt,
                                                            entry.contentType, userId);
                if (!request) continue;
                std::optional<net::HTTPURLResponse> response;
                std::optional<net::Error> sent;
                // Sent synchronously, so `gone` is complete when the rows are matched against it
                // after the loop.
                URLSessionEasy::dataSynchronousWithRequest(*request, &response, &sent);
                // No response gives status 0, which the check below treats as not deleted.
                const int status = response ? response->statusCode : 0;
                fnd::Log::info(kPhotoTag, "photo delete " + entry.name + " " + std::to_string(status));
                if (sent || (status != 204 && status != 404)) continue;
                // Not found counts as deleted: the server no longer has the photo.
                gone.insert(entry.name);
                // The name came from the server and becomes part of a local path, so it must be a
                // plain file name before anything is removed.
                if (status == 204 && PathUtil::isSafeFileName(entry.name))
                    if (const auto cloud = PathUtil::cloudPhotoDirectoryPath())
                        Util::removeItemAtPath(*cloud / entry.name);
            }
            // Only rows whose deletion the server confirmed go; the others
            // are asked for again by the next run.
            RecordPhotos::Photos done;
            for (const auto& row : rows)
                if (gone.count(row->fileName())) done.push_back(row);
            if (auto photos = photoRepository(); photos && !done.empty()) photos->deletePhotoByList(done);
            clearLater();
        });
}

// Works in two steps: the server first gives an address for the name, then the photo is fetched
// from it and written to the cloud photo folder. The completion gets nullopt on success and an
// error otherwise.
void SyncCore::downloadPhoto(const std::string& fileName, ErrorCompletion completion) {
    CloudCore::sharedCloudCore().urlPhotoRead(
        {fileName}, [fileName, completion = std::move(completion)](
                        std::optional<std::vector<SyncDataFile>> files,
                        std::optional<net::Error> error) {
            if (error || !files) {
                if (completion) completion(error ? error : net::Error{"PhotoDownError", kPhotoDownError, "PhotoDownError"});
                return;
            }
            for (const SyncDataFile& entry : *files) {
                if (!urlIsUsers(entry.url)) {
                    CloudLog::cloudAddLogWithLog(
                        "downloadPhoto url not containsString CurrentUser.userId ");
                    CloudCore::sharedCloudCore().cloudLogOut(true);
                    return;
                }
                auto request = CloudRequest::makeRequestGCP(entry.url, "", std::nullopt,
                                                            entry.contentType,
                                                            CurrentUser::userId().value_or(""));
                // The name comes back from the server: only the one asked for.
                if (!request || entry.name != fileName || !PathUtil::isSafeFileName(entry.name)) {
                    if (completion) completion(net::Error{"PhotoDownError", kPhotoDownError, "PhotoDownError"});
                    continue;
                }
                URLSessionEasy::dataWithRequest(
                    *request, [name = entry.name, completion](std::optional<net::Data> data,
                                                              std::optional<net::HTTPURLResponse> response,
                                                              std::optional<net::Error> e) {
                        // An empty body counts as a failed download even with status 200, so no
                        // empty photo file is written.
                        if (e || !response || response->statusCode != 200 || !data || data->empty()) {
                            if (completion) completion(net::Error{"PhotoDownError", kPhotoDownError, "PhotoDownError"});
                            return;
                        }
                        const auto cloud = PathUtil::cloudPhotoDirectoryPath();
                        std::error_code ec;
                        if (cloud) fs::create_directories(*cloud, ec);
                        // A missing folder or a failed write has its own error code, so the caller
                        // can tell a storage problem from a download problem.
                        if (!cloud || !Util::createFileAtPath(*cloud / name, *data)) {
                            if (completion)
                                completion(net::Error{"PhotoWriteFileError", kPhotoWriteFileError,
                                                      "PhotoWriteFileError"});
                            return;
                        }
                        fnd::Log::info(kPhotoTag, "success " + name);
                        if (completion) completion(std::nullopt);
                    });
            }
        });
}

namespace {

// One page of the book download: saved photos counted; the next token,
// "" after the last page, or "error".
std::string downLoadPhotoPage(const std::string& pageToken, int total,
                              std::shared_ptr<std::atomic<int>> downloaded, bool sheet,
                              std::shared_ptr<std::atomic<bool>> cancel) {
    // The worker blocks on this latch while the main loop handles the page. Called on the main
    // loop itself, the function would wait for a task that could not start.
    auto latch = std::make_shared<Latch>(1);
    auto result = std::make_shared<std::string>();
    onMainLoop([pageToken, total, downloaded, sheet, cancel, latch, result] {
        CloudCore::sharedCloudCore().urlPhotoReadWithPage(
            pageToken, [total, downloaded, sheet, cancel, latch, result](
                           std::shared_ptr<const nlohmann::json> reply,
                           std::optional<net::Error> error) {
                if (error || !reply || !reply->is_object()) {
                    *result = "error";
                    latch->open();
                    return;
                }
                // A missing or non-text token reads as the last page. The value is provisional: a
                // failed download further down replaces it with "error".
                const auto token = reply->find("pageToken");
                *result = token != reply->end() && token->is_string() ? token->get<std::string>() : "";
                int failures = 0;
                const auto folder = PathUtil::currentBookPhotoBackupFolderPath();
                std::error_code ec;
                if (folder) fs::create_directories(*folder, ec);
                // A reply without file addresses gives an empty list, not an error, so the run
                // still moves on to the next token.
                const auto entries = reply->contains("fileUrls")
                                         ? SyncDataFile::listDataFile(reply->at("fileUrls"))
                                         : std::vector<SyncDataFile>{};
                for (const SyncDataFile& entry : entries) {
                    if (!urlIsUsers(entry.url)) {
                        CloudLog::cloudAddLogWithLog(
                            "downLoadPhotoPage url not containsString CurrentUser.userId ");
                        CloudCore::sharedCloudCore().cloudLogOut(true);
                        cancel->store(true);
                        *result = "error";
                        latch->open();
                        return;
                    }
                    // Returns the data directly, so the photos of a page are fetched one after
                    // another and the latch can open once the loop is done.
                    const CloudResponse got =
                        CloudCore::sharedCloudCore().downloadGCP(entry.url, entry.contentType);
                    if (got.error || !got.data || got.data->empty()) {
                        // The remaining photos of the page are still tried; the failure takes
                        // effect after the loop.
                        ++failures;
                        cancel->store(true);
                        continue;
                    }
                    if (folder && PathUtil::isSafeFileName(entry.name) &&
                        Util::createFileAtPath(*folder / entry.name, *got.data)) {
                        const int done = ++*downloaded;
                        if (sheet) progressValue(total, done);
                        fnd::Log::info(kPhotoTag, "success " + entry.name);
                    } else {
                        fnd::Log::info(kPhotoTag, "fail " + entry.name);
                    }
                }
                // One failed download turns the whole page into "error" even if a next token came
                // with it. The caller then asks for no further page, while the photos already
                // saved stay on disk.
                if (failures > 0) *result = "error";
                // The result must be final before this line, because the worker reads it right
                // after wait() without a lock of its own.
                latch->open();
            });
    });
    latch->wait();
    return *result;
}

}  // namespace

void SyncCore::listPhotoWithBookId(int bookId) {
    auto photos = photoRepository();
    // Taken from the local photo records and used only for the sheet and its progress; how many
    // pages are fetched depends on the server's tokens.
    const int total = photos ? static_cast<int>(photos->listPhoto(false).size()) : 0;
    const bool sheet = total > static_cast<int>(kPhotoChunk);
    if (sheet) {
        SyncUi::current().hideLoading();
        presentSheet();
    }
    if (photoDownloadCancel_) photoDownloadCancel_->store(true);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    photoDownloadCancel_ = cancel;
    auto downloading = isPhotoDownloading_;
    auto downloaded = downloadedCount_;
    downloading->store(true);
    fnd::Log::info(kPhotoTag, "book photo download " + std::to_string(bookId));
    fnd::RunLoop::main().after(kDownloadStartDelay, [total, sheet, cancel, downloading, downloaded] {
        // A separate thread is needed because this delayed task runs on the main loop, which must
        // stay free to carry out the page requests the worker waits for.
        std::thread([total, sheet, cancel, downloading, downloaded] {
            downloaded->store(0);
            std::string token;
            // The empty token both asks for the first page and marks the end, hence the test after
            // the body. If the answers are "p2" and then "", two pages are fetched.
            do {
                fnd::Log::info(kPhotoTag, "whilePageToken " + token);
                token = downLoadPhotoPage(token, total, downloaded, sheet, cancel);
            } while (!token.empty() && token != "error");
            onMainLoop([token, sheet, downloading, downloaded] {
                downloaded->store(0);
                if (token == "error") {
                    SyncUi::current().showToast(
                        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                            "cloud_fail_all_photo_download"));
                } else if (sheet) {
                    SyncUi::current().progressComplete();
                }
                // Runs after success and failure alike, so the notification tells observers that
                // the download has ended, not that all photos arrived.
                fnd::RunLoop::main().after(kDownloadEndDelay, [sheet, downloading] {
                    if (sheet) dismissSheet();
                    downloading->store(false);
                    fnd::NotificationCenter::defaultCenter().post(kPhotoDownloadComplete);
                });
            });
        }).detach();
    });
}
