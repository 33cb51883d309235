/*
 * Turns the app's cloud calls into calls on the sync engine, the cloud client and the currency
 * client. Most of the work here is in the answers: an optional error becomes a plain bool or a
 * text for the user, and a caller may pass an empty callback. Changing the book is the one call
 * with steps of its own, which have to run in their order.
 */
#include "app/AppCloud.h"

#include <optional>

#include "categories/CategoryScreenSupport.h"
#include "foundation/CurrentUser.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CurrencyRateClient.h"
#include "online/SyncUi.h"
#include "online/SyncCore.h"
#include "platform/foundation/Log.h"

namespace {
constexpr std::string_view kAppCloudTag = "AppCloud";
}  // namespace

void AppCloud::syncDetal(std::function<void(bool ok)> done) {
    SyncCore::sharedSyncCore().syncDetal([done = std::move(done)](bool uploaded, auto) {
        if (done) done(uploaded);
    });
}

void AppCloud::syncAll() {
    SyncCore::sharedSyncCore().syncAll();
}

void AppCloud::syncAllThen(std::function<void()> done) {
    // The error is dropped, so the callback runs after a failed sync too and can't tell the two
    // apart.
    SyncCore::sharedSyncCore().syncAllWithCompletion([done = std::move(done)](std::optional<net::Error>) {
        if (done) done();
    });
}

void AppCloud::syncPhoto() {
    SyncCore::sharedSyncCore().syncPhoto();
}

void AppCloud::startSync(bool listFirst, std::function<void(bool ok)> done) {
    SyncCore::sharedSyncCore().startSync(listFirst, [done = std::move(done)](std::optional<net::Error> error) {
        // Success here means that no error came back.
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
            // An error's text comes first; without one the answer is "ok" when there is a reply
            // and empty when there is neither.
            done(error ? CloudErrorText::errorMsg(&*error) : std::string(reply ? "ok" : ""));
        });
}

void AppCloud::cloudLogOut(bool showWelcome) {
    CloudCore::sharedCloudCore().cloudLogOut(showWelcome);
}

void AppCloud::userLang(const std::string& lang, const std::string& country) {
    CloudCore::sharedCloudCore().userLang(lang, country, nullptr);
}

void AppCloud::oldCloudLogRemove() {
    CloudLog::oldCloudLogRemove();
}

bool AppCloud::canChangeBook() {
    return CurrentUser::isLogin();
}

// The chosen book becomes the current one only once this book's unsent
// changes are on the server (they go to the current book), and only while
// none are left, since the engine then rebuilds the store from the chosen
// book's server files.
void AppCloud::changeBook(int bookId, std::function<void(bool ok)> done) {
    SyncCore::flushUnsentChanges([bookId, done = std::move(done)](bool flushed) {
        // The tests run left to right, and setCurrentBook() stands last because it has an effect:
        // it must not run while changes are unsent. A successful flush alone is not enough, since
        // a change saved while it ran would still be waiting.
        if (!flushed || SyncCore::hasUnsentChanges() || !CurrentUser::setCurrentBook(bookId)) {
            fnd::Log::warning(kAppCloudTag, "the book was not changed");
            const net::Error failure = CloudErrorText::errorSimple();
            SyncUi::current().showToast(CloudErrorText::errorMsg(&failure));
            if (done) done(false);
            return;
        }
        // The current book is already the chosen one here, so the engine works on that book. The
        // callback is copied, not moved, because the enclosing lambda holds it as const.
        SyncCore::sharedSyncCore().changeBook([done](bool ok) {
            if (done) done(ok);
        });
    });
}

bool AppCloud::canUploadSqliteRestoreFile() {
    return CurrentUser::isLogin();
}

// The store goes up as the book's new server store with the next versions,
// so that every other device takes it instead of applying newer changes over it.
void AppCloud::uploadSqliteRestoreFile(const std::string& storePath,
                                       std::function<void(const std::string& error)> done) {
    SyncCore::sharedSyncCore().uploadSqliteRestoreFile(
        storePath, [done = std::move(done)](std::optional<net::Error> error) {
            // An empty text stands for success, so callers test the text and not a flag.
            if (done) done(error ? CloudErrorText::errorMsg(&*error) : std::string());
        });
}

void AppCloud::currencyRate(
    const std::string& mainIso, bool isUpdateCheck,
    std::function<void(std::map<std::string, double> rates, std::string error)> done) {
    CurrencyRateClient::currencyRate(
        mainIso, isUpdateCheck,
        [done = std::move(done)](std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
            if (!done) return;
            // Without a reply the rates are an empty map, never a missing value; the error text is
            // filled on its own and is empty when nothing failed.
            done(reply.value_or(CurrencyRateReply{}),
                 error ? CategoryScreenSupport::rateErrorText(*error) : std::string());
        });
}
