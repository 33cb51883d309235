// The driver of the sync engine: the full sync with its loop guard and book
// check, the listing of the book's server files, the choice of a strategy
// and the completion step.
#include <nlohmann/json.hpp>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/SyncUi.h"
#include "online/SyncCore.h"
#include "online/SyncStrategy.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CloudUtil.h"
#include "storage/StoreStack.h"

namespace {

// A full sync counts its start, makes sure that the account has a book, lists the server files and
// compares the versions in the store's file name with the device's to pick a strategy. The
// strategy does the transfer and reports through the completion that syncAll passed down, which
// ends in completeSync. serverSyncData_ links the steps: it has to be filled before
// getStrategySyncData reads it, and its request entry is used again at the end. syncAllCount_
// grows with each start and returns to 0 when a sync reports back.
constexpr std::string_view kEngineTag = "SyncEngine";
// Leaves time between the error toast and the sign-out that follows it.
constexpr double kSignOutDelay = 3;
// The unavailable-server toast shows on every fifth failure in a row.
constexpr int kOffModeQuietCount = 4;

void hideEngineLoading() {
    SyncUi::current().hideLoading();
}

void engineToast(const std::string& text) {
    SyncUi::current().showToast(text);
}

// The domain of the engine's own errors: the error template up to its "(".
std::string errorTemplate() {
    return NSStringEasy::removeLastStrWithStandardStr(
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("error_msg_template"), "(");
}

// Domain and description carry the same text, so the engine's own errors differ only by their
// code.
net::Error engineError(int code) {
    const std::string domain = errorTemplate();
    return net::Error{domain, code, domain};
}

// Without a number the notification has no object, which is how completeSync reports success; its
// failures send -1, -2 or -3.
void postNotification(const char* name, std::optional<int> number = std::nullopt) {
    fnd::Notification note;
    note.name = name;
    if (number) note.object = *number;
    fnd::NotificationCenter::defaultCenter().postNotification(std::move(note));
}

// Takes what follows the last dot, so "a.sqlite.gz" gives "gz" and not "sqlite"; a name without a
// dot gives an empty string.
std::string pathExtensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void signOutLater() {
    fnd::RunLoop::main().after(kSignOutDelay,
                               [] { CloudCore::sharedCloudCore().cloudLogOut(true); });
}

}  // namespace

// The new data has to be stored first, because getStrategySyncData takes no argument and decides
// from serverSyncData_.
void SyncCore::changeBookWith(const SyncData& data, DoneCompletion completion) {
    serverSyncData_ = data;
    if (auto strategy = getStrategySyncData())
        strategy->changeBook(std::move(completion));
    else if (completion)
        completion(true);
}

// Running photo work is told to stop through its cancel flags, and the shared flags and counters
// are replaced rather than set back. Work that still holds the old pointers then changes only the
// old objects and cannot disturb the next session's counts. Waiting delta callbacks are dropped
// without being called.
void SyncCore::reset() {
    isDeltaUploading_ = false;
    waitingDetal_.clear();
    syncAllCount_ = 0;
    serverSyncData_ = SyncData();
    if (photoUploadCancel_) photoUploadCancel_->store(true);
    if (photoDownloadCancel_) photoDownloadCancel_->store(true);
    isPhotoUploading_ = std::make_shared<std::atomic<bool>>(false);
    isPhotoDownloading_ = std::make_shared<std::atomic<bool>>(false);
    isPhotoDeleting_ = false;
    uploadedCount_ = std::make_shared<std::atomic<int>>(0);
    downloadedCount_ = std::make_shared<std::atomic<int>>(0);
}

void SyncCore::syncAll() {
    syncAllWithCompletion([this](std::optional<net::Error> error) {
        // Only a sync that reports back clears the count, so restarts that never get this far add
        // up until the loop guard stops them.
        syncAllCount_ = 0;
        CurrentUser::setLastDateSyncAll(fnd::Date::now());
        completeSync(std::move(error), serverSyncData_.serverSyncRequest);
    });
}

void SyncCore::syncAllWithCompletion(ErrorCompletion completion) {
    ++syncAllCount_;
    fnd::Log::info(kEngineTag, "syncAll " + CurrentUser::deviceId() + " " +
                             CurrentUser::userId().value_or(""));
    // The count was raised just before, so the start that reaches the limit is itself refused:
    // with a limit of 5, four starts run and the fifth is stopped.
    if (syncAllCount_ >= kLoopGuardStarts) {
        hideEngineLoading();
        const net::Error error = engineError(kLoopGuard);
        engineToast(CloudErrorText::errorMsg(&error));
        CloudLog::cloudAddLogWithLog("syncAll 무한루프");
        CloudLog::cloudAddSyncLogWithLog("syncAll 무한루프");
        CloudCore::sharedCloudCore().sendLogSyncError(kLoopGuard);
        signOutLater();
        return;
    }
    if (!CurrentUser::isLogin()) {
        hideEngineLoading();
        return;
    }
    // A book with id 0 counts as none. The account's list is then fetched only to learn whether it
    // has a book at all; the id for the file listing is read from currentBook later.
    if (const auto book = CurrentUser::currentBook(); book && book->bookId != 0) {
        startSync(true, std::move(completion));
        return;
    }
    CloudCore::sharedCloudCore().listBook(
        [this, completion = std::move(completion)](std::optional<nlohmann::json> list,
                                                   std::optional<net::Error> error) mutable {
            if (!list || !list->is_array() || list->empty()) {
                // This attempt ends here without reaching syncAll's callback, so the count is
                // cleared by hand.
                syncAllCount_ = 0;
                hideEngineLoading();
                const net::Error none = engineError(kNoBook);
                engineToast(CloudErrorText::errorMsg(&none));
                CloudLog::cloudAddLogWithLog("book count == 0");
                CloudLog::cloudAddSyncLogWithLog("book count == 0");
                signOutLater();
                return;
            }
            if (error) {
                syncAllCount_ = 0;
                engineToast(CloudErrorText::errorMsg(&*error));
                return;
            }
            startSync(true, std::move(completion));
        });
}

void SyncCore::startSync(bool list, ErrorCompletion completion) {
    checkDataFiles(list, [this, completion = std::move(completion)](
                             std::shared_ptr<SyncStrategy> strategy,
                             std::optional<net::Error> error) {
        // A required app update stops the sync before a strategy can touch any data. The
        // completion still runs, so syncAll clears its count, and completeSync then returns at
        // once on the same condition.
        if (error || Config::NeedAppUpdate()) {
            if (completion) completion(std::move(error));
            return;
        }
        if (!strategy) {
            fnd::Log::info(kEngineTag, "resutl null");
            return;
        }
        strategy->syncWithServerData(serverSyncData_, completion);
    });
}

// Keeps the order of the listing, which matters to syncDataOfFiles because it takes the first
// match. The comparison is exact, including upper and lower case.
std::vector<SyncDataFile> SyncCore::listDataFileFilterWithExtension(
    const std::vector<SyncDataFile>& files, const std::string& extension) {
    std::vector<SyncDataFile> out;
    for (const auto& file : files)
        if (pathExtensionOf(file.name) == extension) out.push_back(file);
    return out;
}

// A "sqlite" file wins over a "gz" file wherever they stand in the list, and only the first of its
// kind is taken. With neither, the store stays empty and getStrategySyncData chooses an upload.
SyncData SyncCore::syncDataOfFiles(const std::vector<SyncDataFile>& files) {
    std::optional<SyncDataFile> store;
    if (auto sqlite = listDataFileFilterWithExtension(files, "sqlite"); !sqlite.empty())
        store = sqlite.front();
    else if (auto gz = listDataFileFilterWithExtension(files, "gz"); !gz.empty())
        store = gz.front();
    std::optional<SyncDataFile> request;
    if (auto requests = listDataFileFilterWithExtension(files, "request"); !requests.empty())
        request = requests.front();
    return SyncData(std::move(store), listDataFileFilterWithExtension(files, "delta"),
                    std::move(request));
}

// With list false the strategy is chosen from the data of an earlier listing, with no request; the
// call is posted to the main loop so that the completion does not run inside this one.
void SyncCore::checkDataFiles(bool list, StrategyCompletion completion) {
    if (!list) {
        fnd::RunLoop::main().async([this, completion = std::move(completion)] {
            if (completion) completion(getStrategySyncData(), std::nullopt);
        });
        return;
    }
    CurrentUser::setLastDateSyncAll(fnd::Date::now());
    const auto book = CurrentUser::currentBook();
    CloudCore::sharedCloudCore().urlDataFiles(
        book ? book->bookId : 0,
        [this, completion = std::move(completion)](std::optional<std::vector<SyncDataFile>> files,
                                                   std::optional<net::Error> error) {
            if (error || !files) {
                // A reply with neither files nor error is given a general error. Otherwise
                // startSync would see no error and no strategy, and would return without calling
                // the completion.
                if (completion)
                    completion(nullptr, error ? std::move(error) : CloudErrorText::errorSimple());
                return;
            }
            std::string names = "serverFileNames:";
            for (const auto& file : *files) {
                names += file.name + "\n";
                fnd::Log::info(kEngineTag, file.name + " " + file.size);
            }
            CloudLog::cloudAddSyncLogWithLog(names);
            serverSyncData_ = syncDataOfFiles(*files);
            if (completion) completion(getStrategySyncData(), std::nullopt);
        });
}

// Compares the server's sync version, database version and reset id (s, d, r) with the device's
// (ls, ld, lr); the order of the tests matters. A higher reset id on the device comes first and
// means an upload whatever the versions say. Suppose the schema is 5, ld is 5 and the reset ids
// are equal: d 5, s 10, ls 8 downloads the store; ls 10 fetches only deltas; d 6 with ls 8 gives
// DownDeltaAfterStrategy.
std::shared_ptr<SyncStrategy> SyncCore::getStrategySyncData() {
    const auto& store = serverSyncData_.serverSqlite;
    auto logged = [](std::shared_ptr<SyncStrategy> strategy) {
        CloudLog::cloudAddSyncLogWithLog(strategy->name());
        return strategy;
    };
    if (!store) {
        // Two cases lead to the same upload strategy, and the stored sync type is what tells them
        // apart.
        CurrentUser::setSyncType("noSqlite");
        return std::make_shared<UploadSqliteStrategy>();
    }
    const auto s = CloudUtil::serverSyncVersionFileName(store->name);
    const auto d = CloudUtil::serverDBVersionFileName(store->name);
    const auto r = CloudUtil::serverResetIdFileName(store->name);
    const int ls = CurrentUser::sqliteSyncVersion();
    const int ld = CurrentUser::sqliteDBVersion();
    const int lr = CurrentUser::sqliteResetId();
    constexpr int schema = CloudUtil::kSchemaVersion;
    if (lr > r) {
        CurrentUser::setSyncType("deviceResetIdUp");
        return logged(std::make_shared<UploadSqliteStrategy>());
    }
    // Used when the server's schema is not newer than the app's. For an older server schema the
    // second condition already holds, so the store is downloaded in every such case.
    auto ruleA = [&]() -> std::shared_ptr<SyncStrategy> {
        if (ls < s || d < schema || lr < r) return logged(std::make_shared<DownloadSqliteStrategy>());
        return logged(std::make_shared<DownloadDeltaStrategy>());
    };
    if (d == schema && ld < schema) return logged(std::make_shared<DownloadSqliteStrategy>());
    if (d == schema) {
        CloudLog::cloudAddSyncLogWithLog("serverSqlitVersion == deviceSqliteVersion");
        return ruleA();
    }
    if (d < schema) return ruleA();
    // From here on the server's schema is newer than the app's. The device's missing database is
    // tested first, then an older reset id, and only with equal reset ids do the sync versions
    // decide.
    if (ld == 0) return logged(std::make_shared<DownloadSqliteArchiveStrategy>());
    if (lr < r) return logged(std::make_shared<UnKnowStrategy>());
    if (ls < s) return logged(std::make_shared<DownDeltaAfterStrategy>());
    return logged(std::make_shared<DownloadDeltaStrategy>());
}

// Without a request file the date stored earlier stays as it is.
void SyncCore::setMyRequestTimeCreated(const std::optional<SyncDataFile>& request) {
    if (request) CurrentUser::setSyncRequestDate(request->timeCreated);
}

void SyncCore::completeSync(std::optional<net::Error> error,
                            const std::optional<SyncDataFile>& serverSyncRequest) {
    if (Config::NeedAppUpdate()) return;
    hideEngineLoading();
    // Read before the next line clears it, and captured by value, because the posted block runs
    // when the stored screen name is already empty.
    const bool fromSettings = CurrentUser::syncScreen().value_or("") == "setting";
    CurrentUser::setSyncScreen("");
    fnd::RunLoop::main().async([] { SyncUi::current().reloadAfterSync(); });
    if (!error) {
        setMyRequestTimeCreated(serverSyncRequest);
        fnd::RunLoop::main().async([fromSettings] {
            if (fromSettings)
                engineToast(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                    "cloud_ad_for_sync_done_desc_default"));
            if (CurrentUser::isShowedSyncAd()) postNotification(kCompleteSyncAd);
            SyncUi::current().syncCompleted();
        });
        return;
    }
    // This failure is recognised by its domain, so it has to be handled before the branches that
    // look at the code.
    if (error->domain == SyncStrategy::kDownloadResetFail) {
        if (CurrentUser::isShowedSyncAd())
            postNotification(kStopSyncAd);
        else
            engineToast(CloudErrorText::errorMsg(&*error));
        return;
    }
    fnd::Log::info(kEngineTag, "completeSync error " + std::to_string(error->code));
    if (error->code == 502 || error->code == -9000) {
        if (CurrentUser::isShowedSyncAd()) {
            postNotification(kCompleteSyncAd, error->code == 502 ? -2 : -3);
            return;
        }
        // Stored counts of 0 to 3 are only raised by one, without a message; the failure that
        // finds 4 sets the count back to 0 and shows the toast. Failures reported to the sync ad
        // above do not touch the count.
        const int count = CurrentUser::countKeepShowOffModeMsg();
        if (count < kOffModeQuietCount) {
            CurrentUser::setCountKeepShowOffModeMsg(count + 1);
            return;
        }
        CurrentUser::setCountKeepShowOffModeMsg(0);
        // The error is copied into the block, since the parameter is gone by the time the delayed
        // toast runs.
        fnd::RunLoop::main().after(0.1, [error = *error] { engineToast(CloudErrorText::errorMsgSync(&error)); });
        return;
    }
    // While the sync ad is shown it receives the failure as a number, so no toast appears on top
    // of it.
    if (CurrentUser::isShowedSyncAd())
        postNotification(kCompleteSyncAd, -1);
    else
        engineToast(CloudErrorText::errorMsg(&*error));
}
