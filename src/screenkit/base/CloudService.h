#pragma once

#include <functional>
#include <map>
#include <string>

// The cloud client and the sync engine as the shell and the screens use
// them: the syncs, the photo transfers, the change journal, the notices, the
// device's sign-in and the exchange rates. The app implements every method,
// so one it lacks does not build. Main thread only.
class CloudService {
  public:
    virtual ~CloudService() = default;

    // Sends the change journal; `done` learns whether it was uploaded.
    virtual void syncDetal(std::function<void(bool ok)> done) = 0;
    virtual void syncAll() = 0;
    // A full sync of the signed-in book on an engine of its own; `done` runs
    // once it is over, whatever it ended with.
    virtual void syncAllThen(std::function<void()> done) = 0;
    virtual void syncPhoto() = 0;
    // One sync of the current book on the chosen strategy, listing the
    // server files first when asked; `done` learns whether it succeeded.
    virtual void startSync(bool listFirst, std::function<void(bool ok)> done) = 0;
    // Downloads every photo of the book into its photo backup folder and
    // posts "PhotoDownloadComplete" when the run has ended (also after a
    // failed page).
    virtual void listPhotoWithBookId(int bookId) = 0;
    // Fetches a stored photo's file from the book's cloud store into the
    // cloud photo folder; `done` learns whether it came (on the main loop).
    virtual void downloadPhoto(const std::string& fileName, std::function<void(bool ok)> done) = 0;
    virtual void notUploadedDeltaFileUpload() = 0;
    // Removes this device's pending change-journal files.
    virtual void removeDeltaFile() = 0;
    virtual void noticeUpdate() = 0;
    virtual void configLogInBox() = 0;
    virtual void deviceUpdate(std::function<void(const std::string& answer)> done) = 0;
    virtual void cloudLogOut(bool showWelcome) = 0;
    // Tells the server the language the person chose and the locale's
    // country.
    virtual void userLang(const std::string& lang, const std::string& country) = 0;
    virtual void oldCloudLogRemove() = 0;

    // Whether the store can be rebuilt from another book's server files;
    // changeBook is called only when it can.
    virtual bool canChangeBook() = 0;
    virtual void changeBook(int bookId, std::function<void(bool ok)> done) = 0;
    // Whether the store file can be uploaded as the book's new baseline
    // (after a restore, or after the book was emptied and started in another
    // main currency); uploadSqliteRestoreFile is called only when it can, and
    // `done` gets an error text, empty on success.
    virtual bool canUploadSqliteRestoreFile() = 0;
    virtual void uploadSqliteRestoreFile(const std::string& storePath,
                                         std::function<void(const std::string& error)> done) = 0;

    // Downloads the current exchange rates of the main currency (ISO code →
    // value of one unit in the main currency); `done` gets them, or an error
    // text. With isUpdateCheck a download less than 360 minutes old answers
    // at once with no rates and no error.
    virtual void currencyRate(
        const std::string& mainIso, bool isUpdateCheck,
        std::function<void(std::map<std::string, double> rates, std::string error)> done) = 0;

    // The cloud installed now; while none is, one that reaches no server.
    static CloudService& current();
};

// Reaches no server: nothing is synced, sent or fetched, every `done` hears
// at once that nothing came, and the photo run ends at once. Each use
// writes an error.
class NoCloud : public CloudService {
  public:
    void syncDetal(std::function<void(bool)> done) override;
    void syncAll() override { used(); }
    void syncAllThen(std::function<void()> done) override;
    void syncPhoto() override { used(); }
    void startSync(bool, std::function<void(bool)> done) override;
    void listPhotoWithBookId(int bookId) override;
    void downloadPhoto(const std::string&, std::function<void(bool)> done) override;
    void notUploadedDeltaFileUpload() override { used(); }
    void removeDeltaFile() override { used(); }
    void noticeUpdate() override { used(); }
    void configLogInBox() override { used(); }
    void deviceUpdate(std::function<void(const std::string&)>) override { used(); }
    void cloudLogOut(bool) override { used(); }
    void userLang(const std::string&, const std::string&) override { used(); }
    void oldCloudLogRemove() override { used(); }
    bool canChangeBook() override { used(); return false; }
    void changeBook(int, std::function<void(bool)> done) override;
    bool canUploadSqliteRestoreFile() override { used(); return false; }
    void uploadSqliteRestoreFile(const std::string&, std::function<void(const std::string&)>) override { used(); }
    void currencyRate(const std::string&, bool,
                      std::function<void(std::map<std::string, double>, std::string)> done) override;

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
