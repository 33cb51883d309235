#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/CloudService.h"

// The app's cloud over the cloud client and the sync engine. Installed as
// the current cloud while it lives; the app context owns the program's one
// from the wiring of the app's services on.
class AppCloud final : public CloudService {
  public:
    AppCloud() : scope_(*this) {}
    AppCloud(const AppCloud&) = delete;
    AppCloud& operator=(const AppCloud&) = delete;

    void syncDetal(std::function<void(bool ok)> done) override;
    void syncAll() override;
    void syncAllThen(std::function<void()> done) override;
    void syncPhoto() override;
    void startSync(bool listFirst, std::function<void(bool ok)> done) override;
    void listPhotoWithBookId(int bookId) override;
    void downloadPhoto(const std::string& fileName, std::function<void(bool ok)> done) override;
    void notUploadedDeltaFileUpload() override;
    void removeDeltaFile() override;
    void noticeUpdate() override;
    void configLogInBox() override;
    void deviceUpdate(std::function<void(const std::string& answer)> done) override;
    void cloudLogOut(bool showWelcome) override;
    void userLang(const std::string& lang, const std::string& country) override;
    void oldCloudLogRemove() override;
    bool canChangeBook() override;
    void changeBook(int bookId, std::function<void(bool ok)> done) override;
    bool canUploadSqliteRestoreFile() override;
    void uploadSqliteRestoreFile(const std::string& storePath,
                                 std::function<void(const std::string& error)> done) override;
    void currencyRate(
        const std::string& mainIso, bool isUpdateCheck,
        std::function<void(std::map<std::string, double> rates, std::string error)> done) override;

  private:
    fnd::Installed<CloudService>::Scope scope_;
};
