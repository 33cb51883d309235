#include "app/AppCloud.h"

#include <optional>

#include "categories/CategoryScreenSupport.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CurrencyRateClient.h"
#include "online/SyncCore.h"

void AppCloud::syncDetal(std::function<void(bool ok)> done) {
    SyncCore::sharedSyncCore().syncDetal([done = std::move(done)](bool uploaded, auto) {
        if (done) done(uploaded);
    });
}

void AppCloud::syncAll() {
    SyncCore::sharedSyncCore().syncAll();
}

void AppCloud::syncPhoto() {
    SyncCore::sharedSyncCore().syncPhoto();
}

void AppCloud::startSync(bool listFirst, std::function<void(bool ok)> done) {
    SyncCore::sharedSyncCore().startSync(listFirst, [done = std::move(done)](std::optional<net::Error> error) {
        if (done) done(!error);
    });
}

void AppCloud::listPhotoWithBookId(int bookId) {
    SyncCore::sharedSyncCore().listPhotoWithBookId(bookId);
}

void AppCloud::downloadPhoto(const std::string& fileName, std::function<void(bool ok)> done) {
    SyncCore::sharedSyncCore().downloadPhoto(fileName, [done = std::move(done)](auto error) {
        if (done) done(!error);
    });
}

void AppCloud::notUploadedDeltaFileUpload() {
    SyncCore::sharedSyncCore().notUploadedDeltaFileUpload();
}

void AppCloud::removeDeltaFile() {
    SyncCore::removeDeltaFile();
}

void AppCloud::noticeUpdate() {
    CloudCore::sharedCloudCore().noticeUpdate();
}

void AppCloud::configLogInBox() {
    CloudCore::sharedCloudCore().configLogInBox();
}

void AppCloud::deviceUpdate(std::function<void(const std::string& answer)> done) {
    CloudCore::sharedCloudCore().deviceUpdate(
        [done = std::move(done)](auto reply, std::optional<net::Error> error) {
            if (!done) return;
            done(error ? CloudErrorText::errorMsg(&*error) : std::string(reply ? "ok" : ""));
        });
}

void AppCloud::cloudLogOut(bool showWelcome) {
    CloudCore::sharedCloudCore().cloudLogOut(showWelcome);
}

void AppCloud::oldCloudLogRemove() {
    CloudLog::oldCloudLogRemove();
}

// The book change and the baseline upload are not wired to the engine yet:
// they answer as no cloud does.
bool AppCloud::canChangeBook() {
    return none_.canChangeBook();
}

void AppCloud::changeBook(int bookId, std::function<void(bool ok)> done) {
    none_.changeBook(bookId, std::move(done));
}

bool AppCloud::canUploadSqliteRestoreFile() {
    return none_.canUploadSqliteRestoreFile();
}

void AppCloud::uploadSqliteRestoreFile(const std::string& storePath,
                                       std::function<void(const std::string& error)> done) {
    none_.uploadSqliteRestoreFile(storePath, std::move(done));
}

void AppCloud::currencyRate(
    const std::string& mainIso, bool isUpdateCheck,
    std::function<void(std::map<std::string, double> rates, std::string error)> done) {
    CurrencyRateClient::currencyRate(
        mainIso, isUpdateCheck,
        [done = std::move(done)](std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
            if (!done) return;
            done(reply.value_or(CurrencyRateReply{}),
                 error ? CategoryScreenSupport::rateErrorText(*error) : std::string());
        });
}
