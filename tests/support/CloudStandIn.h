/*
 * Lets a test take over single cloud operations while the others keep working as before.
 * Construction first notes the current cloud and then puts this object in its place, so a call
 * from the app arrives here, looks at its own hook and either ends there or goes on to the noted
 * cloud. Hooks are looked up on each call, so they can be set or cleared at any time while the
 * object lives.
 */
#pragma once

// The cloud for tests: each call goes to the function a test set, else on to
// the cloud that was current when the stand-in was made (no cloud before the
// app's wiring, the app's own after it). It is the current one while it
// lives.

#include <functional>
#include <map>
#include <string>

#include "platform/foundation/Installed.h"
#include "support/QuietServices.h"
#include "screenkit/base/CloudService.h"

namespace mbtest {

class CloudStandIn final : public CloudService {
  public:
    // The order matters: the previous cloud has to be looked up before the scope installs this
    // object. The other way round, the lookup could find this very object, and a call without a
    // hook would forward to itself without end.
    CloudStandIn() : next_(installedOr<CloudService, NoCloud>(quiet_)), scope_(*this) {}

    using Done = std::function<void(bool)>;
    using ErrorDone = std::function<void(const std::string&)>;
    using RatesDone = std::function<void(std::map<std::string, double>, std::string)>;

    // A hook that receives a completion takes it over: this class does not call it as well, so
    // code waiting for the answer goes on only if the hook calls it.
    std::function<void(Done)> onSyncDetal;
    std::function<void()> onSyncAll;
    std::function<void(std::function<void()> done)> onSyncAllThen;
    std::function<void()> onSyncPhoto;
    std::function<void(bool listFirst, Done)> onStartSync;
    std::function<void(int bookId)> onListPhotoWithBookId;
    std::function<void(const std::string& fileName, Done)> onDownloadPhoto;
    std::function<void()> onNotUploadedDeltaFileUpload;
    std::function<void()> onRemoveDeltaFile;
    std::function<void()> onNoticeUpdate;
    std::function<void()> onConfigLogInBox;
    std::function<void(ErrorDone)> onDeviceUpdate;
    std::function<void(bool showWelcome)> onCloudLogOut;
    std::function<void(const std::string& lang, const std::string& country)> onUserLang;
    std::function<void()> onOldCloudLogRemove;
    // Set: books can be changed, through it.
    std::function<void(int bookId, Done)> onChangeBook;
    // Set: the store file can be uploaded, through it.
    std::function<void(const std::string& storePath, ErrorDone)> onUploadSqliteRestoreFile;
    std::function<void(const std::string& mainIso, bool isUpdateCheck, RatesDone)> onCurrencyRate;

    void syncDetal(Done done) override {
        // Only the chosen branch of the conditional is evaluated, so the completion is moved once,
        // either into the hook or on to the next cloud.
        onSyncDetal ? onSyncDetal(std::move(done)) : next_.syncDetal(std::move(done));
    }
    void syncAll() override { onSyncAll ? onSyncAll() : next_.syncAll(); }
    void syncAllThen(std::function<void()> done) override {
        onSyncAllThen ? onSyncAllThen(std::move(done)) : next_.syncAllThen(std::move(done));
    }
    void syncPhoto() override { onSyncPhoto ? onSyncPhoto() : next_.syncPhoto(); }
    void startSync(bool listFirst, Done done) override {
        onStartSync ? onStartSync(listFirst, std::move(done)) : next_.startSync(listFirst, std::move(done));
    }
    void listPhotoWithBookId(int bookId) override {
        onListPhotoWithBookId ? onListPhotoWithBookId(bookId) : next_.listPhotoWithBookId(bookId);
    }
    void downloadPhoto(const std::string& fileName, Done done) override {
        onDownloadPhoto ? onDownloadPhoto(fileName, std::move(done))
                        : next_.downloadPhoto(fileName, std::move(done));
    }
    void notUploadedDeltaFileUpload() override {
        onNotUploadedDeltaFileUpload ? onNotUploadedDeltaFileUpload() : next_.notUploadedDeltaFileUpload();
    }
    void removeDeltaFile() override { onRemoveDeltaFile ? onRemoveDeltaFile() : next_.removeDeltaFile(); }
    void noticeUpdate() override { onNoticeUpdate ? onNoticeUpdate() : next_.noticeUpdate(); }
    void configLogInBox() override { onConfigLogInBox ? onConfigLogInBox() : next_.configLogInBox(); }
    void deviceUpdate(ErrorDone done) override {
        onDeviceUpdate ? onDeviceUpdate(std::move(done)) : next_.deviceUpdate(std::move(done));
    }
    void cloudLogOut(bool showWelcome) override {
        onCloudLogOut ? onCloudLogOut(showWelcome) : next_.cloudLogOut(showWelcome);
    }
    void userLang(const std::string& lang, const std::string& country) override {
        onUserLang ? onUserLang(lang, country) : next_.userLang(lang, country);
    }
    void oldCloudLogRemove() override { onOldCloudLogRemove ? onOldCloudLogRemove() : next_.oldCloudLogRemove(); }
    // The question and the action share one hook. Code that asks first gets yes as soon as the
    // hook is set and then reaches it through changeBook; without it both go to the next cloud, so
    // the two answers stay in step.
    bool canChangeBook() override { return onChangeBook ? true : next_.canChangeBook(); }
    void changeBook(int bookId, Done done) override {
        onChangeBook ? onChangeBook(bookId, std::move(done)) : next_.changeBook(bookId, std::move(done));
    }
    bool canUploadSqliteRestoreFile() override {
        // Tied to the upload hook in the same way: setting it is enough to open the path, with no
        // separate flag to keep in line.
        return onUploadSqliteRestoreFile ? true : next_.canUploadSqliteRestoreFile();
    }
    void uploadSqliteRestoreFile(const std::string& storePath, ErrorDone done) override {
        onUploadSqliteRestoreFile ? onUploadSqliteRestoreFile(storePath, std::move(done))
                                  : next_.uploadSqliteRestoreFile(storePath, std::move(done));
    }
    void currencyRate(const std::string& mainIso, bool isUpdateCheck, RatesDone done) override {
        onCurrencyRate ? onCurrencyRate(mainIso, isUpdateCheck, std::move(done))
                       : next_.currencyRate(mainIso, isUpdateCheck, std::move(done));
    }

  private:
    // Declared before the reference below, which may be bound to it, so it is built earlier and
    // outlives that reference.
    QuietCloud quiet_;
    // Bound once at construction. A cloud installed later is not picked up, and the one bound here
    // must outlive this object.
    CloudService& next_;
    fnd::Installed<CloudService>::Scope scope_;
};

}  // namespace mbtest
